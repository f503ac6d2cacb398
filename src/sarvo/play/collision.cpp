// The third game's position checks, moves, spawn-spot test and sector re-fit.
// Kept apart from the second game's: missiles here rip, zap, bounce and
// reflect by this game's rules, blasted bodies hurt what they hit, players
// step onto low things, and lines are pushed and hit as well as crossed.
#include "sarvo/play/collision.h"

#include <cstdlib>

#include "core/system.h"
#include "engine/play/block_links.h"
#include "engine/play/thing_contact.h"
#include "engine/play/line_geometry.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "engine/play/wall_slide.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/mobj_motion.h"
#include "sarvo/play/pickups.h"

// Decides whether a thing can stand at or move to a spot, and carries out what it touches on the
// way. P_CheckPosition fills the shared move_check, walks the nearby map cells, first for things
// and then for lines, and lets the PIT_ callbacks hurt, push, pick up and record special lines as
// they go, so a check is not free of side effects. P_TryMove turns the outcome into a move with
// line crossings or a refusal with line pushes. P_ChangeSector repeats the check for things near a
// moved floor or ceiling. The next check overwrites move_check and the line list, so read them
// before starting another.
MoveCheck move_check;
Line *special_lines[MAX_SPECIAL_LINES];
int32_t special_line_count = 0;

// Line flags the checks read beyond the blocking flag.
constexpr uint16_t ML_BLOCKMONSTERS = 0x0002;

// The largest radius a thing's origin cell can hide.
static constexpr fixed_t MAX_RADIUS = 32 * FRACUNIT;

// Thing types the checks know by number.
constexpr int32_t kTypeCentaur = 283;
constexpr int32_t kTypeCentaurLeader = 284;
constexpr int32_t kTypeDarkServant = 309;
constexpr int32_t kTypeHolySpirit = 246;
constexpr int32_t kTypeSpiritPuff = 248;
constexpr int32_t kTypeLightningCeiling = 255;
constexpr int32_t kTypeLightningFloor = 256;
constexpr int32_t kTypeLightningZap = 257;
constexpr int32_t kTypeScourgeSpread = 259;
constexpr int32_t kTypeBlood = 272;
constexpr int32_t kTypeFlameFloor = 311;
constexpr int32_t kTypeTwinBishop = 322;
constexpr int32_t kTypePuppyBeater = 350;
constexpr int32_t kGibState = 1582;

// Sound numbers.
constexpr int32_t kSoundFallingSplat = 30;
constexpr int32_t kSoundLightningZap = 76;
constexpr int32_t kSoundSpiritAttack = 194;
constexpr int32_t kSoundPuppyBeat = 243;

static void StartSound(MapObject *origin, int32_t sound)
{
    S_StartSoundAtVolume(origin, sound, 127);
}

// The types that yelp when beaten by the spirit or the lightning.
static bool Yelps(const MapObject *thing)
{
    return thing->type == kTypeCentaur || thing->type == kTypeCentaurLeader || thing->type == kTypePuppyBeater;
}

// The damage is the body's own mass divided by 32, so a mass of 100 gives 3. No inflictor or
// source is named.
static void BlastedHitsWall(MapObject *mobj)
{
    if (mobj->flags2 & MF2_BLASTED)
        P_DamageMobj(mobj, nullptr, nullptr, mobj->info->mass >> 5);
}

// A pushing or impacting body starts the line's special.
static void PushOrHitLine(Line *line, int side, MapObject *mobj)
{
    if (line->special == 0)
        return;
    // A body with both flags only pushes: the impact activation is tried when MF2_PUSHWALL is
    // absent.
    if (mobj->flags2 & MF2_PUSHWALL)
        P_TriggerLine(line, mobj, side, SPAC_PUSH);
    else if (mobj->flags2 & MF2_IMPACT)
        P_TriggerLine(line, mobj, side, SPAC_IMPACT);
}

