// Autoaim, hitscan attacks, the use trace and blast damage, all walked with
// P_PathTraverse nearest first.
#include "karn/play/aiming.h"

#include <cstdlib>

#include "config/system_variables.h"
#include "karn/play/damage.h"
#include "karn/play/mobj_life.h"
#include "karn/play/movement.h"
#include "karn/play/player.h"
#include "karn/play/random.h"
#include "karn/play/sight.h"
#include "karn/play/play_maths.h"
#include "karn/play/play_services.h"
#include "patch/patch_strings.h"
#include "karn/play/doors.h"
#include "karn/play/floors.h"
#include "karn/play/platforms.h"
#include "karn/play/switches.h"
#include "core/fixed_math.h"

// Module state: valid from the start of one trace until the next overwrites
// it. shoot_z is the attacker's z + half its height + 8 units.
MapObject *shoot_thing;
fixed_t shoot_z;
// Carries a slope both ways: PTR_AutoaimCheck writes its result here, while P_FireHitscan
// overwrites it with the slope it is handed before tracing.
fixed_t aim_slope;
// With bottom_slope, the part of the vertical window still open to the autoaim; two-sided lines
// narrow it as the walk moves away from the source, and it never widens during one trace.
fixed_t top_slope;
fixed_t bottom_slope;
// Reset and filled by the autoaim alone; a hitscan leaves it as it was.
MapObject *line_target;
int32_t hitscan_damage;
int32_t display_aim;
MapObject *use_thing;
MapObject *blast_spot;
MapObject *blast_source;
int32_t blast_damage;

// ±100/160: the vertical window of the autoaim.
constexpr fixed_t AIM_WINDOW = 40960;

static fixed_t ShootZ(const MapObject *source)
{
    return source->z + (source->height >> 1) + 8 * FRACUNIT;
}

// Null gives 0, the same as the first entry of states, so a caller that must tell them apart
// checks for null first.
static int32_t StateNumber(const MobjState *state)
{
    return state != nullptr ? static_cast<int32_t>(state - states) : 0;
}

// Each TARGET_NAME entry of the included list turns into one case of this switch, so a type number
// listed twice does not compile.
const char *P_TargetName(int32_t type)
{
    switch (type)
    {
#define TARGET_NAME(number, name) \
    case number:                  \
        return name;
#include "karn/play/target_names.inc"
#undef TARGET_NAME
    default:
        return "";
    }
}

// ----------------------------------------------------------------------
// Autoaim
// ----------------------------------------------------------------------

bool PTR_AutoaimCheck(Intercept *in)
{
    // Returning true lets the walk go on to the next intercept and false ends it. Lines shrink the
    // window between bottom_slope and top_slope; the first shootable thing that still overlaps the
    // window becomes the target.
    if (in->is_line)
    {
        const Line *li = in->object.line;
        if (!(li->flags & ML_TWOSIDED))
            return false;
        P_ComputeOpening(li);
        if (opening_bottom >= opening_top)
            return false;
        // The fraction is a share of the whole trace, so this is the distance from the source: a
        // quarter of the way along a range of 1024 units gives 256 units.
        const fixed_t dist = FixedMul(attack_range, in->fraction);
        const Sector *front = li->front_sector;
        const Sector *back = li->back_sector;
        // Only a step between the two floors can hide what lies beyond, so equal floors leave the
        // window alone. An opening bottom 24 units above shoot_z at a distance of 96 gives a slope
        // of 0.25 and raises bottom_slope from -40960 to 16384.
        if (back == nullptr || front->floor_height != back->floor_height)
        {
            const fixed_t slope = FixedDiv(opening_bottom - shoot_z, dist);
            if (slope > bottom_slope)
                bottom_slope = slope;
        }
        if (back == nullptr || front->ceiling_height != back->ceiling_height)
        {
            const fixed_t slope = FixedDiv(opening_top - shoot_z, dist);
            if (slope < top_slope)
                top_slope = slope;
        }
        // Once the two bounds meet, nothing further along can be seen and the walk ends without a
        // target.
        return top_slope > bottom_slope;
    }

    MapObject *th = in->object.thing;
    // The walk starts inside the source, which must not become its own target.
    if (th == shoot_thing)
        return true;
    if (!(th->flags & MF_SHOOTABLE))
    {
        // A monster killed under the crosshair hides the display at once.
        if (display_aim && th->health <= 0 && th->state != nullptr)
        {
            const int32_t state = StateNumber(th->state);
            if (state == th->info->death_state || state == th->info->extreme_death_state)
            {
                // Reached only by the display's aim, so ending the walk here without a target does
                // not alter an autoaim of the simulation.
                players[display_player].target_widget_time = 0;
                return false;
            }
        }
        return true;
    }

    const fixed_t dist = FixedMul(attack_range, in->fraction);
    fixed_t thing_top = FixedDiv(th->z + th->height - shoot_z, dist);
    if (thing_top < bottom_slope)
        return true;  // over it
    fixed_t thing_bottom = FixedDiv(th->z - shoot_z, dist);
    if (thing_bottom > top_slope)
        return true;  // under it
    // Only the part of the thing inside the window counts, and the aim goes to its middle. With
    // the window at its full ±40960 and a thing reaching from 16384 to 49152, the top is cut to
    // 40960 and the slope becomes 28672.
    if (thing_top > top_slope)
        thing_top = top_slope;
    if (thing_bottom < bottom_slope)
        thing_bottom = bottom_slope;
    aim_slope = (thing_top + thing_bottom) / 2;
    line_target = th;

    // Players and barrels are still aimed at, but they leave the display's fields as they were.
    if (display_aim && th->health > 0 && th->type != MT_PLAYER && th->type != MT_BARREL)
    {
        Player &shown = players[display_player];
        shown.target_name = DEH_LookupString(P_TargetName(th->type));
        shown.target_health = th->health;
        shown.target_spawn_health = th->info->spawn_health;
        shown.target_widget_time = 35;
    }
    return false;
}

