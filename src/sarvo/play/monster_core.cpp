// Unlike the second game's monsters: dark servants spare their master, blasted bodies count as moved, walks use special lines, the pig.
// The third game's creature behaviour core: noise, looking, chasing, the
// attack choice and the actions creatures and other objects share.
#include "sarvo/play/monster_core.h"
#include "sarvo/play/thing_types.h"

#include "core/system.h"
#include "engine/play/block_links.h"
#include "engine/play/chase_direction.h"
#include "engine/play/level_data.h"
#include "engine/play/monster_wake.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "engine/play/thinker.h"
#include "sarvo/play/collision.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/player.h"
#include "sarvo/play/sound_table.h"

// Runs the behaviour of creatures and the bodies they leave. A_Look waits for a target, then
// P_ChaseBy, called once a chase step, chooses between melee, missile and walking; walking goes
// through P_NewChaseDir, P_TryStep and P_StepMove. Noise and explosions spread through callbacks
// that take few arguments, so noise_target and blast carry the rest and must be set first.
// Unmorphing, shattering and the popped skull each put a new object in an old one's place, handing
// over its tag or its player before the old one is retired.
MapObject *body_queue[BODY_QUEUE_SIZE];
int32_t body_queue_slot;

namespace {

constexpr fixed_t MELEE_RANGE = 64 * FRACUNIT;
constexpr fixed_t MONSTER_LOOK_RANGE = 1024 * FRACUNIT;
constexpr fixed_t FLOAT_STEP = 4 * FRACUNIT;
constexpr int32_t NIGHTMARE_SKILL = 4;
// Retry an unmorph that found no room after five seconds.
constexpr int32_t UNMORPH_RETRY_TICS = 5 * 35;
constexpr fixed_t TELEPORT_FOG_HEIGHT = 32 * FRACUNIT;


// The thing types whose corpses a loaded map queues again.
constexpr int32_t queued_corpse_types[] = {282, 283, 284, 286, 287, 288, 289, 290, 291, 292, 293, 295, 296,
                                           297, 298, 299, 300, 302, 303, 322, 350, 353, 354};

// Thing types whose explosions differ from the default.
// The largest thing radius the blockmap search must reach past.
constexpr int32_t MAX_RADIUS_UNITS = 32;
// Where a dead player's view rides: a skull or an ice chunk this high.
constexpr fixed_t DEAD_VIEW_HEIGHT = 48 * FRACUNIT;
// The mark a reborn player leaves on the body its view left.
constexpr int64_t VIEW_LEFT_MARK = 666;

// The explosion being spread by the radius attack.
struct Blast
{
    // The exploding object, which is both the centre and what is named as inflictor; source below
    // is who gets the credit.
    MapObject *spot;
    MapObject *source;
    int32_t damage;
    // In whole map units, as BlastThing shifts its fixed-point distances down before comparing.
    int32_t distance;
    // When false the source takes no damage from its own blast.
    bool damage_source;
};
// The block iterator calls BlastThing with the thing alone, so the rest of the explosion is passed
// here.
Blast blast;

// MapObject whose noise P_FloodSound spreads.
MapObject *noise_target;

void Sound(MapObject *origin, int32_t sound)
{
    S_StartSoundAtVolume(origin, sound, 127);
}

fixed_t DistanceBetween(const MapObject *a, const MapObject *b)
{
    // Horizontal only; callers that care about height check it separately.
    return P_ApproxDistance(b->x - a->x, b->y - a->y);
}

// A dark servant's master is the player who summoned it; special1 holds
// the master's body, as the summoning, the damage code and the saved games
// keep it.
Player *MasterOf(const MapObject *servant)
{
    const MapObject *master = P_SpecialObject(servant, 1);
    // Null also when the body no longer has a player, as after A_SkullPop or A_ShatterIce has
    // moved the player to another object.
    return master != nullptr ? master->player : nullptr;
}

bool HeightsOverlap(const MapObject *actor, const MapObject *target)
{
    // Touching counts as overlap: an actor at 0 and 56 tall still reaches a target standing at 56,
    // but not one at 57.
    return !(target->z > actor->z + actor->height) && !(actor->z > target->z + target->height);
}

// A dark servant spares another only when that one hunts its master.
bool ServantPassesOver(MapObject *actor, MapObject *other)
{
    // True tells the monster search to skip this candidate. The rule concerns servants alone; any
    // other pair is never passed over here.
    if (actor->type != MT_DARK_SERVANT || other->type != MT_DARK_SERVANT)
        return false;
    Player *master = MasterOf(actor);
    // A servant without a master has no one to defend, so it spares all other servants.
    return master == nullptr || other->target != master->mo;
}

void ActiveSound(MapObject *actor)
{
    const MobjInfo *info = actor->info;
    // Three draws in 256, a little over one percent a call. With no sound listed the draw is not
    // made.
    if (info->activesound == 0 || P_NextRandom() >= 3)
        return;
    // A bishop uses its seeing sound half the time; otherwise it falls through to the tests below.
    if (actor->type == MT_DARK_BISHOP && P_NextRandom() < 128)
        Sound(actor, info->seesound);
    else if (actor->type == MT_PIG)
        Sound(actor, (P_NextRandom() & 1) ? sfx_PigActive2 : sfx_PigActive1);
    else if (actor->flags2 & MF2_BOSS)
        Sound(nullptr, info->activesound);
    else
        Sound(actor, info->activesound);
}

// The death cries of the three classes: normal, crazy, extreme 1 to 3.
constexpr int32_t class_death_sounds[3][5] = {
    {sfx_PlayerFighterNormalDeath, sfx_PlayerFighterCrazyDeath, sfx_PlayerFighterExtreme1Death,
     sfx_PlayerFighterExtreme2Death, sfx_PlayerFighterExtreme3Death},
    {sfx_PlayerClericNormalDeath, sfx_PlayerClericCrazyDeath, sfx_PlayerClericExtreme1Death,
     sfx_PlayerClericExtreme2Death, sfx_PlayerClericExtreme3Death},
    {sfx_PlayerMageNormalDeath, sfx_PlayerMageCrazyDeath, sfx_PlayerMageExtreme1Death, sfx_PlayerMageExtreme2Death,
     sfx_PlayerMageExtreme3Death},
};

// Queues the object in a ring of size slots, removing the one it replaces.
void QueueBody(MapObject **queue, int32_t size, int32_t *slot, MapObject *actor)
{
    // The slot counts up without wrapping and the remainder picks the entry. With 32 entries the
    // body at slot 32 takes entry 0 and removes the one queued first.
    MapObject *&entry = queue[*slot % size];
    // Nothing here checks that a stored body still exists, so code that removes a queued body in
    // another way must clear its entry too.
    if (*slot >= size && entry != nullptr)
        P_RemoveMobj(entry);
    entry = actor;
    ++*slot;
}

// Returns true in each case, because false would end the block's scan and spare the things after
// this one.
bool BlastThing(MapObject *thing)
{
    if (!(thing->flags & MF_SHOOTABLE))
        return true;
    if (!blast.damage_source && thing == blast.source)
        return true;
    const int64_t dz = (int64_t(thing->z) - blast.spot->z) >> FRACBITS;
    // The vertical reach is twice the horizontal one: a blast of 128 ignores things more than 256
    // units above or below.
    if ((dz < 0 ? -dz : dz) > 2 * int64_t(blast.distance))
        return true;
    const int64_t dx = P_Magnitude(thing->x - blast.spot->x);
    const int64_t dy = P_Magnitude(thing->y - blast.spot->y);
    // Uses the larger axis, so the blast is square, and measures to the edge of the thing. Inside
    // that edge the distance is 0.
    int64_t distance = ((dx > dy ? dx : dy) - thing->radius) >> FRACBITS;
    if (distance < 0)
        distance = 0;
    if (distance >= blast.distance)
        return true;
    if (P_CheckSight(thing, blast.spot))
    {
        // Falls off in a straight line, plus one. With 128 damage over 128 units, a thing 32 away
        // takes 128 * 96 / 128 + 1 = 97, and a player a quarter of that, 24.
        int32_t damage = int32_t(int64_t(blast.damage) * (blast.distance - distance) / blast.distance) + 1;
        if (thing->player != nullptr)
            damage >>= 2;
        P_DamageMobj(thing, blast.spot, blast.source, damage);
    }
    return true;
}

void RadiusAttack(MapObject *spot, MapObject *source, int32_t damage, int32_t distance, bool damage_source)
{
    // Blocks list things by their centres, so the search goes one largest radius further. A blast
    // of 128 looks 160 units out.
    const fixed_t reach = (distance + MAX_RADIUS_UNITS) * FRACUNIT;
    // Turns map positions into block numbers of 128 units. A spot 300 units from the origin with a
    // reach of 160 covers blocks 1 to 3.
    const int32_t top = (spot->y + reach - bmap_origin_y) >> MAPBLOCKSHIFT;
    const int32_t bottom = (spot->y - reach - bmap_origin_y) >> MAPBLOCKSHIFT;
    const int32_t right = (spot->x + reach - bmap_origin_x) >> MAPBLOCKSHIFT;
    const int32_t left = (spot->x - reach - bmap_origin_x) >> MAPBLOCKSHIFT;
    const Blast outer = blast;  // a death the blast causes may explode in turn
    blast = {spot, source, damage, distance, damage_source};
    for (int32_t y = bottom; y <= top; ++y)
        for (int32_t x = left; x <= right; ++x)
            P_BlockThingsIterator(x, y, BlastThing);
    // A nested explosion has overwritten these values; the outer scan needs its own back to finish
    // its blocks.
    blast = outer;
}

// Chunk momentum: a vertical push by height above the body, a horizontal
// scatter.
void ScatterChunk(MapObject *chunk, const MapObject *body)
{
    // Gives 0 at the feet, 2 units a tic at half height and 4 at the top, so the upper pieces fly
    // highest.
    chunk->momentum_z = FixedDiv(chunk->z - body->z, body->height) << 2;
    // Multiplied and not shifted, because the difference can be negative.
    chunk->momentum_x = P_RandomDifference() * (1 << (FRACBITS - 7));
    chunk->momentum_y = P_RandomDifference() * (1 << (FRACBITS - 7));
}

}  // namespace

