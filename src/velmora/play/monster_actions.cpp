// The state actions of the second game's monsters, bosses, missiles, effects
// and decorations. Any state can carry any action (patch files), so each
// works on any map object.
#include <cstdint>

#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "velmora/play/aiming.h"
#include "velmora/play/collision.h"
#include "velmora/play/damage.h"
#include "velmora/play/floors.h"
#include "velmora/play/mobj_motion.h"
#include "engine/play/monster_wake.h"
#include "velmora/play/monster_core.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/spawning.h"

// A ring of player bodies kept in the level, filled by A_AddPlayerCorpse. The count is the number
// of bodies ever added, not the number held, so it keeps growing past the size of the array.
MapObject *body_queue[BODY_QUEUE_SIZE];
int32_t body_queue_count;

namespace {

constexpr fixed_t U = FRACUNIT;

// Thing types the actions name.
constexpr int32_t T_LIT_BOMB = 15;
constexpr int32_t T_POD = 17;
constexpr int32_t T_POD_GOO = 18;
constexpr int32_t T_BLUE_KEY_GIZMO = 44;
constexpr int32_t T_GREEN_KEY_GIZMO = 45;
constexpr int32_t T_YELLOW_KEY_GIZMO = 46;
constexpr int32_t T_KEY_GIZMO_ORB = 47;
constexpr int32_t T_VOLCANO_BALL = 49;
constexpr int32_t T_VOLCANO_SHARD = 50;
constexpr int32_t T_TELEPORT_GLITTER1 = 53;
constexpr int32_t T_TELEPORT_GLITTER2 = 54;
constexpr int32_t T_TELEPORT_FOG = 55;
constexpr int32_t T_PHOENIX_PUFF = 88;
constexpr int32_t T_BLOOD = 95;
constexpr int32_t T_PLAYER = 97;
constexpr int32_t T_BLOODY_SKULL = 98;
constexpr int32_t T_CHICKEN_PLAYER = 99;
constexpr int32_t T_CHICKEN = 100;
constexpr int32_t T_FEATHER = 101;
constexpr int32_t T_GOLEM = 102;
constexpr int32_t T_NITROGOLEM_GHOST = 105;
constexpr int32_t T_GOLEM_SOUL = 106;
constexpr int32_t T_FIRE_SKULL = 107;
constexpr int32_t T_WEREDRAGON = 108;
constexpr int32_t T_WEREDRAGON_FIREBALL = 109;
constexpr int32_t T_FIREBALL_PUFF = 112;
constexpr int32_t T_OPHIDIAN = 113;
constexpr int32_t T_OPHIDIAN_SHOT = 114;
constexpr int32_t T_OPHIDIAN_BALL = 115;
constexpr int32_t T_IRON_LICH = 116;
constexpr int32_t T_ICE_BALL = 117;
constexpr int32_t T_ICE_SHARD = 118;
constexpr int32_t T_FIRE_COLUMN = 119;
constexpr int32_t T_WHIRLWIND = 120;
constexpr int32_t T_SABRECLAW = 121;
constexpr int32_t T_DISCIPLE = 122;
constexpr int32_t T_DISCIPLE_BOLT = 123;
constexpr int32_t T_GARGOYLE_CHUNK1 = 126;
constexpr int32_t T_GARGOYLE_CHUNK2 = 127;
constexpr int32_t T_GARGOYLE_FIREBALL = 128;
constexpr int32_t T_UNDEAD_WARRIOR = 129;
constexpr int32_t T_UNDEAD_WARRIOR_GHOST = 130;
constexpr int32_t T_WARRIOR_AXE = 131;
constexpr int32_t T_RED_AXE = 132;
constexpr int32_t T_SORCERER1 = 133;
constexpr int32_t T_SORCERER1_FIREBALL = 134;
constexpr int32_t T_SORCERER2 = 135;
constexpr int32_t T_SORCERER2_BALL = 136;
constexpr int32_t T_SORCERER2_SPARK = 137;
constexpr int32_t T_SUMMONING_SPELL = 138;
constexpr int32_t T_SORCERER2_FADE = 139;
constexpr int32_t T_MAULOTAUR = 140;
constexpr int32_t T_MAULOTAUR_FIREBALL = 141;
constexpr int32_t T_FLOOR_FIRE = 142;
constexpr int32_t T_FLOOR_FIRE_FLAME = 143;
constexpr int32_t T_WIND_SOUND = 159;
constexpr int32_t T_WATERFALL_SOUND = 160;
// Compile-time checks that tie the local numbers to the shared type list. If a type is inserted in
// that list below one of those named here, the build stops, where otherwise the actions would
// quietly spawn or match the wrong thing.
static_assert(MT_PLAYER == T_PLAYER && MT_CHICKEN == T_CHICKEN && MT_DISCIPLE == T_DISCIPLE);
static_assert(MT_SORCERER2 == T_SORCERER2 && MT_MAULOTAUR == T_MAULOTAUR && MT_FLOOR_FIRE_FLAME == 143);
static_assert(MT_IRON_LICH == T_IRON_LICH && MT_WATERFALL_SOUND == T_WATERFALL_SOUND);
static_assert(MT_GOLEM == T_GOLEM && MT_KEY_GIZMO_ORB == T_KEY_GIZMO_ORB && MT_TELEPORT_FOG == 55);

// State rows the actions enter.
constexpr int32_t ROW_GARGOYLE_LAND = 938;
// These rows are plain indexes into states, so a row inserted or removed earlier in that table
// shifts them all and they must be changed with it.
constexpr int32_t ROW_GARGOYLE_CHUNKS = 942;
constexpr int32_t ROW_SORCERER1_ATTACK_AGAIN = 1000;
constexpr int32_t ROW_SORCERER2_RISE = 1029;
constexpr int32_t ROW_SORCERER2_TELEPORTED = 1047;
constexpr int32_t ROW_SORCERER_DEATH_LOOP = 1056;
constexpr int32_t ROW_MAULOTAUR_FLOOR_FIRE = 1106;
constexpr int32_t ROW_MAULOTAUR_FLOOR_FIRE_AGAIN = 1109;
constexpr int32_t ROW_MAULOTAUR_CHARGE = 1110;
constexpr int32_t ROW_FIRE_COLUMN_BASE = 833;
constexpr int32_t ROW_OPHIDIAN_CHASE = 763;
constexpr int32_t ROW_POD_GROW = 103;
constexpr int32_t ROW_SKULL_RESTING = 625;
constexpr int32_t ROW_SKULL_GONE = 626;
constexpr int32_t ROW_BURN_GONE = 619;
constexpr int32_t ROW_FEATHER_FIRST = 651;
constexpr int32_t ROW_KEY_GIZMO_BLUE = 182;
constexpr int32_t ROW_KEY_GIZMO_GREEN = 183;
constexpr int32_t ROW_KEY_GIZMO_YELLOW = 184;
constexpr int32_t ROW_PARKED = 1;

// Set by the boss's death loop, read back by it.
constexpr int64_t SCRATCH_MARK = 666;
// The most pods one generator may have alive; A_MakePod counts them in the generator's first
// scratch value and A_PodRemove gives them back.
constexpr int32_t MAX_PODS = 16;
// How long a chicken waits before it tries again to turn back, after its old body found no room:
// 175 tics, five seconds at 35 tics a second.
constexpr int32_t MORPH_TICS = 175;

int32_t Dice(int32_t n)
{
    // The low three bits give 0 to 7, so the result is one to eight times n: Dice(3) gives 3, 6, 9
    // and so on up to 24.
    return ((P_NextRandom() & 7) + 1) * n;
}

// The first draw minus the second, scaled up by 2^shift.
fixed_t SignedRandom(int shift)
{
    // The product is used because the difference can be negative, and shifting a negative number
    // left is not defined in older C++. With draws of 0 to 255 a shift of 8 spans just under one
    // map unit either way, 9 just under two, 10 just under four.
    return P_RandomDifference() * (1 << shift);
}

fixed_t Cosine(uint32_t angle)
{
    // Angles use all 32 bits for one turn, so sums wrap round by themselves; the shift keeps the
    // top bits, which index the fine table directly and need no mask.
    return FineCosine[angle >> ANGLETOFINESHIFT];
}

fixed_t Sine(uint32_t angle)
{
    return FineSine[angle >> ANGLETOFINESHIFT];
}

// Sound number 0 means the object has no such sound. The origin may be null, which the bosses'
// actions use for sounds that belong to no place in the level.
void Sound(MapObject *origin, int32_t sound)
{
    if (sound != 0)
        S_StartObjectSound(origin, sound);
}

void AttackSound(MapObject *actor)
{
    Sound(actor, actor->info->attack_sound);
}

// The target must not be null. The actor is passed both as what struck the blow and as the one who
// is to blame for it.
void Hit(MapObject *actor, int32_t damage)
{
    P_DamageMobj(actor->target, actor, actor, damage);
}

// A blow that knocks the player's view down.
void KnockView(MapObject *target)
{
    if (target->player != nullptr)
        target->player->view_height_delta = -16 * U;
}

// The spot fits: the position check (without picking anything up) and room
// between the object's floor and ceiling.
bool SpotFits(MapObject *mo)
{
    // All the flags are saved and put back, so the object comes out of the test with the flags it
    // had, MF_PICKUP included if it was set.
    const uint32_t flags = mo->flags;
    mo->flags &= ~MF_PICKUP;
    const bool free = P_CheckPosition(mo, mo->x, mo->y);
    mo->flags = flags;
    return free && mo->z >= mo->floor_z && mo->z + mo->height <= mo->ceiling_z;
}

// Strikes each living object that counts as a kill with 10000 damage and no one to blame. Things
// without MF_COUNTKILL and bodies already at 0 health are passed over.
void KillEveryMonster()
{
    for (Thinker *th = thinker_ring.next; th != &thinker_ring;)
    {
        // Read before the blow, so that the walk does not depend on what the death does to this
        // object.
        Thinker *next = th->next;
        if (P_IsMapObject(th))
        {
            MapObject *mo = reinterpret_cast<MapObject *>(th);
            if ((mo->flags & MF_COUNTKILL) && mo->health > 0)
                P_DamageMobj(mo, nullptr, nullptr, 10000);
        }
        th = next;
    }
}

// Copies of a launched missile at other angles, with its climb.
void MissileFan(MapObject *actor, MapObject *first, int32_t type, const uint32_t *offsets, int count)
{
    // The launches start from the actor, not from the first missile, which lends only its angle
    // and climb. It must not be null, so the callers skip the whole fan when their first missile
    // exploded at once.
    const uint32_t angle = first->angle;
    const fixed_t momentum_z = first->momentum_z;
    for (int i = 0; i < count; ++i)
        P_LaunchMissileAngle(actor, type, angle + offsets[i], momentum_z);
}

}  // namespace