// Sets up everything PTR_AutoaimCheck reads before the walk starts, since the callback receives
// nothing but the intercept.
static fixed_t Autoaim(MapObject *source, uint32_t angle, fixed_t distance)
{
    const uint32_t fine = angle >> ANGLETOFINESHIFT;
    shoot_thing = source;
    // Whole units times a fixed-point cosine is already fixed point, so no FixedMul is needed. The
    // fraction of the distance is dropped here: SAWRANGE ends at the same point as MELEERANGE and
    // differs only in attack_range.
    const fixed_t x2 = source->x + (distance >> FRACBITS) * FineCosine[fine];
    const fixed_t y2 = source->y + (distance >> FRACBITS) * FineSine[fine];
    shoot_z = ShootZ(source);
    top_slope = AIM_WINDOW;
    bottom_slope = -AIM_WINDOW;
    attack_range = distance;
    line_target = nullptr;
    P_PathTraverse(source->x, source->y, x2, y2, PT_ADDLINES | PT_ADDTHINGS, PTR_AutoaimCheck);
    // aim_slope is not reset at the start and may hold an older trace's value, so line_target
    // decides whether it counts.
    return line_target != nullptr ? aim_slope : 0;
}

fixed_t P_AutoaimSlope(MapObject *source, uint32_t angle, fixed_t distance)
{
    display_aim = 0;
    return Autoaim(source, angle, distance);
}

fixed_t P_AutoaimForDisplay(MapObject *source, uint32_t angle, fixed_t distance)
{
    display_aim = 1;
    return Autoaim(source, angle, distance);
}

// ----------------------------------------------------------------------
// Hitscan attacks
// ----------------------------------------------------------------------

// The gun-activated specials: a monster's shot only opens the stay-open
// door. The switch flips whether or not a mover started.
static void ShootLineSpecial(MapObject *thing, Line *line)
{
    if (thing->player == nullptr && line->special != 46)
        return;
    switch (line->special)
    {
    case 24:
        EV_MoveFloor(line, 3);
        P_FlipSwitchTexture(line, 0);
        break;
    case 46:
        EV_StartDoor(line, 3);
        P_FlipSwitchTexture(line, 1);
        break;
    case 47:
        EV_StartPlat(line, 3, 0);
        P_FlipSwitchTexture(line, 0);
        break;
    default:
        break;
    }
}