static void AddSpecialLine(Line *line)
{
    // Lines past the room are not recorded rather than written past it.
    if (special_line_count < MAX_SPECIAL_LINES)
        special_lines[special_line_count++] = line;
}

// ----------------------------------------------------------------------
// Lines
// ----------------------------------------------------------------------

static bool PIT_CheckLine(Line *line)
{
    const fixed_t *box = move_check.box;
    // Boxes that merely share an edge do not count as touching, so a body can stand flush against
    // a line.
    if (box[BOXRIGHT] <= line->bbox[BOXLEFT] || box[BOXLEFT] >= line->bbox[BOXRIGHT] ||
        box[BOXTOP] <= line->bbox[BOXBOTTOM] || box[BOXBOTTOM] >= line->bbox[BOXTOP])
        return true;
    if (P_BoxOnLineSide(box, line) != -1)
        return true;

    MapObject *mover = move_check.thing;
    const bool missile = (mover->flags & MF_MISSILE) != 0;
    // A line with no back sector stops everything, while the blocking flag stops all but missiles.
    // The line is triggered right here because it is never added to special_lines, and returning
    // false ends the walk before later lines are seen.
    if (line->back_sector == nullptr || (!missile && (line->flags & ML_BLOCKING)))
    {
        BlastedHitsWall(mover);
        PushOrHitLine(line, 0, mover);
        return false;
    }
    // Unlike a solid wall, a line closed to monsters is neither pushed nor hit by the body it
    // stops.
    if (!missile && mover->player == nullptr && (line->flags & ML_BLOCKMONSTERS))
    {
        BlastedHitsWall(mover);
        return false;
    }

    // The line can be passed, so it only adjusts the room found so far. Its special waits in the
    // list until P_TryMove knows whether the body crossed it or was stopped by the height rules.
    P_NarrowRoomByLine(&move_check, line);
    if (line->special != 0)
        AddSpecialLine(line);
    return true;
}

// ----------------------------------------------------------------------
// Things
// ----------------------------------------------------------------------

// The holy spirit flies through what it attacks.
static bool SpiritHitsThing(MapObject *spirit, MapObject *thing)
{
    // Each path here returns true, so a contact never stops the spirit. Its target is its owner,
    // named as the source of the damage, and is left alone.
    if (!(thing->flags & MF_SHOOTABLE) || thing == spirit->target)
        return true;
    if (netgame && !deathmatch && thing->player != nullptr)
        return true;
    if ((thing->flags2 & MF2_REFLECTIVE) && (thing->player != nullptr || (thing->flags2 & MF2_BOSS)))
    {
        // A reflecting player or boss turns the spirit round: the old owner becomes the thing held
        // in special1 and the reflector the new owner. special1 must be set first, while target
        // still holds the old owner.
        spirit->special1 = reinterpret_cast<intptr_t>(spirit->target);
        spirit->target = thing;
        return true;
    }
    if ((thing->flags & MF_COUNTKILL) || thing->player != nullptr)
        spirit->special1 = reinterpret_cast<intptr_t>(thing);
    // Only 96 draws in 256 do damage, so a spirit overlapping its victim over several moves hurts
    // it now and then, not at every contact.
    if (P_NextRandom() < 96)
    {
        int32_t damage = 12;
        // Players and bosses take 3 instead of 12, and each such hit also costs the spirit 6 of
        // its own health.
        if (thing->player != nullptr || (thing->flags2 & MF2_BOSS))
        {
            damage = 3;
            spirit->health -= 6;
        }
        P_DamageMobj(thing, spirit, spirit->target, damage);
        if (P_NextRandom() < 128)
        {
            P_SpawnMobj(spirit->x, spirit->y, spirit->z, kTypeSpiritPuff);
            StartSound(spirit, kSoundSpiritAttack);
            if ((thing->flags & MF_COUNTKILL) && P_NextRandom() < 128 && !S_SoundIsPlaying(thing, kSoundPuppyBeat) &&
                Yelps(thing))
                StartSound(thing, kSoundPuppyBeat);
        }
    }
    // Clears the tracked thing once it has no health left, even when this contact did no damage.
    if (thing->health <= 0)
        spirit->special1 = 0;
    return true;
}