// ---------------------------------------------------------------- shared helpers

void P_DropLoot(MapObject *actor, int32_t type, int32_t count, int32_t chance)
{
    // The draw is made even when nothing falls. The bound is inclusive: a chance of 84 lets draws
    // 0 to 84 pass, 85 in 256 or about a third, and a chance of 4 lets 5 in 256 pass.
    if (P_NextRandom() > chance)
        return;
    MapObject *mo = P_SpawnMobj(actor->x, actor->y, actor->z + (actor->height >> 1), type, false);
    mo->momentum_x = SignedRandom(8);
    mo->momentum_y = SignedRandom(8);
    mo->momentum_z = 5 * U + P_NextRandom() * (1 << 10);
    // The health field of a dropped thing carries the count given by the caller; 0 is passed for
    // drops that have none.
    mo->health = count;
    mo->flags |= MF_DROPPED;
}

// Moves the boss to a spot at least 128 units away and stops it there, facing as the spot does. It
// stays as it was when the level has no spots, when none is far enough, or when the move is
// refused.
void P_SorcererTeleport(MapObject *actor)
{
    if (boss_spot_count <= 0)
        return;
    // Every spot near: the search would never end; the boss stays.
    int32_t i = P_NextRandom();
    const SpotXYAngle *spot = nullptr;
    // Looks at each spot once, starting after a random one and wrapping round. With a draw of 7
    // and three spots the indexes tried are 8 % 3 = 2, then 0, then 1.
    for (int32_t tries = 0; tries < boss_spot_count; ++tries)
    {
        ++i;
        const SpotXYAngle *candidate = &boss_spots[i % boss_spot_count];
        if (P_ApproxDistance(actor->x - candidate->x, actor->y - candidate->y) >= 128 * U)
        {
            spot = candidate;
            break;
        }
    }
    if (spot == nullptr)
        return;
    // Kept because the move overwrites them and the fading image has to appear where the boss was.
    // It is spawned only after the move succeeded, so a refused teleport leaves no trace.
    const fixed_t old_x = actor->x, old_y = actor->y, old_z = actor->z;
    if (!P_TeleportMove(actor, spot->x, spot->y))
        return;
    Sound(P_SpawnMobj(old_x, old_y, old_z, T_SORCERER2_FADE, false), sfx_telept);
    P_SetMobjState(actor, ROW_SORCERER2_TELEPORTED);
    Sound(actor, sfx_telept);
    actor->z = actor->floor_z;
    actor->angle = spot->angle;
    actor->momentum_x = actor->momentum_y = actor->momentum_z = 0;
}

// Runs down the chicken's timer and, once it is used up, puts the monster it was back in its
// place. True only when the monster is back. False covers a timer still running, a stored type out
// of range, and a spot too tight, where a new chicken has taken over from this one.
bool P_UpdateMorphedMonster(MapObject *actor, int32_t tics)
{
    // Each action passes its own number of tics. A timer of 175 lowered by 10 a call is at 5 after
    // 17 calls and runs out on the 18th.
    actor->scratch1 -= tics;
    if (actor->scratch1 > 0)
        return false;
    const int32_t type = static_cast<int32_t>(actor->scratch2);
    if (type < 0 || type >= NUMMOBJTYPES)
        return false;
    // A full copy, taken before the state change below, since entering a state can run an action
    // that alters the actor. Everything after this reads from the copy.
    const MapObject old = *actor;
    P_SetMobjState(actor, ROW_PARKED);
    MapObject *mo = P_SpawnMobj(old.x, old.y, old.z, type, false);
    if (!SpotFits(mo))
    {
        P_RemoveMobj(mo);
        // The monster did not fit, so a fresh chicken takes the place of the parked one. It
        // inherits angle, flags, health and target, and keeps the type in its second scratch value
        // so that the next try restores the same monster.
        MapObject *chicken = P_SpawnMobj(old.x, old.y, old.z, T_CHICKEN, false);
        chicken->angle = old.angle;
        chicken->flags = old.flags;
        chicken->health = old.health;
        chicken->target = old.target;
        chicken->scratch1 = MORPH_TICS;
        chicken->scratch2 = type;
        return false;
    }
    mo->angle = old.angle;
    mo->target = old.target;
    Sound(P_SpawnMobj(old.x, old.y, old.z + 32 * U, T_TELEPORT_FOG, false), sfx_telept);
    return true;
}