// True when the shot passes through the two-sided line's opening.
static bool ShotPasses(const Line *li, fixed_t dist)
{
    // A slope that exactly meets an edge of the opening passes.
    P_ComputeOpening(li);
    const Sector *front = li->front_sector;
    const Sector *back = li->back_sector;
    if (back == nullptr)
    {
        // No second side: the opening values stand as the last line left them.
        // The slope may lie on either bound, as with a back sector.
        return FixedDiv(opening_bottom - shoot_z, dist) <= aim_slope &&
               FixedDiv(opening_top - shoot_z, dist) >= aim_slope;
    }
    // Between equal floors the lower edge is not tested, so a shot already below the floor flies
    // on until something stops it; HitWall then brings its puff back up to the floor. Ceilings
    // work the same way.
    if (front->floor_height != back->floor_height && FixedDiv(opening_bottom - shoot_z, dist) > aim_slope)
        return false;
    if (front->ceiling_height != back->ceiling_height && FixedDiv(opening_top - shoot_z, dist) < aim_slope)
        return false;
    return true;
}

// The sector on the side of the line where the point lies, or null.
static Sector *SectorOnSide(const Line *li, fixed_t x, fixed_t y)
{
    const uint16_t side = li->side_num[P_SideOfLine(x, y, li)];
    if (side == NO_SIDE || sides == nullptr || side >= numsides)
        return nullptr;
    return sides[side].sector;
}

static bool HitWall(Line *li, fixed_t fraction)
{
    // Pulls the puff 4 units back towards the shooter, so it does not sit in the wall. For a wall
    // nearer than that the fraction turns negative and the point lies behind the start of the
    // trace.
    fixed_t frac = fraction - FixedDiv(4 * FRACUNIT, attack_range);
    fixed_t x = trace.x + FixedMul(trace.dx, frac);
    fixed_t y = trace.y + FixedMul(trace.dy, frac);
    fixed_t z = shoot_z + FixedMul(aim_slope, FixedMul(frac, attack_range));

    // A shot into the sky over a sky-hack wall vanishes; below the back
    // ceiling the puff must not disturb the play random sequence.
    bool cosmetic = false;
    const Sector *front = li->front_sector;
    const Sector *back = li->back_sector;
    if (front->ceiling_pic == sky_flat)
    {
        if (z > front->ceiling_height)
            return false;
        if (back != nullptr && back->ceiling_pic == sky_flat)
        {
            if (z > back->ceiling_height)
                return false;
            cosmetic = true;
        }
    }

    // A level shot cannot cross a floor or ceiling on its way, and the slope is a divisor below,
    // so zero must stay out.
    if (aim_slope != 0)
    {
        const Sector *sector = SectorOnSide(li, x, y);
        if (sector != nullptr)
        {
            bool moved = false;
            fixed_t h = 0;
            if (z < sector->floor_height)
            {
                h = sector->floor_height;
                moved = true;
            }
            else if (z > sector->ceiling_height && sector->ceiling_pic != sky_flat)
            {
                h = sector->ceiling_height;
                moved = true;
            }
            if (moved)
            {
                // Solves the shot's height for the fraction at which it met the plane. With the
                // floor 36 units below shoot_z, a slope of -0.25 and a range of 2048, it is -36 /
                // -512, or 4608 in fixed point: 144 units from the shooter.
                frac = FixedDiv(h - shoot_z, FixedMul(attack_range, aim_slope));
                x = trace.x + FixedMul(trace.dx, frac);
                y = trace.y + FixedMul(trace.dy, frac);
                z = h;
            }
        }
    }

    if (cosmetic)
        P_SpawnBulletPuffCosmetic(x, y, z);
    else
        P_SpawnBulletPuff(x, y, z);
    return false;
}

void P_SpawnBloodSplat(fixed_t x, fixed_t y, fixed_t z, int32_t damage, MapObject *target)
{
    const int spread = P_RandomDifference();
    // The shift makes a difference of 64 equal to one map unit of height.
    z += spread << 10;
    MapObject *th = P_SpawnMobj(x, y, z, MT_BLOOD, false);
    th->momentum_z = 2 * FRACUNIT;
    const int draw = P_NextRandom();
    // Takes 0 to 3 tics off the first state; the clamp below keeps the count from starting at zero
    // or less.
    th->tics -= draw & 3;
    if (th->tics < 1)
        th->tics = 1;
    // Damage above 12 keeps the state the splat was spawned with, 9 to 12 picks S_BLOOD2 and
    // anything less S_BLOOD3.
    if (damage <= 12 && damage >= 9)
        P_SetMobjState(th, S_BLOOD2);
    else if (damage < 9)
        P_SetMobjState(th, S_BLOOD3);
    th->target = target;
    // Blood colours, unlike the torque or the free aim, are not kept to a
    // game of one's own: demos and net games see them too.
    if (system_variables.vis_colored_blood == 2)
        th->flags |= target->flags & MF_SHADOW;
}