// A lightning part takes the thing as its tracer when it has none: the
// floor part through the ceiling part it is paired with.
static void LightningTakesTracer(MapObject *lightning, MapObject *thing)
{
    if (lightning->type == kTypeLightningFloor)
    {
        MapObject *pair = P_SpecialObject(lightning, 2);
        if (pair != nullptr && pair->special1 == 0)
            pair->special1 = reinterpret_cast<intptr_t>(thing);
    }
    else if (lightning->special1 == 0)
    {
        lightning->special1 = reinterpret_cast<intptr_t>(thing);
    }
}

// Lightning passes through things, zapping each.
static bool LightningHitsThing(MapObject *lightning, MapObject *thing)
{
    if (!(thing->flags & MF_SHOOTABLE) || thing == lightning->target)
        return true;
    // A thing with the largest possible mass is never moved. Others gain a sixteenth of the
    // lightning's speed at each contact, so 32 units a tic adds 2.
    if (thing->info->mass != INT32_MAX)
    {
        thing->momentum_x += lightning->momentum_x >> 4;
        thing->momentum_y += lightning->momentum_y >> 4;
    }
    // Ordinary creatures are hurt at each contact, players and bosses only on even tics, which
    // halves the rate for them under steady contact.
    if ((thing->player == nullptr && !(thing->flags2 & MF2_BOSS)) || !(level_time & 1))
    {
        const bool centaur = thing->type == kTypeCentaur || thing->type == kTypeCentaurLeader;
        P_DamageMobj(thing, lightning, lightning->target, centaur ? 9 : 3);
        if (!S_SoundIsPlaying(lightning, kSoundLightningZap))
            StartSound(lightning, kSoundLightningZap);
        if ((thing->flags & MF_COUNTKILL) && P_NextRandom() < 64 && !S_SoundIsPlaying(thing, kSoundPuppyBeat) &&
            Yelps(thing))
            StartSound(thing, kSoundPuppyBeat);
    }
    // Each contact wears the lightning down by one, whether or not this tic did damage. Returning
    // false reports it as blocked, when it is spent or the thing is dead, so a dead thing is never
    // taken as tracer.
    --lightning->health;
    if (lightning->health <= 0 || thing->health <= 0)
        return false;
    LightningTakesTracer(lightning, thing);
    return true;
}

static void RipperBlood(MapObject *missile)
{
    // The three draws are separate statements because C++ leaves the order of evaluating function
    // arguments open, and the random sequence must come out the same each time. A difference of 16
    // moves the blood by one map unit.
    const int dx = P_RandomDifference();
    const int dy = P_RandomDifference();
    const int dz = P_RandomDifference();
    MapObject *blood = P_SpawnMobj(missile->x + dx * 4096, missile->y + dy * 4096, missile->z + dz * 4096, kTypeBlood);
    blood->momentum_x = missile->momentum_x >> 1;
    blood->momentum_y = missile->momentum_y >> 1;
    // Up to 3 extra tics keep splashes spawned together from changing frame in step.
    blood->tics += P_NextRandom() & 3;
}

static bool BleedsFrom(const MapObject *thing)
{
    return !(thing->flags & MF_NOBLOOD) && !(thing->flags2 & (MF2_REFLECTIVE | MF2_INVULNERABLE));
}