// Spreads whatever noise_target holds, so P_WakeByNoise must have set it and raised valid_count
// before.
void P_FloodSound(Sector *sector, int32_t soundblocks)
{
    P_SpreadNoise(sector, soundblocks, noise_target);
}

// Target is whom the woken monsters will hunt; emitter is just where the sound starts.
void P_WakeByNoise(MapObject *target, MapObject *emitter)
{
    if (target->player != nullptr && (target->player->cheats & CF_NOTARGET))
        return;
    noise_target = target;
    // A new count marks all sectors as not yet visited by this flood.
    ++valid_count;
    P_FloodSound(emitter->subsector->sector, 0);
}

void P_ForgetPlayerTargets(Player *player)
{
    // Acts when the cheat is on, so it has to be called after the switch.
    if (player != nullptr && (player->cheats & CF_NOTARGET))
        P_ClearPlayerTargets();
}

bool P_InNearMeleeBand(MapObject *actor)
{
    MapObject *target = actor->target;
    if (target == nullptr)
        return false;
    const fixed_t distance = DistanceBetween(actor, target);
    // Covers 64 up to but not including 128 units, the band just past melee reach. The cheap
    // distance tests run before the sight check.
    return distance >= MELEE_RANGE && distance < 2 * MELEE_RANGE && P_CheckSight(actor, target) &&
           HeightsOverlap(actor, target);
}