// ---------------------------------------------------------------- missiles and effects

void A_MissileFlightSound(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->type == T_FIRE_SKULL)
        Sound(actor, sfx_mumhed);
    else if (actor->type == T_WARRIOR_AXE)
        Sound(actor, sfx_kgtatk);
}

void A_AxeDripBlood(MapObject *actor, Player *, PlayerSprite *)
{
    // The offset along y is drawn before the one along x. The order of the draws is part of the
    // behaviour: swapped, the same random sequence would put the blood elsewhere and a recorded
    // game would no longer play back alike.
    const fixed_t dy = SignedRandom(11);
    const fixed_t dx = SignedRandom(11);
    MapObject *mo = P_SpawnMobj(actor->x + dx, actor->y + dy, actor->z, T_BLOOD, false);
    mo->momentum_x = SignedRandom(10);
    mo->momentum_y = SignedRandom(10);
    mo->flags2 |= MF2_LOWGRAVITY;
}

void A_FireballTrailPuff(MapObject *actor, Player *, PlayerSprite *)
{
    // Draws 0 to 64 leave a gap in the trail, about one call in four.
    if (P_NextRandom() < 65)
        return;
    const fixed_t dz = SignedRandom(10);
    const fixed_t dy = SignedRandom(10);
    const fixed_t dx = SignedRandom(10);
    P_SpawnMobj(actor->x + dx, actor->y + dy, actor->z + dz, T_FIREBALL_PUFF, false);
}

void A_FireSkullSeek(MapObject *actor, Player *, PlayerSprite *)
{
    // Follows the tracer that A_NitrogolemAttack stored in the first scratch value, turning by at
    // most 0x14000000, about 28 degrees, a call. The result is ignored, so a skull whose tracer is
    // gone simply flies on.
    P_SteerSeekerMissile(actor, 0xA000000, 0x14000000);
}

void A_GolemSoulRise(MapObject *actor, Player *, PlayerSprite *)
{
    MapObject *mo = P_SpawnMobj(actor->x, actor->y, actor->z + 10 * U, T_GOLEM_SOUL, false);
    mo->momentum_z = U;
}

// The health serves as the lifetime. A_IronLichAttack sets 700 and each call takes 3, so 1 is left
// after 233 calls and the 234th ends the whirlwind.
void A_WhirlwindSeek(MapObject *actor, Player *, PlayerSprite *)
{
    actor->health -= 3;
    if (actor->health < 0)
    {
        actor->momentum_x = actor->momentum_y = actor->momentum_z = 0;
        P_SetMobjState(actor, actor->info->death_state);
        actor->flags &= ~MF_MISSILE;
        return;
    }
    // This sound timer shares its field with the hit count of P_MissileExplode, which adds one for
    // each hit and lets the whirlwind end at 60. A change to the step or to the refill of 58 to 89
    // therefore also changes how many hits it survives.
    actor->scratch2 -= 3;
    if (actor->scratch2 < 0)
    {
        actor->scratch2 = 58 + (P_NextRandom() & 31);
        Sound(actor, sfx_hedat3);
    }
    // While the tracer has MF_SHADOW the whirlwind is not steered and keeps its heading, but its
    // lifetime and sound timer have already been counted for this call.
    MapObject *tracer = P_ScratchObject(actor, 1);
    if (tracer != nullptr && (tracer->flags & MF_SHADOW))
        return;
    P_SteerSeekerMissile(actor, 0xA000000, 0x1E000000);
}

void A_IceBallShatter(MapObject *actor, Player *, PlayerSprite *)
{
    // Eight shards at steps of 45 degrees make a full circle. They take over the ball's target,
    // the one who launched it, so that their damage is laid to the shooter and not to the ball.
    for (uint32_t i = 0; i < 8; ++i)
    {
        MapObject *shard = P_SpawnMobj(actor->x, actor->y, actor->z, T_ICE_SHARD, false);
        const uint32_t angle = i * ANG45;
        shard->target = actor->target;
        shard->angle = angle;
        shard->momentum_x = FixedMul(shard->info->speed, Cosine(angle));
        shard->momentum_y = FixedMul(shard->info->speed, Sine(angle));
        // About 0.6 of a unit down a tic, so the ring sinks as it widens.
        shard->momentum_z = -39321;
        // Comes last because it makes the first half step and may explode the shard there; every
        // field has to be set before it.
        P_CheckMissileSpawn(shard, 1);
    }
}

// The health counts the steps still to climb, 9 units each. A piece launched with 6 rises 54
// units, then gets its type's damage back and joins the burning column; until then
// A_IronLichAttack has left it with damage 0. The test is for exactly 0, so the count must start
// above it.
void A_FireColumnRise(MapObject *actor, Player *, PlayerSprite *)
{
    actor->health -= 1;
    actor->z += 9 * U;
    if (actor->health == 0)
    {
        actor->damage = actor->info->damage;
        P_SetMobjState(actor, ROW_FIRE_COLUMN_BASE);
    }
}

void A_FloorFireSpread(MapObject *actor, Player *, PlayerSprite *)
{
    // The fire is put back on the floor each time, so it follows steps up and down as it travels.
    actor->z = actor->floor_z;
    const fixed_t dy = SignedRandom(10);
    const fixed_t dx = SignedRandom(10);
    MapObject *mo = P_SpawnMobj(actor->x + dx, actor->y + dy, ONFLOORZ, T_FLOOR_FIRE_FLAME, false);
    mo->target = actor->target;
    // One fraction: enough for its move to be tested against lines and things.
    mo->momentum_x = 1;
    P_CheckMissileSpawn(mo, 1);
}

void A_Sorcerer2Sparks(MapObject *actor, Player *, PlayerSprite *)
{
    for (int i = 0; i < 2; ++i)
    {
        MapObject *mo = P_SpawnMobj(actor->x, actor->y, actor->z, T_SORCERER2_SPARK, false);
        mo->momentum_x = SignedRandom(9);
        mo->momentum_y = SignedRandom(9);
        mo->momentum_z = U + P_NextRandom() * (1 << 8);
    }
}

void A_SummonDisciple(MapObject *actor, Player *, PlayerSprite *)
{
    // Lowered by half its own height, which centres the disciple on the spell. If it does not fit
    // there it is removed again and the spell flies on, to try anew whenever this action next
    // runs.
    MapObject *mo = P_SpawnMobj(actor->x, actor->y, actor->z - mobjinfo[T_DISCIPLE].height / 2, T_DISCIPLE, false);
    if (!SpotFits(mo))
    {
        P_RemoveMobj(mo);
        return;
    }
    actor->momentum_x = actor->momentum_y = actor->momentum_z = 0;
    P_SetMobjState(actor, actor->info->death_state);
    actor->flags &= ~MF_MISSILE;
    Sound(P_SpawnMobj(actor->x, actor->y, actor->z, T_TELEPORT_FOG, false), sfx_telept);
    --killed_monsters;
}