// True lets the missile fly on and false stops it. The order of the tests matters: the special
// types are sorted out before the rules on owner, kind and solidity that the rest fall through to.
static bool MissileHitsThing(MapObject *missile, MapObject *thing)
{
    if (thing->flags2 & MF2_NONSHOOTABLE)
        return true;
    // A missile passing over or under misses, but exact contact counts. Over a thing 56 units tall
    // standing at 0, a missile at 56 still hits and one at 57 passes.
    if (missile->z > thing->z + thing->height || missile->z + missile->height < thing->z)
        return true;
    // Bouncing missiles do no damage here: solid things other than the owner stop them, and the
    // rest are ignored.
    if (missile->flags2 & MF2_FLOORBOUNCE)
        return thing == missile->target || !(thing->flags & MF_SOLID);

    switch (missile->type)
    {
    case kTypeLightningCeiling:
    case kTypeLightningFloor:
        return LightningHitsThing(missile, thing);
    case kTypeLightningZap:
        if ((thing->flags & MF_SHOOTABLE) && thing != missile->target)
        {
            // The zap works for the lightning part it belongs to: it hands that part a tracer and
            // wears it down by one on every fourth tic. The ordinary rules below then still apply
            // to the zap itself.
            MapObject *part = P_SpecialObject(missile, 2);
            if (part != nullptr)
            {
                LightningTakesTracer(part, thing);
                if (!(level_time & 3))
                    --part->health;
            }
        }
        break;
    case kTypeScourgeSpread:
        // Creatures that pass this test take 10 at each contact and do not stop the missile.
        // Players, bosses and types 368 to 370 go on to the ordinary rules.
        if (thing != missile->target && thing->player == nullptr && !(thing->flags2 & MF2_BOSS) &&
            (thing->type < 368 || thing->type > 370))
        {
            P_DamageMobj(thing, missile, missile->target, 10);
            return true;
        }
        break;
    default:
        break;
    }

    // The owner always has its own type, so the test that lets a missile leave its shooter can sit
    // inside the same-kind case.
    MapObject *shooter = missile->target;
    if (shooter != nullptr && shooter->type == thing->type)
    {
        if (thing == shooter)
            return true;
        // Monsters of a kind never hurt each other; players do.
        if (thing->player == nullptr)
            return false;
    }
    // What cannot be shot takes no damage: it stops the missile if solid and is otherwise flown
    // through.
    if (!(thing->flags & MF_SHOOTABLE))
        return !(thing->flags & MF_SOLID);

    if (missile->flags2 & MF2_RIPPER)
    {
        if (BleedsFrom(thing))
            RipperBlood(missile);
        P_DamageMobj(thing, missile, missile->target, P_DamageDice(3, 2, missile->damage));
        P_PushThing(thing, missile, MF2_CANNOTPUSH);
        // A ripper flies on: the lines it touched before are not hit.
        special_line_count = 0;
        return true;
    }

    // A roll of zero still stops the missile, but with neither blood nor a call to P_DamageMobj.
    const int32_t damage = P_DamageDice(7, 1, missile->damage);
    if (damage == 0)
        return false;
    // The random draw stands last, so it is made only when the other conditions hold. Reordering
    // them would shift the random sequence for everything that follows.
    if (BleedsFrom(thing) && (missile->type < 22 || missile->type > 26) && P_NextRandom() < 192)
        P_BloodSplatter(missile->x, missile->y, missile->z, thing);
    P_DamageMobj(thing, missile, missile->target, damage);
    return false;
}

static bool SkullFlierHitsThing(MapObject *mover, MapObject *thing)
{
    if (mover->type == kTypeDarkServant)
    {
        // A charge moves no one but creatures.
        if (!(thing->flags & MF_COUNTKILL))
            return false;
    }
    else if (mover->type == kTypeHolySpirit)
    {
        return SpiritHitsThing(mover, thing);
    }
    // Any other hit ends the charge: the flying flag and all momentum are cleared and the mover
    // returns to its see state. Were the flag left set, the next contact would count as another
    // charge hit.
    P_DamageMobj(thing, mover, mover, P_DamageDice(7, 1, mover->damage));
    mover->flags &= ~MF_SKULLFLY;
    mover->momentum_x = mover->momentum_y = mover->momentum_z = 0;
    P_SetMobjState(mover, mover->info->seestate);
    return false;
}