bool P_MayFireMissile(MapObject *actor)
{
    if (actor->target == nullptr || !P_CheckSight(actor, actor->target))
        return false;
    // A creature that was just hurt fires back at once, and clearing the flag limits this to one
    // shot for each hit.
    if (actor->flags & MF_JUSTHIT)
    {
        actor->flags &= ~MF_JUSTHIT;
        return true;
    }
    if (actor->reaction_time != 0)
        return false;
    int32_t distance = (DistanceBetween(actor, actor->target) >> FRACBITS) - 64;
    // A creature without a melee attack is treated as nearer, so it shoots more often.
    if (actor->info->meleestate == 0)
        distance -= 128;
    if (distance > 200)
        distance = 200;
    // The further the target, the rarer the shot. At 264 units a creature with melee gets 200 and
    // fires on 56 of 256 draws; one without gets 72 and fires on 184. The cap of 200 keeps that
    // lowest chance at any range.
    return P_NextRandom() >= distance;
}

// Returns true when the creature moved or its turn was otherwise used, and false when the caller
// should choose another direction.
bool P_StepMove(MapObject *actor)
{
    // A body thrown by a blast is already moving, so it takes no step of its own and does not look
    // for another direction.
    if (actor->flags2 & MF2_BLASTED)
        return true;
    // A direction out of range (bad saved data) walks nowhere.
    if (actor->move_dir < DI_EAST || actor->move_dir >= DI_NODIR)
        return false;

    // The table holds fixed-point directions and speed is in whole units, so a plain product is
    // enough.
    const fixed_t try_x = actor->x + actor->info->speed * move_step_x[actor->move_dir];
    const fixed_t try_y = actor->y + actor->info->speed * move_step_y[actor->move_dir];
    if (!P_TryMove(actor, try_x, try_y))
    {
        // The spot would fit but for its height, so a floater spends the turn going 4 units up or
        // down toward the opening.
        if ((actor->flags & MF_FLOAT) && move_check.float_ok)
        {
            if (actor->z < move_check.floor_z)
                actor->z += FLOAT_STEP;
            else
                actor->z -= FLOAT_STEP;
            // Keeps P_ZMovement from steering the floater back to its target's height while it
            // clears the obstacle.
            actor->flags |= MF_INFLOAT;
            return true;
        }
        if (special_line_count <= 0)
            return false;
        // If a line is used the step counts as done, but with no direction set the next P_StepMove
        // fails and a new course is chosen, by which time the door may have opened.
        actor->move_dir = DI_NODIR;
        bool used = false;
        // A door or lift the monster walked against opens for it.
        while (special_line_count-- > 0)
            if (P_TriggerLine(special_lines[special_line_count], actor, 0, SPAC_USE))
                used = true;
        return used;
    }
    actor->flags &= ~MF_INFLOAT;
    if (!(actor->flags & MF_FLOAT))
    {
        // The walker stepped off an edge, so it may splash on the lower floor before it is put
        // there.
        if (actor->z > actor->floor_z)
            P_HitFloor(actor);
        // Walkers are set straight onto the floor and do not fall down steps.
        actor->z = actor->floor_z;
    }
    return true;
}

