// Kept apart from the first game's (karn/play/movement.cpp): pods, rippers, blaster puffs and
// a squashed corpse that loses its size where the first game leaves gibs.
// The second game's aims, hitscan shots, use traces, blasts and sector
// refits. Kept apart from the first game's: its shots puff on sky walls
// between two sky ceilings, puffs of some weapons rise, its aim fills the
// aimed-monster notice, bosses shrug off blasts and crushed corpses flatten
// in place.
#include "velmora/play/aiming.h"

#include <cstdlib>

#include "engine/play/block_links.h"
#include "engine/play/line_geometry.h"
#include "engine/play/play_maths.h"
#include "engine/play/thing_refit.h"
#include "engine/play/random.h"
#include "velmora/play/collision.h"
#include "velmora/play/damage.h"
#include "velmora/play/line_activation.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/player.h"
#include "velmora/play/sight.h"

// Runs the aim, the hitscan shot, the use trace, the blast and the refit after a sector moves.
// Each entry point stores its parameters in file-level variables, then gives a callback to a line
// trace or a block walk; the callback reads them back and returns true to go on or false to stop.
// The aim and the shot share shoot_thing, attack_range, shoot_z and aim_slope, so each overwrites
// what the other left. puff_type must be chosen before P_FireHitscan runs.
MapObject *shoot_thing;
fixed_t attack_range;
fixed_t shoot_z;
fixed_t top_slope;
fixed_t bottom_slope;
fixed_t aim_slope;
MapObject *aim_target;
int32_t hitscan_damage;
int32_t puff_type;
bool aim_record;
MapObject *last_player_missile;
MapObject *blast_centre;
MapObject *blast_source;
int32_t blast_damage;
MapObject *use_line_user;

// The height change being fitted: whether it crushes, and whether a thing
// did not fit.
static bool crush_change;
static bool no_fit;

// This is 40960, or 0.625: at 160 units ahead the window reaches 100 units above and below the
// shooting height.
static constexpr fixed_t WINDOW_SLOPE = 100 * FRACUNIT / 160;

// An unlisted type gets an empty text, not null. PTR_AimAtThing still writes the health values and
// the timer for it.
const char *P_CounterNoticeName(int32_t type)
{
    switch (type)
    {
    case 102: return "GOLEM";
    case 103: return "NITROGOLEM";
    case 104: return "GOLEM GHOST";
    case 105: return "NITROGOLEM GHOST";
    case 108: return "WEREDRAGON";
    case 113: return "OPHIDIAN";
    case 116: return "IRON LICH";
    case 121: return "SABRECLAW";
    case 122: return "DISCIPLE OF D'SPARIL";
    case 124: return "GARGOYLE";
    case 125: return "FIRE GARGOYLE";
    case 129: return "UNDEAD WARRIOR";
    case 130: return "UNDEAD WARRIOR GHOST";
    case 133:
    case 135: return "D'SPARIL";
    case 140: return "MAULOTAUR";
    default: return "";
    }
}

// The trace over range along angle from the shooter.
static bool TraceAhead(MapObject *shooter, uint32_t angle, fixed_t range, int flags, InterceptFunction function)
{
    const int fine = static_cast<int>(angle >> ANGLETOFINESHIFT);
    // Cutting the range to whole units lets a plain product with a fixed-point cosine stay in
    // fixed point: 64 times a cosine of 1.0 is 64 * FRACUNIT. Any fraction of a unit in the range
    // is dropped.
    const fixed_t whole = range >> FRACBITS;
    return P_PathTraverse(shooter->x, shooter->y, shooter->x + whole * FineCosine[fine],
                          shooter->y + whole * FineSine[fine], flags, function);
}

static bool TwoSided(const Line *line)
{
    // Both tests are needed: a line flagged two-sided but lacking a back sector counts as a wall,
    // so callers may read back_sector freely once this returns true.
    return (line->flags & 0x4) && line->back_sector != nullptr;
}

// ----------------------------------------------------------------------
// Aiming
// ----------------------------------------------------------------------

static bool IsFirstDeathState(const MapObject *thing)
{
    // A state number of 0 or less means the type has no such state, so it is not used as an index
    // into states.
    const int32_t death = thing->info->death_state;
    const int32_t exploding = thing->info->extreme_death_state;
    return thing->state != nullptr && ((death > 0 && thing->state == &states[death]) ||
                                       (exploding > 0 && thing->state == &states[exploding]));
}