void A_Explode(MapObject *actor, Player *, PlayerSprite *)
{
    // The blast of any type not named below. The sorcerer's ball does 80 to 111, and its draw is
    // made only in its own case.
    int32_t damage = 128;
    switch (actor->type)
    {
    case T_LIT_BOMB:
        // The bomb is lifted 32 units before the blast, and it loses its shadow look so that the
        // explosion is drawn solid.
        actor->z += 32 * U;
        actor->flags &= ~MF_SHADOW;
        break;
    case T_SORCERER2_BALL:
        damage = 80 + (P_NextRandom() & 31);
        break;
    case T_FLOOR_FIRE:
        damage = 24;
        break;
    default:
        break;
    }
    P_RadiusAttack(actor, actor->target, damage);
    P_FloorSplash(actor);
}

void A_FlameSound(MapObject *actor, Player *, PlayerSprite *)
{
    Sound(actor, sfx_hedat1);
}

// ---------------------------------------------------------------- the gargoyles

void A_GargoyleExplode(MapObject *actor, Player *, PlayerSprite *)
{
    for (int32_t type : {T_GARGOYLE_CHUNK1, T_GARGOYLE_CHUNK2})
    {
        MapObject *mo = P_SpawnMobj(actor->x, actor->y, actor->z, type, false);
        mo->momentum_x = SignedRandom(10);
        mo->momentum_y = SignedRandom(10);
        mo->momentum_z = 9 * U;
    }
    // The mark was left by A_GargoyleXDeath, so only a gargoyle that died violently goes on to the
    // row of its flying pieces; any other keeps to its present state.
    if (actor->scratch1 == SCRATCH_MARK)
        P_SetMobjState(actor, ROW_GARGOYLE_CHUNKS);
}

void A_GargoyleMeleeAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    AttackSound(actor);
    if (P_InMeleeRange(actor))
        Hit(actor, 5 + (P_NextRandom() & 7));
}

void A_GargoyleCharge(MapObject *actor, Player *, PlayerSprite *)
{
    MapObject *target = actor->target;
    // With no target the draw is not made. Otherwise draws 0 to 64, about one in four, start the
    // charge, and the rest send the gargoyle back to its chase.
    if (target == nullptr || P_NextRandom() > 64)
    {
        P_SetMobjState(actor, actor->info->see_state);
        return;
    }
    // With this flag set, P_MobjThinker clears it and returns the gargoyle to its see state once
    // the horizontal momentum is gone, for instance after it hits a wall.
    actor->flags |= MF_SKULLFLY;
    AttackSound(actor);
    A_FaceTarget(actor, nullptr, nullptr);
    actor->momentum_x = FixedMul(12 * U, Cosine(actor->angle));
    actor->momentum_y = FixedMul(12 * U, Sine(actor->angle));
    // Both sides are fixed-point, so the quotient is a plain number of tics at 12 units each: 120
    // units take 10. A target whose middle is 40 units higher then gives a climb of 4 units a tic.
    // At least one step is needed, as the next division would otherwise be by zero up close.
    fixed_t steps = P_ApproxDistance(target->x - actor->x, target->y - actor->y) / (12 * U);
    if (steps < 1)
        steps = 1;
    actor->momentum_z = (target->z + (target->height >> 1) - actor->z) / steps;
}

void A_GargoyleFireAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    AttackSound(actor);
    if (P_InMeleeRange(actor))
    {
        Hit(actor, 5 + (P_NextRandom() & 7));
        return;
    }
    P_LaunchMissile(actor, actor->target, T_GARGOYLE_FIREBALL);
}

void A_GargoyleDeathFall(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags &= ~MF_SOLID;
    actor->flags2 |= MF2_FOOTCLIPS;
    if (actor->z <= actor->floor_z)
        P_SetMobjState(actor, ROW_GARGOYLE_LAND);
}

void A_GargoyleXDeath(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags &= ~MF_SOLID;
    // Without gravity the body hangs in the air while its burst plays; A_GargoyleCheckCrash takes
    // the flag off again so that the remains can fall.
    actor->flags |= MF_NOGRAVITY;
    actor->flags2 |= MF2_FOOTCLIPS;
    actor->scratch1 = SCRATCH_MARK;
}

void A_GargoyleCheckCrash(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags &= ~MF_NOGRAVITY;
    if (actor->z <= actor->floor_z)
        P_SetMobjState(actor, ROW_GARGOYLE_LAND);
}

// ---------------------------------------------------------------- the chickens

void A_ChickenLook(MapObject *actor, Player *, PlayerSprite *)
{
    P_MorphedMonsterStep(actor, 10, P_UpdateMorphedMonster, A_Look);
}

void A_ChickenChase(MapObject *actor, Player *, PlayerSprite *)
{
    P_MorphedMonsterStep(actor, 3, P_UpdateMorphedMonster, A_Chase);
}

void A_ChickenPain(MapObject *actor, Player *, PlayerSprite *)
{
    // On true the actor has given way to the monster it was, so the chicken's cry is left out.
    if (!P_UpdateMorphedMonster(actor, 10))
        Sound(actor, actor->info->pain_sound);
}

void A_ChickenAttack(MapObject *actor, Player *, PlayerSprite *)
{
    // The timer is charged before the bite, so a chicken that turns back on this call does not
    // also strike.
    if (P_UpdateMorphedMonster(actor, 18))
        return;
    if (P_InMeleeRange(actor))
        Hit(actor, 1 + (P_NextRandom() & 1));
}

void A_ChickenFeathers(MapObject *actor, Player *, PlayerSprite *)
{
    const int32_t draw = P_NextRandom();
    // One draw serves both cases. A dead chicken sheds 5 to 8 feathers; a living one sheds 2 on
    // draws below 32, one time in eight, and otherwise 1.
    const int32_t count = actor->health <= 0 ? 5 + (draw & 3) : draw < 32 ? 2 : 1;
    for (int32_t i = 0; i < count; ++i)
    {
        MapObject *mo = P_SpawnMobj(actor->x, actor->y, actor->z + 20 * U, T_FEATHER, false);
        mo->target = actor;
        mo->momentum_x = SignedRandom(8);
        mo->momentum_y = SignedRandom(8);
        mo->momentum_z = U + P_NextRandom() * (1 << 9);
        // One of eight consecutive rows, so that the feathers do not all tumble in step.
        P_SetMobjState(mo, ROW_FEATHER_FIRST + (P_NextRandom() & 7));
    }
}

// ---------------------------------------------------------------- the common monsters

void A_WarriorAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    if (P_InMeleeRange(actor))
    {
        Hit(actor, Dice(3));
        Sound(actor, sfx_kgtat2);
        return;
    }
    AttackSound(actor);
    // A ghost throws only red axes, and no draw is spent on it. The others throw one on draws 0 to
    // 39, about one time in six.
    int32_t type = T_RED_AXE;
    if (actor->type != T_UNDEAD_WARRIOR_GHOST && P_NextRandom() > 39)
        type = T_WARRIOR_AXE;
    P_LaunchMissile(actor, actor->target, type);
}

void A_GolemAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    AttackSound(actor);
    if (P_InMeleeRange(actor))
    {
        Hit(actor, Dice(2));
        Sound(actor, sfx_mumat2);
        return;
    }
    Sound(actor, sfx_mumat1);
}