bool P_TryStep(MapObject *actor)
{
    if (!P_StepMove(actor))
        return false;
    // The new direction is kept for 0 to 15 further steps before the chase chooses again.
    actor->move_count = P_NextRandom() & 15;
    return true;
}

void P_NewChaseDir(MapObject *actor)
{
    // Each direction offered is stored and tried at once, so when the search succeeds the creature
    // has already made its first step.
    P_SearchChaseDirection(actor, [actor](int32_t direction) {
        actor->move_dir = direction;
        return P_TryStep(actor);
    });
}

bool P_LookForPlayers(MapObject *actor, bool all_around)
{
    // In a single game with the player dead, monsters look for each other instead.
    if (!netgame && players[0].health <= 0)
        return P_LookAmongMonsters(actor, players[0].mo, MONSTER_LOOK_RANGE, ServantPassesOver);

    int32_t examined = 0;
    int32_t missing = 0;
    // The slot just before the starting one ends the round: starting at 0, (0 - 1) & 3 is 3.
    const int32_t stop = (actor->last_look - 1) & 3;
    for (;; actor->last_look = (actor->last_look + 1) & 3)
    {
        // A slot outside the table (bad saved data) is not in the game.
        const int32_t slot = actor->last_look;
        if (slot < 0 || slot >= kSarvoPlayerSlots || !playeringame[slot])
        {
            // The count restarts at each player found, so five misses in a row mean that none of
            // the four slots is filled.
            if (++missing == 5)
                I_Error("P_LookForPlayers: No player 1 - 4.\n");
            continue;
        }
        missing = 0;
        // Judges at most two players a call to spread the cost. Returning skips the loop's
        // increment, so the next call starts at this slot.
        if (examined++ == 2 || slot == stop)
            return false;

        Player *player = &players[slot];
        MapObject *body = player->mo;
        if ((player->cheats & CF_NOTARGET) || player->health <= 0 || body == nullptr)
            continue;
        const PlayerBodyVerdict verdict = P_JudgePlayerBody(actor, body, all_around);
        // This verdict ends the whole search, while the next one moves on to another player.
        if (verdict == BODY_GIVE_UP)
            return false;
        if (verdict == BODY_PASS_ON)
            continue;
        // A servant never takes its own master as a target.
        if (actor->type == MT_DARK_SERVANT && MasterOf(actor) == player)
            continue;
        actor->target = body;
        return true;
    }
}

void A_Look(MapObject *actor, Player *, PlayerSprite *)
{
    // The player search is passed in, so the shared waking rule uses this game's version with its
    // rules for servants.
    if (!P_MonsterWakes(actor, P_LookForPlayers))
        return;
    if (actor->info->seesound != 0)
        Sound((actor->flags2 & MF2_BOSS) ? nullptr : actor, actor->info->seesound);
    P_SetMobjState(actor, actor->info->seestate);
}