// Narrows the slope window at each opening until a thing shows inside it. This relies on
// intercepts arriving from near to far, since a thing is judged by the window left by the lines
// met before it.
bool PTR_AimAtThing(Intercept *in)
{
    if (in->is_line)
    {
        const Line *line = in->object.line;
        if (!TwoSided(line))
            return false;
        P_ComputeLineOpening(line);
        if (opening_bottom >= opening_top)
            return false;
        // The fraction of the trace becomes a distance, which turns heights into slopes comparable
        // with the window.
        const fixed_t dist = FixedMul(attack_range, in->fraction);
        if (line->front_sector->floor_height != line->back_sector->floor_height)
        {
            // A step hides what lies below it. With shoot_z 40, an opening bottom of 56 and a
            // distance of 64, the slope is 0.25, so bottom_slope rises from -0.625 to 0.25.
            const fixed_t slope = FixedDiv(opening_bottom - shoot_z, dist);
            if (slope > bottom_slope)
                bottom_slope = slope;
        }
        if (line->front_sector->ceiling_height != line->back_sector->ceiling_height)
        {
            const fixed_t slope = FixedDiv(opening_top - shoot_z, dist);
            if (slope < top_slope)
                top_slope = slope;
        }
        // Once the two limits meet, nothing beyond can be seen and the trace ends without a
        // target.
        return top_slope > bottom_slope;
    }

    MapObject *thing = in->object.thing;
    if (thing == shoot_thing)
        return true;
    if (!(thing->flags & MF_SHOOTABLE))
    {
        // A monster just killed in the sights ends its notice.
        if (aim_record && thing->health <= 0 && IsFirstDeathState(thing))
        {
            // Stopping here leaves aim_target null, so the aim returns 0 even when a live monster
            // stands behind the dying one.
            players[console_player].counter_notice_tics = 0;
            return false;
        }
        return true;
    }
    // The aim looks past pods, although they are shootable; ShotHitsThing has no such exception,
    // so a shot can still hit one.
    if (thing->type == MT_POD)
        return true;
    const fixed_t dist = FixedMul(attack_range, in->fraction);
    const fixed_t thing_top = FixedDiv(thing->z + thing->height - shoot_z, dist);
    if (thing_top < bottom_slope)
        return true;
    const fixed_t thing_bottom = FixedDiv(thing->z - shoot_z, dist);
    if (thing_bottom > top_slope)
        return true;
    // The aim goes to the middle of the visible part. Slopes of 0.2 to the top and -0.36 to the
    // feet give -0.08 in a full window; if a step has raised bottom_slope to -0.1, they give 0.05.
    const fixed_t high = thing_top < top_slope ? thing_top : top_slope;
    const fixed_t low = thing_bottom > bottom_slope ? thing_bottom : bottom_slope;
    aim_slope = (high + low) / 2;
    aim_target = thing;
    if (aim_record && thing->tics > 0 && thing->type != MT_PLAYER)
    {
        // The notice goes to the console player whoever the shooter is, so the caller must pass
        // record only for aims that player should see.
        Player *console = &players[console_player];
        console->counter_notice = P_CounterNoticeName(thing->type);
        console->counter_notice_values[0] = thing->health;
        console->counter_notice_values[1] = thing->info->spawn_health;
        console->counter_notice_tics = 35;
    }
    return false;
}

// A result of 0 may also be a level aim at a real target, so a caller that cares must test
// aim_target.
fixed_t P_AimLine(MapObject *shooter, uint32_t angle, fixed_t range, bool record)
{
    shoot_thing = shooter;
    attack_range = range;
    aim_record = record;
    // The aim starts 8 units above the middle of the body: a shooter 56 tall standing at 0 aims
    // from 36.
    shoot_z = shooter->z + (shooter->height >> 1) + 8 * FRACUNIT;
    top_slope = WINDOW_SLOPE;
    bottom_slope = -WINDOW_SLOPE;
    // Cleared first because the callback writes it only on success. aim_slope is not cleared,
    // which is why the return below depends on aim_target.
    aim_target = nullptr;
    TraceAhead(shooter, angle, range, PT_ADDLINES | PT_ADDTHINGS, PTR_AimAtThing);
    return aim_target != nullptr ? aim_slope : 0;
}

// ----------------------------------------------------------------------
// Hitscan shots
// ----------------------------------------------------------------------