bool PTR_HitscanImpact(Intercept *in)
{
    // As in the autoaim, true carries the walk on and false ends it, but here the slope is fixed
    // and each intercept is tested against that single value.
    if (in->is_line)
    {
        Line *li = in->object.line;
        // Comes before the test of the opening, so a shot that flies on through a line still sets
        // off its special, and one shot can set off several lines.
        if (li->special != 0)
            ShootLineSpecial(shoot_thing, li);
        if (li->flags & ML_TWOSIDED)
        {
            const fixed_t dist = FixedMul(attack_range, in->fraction);
            if (ShotPasses(li, dist))
                return true;
        }
        return HitWall(li, in->fraction);
    }

    MapObject *th = in->object.thing;
    if (th == shoot_thing || !(th->flags & MF_SHOOTABLE))
        return true;
    const fixed_t dist = FixedMul(attack_range, in->fraction);
    if (FixedDiv(th->z + th->height - shoot_z, dist) < aim_slope)
        return true;  // over it
    if (FixedDiv(th->z - shoot_z, dist) > aim_slope)
        return true;  // under it

    // The puff or blood appears 10 units in front of the point of impact: a hit 512 units out on a
    // range of 2048 is shown at 502.
    const fixed_t frac = in->fraction - FixedDiv(10 * FRACUNIT, attack_range);
    const fixed_t x = trace.x + FixedMul(trace.dx, frac);
    const fixed_t y = trace.y + FixedMul(trace.dy, frac);
    const fixed_t z = shoot_z + FixedMul(aim_slope, FixedMul(frac, attack_range));
    if ((th->flags & MF_NOBLOOD) || (system_variables.vis_colored_blood == 2 && th->type == MT_SKULL))
        P_SpawnBulletPuff(x, y, z);
    else
        P_SpawnBloodSplat(x, y, z, hitscan_damage, th);
    // A shot of zero damage still leaves its puff or blood but does not reach P_DamageMobj.
    if (hitscan_damage != 0)
        P_DamageMobj(th, shoot_thing, shoot_thing, hitscan_damage);
    return false;
}

bool P_FireHitscan(MapObject *source, uint32_t angle, fixed_t distance, fixed_t slope, int32_t damage)
{
    const uint32_t fine = angle >> ANGLETOFINESHIFT;
    shoot_thing = source;
    hitscan_damage = damage;
    const fixed_t x2 = source->x + (distance >> FRACBITS) * FineCosine[fine];
    const fixed_t y2 = source->y + (distance >> FRACBITS) * FineSine[fine];
    shoot_z = ShootZ(source);
    // Must match the distance used for the end point, because PTR_HitscanImpact and HitWall turn
    // fractions into distances with it.
    attack_range = distance;
    aim_slope = slope;
    return P_PathTraverse(source->x, source->y, x2, y2, PT_ADDLINES | PT_ADDTHINGS, PTR_HitscanImpact);
}

// ----------------------------------------------------------------------
// Use
// ----------------------------------------------------------------------

bool PTR_UseLineCheck(Intercept *in)
{
    // The use walk asks for lines only, so the intercept is read as a line without checking
    // is_line.
    Line *li = in->object.line;
    if (li->special == 0)
    {
        P_ComputeOpening(li);
        // A closed line without a special grunts and ends the walk; an open one lets it reach a
        // special line further on.
        if (opening_range <= 0)
        {
            S_StartObjectSound(use_thing, sfx_noway);
            return false;
        }
        return true;
    }
    const int32_t side = P_SideOfLine(use_thing->x, use_thing->y, li) == 1 ? 1 : 0;
    P_UseLineSpecial(use_thing, li, side);
    // The first special line ends the walk whatever P_UseLineSpecial did with it, so one press
    // works at most one line.
    return false;
}

bool PTR_UseBlockCheck(Intercept *in)
{
    // Here false means that the way is blocked, which P_UseLinesAhead answers with the grunt.
    const Line *li = in->object.line;
    if (li->special != 0)
        return true;
    // With both flags set the line passes without a look at its opening; with the first flag alone
    // it blocks.
    if ((li->flags & 1) && (li->flags & ML_TWOSIDED))
        return true;
    if (li->flags & 1)
        return false;
    P_ComputeOpening(li);
    if (opening_range <= 0)
        return false;
    // A rise of up to 24 units does not block: with the feet at 0, an opening bottom at 24 passes
    // and one at 25 does not.
    if (use_thing->z + 24 * FRACUNIT < opening_bottom)
        return false;
    // Headroom is measured from the present z, not from the height of the step.
    return opening_top >= use_thing->z + use_thing->height;
}