void A_NitrogolemAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    if (P_InMeleeRange(actor))
    {
        Hit(actor, Dice(2));
        return;
    }
    // The skull gets its tracer only if it survived the launch, which returns null when the
    // missile exploded at once. A_FireSkullSeek reads that tracer later.
    MapObject *mo = P_LaunchMissile(actor, actor->target, T_FIRE_SKULL);
    if (mo != nullptr)
        mo->scratch1 = P_ObjectScratch(actor->target);
}

void A_WeredragonAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    AttackSound(actor);
    if (P_InMeleeRange(actor))
    {
        Hit(actor, Dice(3));
        return;
    }
    P_LaunchMissile(actor, actor->target, T_WEREDRAGON_FIREBALL);
}

static void OphidianAttack(MapObject *actor, int32_t type)
{
    // An ophidian that lost its target leaves the attack at once for its chase row; the other
    // common monsters just skip the action and let their frames run out.
    if (actor->target == nullptr)
    {
        P_SetMobjState(actor, ROW_OPHIDIAN_CHASE);
        return;
    }
    AttackSound(actor);
    A_FaceTarget(actor, nullptr, nullptr);
    P_LaunchMissile(actor, actor->target, type);
}

void A_OphidianAttack1(MapObject *actor, Player *, PlayerSprite *)
{
    OphidianAttack(actor, T_OPHIDIAN_SHOT);
}

void A_OphidianAttack2(MapObject *actor, Player *, PlayerSprite *)
{
    OphidianAttack(actor, T_OPHIDIAN_BALL);
}

void A_SabreclawAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    AttackSound(actor);
    // The remainder gives 0 to 6, so the claws do 3 to 9.
    if (P_InMeleeRange(actor))
        Hit(actor, 3 + P_NextRandom() % 7);
}

void A_DiscipleShadowOff(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags &= ~MF_SHADOW;
}

void A_DiscipleFaceShadowOff(MapObject *actor, Player *, PlayerSprite *)
{
    A_FaceTarget(actor, nullptr, nullptr);
    actor->flags &= ~MF_SHADOW;
}

void A_DiscipleFaceShadowOn(MapObject *actor, Player *, PlayerSprite *)
{
    A_FaceTarget(actor, nullptr, nullptr);
    actor->flags |= MF_SHADOW;
}

void A_DiscipleAttack(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags &= ~MF_SHADOW;
    if (actor->target == nullptr)
        return;
    AttackSound(actor);
    if (P_InMeleeRange(actor))
    {
        Hit(actor, Dice(4));
        return;
    }
    MapObject *mo = P_LaunchMissile(actor, actor->target, T_DISCIPLE_BOLT);
    if (mo != nullptr)
    {
        // One sixty-fourth of a turn, about 5.6 degrees, to each side of the first bolt. The
        // subtraction from 0u wraps, which is how a negative angle is written here.
        static const uint32_t offsets[] = {0x4000000u, 0u - 0x4000000u};
        MissileFan(actor, mo, T_DISCIPLE_BOLT, offsets, 2);
    }
}

// ---------------------------------------------------------------- deaths

void A_Scream(MapObject *actor, Player *, PlayerSprite *)
{
    switch (actor->type)
    {
    case T_PLAYER:
        // The first scratch value outranks the health here. After it the health decides: -50 to
        // -99 and -100 or below have sounds of their own, and anything from -49 up takes the
        // type's usual death sound.
        if (actor->scratch1 < 10)
            Sound(actor, sfx_plrwdth);
        else if (actor->health < -49 && actor->health > -100)
            Sound(actor, sfx_plrcdth);
        else if (actor->health <= -100)
            Sound(actor, sfx_gibdth);
        else
            Sound(actor, actor->info->death_sound);
        break;
    case T_CHICKEN_PLAYER:
    case T_SORCERER1:
    case T_MAULOTAUR:
        Sound(nullptr, actor->info->death_sound);
        break;
    default:
        Sound(actor, actor->info->death_sound);
        break;
    }
}

void A_DeathDropItems(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags &= ~MF_SOLID;
    switch (actor->type)
    {
    case T_GOLEM:
    // The two types between the golem and the nitrogolem's ghost, 103 and 104, have no names of
    // their own here; all four drop the same.
    case T_GOLEM + 1:
    case T_GOLEM + 2:
    case T_NITROGOLEM_GHOST:
        P_DropLoot(actor, 147, 3, 84);
        break;
    case T_WEREDRAGON:
        P_DropLoot(actor, 151, 10, 84);
        break;
    case T_OPHIDIAN:
        P_DropLoot(actor, 155, 5, 84);
        break;
    case T_IRON_LICH:
        P_DropLoot(actor, 157, 10, 84);
        // A second drop has its own draw, so one death can leave both, either or none. The order
        // of the calls decides which draw goes to which.
        P_DropLoot(actor, 10, 0, 51);
        break;
    case T_SABRECLAW:
        P_DropLoot(actor, 153, 20, 84);
        break;
    case T_DISCIPLE:
        P_DropLoot(actor, 157, 10, 84);
        P_DropLoot(actor, 9, 0, 4);
        break;
    case T_UNDEAD_WARRIOR:
    case T_UNDEAD_WARRIOR_GHOST:
        P_DropLoot(actor, 151, 5, 84);
        break;
    case T_MAULOTAUR:
        P_DropLoot(actor, 12, 0, 51);
        P_DropLoot(actor, 155, 10, 84);
        break;
    default:
        break;
    }
}

// Moves the player from the body into a flying skull. Both directions of the link are changed, the
// player's object and the skull's player, and the old body lets go, so that just one object is
// treated as the player's.
void A_SkullPop(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags &= ~MF_SOLID;
    MapObject *skull = P_SpawnMobj(actor->x, actor->y, actor->z + 48 * U, T_BLOODY_SKULL, false);
    skull->momentum_x = SignedRandom(9);
    skull->momentum_y = SignedRandom(9);
    skull->momentum_z = 2 * U + P_NextRandom() * (1 << 6);
    Player *player = actor->player;
    skull->player = player;
    actor->player = nullptr;
    // The skull goes on with the dead body's health and heading, so that the player's state and
    // view carry over without a jump.
    skull->health = actor->health;
    skull->angle = actor->angle;
    if (player != nullptr)
    {
        player->object = skull;
        player->look = 0;
        player->damage_count = 32;
    }
}

void A_CheckSkullFloor(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->z <= actor->floor_z)
        P_SetMobjState(actor, ROW_SKULL_RESTING);
}

void A_CheckSkullDone(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->scratch2 == SCRATCH_MARK)
        P_SetMobjState(actor, ROW_SKULL_GONE);
}

void A_CheckBurnGone(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->scratch2 == SCRATCH_MARK)
        P_SetMobjState(actor, ROW_BURN_GONE);
}

// Takes an object out of play without removing it: it can no longer be hit, block or float, and it
// is lifted above the ceiling and cut off from its player. The object itself stays, so pointers to
// it remain valid.
void A_ParkObject(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags &= ~(MF_SKULLFLY | MF_FLOAT | MF_SHOOTABLE | MF_SOLID);
    actor->flags |= MF_CORPSE | MF_DROPOFF | MF_NOGRAVITY;
    // Low gravity has to go as well, because the vertical move tests it before MF_NOGRAVITY and
    // would pull the object down in spite of that flag.
    actor->flags2 &= ~(MF2_LOWGRAVITY | MF2_THINGPASS);
    actor->z = actor->ceiling_z + 4 * U;
    actor->momentum_x = actor->momentum_y = actor->momentum_z = 0;
    actor->player = nullptr;
}