static void PuffSteps(MapObject *puff)
{
    if (puff->info->attack_sound != 0)
        S_StartObjectSound(puff, puff->info->attack_sound);
    switch (puff->type)
    {
    case 57:
    case 59:
        puff->momentum_z = FRACUNIT;
        break;
    case 61:
    case 62:
        // About 0.8 of a unit per tic, slightly slower than the rise of the types above.
        puff->momentum_z = 52428;
        break;
    default:
        break;
    }
    // The random height offset can carry a puff past the floor or ceiling; in freeze mode it is
    // put back within them at once.
    if (freeze_mode)
    {
        if (puff->z < puff->floor_z)
            puff->z = puff->floor_z;
        if (puff->z > puff->ceiling_z)
            puff->z = puff->ceiling_z;
    }
    puff->interp_state = -1;
}

// (first - second) x 1024 of two draws of the chosen stream.
static fixed_t PuffOffset(bool cosmetic)
{
    // A cosmetic puff draws from the other random stream, so it does not shift the sequence that
    // damage and blood draw from.
    if (cosmetic)
    {
        // Two statements fix the order of the draws; within one subtraction C++ leaves that order
        // open.
        const int first = M_NextRandom();
        const int second = M_NextRandom();
        // A difference of 64 moves the puff by 65536, which is one whole unit.
        return (first - second) << 10;
    }
    const int difference = P_RandomDifference();
    return difference << 10;
}

static void SpawnPuff(fixed_t x, fixed_t y, fixed_t z, bool cosmetic)
{
    // Drawn before the spawn, so these draws come ahead of any the spawn itself may make.
    const fixed_t offset = PuffOffset(cosmetic);
    PuffSteps(P_SpawnMobj(x, y, z + offset, puff_type, cosmetic));
}

// Where the shot meets the plane at height, along the trace.
static void MeetPlane(fixed_t height, fixed_t *x, fixed_t *y, fixed_t *z)
{
    // Solves the shot's height for the fraction at which it reaches the plane. From 36 with slope
    // -0.5 and range 2048 the full drop is 1024, so a floor at 0 is met at 36/1024 of the trace,
    // 72 units ahead. The slope must not be 0, or the divisor is 0.
    const fixed_t fraction = FixedDiv(height - shoot_z, FixedMul(aim_slope, attack_range));
    *x = trace.x + FixedMul(trace.dx, fraction);
    *y = trace.y + FixedMul(trace.dy, fraction);
    *z = height;
}

static bool ShotHitsLine(Intercept *in)
{
    Line *line = in->object.line;
    // Activation comes before the opening is tested, so a line the shot goes on to fly through is
    // activated too.
    if (line->special != 0)
        P_ActivateShotLine(shoot_thing, line);

    if (TwoSided(line))
    {
        P_ComputeLineOpening(line);
        const fixed_t dist = FixedMul(attack_range, in->fraction);
        bool hit = false;
        // The shot strikes the lower step only when its slope is strictly below the opening's
        // edge; one that just grazes either edge flies on.
        if (line->front_sector->floor_height != line->back_sector->floor_height &&
            FixedDiv(opening_bottom - shoot_z, dist) > aim_slope)
            hit = true;
        if (!hit)
        {
            if (line->front_sector->ceiling_height == line->back_sector->ceiling_height)
                return true;
            if (FixedDiv(opening_top - shoot_z, dist) >= aim_slope)
                return true;
        }
    }

    // The impact is pulled back 4 units so the puff shows in front of the wall. At a range of 64
    // that takes 1/16 off the fraction, at 2048 only 1/512.
    const fixed_t fraction = in->fraction - FixedDiv(4 * FRACUNIT, attack_range);
    fixed_t x = trace.x + FixedMul(trace.dx, fraction);
    fixed_t y = trace.y + FixedMul(trace.dy, fraction);
    fixed_t z = shoot_z + FixedMul(aim_slope, FixedMul(fraction, attack_range));

    bool cosmetic = false;
    if (line->front_sector->ceiling_pic == sky_flat)
    {
        // A shot that rises above a sky ceiling disappears without a puff.
        if (z > line->front_sector->ceiling_height)
            return false;
        if (line->back_sector != nullptr && line->back_sector->ceiling_pic == sky_flat)
        {
            if (z > line->back_sector->ceiling_height)
                return false;
            // Reached with sky on both sides and the impact below both ceilings. The flag selects
            // the random stream and is also passed to the spawn.
            cosmetic = true;
        }
    }

    // A level shot keeps its height, and MeetPlane would divide by zero for it.
    if (aim_slope != 0)
    {
        // The pulled-back point decides which sector's floor and ceiling count; on the back of a
        // one-sided line there is no sector and the point stays as it is.
        const int side = P_SideOfLine(x, y, line);
        const Sector *sector = side == 0 ? line->front_sector : line->back_sector;
        if (sector != nullptr)
        {
            if (z < sector->floor_height)
                MeetPlane(sector->floor_height, &x, &y, &z);
            else if (z > sector->ceiling_height && sector->ceiling_pic != sky_flat)
                MeetPlane(sector->ceiling_height, &x, &y, &z);
        }
    }

    SpawnPuff(x, y, z, cosmetic);
    return false;
}