// The tests run in order of priority and most end the step: lost target, pause after an attack,
// melee, missile, then walking. The rules switch parts of this off or replace them for creatures
// with their own chase.
void P_ChaseBy(MapObject *actor, const ChaseRules &rules)
{
    P_ChaseCountdowns(actor, gameskill == NIGHTMARE_SKILL);

    // A target that can no longer be shot is dead or retired. With no other player to be found the
    // creature goes back to its waiting state.
    if (actor->target == nullptr || !(actor->target->flags & MF_SHOOTABLE))
    {
        if (!P_LookForPlayers(actor, true))
            P_SetMobjState(actor, actor->info->spawnstate);
        return;
    }

    // Set by the missile attack below, so that a creature moves once before it can attack again.
    if (actor->flags & MF_JUSTATTACKED)
    {
        actor->flags &= ~MF_JUSTATTACKED;
        if (gameskill != NIGHTMARE_SKILL)
            P_NewChaseDir(actor);
        return;
    }

    const MobjInfo *info = actor->info;
    if (info->meleestate != 0 && P_InMeleeRange(actor))
    {
        if (info->attacksound != 0)
            Sound(actor, info->attacksound);
        // A melee state of 0 in the rules means the type's own one.
        P_SetMobjState(actor, rules.melee_state != 0 ? rules.melee_state : info->meleestate);
        return;
    }

    // Below nightmare skill a creature must finish its current walk, with move_count at 0, before
    // it shoots.
    if (rules.missile && info->missilestate != 0 && !(gameskill < NIGHTMARE_SKILL && actor->move_count != 0) &&
        P_MayFireMissile(actor))
    {
        P_SetMobjState(actor, info->missilestate);
        actor->flags |= MF_JUSTATTACKED;
        return;
    }

    // In net games a creature that cannot see its target may change to a player it does see,
    // unless its threshold still holds it to the present one.
    if (netgame && actor->threshold == 0 && !P_CheckSight(actor, actor->target))
    {
        if (P_LookForPlayers(actor, true))
            return;
    }

    const fixed_t old_x = actor->x;
    const fixed_t old_y = actor->y;
    const int32_t old_picture = actor->subsector->sector->floor_pic;
    // The count is tested first, so when it runs out no step is made in the old direction;
    // P_NewChaseDir makes one in the new.
    if (--actor->move_count < 0 || !P_StepMove(actor))
        P_NewChaseDir(actor);
    // Holds a creature to one kind of floor. If the step led onto another picture it is put back
    // and chooses a new direction.
    if (rules.keep_floor_picture && actor->subsector->sector->floor_pic != old_picture)
    {
        P_TryMove(actor, old_x, old_y);
        P_NewChaseDir(actor);
    }

    if (rules.active_sound)
        ActiveSound(actor);
}

void A_Chase(MapObject *actor, Player *, PlayerSprite *)
{
    static constexpr ChaseRules every_step = {true, true, 0, false};
    P_ChaseBy(actor, every_step);
}

void A_FaceTarget(MapObject *actor, Player *, PlayerSprite *)
{
    P_FaceTarget(actor);
}

void A_Pain(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->info->painsound != 0)
        Sound(actor, actor->info->painsound);
}

void A_Scream(MapObject *actor, Player *, PlayerSprite *)
{
    // Cuts off whatever the body was still saying, so the death cry is not mixed with it.
    S_StopObjectSound(actor);
    Player *player = actor->player;
    if (player == nullptr || player->morph_tics != 0)
    {
        Sound(actor, actor->info->deathsound);
        return;
    }
    int32_t sound = 0;
    // Relies on the falling speed still being there: P_PlayerLanding deals the damage before
    // BodyMeetsFloor clears momentum_z.
    if (actor->momentum_z <= -39 * FRACUNIT)
        sound = sfx_PlayerFallingSplat;
    else if (player->player_class >= PCLASS_FIGHTER && player->player_class <= PCLASS_MAGE)
    {
        const int32_t *cries = class_death_sounds[player->player_class];
        // The further health went below zero the worse the cry: -20 is normal, -75 crazy, and -100
        // or less one of three extreme ones.
        if (actor->health > -50)
            sound = cries[0];
        else if (actor->health > -100)
            sound = cries[1];
        else
            sound = cries[2 + P_NextRandom() % 3];
    }
    if (sound != 0)
        Sound(actor, sound);
}

void A_ClearSolid(MapObject *actor, Player *, PlayerSprite *)
{
    actor->flags &= ~MF_SOLID;
}

void A_AddCorpseToQueue(MapObject *actor, Player *, PlayerSprite *)
{
    QueueBody(corpse_queue, CORPSE_QUEUE_SIZE, &corpse_queue_slot, actor);
}

void A_AddPlayerBodyToQueue(MapObject *actor, Player *, PlayerSprite *)
{
    // Player bodies have their own ring, so dying monsters cannot push them out.
    QueueBody(body_queue, BODY_QUEUE_SIZE, &body_queue_slot, actor);
}

void P_RebuildCorpseQueue(bool scan)
{
    // Old entries may point at objects of the map that was replaced, so they are cleared and not
    // removed.
    for (MapObject *&slot : corpse_queue)
        slot = nullptr;
    corpse_queue_slot = 0;
    if (!scan)
        return;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (!P_IsMapObject(th))
            continue;
        MapObject *mo = reinterpret_cast<MapObject *>(th);
        // Frozen corpses are left out, as they end by shattering.
        if (!(mo->flags & MF_CORPSE) || (mo->flags & MF_ICECORPSE))
            continue;
        for (int32_t type : queued_corpse_types)
            if (mo->type == type)
            {
                // With more corpses than entries this removes one met earlier in the walk, so the
                // current thinker and its next link stay valid.
                A_AddCorpseToQueue(mo, nullptr, nullptr);
                break;
            }
    }
}