void A_AddPlayerCorpse(MapObject *actor, Player *, PlayerSprite *)
{
    // The mask works as a remainder only while BODY_QUEUE_SIZE is a power of two. Once the ring
    // has filled, the slot about to be written holds the oldest body, which is removed first.
    const int32_t slot = body_queue_count & (BODY_QUEUE_SIZE - 1);
    if (body_queue_count >= BODY_QUEUE_SIZE)
        P_RemoveMobj(body_queue[slot]);
    body_queue[slot] = actor;
    ++body_queue_count;
}

void A_HideThing(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags2 |= MF2_HIDDEN;
}

void A_UnHideThing(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags2 &= ~MF2_HIDDEN;
}

// No state of the built-in table runs this action; it keeps its row of the
// patch files' action table so that a patch naming it loads, and it changes
// nothing (the game gives it no effect).
void A_HideItem(MapObject *, Player *, PlayerSprite *) {}

// ---------------------------------------------------------------- pods

void A_PodPain(MapObject *actor, Player *, PlayerSprite *)
{
    // One draw settles everything: below 128 nothing leaks, 128 to 240 give one drop of goo, and
    // 241 to 255 give two.
    const int32_t draw = P_NextRandom();
    if (draw < 128)
        return;
    const int32_t count = draw > 240 ? 2 : 1;
    for (int32_t i = 0; i < count; ++i)
    {
        MapObject *goo = P_SpawnMobj(actor->x, actor->y, actor->z + 48 * U, T_POD_GOO, false);
        goo->target = actor;
        goo->momentum_x = SignedRandom(9);
        goo->momentum_y = SignedRandom(9);
        goo->momentum_z = U / 2 + P_NextRandom() * (1 << 9);
    }
}

// Gives the pod's place back to the generator that A_MakePod stored in it, so that a new one can
// grow. The count is not taken below 0, and a pod without a generator changes nothing.
void A_PodRemove(MapObject *actor, Player *, PlayerSprite *)
{
    MapObject *generator = P_ScratchObject(actor, 2);
    if (generator != nullptr && generator->scratch1 > 0)
        --generator->scratch1;
}

void A_MakePod(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->scratch1 == MAX_PODS)
        return;
    MapObject *pod = P_SpawnMobj(actor->x, actor->y, ONFLOORZ, T_POD, false);
    // The pod must exist before its place can be tested, so it is spawned and removed again when
    // something is in the way. The count is raised further down, so a failed try costs the
    // generator nothing.
    if (!P_CheckPosition(pod, pod->x, pod->y))
    {
        P_RemoveMobj(pod);
        return;
    }
    P_SetMobjState(pod, ROW_POD_GROW);
    // One draw of 0 to 255 moved to the top byte covers the full turn in 256 steps. It is made
    // even in freeze mode, where the push is left out, so the random sequence runs on the same.
    const uint32_t angle = static_cast<uint32_t>(P_NextRandom()) << 24;
    if (!freeze_mode)
    {
        pod->momentum_x += FixedMul(9 * U / 2, Cosine(angle));
        pod->momentum_y += FixedMul(9 * U / 2, Sine(angle));
    }
    Sound(pod, sfx_newpod);
    ++actor->scratch1;
    pod->scratch2 = P_ObjectScratch(actor);
}

// ---------------------------------------------------------------- the iron lich

void A_IronLichAttack(MapObject *actor, Player *, PlayerSprite *)
{
    MapObject *target = actor->target;
    if (target == nullptr)
        return;
    A_FaceTarget(actor, nullptr, nullptr);
    if (P_InMeleeRange(actor))
    {
        Hit(actor, Dice(6));
        return;
    }
    const bool near = P_ApproxDistance(actor->x - target->x, actor->y - target->y) <= 512 * U;
    // The same draw is tested twice. Within 512 units the lich throws ice on 50 draws in 256, fire
    // on 100 and the whirlwind on 106; farther off these are 150, 50 and 56.
    const int32_t draw = P_NextRandom();
    if (draw < (near ? 50 : 150))
    {
        P_LaunchMissile(actor, target, T_ICE_BALL);
        Sound(actor, sfx_hedat2);
        return;
    }
    if (draw < (near ? 150 : 200))
    {
        MapObject *base = P_LaunchMissile(actor, target, T_FIRE_COLUMN);
        if (base == nullptr)
            return;
        P_SetMobjState(base, ROW_FIRE_COLUMN_BASE);
        // Five more pieces start at the base with its momentum, so the column travels as one.
        // Their healths of 2, 4, 6, 8 and 10 are the climbing steps that A_FireColumnRise counts
        // off, which spreads them 18 units apart in height.
        for (int32_t i = 0; i < 5; ++i)
        {
            MapObject *fire = P_SpawnMobj(base->x, base->y, base->z, T_FIRE_COLUMN, false);
            if (i == 0)
                Sound(actor, sfx_hedat1);
            fire->target = base->target;
            fire->angle = base->angle;
            fire->momentum_x = base->momentum_x;
            fire->momentum_y = base->momentum_y;
            fire->momentum_z = base->momentum_z;
            fire->damage = 0;
            fire->health = (i + 1) * 2;
            P_CheckMissileSpawn(fire, 1);
        }
        return;
    }
    MapObject *whirlwind = P_LaunchMissile(actor, target, T_WHIRLWIND);
    if (whirlwind != nullptr)
    {
        whirlwind->z -= 32 * U;
        // The tracer and both timers that A_WhirlwindSeek works with. The launch knows nothing of
        // them, so they have to be set here.
        whirlwind->scratch1 = P_ObjectScratch(target);
        whirlwind->scratch2 = 50;
        whirlwind->health = 700;
        Sound(actor, sfx_hedat3);
    }
}

// ---------------------------------------------------------------- the sorcerer

void A_SorcererPain(MapObject *actor, Player *, PlayerSprite *)
{
    actor->scratch1 = 20;
    Sound(actor, actor->info->pain_sound);
}

void A_SorcererChase(MapObject *actor, Player *, PlayerSprite *)
{
    // In pain it moves faster for a while.
    if (actor->scratch1 != 0)
    {
        --actor->scratch1;
        // Each of the 20 calls after a pain shortens the present frame by 3 tics. The frame must
        // last at least 3: a frame of 2 would come to -1, which CountDownState takes as no
        // countdown at all.
        actor->tics -= 3;
    }
    A_Chase(actor, nullptr, nullptr);
}

void A_SorcererAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    AttackSound(actor);
    if (P_InMeleeRange(actor))
    {
        Hit(actor, Dice(8));
        return;
    }
    const int32_t hit_points = actor->info->spawn_health;
    // The third is rounded down before it is doubled. With 2000 hit points it is 666, so above
    // 1332 one fireball flies, from 1332 down a fan of three, and below 666 the attack also
    // repeats.
    if (actor->health > (hit_points / 3) * 2)
    {
        P_LaunchMissile(actor, actor->target, T_SORCERER1_FIREBALL);
        return;
    }
    MapObject *mo = P_LaunchMissile(actor, actor->target, T_SORCERER1_FIREBALL);
    if (mo != nullptr)
    {
        static const uint32_t offsets[] = {0u - 0x3000000u, 0x3000000u};
        MissileFan(actor, mo, T_SORCERER1_FIREBALL, offsets, 2);
    }
    if (actor->health < hit_points / 3)
    {
        // Badly hurt it attacks twice in a row.
        if (actor->scratch1 != 0)
        {
            actor->scratch1 = 0;
        }
        else
        {
            // The first attack sets 1 and goes round again; the second finds it set, clears it and
            // lets the frames run on. A_SorcererPain uses the same field, so a pain count still
            // running is cleared here as if it were the second attack.
            actor->scratch1 = 1;
            P_SetMobjState(actor, ROW_SORCERER1_ATTACK_AGAIN);
        }
    }
}