static bool PIT_CheckThing(MapObject *thing)
{
    MapObject *mover = move_check.thing;
    if (!(thing->flags & (MF_SOLID | MF_SPECIAL | MF_SHOOTABLE)))
        return true;
    // Footprints are squares, compared on each axis. Radii of 20 and 16 give a reach of 36, and
    // things exactly 36 apart on either axis do not touch.
    const fixed_t reach = thing->radius + mover->radius;
    if (std::abs(thing->x - move_check.x) >= reach || std::abs(thing->y - move_check.y) >= reach)
        return true;
    // The mover is itself linked in the cells being walked and must not block itself.
    if (thing == mover)
        return true;

    // Set for each thing overlapped, even one that then lets the mover by. When the walk stops, it
    // names the thing that stopped it, which StepsOntoBlocker relies on.
    move_check.blocking_thing = thing;
    if (mover->flags2 & MF2_PASSMOBJ)
    {
        if (mover->type == kTypeTwinBishop && thing->type == kTypeTwinBishop)
            return false;
        // A mover resting exactly on the thing's top passes over it, but one whose head just
        // touches the thing's underside does not pass below. Things to pick up skip this test,
        // since they have their own height limits further down.
        if (!(thing->flags & MF_SPECIAL) &&
            (mover->z >= thing->z + thing->height || mover->z + mover->height < thing->z))
            return true;
    }
    if (mover->flags & MF_SKULLFLY)
        return SkullFlierHitsThing(mover, thing);

    // A blasted body hands its momentum to the creature it strikes and is stopped by it.
    if ((mover->flags2 & MF2_BLASTED) && (thing->flags & MF_SHOOTABLE) && (thing->flags & MF_COUNTKILL) &&
        !(thing->flags2 & MF2_BOSS))
    {
        thing->momentum_x += mover->momentum_x;
        thing->momentum_y += mover->momentum_y;
        // The sum is widened to 64 bits so that two large momenta cannot overflow. Above 3 units a
        // tic both are hurt: a mover of mass 100 deals 2, while the creature deals back a quarter
        // as much by its own mass, which is 0 below mass 300 and 1 at 300.
        if (int64_t(thing->momentum_x) + thing->momentum_y > 3 * FRACUNIT)
        {
            P_DamageMobj(thing, mover, mover, mover->info->mass / 100 + 1);
            P_DamageMobj(mover, thing, thing, (thing->info->mass / 100 + 1) >> 2);
        }
        return false;
    }

    if (mover->flags & MF_MISSILE)
        return MissileHitsThing(mover, thing);

    P_PushThing(thing, mover, MF2_CANNOTPUSH);
    if (thing->flags & MF_SPECIAL)
    {
        // Read before the touch, because picking the thing up may change or remove it.
        const bool solid = (thing->flags & MF_SOLID) != 0;
        const fixed_t rise = thing->z - mover->z;
        // The thing may lie up to 32 units below the mover's feet or as high as its head. The
        // flags are the copy taken when the check began, and the dead pick up nothing.
        if ((move_check.flags & MF_PICKUP) && rise >= -32 * FRACUNIT && rise <= mover->height && mover->health > 0)
            P_TouchSpecialThing(thing, mover);
        return !solid;
    }
    return !(thing->flags & MF_SOLID);
}

// ----------------------------------------------------------------------
// Position checks
// ----------------------------------------------------------------------