// The pig left behind by an unmorph, a shattered frozen body: it stays in
// the thinker list for its state's tics but can no longer be seen, hit,
// blocked or counted.
void A_RetireObject(MapObject *actor, Player *, PlayerSprite *)
{
    actor->momentum_x = actor->momentum_y = actor->momentum_z = 0;
    // Above the ceiling nothing in the room can touch it, and the no-gravity flag set below keeps
    // it from falling back.
    actor->z = actor->ceiling_z + 4 * FRACUNIT;
    actor->flags &= ~(MF_SHOOTABLE | MF_FLOAT | MF_SKULLFLY | MF_SOLID | MF_COUNTKILL);
    actor->flags |= MF_CORPSE | MF_DROPOFF | MF_NOGRAVITY;
    actor->flags2 &= ~(MF2_PASSMOBJ | MF2_LOWGRAVITY);
    actor->flags2 |= MF2_NODRAW;
    // The player must already have been given another body, or its link to this one would point at
    // a retired object.
    actor->player = nullptr;
    actor->health = -1000;
}

// Counts down a pig's time and tries to turn it back. True tells the caller that the actor was
// replaced by the creature it used to be, so the caller's own step must not run.
bool P_UpdateMorphedMonster(MapObject *actor, int32_t tics)
{
    // special1 holds the tics left. Callers pass how long their state lasts: 10 for looking, 3 for
    // chasing, 18 for biting.
    actor->special1 -= tics;
    if (actor->special1 > 0)
        return false;
    const int32_t type = static_cast<int32_t>(actor->special2);
    // These four types are never turned back and stay pigs.
    if (type == MT_REIVER_BURIED || type == MT_DARK_SERVANT || type == MT_STALKER || type == MT_STALKER_LEADER)
        return false;
    // A morph record naming no thing type (bad saved data) stays a pig.
    if (type < 0 || type >= NUMMOBJTYPES)
        return false;

    const fixed_t x = actor->x, y = actor->y, z = actor->z;
    // A full copy, taken before the pig is retired, because retiring overwrites its height, flags
    // and health and both branches below need the old values.
    const MapObject old = *actor;
    P_RemoveMobjFromTIDList(actor);
    // Retired before the spawn, as a pig that was still solid would itself block the room test.
    P_SetMobjState(actor, S_FREETARGMOBJ);
    MapObject *mo = P_SpawnMobj(x, y, z, type);
    if (!P_TestMobjLocation(mo))
    {
        P_RemoveMobj(mo);
        mo = P_SpawnMobj(x, y, z, old.type);
        mo->angle = old.angle;
        // Set through this function and not assigned, because some flags decide how an object is
        // linked into the map.
        P_ChangeThingFlags(mo, old.flags);
        mo->health = old.health;
        mo->target = old.target;
        mo->special = old.special;
        // A new pig takes the old one's place and tries again after 175 tics, with the wanted type
        // in special2.
        mo->special1 = UNMORPH_RETRY_TICS;
        mo->special2 = type;
        for (int32_t i = 0; i < 5; ++i)
            mo->args[i] = old.args[i];
        if (old.tid != 0)
            P_InsertMobjIntoTIDList(mo, old.tid);
        return false;
    }
    // Health is not carried over, so the creature comes back with what a fresh one gets. Its tag
    // is, so scripts still find it.
    mo->angle = old.angle;
    mo->target = old.target;
    mo->special = old.special;
    for (int32_t i = 0; i < 5; ++i)
        mo->args[i] = old.args[i];
    if (old.tid != 0)
        P_InsertMobjIntoTIDList(mo, old.tid);
    MapObject *fog = P_SpawnMobj(x, y, z + TELEPORT_FOG_HEIGHT, MT_TFOG);
    Sound(fog, sfx_Teleport);
    return true;
}

void A_PigLook(MapObject *actor, Player *, PlayerSprite *)
{
    P_MorphedMonsterStep(actor, 10, P_UpdateMorphedMonster, A_Look);
}

void A_PigChase(MapObject *actor, Player *, PlayerSprite *)
{
    P_MorphedMonsterStep(actor, 3, P_UpdateMorphedMonster, A_Chase);
}

void A_PigBite(MapObject *actor, Player *, PlayerSprite *)
{
    // When the pig has just changed back, the bite is dropped with it.
    if (P_UpdateMorphedMonster(actor, 18))
        return;
    if (!P_InMeleeRange(actor))
        return;
    // Two or three points, by the draw's lowest bit.
    P_DamageMobj(actor->target, actor, actor, 2 + (P_NextRandom() & 1));
    Sound(actor, sfx_PigAttack);
}

void A_PigPain(MapObject *actor, Player *, PlayerSprite *)
{
    A_Pain(actor, nullptr, nullptr);
    // A pig on the ground hops at 3.5 units a tic; one already in the air is not pushed again.
    if (actor->z <= actor->floor_z)
        actor->momentum_z = FRACUNIT * 7 / 2;
}