void A_SorcererRise(MapObject *actor, Player *, PlayerSprite *)
{
    // Made passable first, since the second form is spawned at the very same point and would
    // otherwise stand inside a solid body.
    actor->flags &= ~MF_SOLID;
    MapObject *mo = P_SpawnMobj(actor->x, actor->y, actor->z, T_SORCERER2, false);
    P_SetMobjState(mo, ROW_SORCERER2_RISE);
    mo->angle = actor->angle;
    mo->target = actor->target;
    // The first form's death was counted; the boss is not dead yet.
    --killed_monsters;
}

void A_Sorcerer2Decide(MapObject *actor, Player *, PlayerSprite *)
{
    // The chance of a teleport in 256, by the eighths of health left. At full health it is 0, and
    // it grows as the boss weakens, up to 192 in the last eighth.
    static const int32_t chance[9] = {192, 120, 120, 120, 64, 64, 32, 16, 0};
    if (boss_spot_count <= 0)
        return;
    // With 3500 hit points an eighth is 437, so 1000 health gives 2 and a chance of 120. The floor
    // of 1 avoids a division by zero for tiny hit points, and the clamp to 0 to 8 keeps the index
    // inside the table when the health is negative or above the starting value.
    int32_t eighth = actor->info->spawn_health / 8;
    if (eighth < 1)
        eighth = 1;
    int32_t quotient = actor->health / eighth;
    if (quotient < 0)
        quotient = 0;
    if (quotient > 8)
        quotient = 8;
    if (P_NextRandom() < chance[quotient])
        P_SorcererTeleport(actor);
}

void A_Sorcerer2Attack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    Sound(nullptr, actor->info->attack_sound);
    if (P_InMeleeRange(actor))
    {
        Hit(actor, Dice(20));
        return;
    }
    // Below half health the summoning comes twice as often, 96 draws in 256 in place of 48. The
    // two spells leave 45 degrees to each side, and A_SummonDisciple turns them into disciples.
    const int32_t chance = actor->health < actor->info->spawn_health / 2 ? 96 : 48;
    if (P_NextRandom() < chance)
    {
        P_LaunchMissileAngle(actor, T_SUMMONING_SPELL, actor->angle - ANG45, U / 2);
        P_LaunchMissileAngle(actor, T_SUMMONING_SPELL, actor->angle + ANG45, U / 2);
        return;
    }
    P_LaunchMissile(actor, actor->target, T_SORCERER2_BALL);
}

void A_SorcererKillMinions(MapObject *actor, Player *, PlayerSprite *)
{
    // Sets up A_SorcererDeathLoop, which counts before it tests: from 7 it goes back six times and
    // lets the seventh pass. The loop relies on this having run first, as a count starting at 0
    // would go below it and keep looping.
    actor->scratch1 = 7;
    KillEveryMonster();
}

void A_SorcererDeathLoop(MapObject *actor, Player *, PlayerSprite *)
{
    if (--actor->scratch1 != 0)
        P_SetMobjState(actor, ROW_SORCERER_DEATH_LOOP);
}

void A_SorcererSound1(MapObject *, Player *, PlayerSprite *)
{
    Sound(nullptr, sfx_sorzap);
}

void A_Sorcerer2Sound2(MapObject *, Player *, PlayerSprite *)
{
    Sound(nullptr, sfx_sorrise);
}

void A_SorcererDeathSound1(MapObject *, Player *, PlayerSprite *)
{
    Sound(nullptr, sfx_sordsph);
}

void A_SorcererDeathSound2(MapObject *, Player *, PlayerSprite *)
{
    Sound(nullptr, sfx_sordexp);
}

void A_SorcererDeathSound3(MapObject *, Player *, PlayerSprite *)
{
    Sound(nullptr, sfx_sordbon);
}

void A_Sorcerer2Sound1(MapObject *, Player *, PlayerSprite *)
{
    Sound(nullptr, sfx_sorsit);
}

// ---------------------------------------------------------------- the maulotaur

void A_MaulotaurMeleeAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    Sound(actor, sfx_stfpow);
    if (P_InMeleeRange(actor))
    {
        Hit(actor, Dice(4));
        KnockView(actor->target);
    }
}

void A_MaulotaurDecideAttack(MapObject *actor, Player *, PlayerSprite *)
{
    MapObject *target = actor->target;
    if (target == nullptr)
        return;
    Sound(actor, sfx_minsit);
    const fixed_t dist = P_ApproxDistance(actor->x - target->x, actor->y - target->y);
    const fixed_t top = target->z + target->height;
    // The charge needs the top of the target level with the boss's body and a distance between 64
    // and 512 units. The draw comes last, so it is spent only when the rest holds, and passes for
    // 150 in 256.
    if (top > actor->z && top < actor->z + actor->height && dist > 64 * U && dist < 512 * U &&
        P_NextRandom() < 150)
    {
        // The charge enters its state without running the trail action.
        MobjState *row = &states[ROW_MAULOTAUR_CHARGE];
        // These fields are what makes up a state, so all four have to be copied from the row
        // together.
        actor->state = row;
        actor->tics = row->tics;
        actor->sprite = row->sprite;
        actor->frame = row->frame;
        actor->flags |= MF_SKULLFLY;
        A_FaceTarget(actor, nullptr, nullptr);
        actor->momentum_x = FixedMul(13 * U, Cosine(actor->angle));
        actor->momentum_y = FixedMul(13 * U, Sine(actor->angle));
        // The length of the charge: A_MaulotaurChargeTrail leaves a puff and takes one off on each
        // of 17 calls, and the next call ends it.
        actor->scratch1 = 17;
        return;
    }
    // The fire runs along the floor, so it is chosen only against a target standing on it and
    // within 576 units. The second scratch value is cleared to allow A_MaulotaurFloorFireAttack
    // one repeat.
    if (target->z == target->floor_z && dist < 576 * U && P_NextRandom() < 220)
    {
        P_SetMobjState(actor, ROW_MAULOTAUR_FLOOR_FIRE);
        actor->scratch2 = 0;
        return;
    }
    A_FaceTarget(actor, nullptr, nullptr);
}

void A_MaulotaurChargeTrail(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->scratch1 != 0)
    {
        MapObject *puff = P_SpawnMobj(actor->x, actor->y, actor->z, T_PHOENIX_PUFF, false);
        puff->momentum_z = 2 * U;
        --actor->scratch1;
        return;
    }
    actor->flags &= ~MF_SKULLFLY;
    P_SetMobjState(actor, actor->info->see_state);
}