bool P_CheckPosition(MapObject *mobj, fixed_t x, fixed_t y)
{
    move_check.thing = mobj;
    move_check.flags = mobj->flags;
    move_check.x = x;
    move_check.y = y;
    move_check.box[BOXTOP] = y + mobj->radius;
    move_check.box[BOXBOTTOM] = y - mobj->radius;
    move_check.box[BOXRIGHT] = x + mobj->radius;
    move_check.box[BOXLEFT] = x - mobj->radius;
    const Sector *sector = R_SubsectorAtPoint(x, y)->sector;
    // The room starts as the sector under the centre point. Lines crossed by the box then adjust
    // it.
    move_check.floor_z = move_check.drop_off_z = sector->floor_height;
    move_check.ceiling_z = sector->ceiling_height;
    move_check.floor_pic = sector->floor_pic;
    move_check.ceiling_line = nullptr;
    special_line_count = 0;
    // A line can lie in several cells. The new count marks this check, so the line iterator
    // handles each line once.
    ++valid_count;

    // A thing that ignores clipping skips both walks, unless it is charging: then it still meets
    // things but, by the second test below, no lines.
    if ((mobj->flags & MF_NOCLIP) && !(mobj->flags & MF_SKULLFLY))
        return true;
    move_check.blocking_thing = nullptr;
    // Things are linked only in the cell holding their origin, so the box is widened by the
    // largest radius to catch those reaching in from the next cell. Lines are linked in each cell
    // they cross and need no margin.
    if (!P_WalkBoxCells(move_check.box, MAX_RADIUS,
                        [](int32_t column, int32_t row) { return P_BlockThingsIterator(column, row, PIT_CheckThing); }))
        return false;
    if (mobj->flags & MF_NOCLIP)
        return true;
    // Cleared again so that a stop by a line is not taken for one by a thing: with no blocking
    // thing StepsOntoBlocker refuses.
    move_check.blocking_thing = nullptr;
    return P_WalkBoxCells(move_check.box, 0,
                          [](int32_t column, int32_t row) { return P_BlockLinesIterator(column, row, PIT_CheckLine); });
}

// Pickup is switched off during the test so that asking whether a thing fits does not collect
// items. The whole flag word is then put back. The heights compared are the thing's own floor_z
// and ceiling_z, which the check does not update, so they must already be right for this spot.
bool P_TestMobjLocation(MapObject *mobj)
{
    const uint32_t flags = mobj->flags;
    mobj->flags &= ~MF_PICKUP;
    const bool fits = P_CheckPosition(mobj, mobj->x, mobj->y);
    mobj->flags = flags;
    return fits && mobj->z >= mobj->floor_z && mobj->z + mobj->height <= mobj->ceiling_z;
}

// ----------------------------------------------------------------------
// Moves
// ----------------------------------------------------------------------

// A player blocked by a low thing that is no player steps onto it when
// there is room above it.
static bool StepsOntoBlocker(const MapObject *mobj)
{
    const MapObject *blocker = move_check.blocking_thing;
    if (blocker == nullptr || blocker->player != nullptr || mobj->player == nullptr)
        return false;
    // The walk over things ended at the blocker, so no lines were examined and move_check's
    // ceiling is that of the sector at the destination. Room is therefore tested both there and
    // above the blocker's own sector.
    const fixed_t top = blocker->z + blocker->height;
    return top - mobj->z <= MAX_STEP_HEIGHT && blocker->subsector->sector->ceiling_height - top >= mobj->height &&
           move_check.ceiling_z - top >= mobj->height;
}

// The height rules of the opening found; 1 fits, 0 refused with no push
// of lines, -1 blocked (lines are pushed and hit).
static int FitsOpening(MapObject *mobj)
{
    if (mobj->flags & MF_NOCLIP)
        return 1;
    if (move_check.ceiling_z - move_check.floor_z < mobj->height)
        return -1;
    // Set as soon as the opening itself is tall enough, even if a later test refuses the move. A
    // caller can thus tell that a change of height alone may get the thing through.
    move_check.float_ok = true;
    const bool teleport = (mobj->flags & MF_TELEPORT) != 0;
    const bool fly = (mobj->flags2 & MF2_FLY) != 0;
    if (!teleport && mobj->type != kTypeLightningCeiling && !fly && move_check.ceiling_z - mobj->z < mobj->height)
        return -1;
    if (fly)
    {
        // A flyer that is too high or too low is refused this time but sent 8 units a tic toward
        // the opening, so a later attempt can succeed.
        if (mobj->z + mobj->height > move_check.ceiling_z)
        {
            mobj->momentum_z = -8 * FRACUNIT;
            return -1;
        }
        if (mobj->z < move_check.floor_z && move_check.floor_z - move_check.drop_off_z > MAX_STEP_HEIGHT)
        {
            mobj->momentum_z = 8 * FRACUNIT;
            return -1;
        }
    }
    if (!teleport && mobj->type != kTypeFlameFloor && mobj->type != kTypeLightningFloor &&
        move_check.floor_z - mobj->z > MAX_STEP_HEIGHT)
        return -1;
    // Walkers do not go over a tall ledge. Blasted bodies are exempt, so a blast can throw them
    // off one.
    if (!(mobj->flags & (MF_DROPOFF | MF_FLOAT)) && !(mobj->flags2 & MF2_BLASTED) &&
        move_check.floor_z - move_check.drop_off_z > MAX_STEP_HEIGHT)
        return 0;
    // Things bound to their floor may not move to another floor texture or to a floor at a
    // different height from their feet.
    if ((mobj->flags2 & MF2_KEEPFLOORPIC) &&
        (move_check.floor_pic != mobj->subsector->sector->floor_pic || move_check.floor_z != mobj->z))
        return 0;
    return 1;
}