bool P_LineBlocksUse(const Line *line)
{
    // Reads use_thing, so it is meaningful only after P_UseLinesAhead has set it, and it
    // overwrites the shared opening values.
    P_ComputeOpening(line);
    return opening_range <= 0 || use_thing->z + 24 * FRACUNIT < opening_bottom ||
           opening_top < use_thing->z + use_thing->height;
}

void P_UseLinesAhead(MapObject *body)
{
    use_thing = body;
    const uint32_t fine = body->angle >> ANGLETOFINESHIFT;
    const fixed_t x1 = body->x;
    const fixed_t y1 = body->y;
    const fixed_t x2 = x1 + (USERANGE >> FRACBITS) * FineCosine[fine];
    const fixed_t y2 = y1 + (USERANGE >> FRACBITS) * FineSine[fine];
    // The second walk runs only if the first reached its end, meaning it met neither a special nor
    // a closed line. If the first walk stopped, its callback has already used the line or grunted,
    // so no second sound starts here.
    if (P_PathTraverse(x1, y1, x2, y2, PT_ADDLINES, PTR_UseLineCheck) &&
        !P_PathTraverse(x1, y1, x2, y2, PT_ADDLINES, PTR_UseBlockCheck))
        S_StartObjectSound(body, sfx_noway);
}

// ----------------------------------------------------------------------
// Blast damage
// ----------------------------------------------------------------------

bool PIT_BlastThing(MapObject *thing)
{
    // Every path returns true, so one thing never keeps the blast from the others in the cell.
    if (!(thing->flags & MF_SHOOTABLE))
        return true;
    // The two largest monsters shrug off explosions.
    if (thing->type == MT_CYBERDEMON || thing->type == MT_SPIDER)
        return true;
    const fixed_t dx = std::abs(thing->x - blast_spot->x);
    const fixed_t dy = std::abs(thing->y - blast_spot->y);
    // The distance is the larger of the two axis distances less the thing's radius, so the blast
    // is square and ignores height. At 100 and 60 units with a radius of 20 the distance is 80,
    // and a blast of 128 does 48 damage.
    fixed_t dist = (dx > dy ? dx : dy) - thing->radius;
    dist = dist < 0 ? 0 : dist >> FRACBITS;
    // The range test comes first and spares the line of sight check for things out of reach;
    // whatever passes takes at least 1 damage.
    if (dist < blast_damage && P_HasLineOfSight(thing, blast_spot))
        P_DamageMobj(thing, blast_spot, blast_source, blast_damage - dist);
    return true;
}

void P_BlastRadius(MapObject *spot, MapObject *source, int32_t damage)
{
    // The box reaches as far as the blast can hurt the largest thing.
    const fixed_t reach = (damage + (MAXRADIUS >> FRACBITS)) << FRACBITS;
    // Turns the edges of the box into blockmap cells; an edge below the map's origin gives a
    // negative cell, which the clamps below handle.
    const int32_t top = (spot->y + reach - bmap_origin_y) >> MAPBLOCKSHIFT;
    const int32_t bottom = (spot->y - reach - bmap_origin_y) >> MAPBLOCKSHIFT;
    const int32_t right = (spot->x + reach - bmap_origin_x) >> MAPBLOCKSHIFT;
    const int32_t left = (spot->x - reach - bmap_origin_x) >> MAPBLOCKSHIFT;
    // PIT_BlastThing receives only the thing, so these must be set before the cells are walked.
    blast_spot = spot;
    blast_source = source;
    blast_damage = damage;
    // Cells outside the blockmap hold nothing; a patched damage that makes
    // the box enormous must not walk them one by one.
    const int32_t first_row = bottom < 0 ? 0 : bottom;
    const int32_t last_row = top >= bmap_height ? bmap_height - 1 : top;
    const int32_t first_column = left < 0 ? 0 : left;
    // A box wholly outside the map ends up with its last cell before its first, so the loops do
    // not run.
    const int32_t last_column = right >= bmap_width ? bmap_width - 1 : right;
    for (int32_t row = first_row; row <= last_row; ++row)
        for (int32_t column = first_column; column <= last_column; ++column)
            P_IterateBlockThings(column, row, PIT_BlastThing);
}