void A_MaulotaurMissileAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    Sound(actor, sfx_minat2);
    if (P_InMeleeRange(actor))
    {
        Hit(actor, Dice(5));
        return;
    }
    MapObject *mo = P_LaunchMissile(actor, actor->target, T_MAULOTAUR_FIREBALL);
    if (mo != nullptr)
    {
        Sound(mo, sfx_minat2);
        // With the first fireball these make five, at 0 and about 2.8 and 5.6 degrees to either
        // side.
        static const uint32_t offsets[] = {0u - 0x4000000u, 0x4000000u, 0u - 0x2000000u, 0x2000000u};
        MissileFan(actor, mo, T_MAULOTAUR_FIREBALL, offsets, 4);
    }
}

void A_MaulotaurFloorFireAttack(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->target == nullptr)
        return;
    if (P_InMeleeRange(actor))
    {
        Hit(actor, Dice(5));
        KnockView(actor->target);
        return;
    }
    MapObject *mo = P_LaunchMissile(actor, actor->target, T_FLOOR_FIRE);
    if (mo != nullptr)
        Sound(mo, sfx_minat1);
    // The draw comes first and is made even when no repeat is allowed any more. It passes for 192
    // in 256, three in four, and the mark then set limits each decision to one repeat.
    if (P_NextRandom() <= 191 && actor->scratch2 == 0)
    {
        P_SetMobjState(actor, ROW_MAULOTAUR_FLOOR_FIRE_AGAIN);
        actor->scratch2 = 1;
    }
}

// ---------------------------------------------------------------- bosses' deaths

void A_BossDeath(MapObject *actor, Player *, PlayerSprite *)
{
    static const int32_t boss_of_episode[5] = {T_IRON_LICH, T_MAULOTAUR, T_SORCERER2, T_IRON_LICH, T_MAULOTAUR};
    // On this one map of the add-on any object running the action lowers the floors at once.
    // Elsewhere the map must be the eighth, the episode 1 to 5, which also keeps the index inside
    // the table, and the dead object that episode's boss.
    if (!(addon_data_set && game_episode == 2 && game_map == 4))
    {
        if (game_map != 8 || game_episode < 1 || game_episode > 5 ||
            actor->type != boss_of_episode[game_episode - 1])
            return;
        // While another object of the same type is still alive nothing happens, so the last boss
        // to die is the one that opens the way.
        for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        {
            if (!P_IsMapObject(th))
                continue;
            MapObject *mo = reinterpret_cast<MapObject *>(th);
            if (mo != actor && mo->type == actor->type && mo->health > 0)
                return;
        }
        if (game_episode > 1)
            KillEveryMonster();
    }
    // No real line triggers this. A zeroed one that carries just the tag stands in, since the
    // floor mover is given its sectors through a line's tag.
    Line line{};
    line.tag = 666;
    EV_StartFloor(&line, 0);
}

// ---------------------------------------------------------------- things

void A_ThingAmbientSound(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->type == T_WIND_SOUND)
        S_StartAmbientThingSound(actor, sfx_wind);
    else if (actor->type == T_WATERFALL_SOUND)
        S_StartAmbientThingSound(actor, sfx_waterfl);
}

static void SpawnTeleGlitter(MapObject *actor, int32_t type)
{
    // Gives -16 to +15 whole units. The glitter starts from the sector's floor and not from the
    // actor's own height.
    const fixed_t dy = ((P_NextRandom() & 31) - 16) * U;
    const fixed_t dx = ((P_NextRandom() & 31) - 16) * U;
    MapObject *mo =
        P_SpawnMobj(actor->x + dx, actor->y + dy, actor->subsector->sector->floor_height, type, false);
    mo->momentum_z = U / 4;
}

void A_SpawnTeleGlitter1(MapObject *actor, Player *, PlayerSprite *)
{
    SpawnTeleGlitter(actor, T_TELEPORT_GLITTER1);
}

void A_SpawnTeleGlitter2(MapObject *actor, Player *, PlayerSprite *)
{
    SpawnTeleGlitter(actor, T_TELEPORT_GLITTER2);
}

void A_AccelerateTeleGlitter(MapObject *actor, Player *, PlayerSprite *)
{
    // The health is used as an age. Past 35 each call makes the climb half as fast again: a
    // quarter of a unit a tic becomes 0.375, then about 0.56.
    if (++actor->health > 35)
        actor->momentum_z += actor->momentum_z / 2;
}

void A_InitKeyGizmo(MapObject *actor, Player *, PlayerSprite *)
{
    // Row 0 is the end of an object, so a thing of any other type that runs this action gets an
    // orb that is removed at once.
    int32_t state = 0;
    if (actor->type == T_BLUE_KEY_GIZMO)
        state = ROW_KEY_GIZMO_BLUE;
    else if (actor->type == T_GREEN_KEY_GIZMO)
        state = ROW_KEY_GIZMO_GREEN;
    else if (actor->type == T_YELLOW_KEY_GIZMO)
        state = ROW_KEY_GIZMO_YELLOW;
    MapObject *orb = P_SpawnMobj(actor->x, actor->y, actor->z + 60 * U, T_KEY_GIZMO_ORB, false);
    P_SetMobjState(orb, state);
}

void A_VolcanoSetTimer(MapObject *actor, Player *, PlayerSprite *)
{
    // Overrides the length of the present frame with 105 to 232 tics, so that volcanoes do not
    // erupt in step.
    actor->tics = 105 + (P_NextRandom() & 127);
}

void A_VolcanoBlast(MapObject *actor, Player *, PlayerSprite *)
{
    const int32_t count = P_NextRandom() % 3 + 1;
    for (int32_t i = 0; i < count; ++i)
    {
        MapObject *ball = P_SpawnMobj(actor->x, actor->y, actor->z + 44 * U, T_VOLCANO_BALL, false);
        ball->target = actor;
        const uint32_t angle = static_cast<uint32_t>(P_NextRandom()) << 24;
        ball->angle = angle;
        // A cosine or sine taken as it is equals a speed of one unit a tic, so the balls mostly go
        // up, at 2.5 to nearly 6.5 units, and only drift sideways.
        ball->momentum_x = Cosine(angle);
        ball->momentum_y = Sine(angle);
        ball->momentum_z = 5 * U / 2 + P_NextRandom() * (1 << 10);
        Sound(ball, sfx_volsht);
        P_CheckMissileSpawn(ball, 1);
    }
}

void A_VolcanoBallImpact(MapObject *actor, Player *, PlayerSprite *)
{
    // A ball that hit the floor is lifted 28 units and held there without gravity, so the blast
    // and the shards start above the ground. One that hit something in the air stays where it is.
    if (actor->z <= actor->floor_z)
    {
        actor->flags |= MF_NOGRAVITY;
        actor->flags2 &= ~MF2_LOWGRAVITY;
        actor->z += 28 * U;
    }
    P_RadiusAttack(actor, actor->target, 25);
    for (uint32_t i = 0; i < 4; ++i)
    {
        MapObject *shard = P_SpawnMobj(actor->x, actor->y, actor->z, T_VOLCANO_SHARD, false);
        const uint32_t angle = i * ANG90;
        // The shards name the ball as their source, not the volcano behind it as the blast above
        // does.
        shard->target = actor;
        shard->angle = angle;
        shard->momentum_x = FixedMul(45875, Cosine(angle));
        shard->momentum_y = FixedMul(45875, Sine(angle));
        shard->momentum_z = U + P_NextRandom() * (1 << 9);
        P_CheckMissileSpawn(shard, 1);
    }
}