static bool ShotHitsThing(Intercept *in)
{
    MapObject *thing = in->object.thing;
    if (thing == shoot_thing || !(thing->flags & MF_SHOOTABLE))
        return true;
    // The staff's blow passes through a ghost.
    if ((thing->flags & MF_SHADOW) && shoot_thing->player != nullptr &&
        shoot_thing->player->ready_weapon == wp_staff)
        return true;
    // The slopes to the thing's top and feet must enclose the shot's slope; equality counts as a
    // hit.
    const fixed_t dist = FixedMul(in->fraction, attack_range);
    if (FixedDiv(thing->z + thing->height - shoot_z, dist) < aim_slope)
        return true;
    if (FixedDiv(thing->z - shoot_z, dist) > aim_slope)
        return true;

    // The impact is pulled back 10 units here, against 4 for a wall, to bring it out towards the
    // front of the body.
    const fixed_t fraction = in->fraction - FixedDiv(10 * FRACUNIT, attack_range);
    const fixed_t x = trace.x + FixedMul(trace.dx, fraction);
    const fixed_t y = trace.y + FixedMul(trace.dy, fraction);
    const fixed_t z = shoot_z + FixedMul(aim_slope, FixedMul(fraction, attack_range));

    // This branch bypasses SpawnPuff, so the puff gets no random height, no draw is used, and its
    // sound is started here.
    if (puff_type == MT_CLAW_PUFF)
        S_StartObjectSound(P_SpawnMobj(x, y, z, MT_POWERED_CLAW_PUFF, false), sfx_blshit);
    else
        SpawnPuff(x, y, z, false);

    // With no damage there is neither blood nor a draw, but the puff above has appeared and the
    // shot still ends at this thing.
    if (hitscan_damage != 0)
    {
        if (!(thing->flags & MF_NOBLOOD))
        {
            // A thing that bleeds costs one draw even when no blood appears, and two more
            // differences when it does. Changing this shifts all later play draws.
            const int draw = P_NextRandom();
            if (draw < 192)
            {
                MapObject *blood = P_SpawnMobj(x, y, z, MT_BLOOD_SPLATTER, false);
                blood->target = thing;
                const int mx = P_RandomDifference();
                blood->momentum_x = mx << 9;
                const int my = P_RandomDifference();
                blood->momentum_y = my << 9;
                blood->momentum_z = 2 * FRACUNIT;
            }
        }
        // The shooter is both what struck and who is to blame, as a hitscan shot has no missile
        // object.
        P_DamageMobj(thing, shoot_thing, shoot_thing, hitscan_damage);
    }
    return false;
}

bool PTR_ShootLine(Intercept *in)
{
    return in->is_line ? ShotHitsLine(in) : ShotHitsThing(in);
}

void P_FireHitscan(MapObject *shooter, uint32_t angle, fixed_t range, fixed_t slope, int32_t damage)
{
    shoot_thing = shooter;
    hitscan_damage = damage;
    attack_range = range;
    aim_slope = slope;
    shoot_z = shooter->z + (shooter->height >> 1) + 8 * FRACUNIT;
    // Feet in a liquid lower the shot with the body.
    if (shooter->flags2 & MF2_FEETCLIPPED)
        shoot_z -= 10 * FRACUNIT;
    TraceAhead(shooter, angle, range, PT_ADDLINES | PT_ADDTHINGS, PTR_ShootLine);
}

// ----------------------------------------------------------------------
// Use traces
// ----------------------------------------------------------------------

bool PTR_UseLine(Intercept *in)
{
    // The intercept is read as a line without a check, which holds because P_UseLines asks the
    // trace for lines only.
    Line *line = in->object.line;
    if (line->special == 0)
    {
        P_ComputeLineOpening(line);
        // A plain line with any opening lets the use reach what lies behind it; a wall or a closed
        // opening ends it.
        return opening_range > 0;
    }
    // From the back side nothing is activated, yet the trace still ends at this line.
    if (P_SideOfLine(use_line_user->x, use_line_user->y, line) != 1)
        P_ActivateUsedLine(use_line_user, line);
    // One special line a use.
    return false;
}

void P_UseLines(MapObject *user)
{
    use_line_user = user;
    TraceAhead(user, user->angle, USERANGE, PT_ADDLINES, PTR_UseLine);
}

// ----------------------------------------------------------------------
// Blasts
// ----------------------------------------------------------------------