void A_Explode(MapObject *actor, Player *, PlayerSprite *)
{
    // The defaults for any type not listed below; a case sets just what differs.
    int32_t damage = 128;
    int32_t distance = 128;
    bool damage_source = true;
    switch (actor->type)
    {
    case MT_FIREBOMB:
        // Raises the centre of the blast off the floor, which also counts in the splash test at
        // the end.
        actor->z += 32 * FRACUNIT;
        actor->flags &= ~MF_SHADOW;
        break;
    case MT_POISONCLOUD:
        damage = 4;
        distance = 40;
        break;
    case MT_TREEDESTRUCTIBLE:
        damage = 10;
        break;
    case MT_ZSHRUB2:
    case MT_ZXMAS_TREE:
        damage = 30;
        distance = 64;
        break;
    case MT_HAMMER_MISSILE:
        damage_source = false;
        break;
    case MT_FSWORD_MISSILE:
        damage = 64;
        damage_source = false;
        break;
    case MT_CIRCLEFLAME:
        damage = 20;
        damage_source = false;
        break;
    case MT_MSTAFF_FX:
        damage = 64;
        distance = 192;
        damage_source = false;
        break;
    case MT_MSTAFF_FX2:
        damage = 80;
        distance = 192;
        damage_source = false;
        break;
    case MT_FLOOR_FIRE:
        damage = 24;
        break;
    case MT_DARK_BISHOP:
        // From 25 to 40.
        damage = 25 + (P_NextRandom() & 15);
        break;
    case MT_DRAGON_FX2:
        damage = 80;
        damage_source = false;
        break;
    case MT_BOUNCING_SPELL:
        damage = 30;
        break;
    case MT_RAPID_SPELL:
        damage = 20;
        break;
    default:
        // A range of types does not fit a case label, so it is tested under the default.
        if (actor->type >= MT_SORCBALL1 && actor->type <= MT_SORCBALL3)
        {
            damage = distance = 255;
            actor->args[0] = 1;  // its bounce sound is silenced
        }
        break;
    }
    // The missile's target is its owner, who gets the credit and is spared when damage_source is
    // false.
    RadiusAttack(actor, actor->target, damage, distance, damage_source);
    // A blast that reaches down to the floor splashes there: with a distance of 128, anything up
    // to 128 units above it does.
    if (actor->z <= actor->floor_z + distance * FRACUNIT && actor->type != MT_POISONCLOUD)
        P_HitFloor(actor);
}

void A_FreezeSolid(MapObject *actor, Player *, PlayerSprite *)
{
    // Two draws on top of 75 keep the body frozen for 75 to 585 tics, with middle values the most
    // common.
    actor->tics = 75 + P_NextRandom();
    actor->tics += P_NextRandom();
    // The dead body must become solid and shootable again, or nothing could push or break it.
    actor->flags |= MF_SOLID | MF_SHOOTABLE | MF_NOBLOOD;
    actor->flags2 |= MF2_PUSHABLE | MF2_TELESTOMP | MF2_PASSMOBJ | MF2_WALLSLIDE;
    // Four times the corpse's height, so a body 16 high stands at 64.
    actor->height <<= 2;
    Sound(actor, sfx_FreezeDeath);
    if (actor->player != nullptr)
    {
        actor->player->damage_count = 0;
        actor->player->poison_count = 0;
        actor->player->bonus_count = 0;
    }
    else if ((actor->flags & MF_COUNTKILL) && actor->special != 0)
    {
        // A frozen monster's special runs here, with no line, side 0 and the body itself as the
        // one who sets it off.
        P_DoLineSpecial(actor->special, actor->args, nullptr, 0, actor);
    }
}