static void CrossLine(Line *line, int old_side, MapObject *mobj)
{
    // The first match wins: players, then monsters that cross lines, then missiles that do.
    // Anything else crosses without effect.
    if (mobj->player != nullptr)
        P_TriggerLine(line, mobj, old_side, SPAC_CROSS);
    else if (mobj->flags2 & MF2_MONSTERCROSS)
        P_TriggerLine(line, mobj, old_side, SPAC_MCROSS);
    else if (mobj->flags2 & MF2_MISSILECROSS)
        P_TriggerLine(line, mobj, old_side, SPAC_PCROSS);
}

bool P_TryMove(MapObject *mobj, fixed_t x, fixed_t y)
{
    move_check.float_ok = false;
    // The step onto a blocker is considered only when the position check failed, and either way
    // the height rules still have to agree.
    int fits = P_CheckPosition(mobj, x, y) || StepsOntoBlocker(mobj) ? FitsOpening(mobj) : -1;
    if (fits == 0)
        return false;
    if (fits < 0)
    {
        if (!(mobj->flags & (MF_TELEPORT | MF_NOCLIP)))
        {
            BlastedHitsWall(mobj);
            // The count as it stands: the pushes do not re-read it.
            for (int32_t i = special_line_count; i-- > 0;)
            {
                Line *line = special_lines[i];
                // The body has not moved, so its present position gives the side it pushes from.
                // The last line touched is pushed first.
                PushOrHitLine(line, P_SideOfLine(mobj->x, mobj->y, line), mobj);
            }
        }
        return false;
    }

    // The links depend on position, so the thing must be taken out at its old place before x and y
    // change and put back afterwards.
    P_UnsetThingPosition(mobj);
    const fixed_t old_x = mobj->x;
    const fixed_t old_y = mobj->y;
    mobj->floor_z = move_check.floor_z;
    mobj->ceiling_z = move_check.ceiling_z;
    mobj->floor_pic = move_check.floor_pic;
    mobj->x = x;
    mobj->y = y;
    P_SetThingPosition(mobj);

    if (mobj->flags2 & MF2_FLOORCLIP)
    {
        // Needs the subsector that the relinking just set. Only a thing standing on the sector's
        // own floor sinks 10 units, so one on a ledge above liquid stays at full height.
        const bool in_liquid =
            mobj->z == mobj->subsector->sector->floor_height && P_GetThingFloorType(mobj) >= FLOOR_LIQUID;
        mobj->floor_clip = in_liquid ? 10 * FRACUNIT : 0;
    }
    // Lines are crossed last, with the thing fully in its new place, since a special may move it
    // again. Teleporting and unclipped things set off none.
    if (mobj->flags & (MF_TELEPORT | MF_NOCLIP))
        return true;
    // An activation may run a check of its own: the count is read anew each
    // time.
    P_CrossTouchedLines(special_lines, &special_line_count, mobj, old_x, old_y, CrossLine);
    return true;
}