bool PIT_BlastDamage(MapObject *thing)
{
    if (!(thing->flags & MF_SHOOTABLE))
        return true;
    // The bosses of the later episodes shrug off explosions.
    if (thing->type == 133 || thing->type == 135 || thing->type == 140)
        return true;
    const fixed_t dx = std::abs(thing->x - blast_centre->x);
    const fixed_t dy = std::abs(thing->y - blast_centre->y);
    // The larger axis distance less the thing's radius makes the blast square, and height plays no
    // part. Offsets of 50 and 30 with radius 20 give 30, so a blast of 128 does 98 damage.
    fixed_t dist = (dx > dy ? dx : dy) - thing->radius;
    dist >>= FRACBITS;
    // A centre inside the thing's radius would give a negative distance and more than the full
    // damage.
    if (dist < 0)
        dist = 0;
    // The distance test guarantees at least 1 damage and spares the sight check for things out of
    // range.
    if (dist < blast_damage && P_HasLineOfSight(thing, blast_centre))
        P_DamageMobj(thing, blast_centre, blast_source, blast_damage - dist);
    return true;
}

void P_RadiusAttack(MapObject *centre, MapObject *source, int32_t damage)
{
    blast_centre = centre;
    blast_source = source;
    blast_damage = damage;
    // Damage doubles as the radius in units, so it must stay below 32768 for this shift to fit in
    // 32 bits.
    const fixed_t reach = damage << FRACBITS;
    const int32_t bottom = (centre->y - reach - bmap_origin_y) >> MAPBLOCKSHIFT;
    const int32_t top = (centre->y + reach - bmap_origin_y) >> MAPBLOCKSHIFT;
    const int32_t left = (centre->x - reach - bmap_origin_x) >> MAPBLOCKSHIFT;
    const int32_t right = (centre->x + reach - bmap_origin_x) >> MAPBLOCKSHIFT;
    for (int32_t row = bottom; row <= top; ++row)
        for (int32_t column = left; column <= right; ++column)
            P_IterateBlockThings(column, row, PIT_BlastDamage);
}

// ----------------------------------------------------------------------
// Sector height changes
// ----------------------------------------------------------------------

bool PIT_SectorChanged(MapObject *thing)
{
    // A thing carried by a lift is drawn moving smoothly.
    const bool player_body = thing->player != nullptr && thing->player->object == thing;
    // Checking the unchanged position recomputes the floor and ceiling, which are copied to the
    // thing; whether the check passed is ignored. It also overwrites the shared collision record
    // and empties the special-line list. True means the thing fits.
    if (P_RefitThing(thing, !player_body, level_time, [](MapObject *t) {
            P_CheckPosition(t, t->x, t->y);
            t->floor_z = collision.floor_z;
            t->ceiling_z = collision.ceiling_z;
        }))
        return true;

    if (thing->health <= 0)
    {
        // A corpse is handled before no_fit is set, so it never counts as an obstacle to the
        // moving plane.
        thing->height = 0;
        thing->radius = 0;
        return true;
    }
    if (thing->flags & MF_DROPPED)
    {
        P_RemoveMobj(thing);
        return true;
    }
    // What cannot be shot does not count as an obstacle either.
    if (!(thing->flags & MF_SHOOTABLE))
        return true;
    no_fit = true;
    // Damage of 10 falls on every fourth tic, while no_fit is set on each call whether or not
    // damage is done.
    if (crush_change && !(level_time & 3))
    {
        P_DamageMobj(thing, nullptr, nullptr, 10);
        MapObject *blood = P_SpawnMobj(thing->x, thing->y, thing->z + thing->height / 2, MT_BLOOD, false);
        const int mx = P_RandomDifference();
        // A difference of 16 gives a speed of one unit per tic.
        blood->momentum_x = mx << 12;
        const int my = P_RandomDifference();
        blood->momentum_y = my << 12;
    }
    // Going on after a misfit is required, since the remaining things still need their new floor
    // and ceiling.
    return true;
}

bool P_SectorHeightChanged(Sector *sector, bool crush)
{
    no_fit = false;
    crush_change = crush;
    // The box is in block cells, so things of neighbouring sectors that share a cell are refitted
    // as well.
    for (int32_t bx = sector->block_box[BOXLEFT]; bx <= sector->block_box[BOXRIGHT]; ++bx)
        for (int32_t by = sector->block_box[BOXBOTTOM]; by <= sector->block_box[BOXTOP]; ++by)
            P_IterateBlockThings(bx, by, PIT_SectorChanged);
    return no_fit;
}