void A_ShatterIce(MapObject *actor, Player *, PlayerSprite *)
{
    // A sliding body waits another three seconds. BodyMeetsFloor clears the momentum and sets one
    // tic, so a hard landing comes here at rest and shatters at once.
    if (actor->momentum_x != 0 || actor->momentum_y != 0 || actor->momentum_z != 0)
    {
        actor->tics = 3 * 35;
        return;
    }
    Sound(actor, sfx_FreezeShatter);
    for (int32_t half = 0; half < 2; ++half)
    {
        // Counts down to 0 inclusive, so each half makes 13 to 28 chunks and the whole body 26 to
        // 56.
        for (int32_t i = 12 + (P_NextRandom() & 15); i >= 0; --i)
        {
            // The draw less 128 is spread over the radius, from one full radius on the low side to
            // just under one on the high side.
            const fixed_t x = actor->x + fixed_t((int64_t(P_NextRandom() - 128) * actor->radius) >> 7);
            const fixed_t y = actor->y + fixed_t((int64_t(P_NextRandom() - 128) * actor->radius) >> 7);
            // From the feet at a draw of 0 to the top at 255. The product needs 64 bits, since 255
            // times a height of 129 units would overflow 32.
            const fixed_t z = actor->z + fixed_t(int64_t(P_NextRandom()) * actor->height / 255);
            MapObject *chunk = P_SpawnMobj(x, y, z, MT_ICECHUNK_HEAD);
            // Picks one of three successive states. False means the chunk is gone, so it must not
            // be touched.
            if (!P_SetMobjState(chunk, chunk->info->spawnstate + P_NextRandom() % 3))
                continue;
            ScatterChunk(chunk, actor);
            A_IceChunkDelay(chunk, nullptr, nullptr);
        }
    }
    if (actor->player != nullptr)
    {
        // The player's view rides a chunk of ice up from the body.
        MapObject *head = P_SpawnMobj(actor->x, actor->y, actor->z + DEAD_VIEW_HEIGHT, MT_ICECHUNK_HEAD);
        P_SetMobjState(head, S_ICECHUNK_HEAD);
        head->flags2 |= MF2_ICEDAMAGE;
        // The view rides on this chunk, so it must not sink into a liquid floor.
        head->flags2 &= ~MF2_FLOORCLIP;
        head->player = actor->player;
        // Cleared after the head has taken it, so that two objects never claim the same player.
        // The player's own link is turned to the head below.
        actor->player = nullptr;
        head->health = actor->health;
        head->angle = actor->angle;
        head->player->mo = head;
        head->player->look_dir = 0;
    }
    // Frees the tag before the body is retired, so a script looking for it does not find a hidden
    // shell.
    P_RemoveMobjFromTIDList(actor);
    P_SetMobjState(actor, S_FREETARGMOBJ);
    actor->flags2 |= MF2_NODRAW;
}

void A_IceChunkDelay(MapObject *actor, Player *, PlayerSprite *)
{
    // From 70 to 133 tics, a quarter of that on lava and double on ice: 100 becomes 25 or 200.
    actor->tics = 70 + (P_NextRandom() & 63);
    const int32_t floor = P_GetThingFloorType(actor);
    if (floor == FLOOR_LAVA)
        actor->tics >>= 2;
    else if (floor == FLOOR_ICE)
        actor->tics <<= 1;
}

void A_IceHeadCheckDone(MapObject *actor, Player *, PlayerSprite *)
{
    // The mark means the player has been reborn and no longer looks out of this object, so it may
    // go on to its last states. Until then nothing changes.
    if (actor->special2 == VIEW_LEFT_MARK)
        P_SetMobjState(actor, S_ICECHUNK_HEAD + 1);
}

void A_SkullPop(MapObject *actor, Player *, PlayerSprite *)
{
    Player *player = actor->player;
    if (player == nullptr)
        return;
    actor->flags &= ~MF_SOLID;
    MapObject *skull = P_SpawnMobj(actor->x, actor->y, actor->z + DEAD_VIEW_HEIGHT, MT_BLOODYSKULL);
    skull->momentum_x = P_RandomDifference() * (1 << 9);
    skull->momentum_y = P_RandomDifference() * (1 << 9);
    // Between 2 and 2.25 units a tic upward.
    skull->momentum_z = 2 * FRACUNIT + (P_NextRandom() << 6);
    actor->player = nullptr;
    // The body loses its player here, so the class is kept on it for later use.
    actor->special1 = player->player_class;
    skull->player = player;
    skull->health = actor->health;
    skull->angle = actor->angle;
    // From now on the skull is the player's body. That is why the sky rules in mobj_motion.cpp
    // drop it instead of removing it.
    player->mo = skull;
    player->look_dir = 0;
    player->damage_count = 32;
}

void A_CheckSkullFloor(MapObject *actor, Player *, PlayerSprite *)
{
    // Asked again each time the state runs, until the skull has come down.
    if (actor->z > actor->floor_z)
        return;
    P_SetMobjState(actor, S_BLOODYSKULL_LANDED);
    Sound(actor, sfx_Drip);
}

void A_CheckSkullDone(MapObject *actor, Player *, PlayerSprite *)
{
    if (actor->special2 == VIEW_LEFT_MARK)
        P_SetMobjState(actor, S_BLOODYSKULL_LANDED + 1);
}

void A_CheckBurnGone(MapObject *actor, Player *, PlayerSprite *)
{
    // Waits for the same mark as the skull and the ice chunk, so the burnt body stays while a
    // player still looks out of it.
    if (actor->special2 == VIEW_LEFT_MARK)
        P_SetMobjState(actor, S_BURNT_BODY_GONE);
}