void P_SlideMove(MapObject *mobj)
{
    P_WallSlide(mobj);
}

// ----------------------------------------------------------------------
// Sector re-fit
// ----------------------------------------------------------------------

static bool no_fit;
// The crush amount goes in and no_fit comes out through these two, because the cell iterator's
// callback receives only the thing.
static int32_t crush_damage;

// False when the thing no longer fits between its floor and ceiling.
static bool ThingHeightClip(MapObject *thing)
{
    // Must be read before floor_z is replaced: it tells a thing standing on the old floor from one
    // in the air. The check's answer is ignored, since only the new heights are wanted.
    const bool on_floor = thing->z == thing->floor_z;
    P_CheckPosition(thing, thing->x, thing->y);
    thing->floor_z = move_check.floor_z;
    thing->ceiling_z = move_check.ceiling_z;
    thing->floor_pic = move_check.floor_pic;
    if (on_floor)
    {
        // A standing thing follows the floor up, and down by less than 9 units. From a larger drop
        // it is left in the air to fall, unless it has no gravity.
        if (thing->z - thing->floor_z < 9 * FRACUNIT || (thing->flags & MF_NOGRAVITY))
            thing->z = thing->floor_z;
    }
    else if (thing->z + thing->height > thing->ceiling_z)
    {
        thing->z = thing->ceiling_z - thing->height;
    }
    return thing->ceiling_z - thing->floor_z >= thing->height;
}

static bool PIT_ChangeSector(MapObject *thing)
{
    // Saves the place before the clip moves it, once per tic, for smooth drawing between tics. A
    // player's own body is left out, but another body that merely points at the player is not.
    if ((thing->player == nullptr || thing->player->mo != thing) && thing->interp_tic != level_time)
    {
        thing->old_x = thing->x;
        thing->old_y = thing->y;
        thing->old_z = thing->z;
        thing->interp_tic = level_time;
    }
    if (ThingHeightClip(thing))
        return true;

    if ((thing->flags & MF_CORPSE) && thing->health <= 0)
    {
        if (thing->flags & MF_NOBLOOD)
        {
            P_RemoveMobj(thing);
            return true;
        }
        // The state test makes this happen once, so the sound does not repeat each time the plane
        // moves. With height and radius at zero, the remains no longer hold up the plane.
        if (thing->state != &states[kGibState])
        {
            P_SetMobjState(thing, kGibState);
            thing->height = 0;
            thing->radius = 0;
            StartSound(thing, kSoundFallingSplat);
        }
        return true;
    }
    if (thing->flags2 & MF2_DROPPED)
    {
        P_RemoveMobj(thing);
        return true;
    }
    // Only shootable things can set no_fit; other decorations are ignored however little room is
    // left.
    if (!(thing->flags & MF_SHOOTABLE))
        return true;

    no_fit = true;
    if (crush_damage != 0 && !(level_time & 3))
    {
        P_DamageMobj(thing, nullptr, nullptr, crush_damage);
        if (!(thing->flags & MF_NOBLOOD) && !(thing->flags2 & MF2_INVULNERABLE))
        {
            MapObject *blood = P_SpawnMobj(thing->x, thing->y, thing->z + thing->height / 2, kTypeBlood);
            blood->momentum_x = P_RandomDifference() * 4096;
            blood->momentum_y = P_RandomDifference() * 4096;
        }
    }
    return true;
}

// The block box covers whole cells, so things just outside the sector are re-fitted too, each by
// the heights at its own place. The callback returns true on each path, so one blocked thing does
// not keep the rest from being handled.
bool P_ChangeSector(Sector *sector, int32_t crush)
{
    no_fit = false;
    crush_damage = crush;
    for (int32_t column = sector->block_box[BOXLEFT]; column <= sector->block_box[BOXRIGHT]; ++column)
        for (int32_t row = sector->block_box[BOXBOTTOM]; row <= sector->block_box[BOXTOP]; ++row)
            P_BlockThingsIterator(column, row, PIT_ChangeSector);
    return no_fit;
}
