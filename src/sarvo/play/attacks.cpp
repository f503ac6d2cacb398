// The third game's aims, hitscan attacks, use key and puzzle items.
// Unlike the second game's: its own trace records, the aimed-target names of its
// creatures, impact specials on every line a shot crosses, axe blood, the fire
// strike's inflictor, the class grunts of a failed use, and puzzle items.
#include "sarvo/play/attacks.h"
#include "sarvo/play/thing_types.h"

#include "engine/play/line_geometry.h"
#include "engine/play/play_maths.h"
#include "engine/play/random.h"
#include "sarvo/play/damage.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/line_specials.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/player.h"
#include "sarvo/play/render_services.h"
#include "sarvo/play/scripts.h"
#include "sarvo/play/sound_table.h"
#include "sarvo/play/world.h"

// Traces a line through the level with P_PathTraverse and lets a callback judge each line and
// thing it meets. The callbacks receive just the intercept, so shooter, height, range and slope
// travel in these globals, which must be set before a trace starts. An aim narrows a window of
// slopes until a thing fits in it. The slope found is then normally handed to an attack, which
// follows that one slope and spawns puffs, blood and damage. The use and puzzle callbacks rely on
// their caller to set the user, and the puzzle item, first.
MapObject *shoot_thing = nullptr;
fixed_t shoot_z = 0;
fixed_t attack_range = 0;
fixed_t aim_slope = 0;
fixed_t top_slope = 0, bottom_slope = 0;
MapObject *line_target = nullptr;
int32_t attack_damage = 0;
int32_t puff_type = 0;
MapObject *puff_spawned = nullptr;
MapObject *use_thing = nullptr;
int32_t puzzle_item_type = 0;
MapObject *puzzle_item_user = nullptr;
bool puzzle_activated = false;

namespace {

constexpr fixed_t U = FRACUNIT;
constexpr fixed_t AIM_WINDOW = 100 * FRACUNIT / 160;  // 0.625


// Set only while P_AimLineAttack runs its trace, so that the target record is written just for
// aims that asked for it.
bool record_aim = false;

void Sound(MapObject *origin, int32_t sound)
{
    if (sound != 0)
        S_StartSoundAtVolume(origin, sound, 127);
}

// Specials live in an array parallel to lines, so the pointer must point into lines itself; a copy
// of a Line would give a wrong index.
int32_t SpecialOf(const Line *line)
{
    return line_specials[line - lines].special;
}

bool TwoSided(const Line *line)
{
    return (line->flags & ML_TWOSIDED) != 0 && line->back_sector != nullptr;
}

bool IsPlayerClassType(int32_t type)
{
    return type == MT_PLAYER_FIGHTER || type == MT_PLAYER_CLERIC || type == MT_PLAYER_MAGE || type == MT_PIGPLAYER;
}

// The end of a trace of the distance along the angle.
void TraceEnd(const MapObject *from, uint32_t angle, fixed_t distance, fixed_t *x2, fixed_t *y2)
{
    const uint32_t fine = angle >> ANGLETOFINESHIFT;
    *x2 = from->x + (distance >> FRACBITS) * FineCosine[fine];
    *y2 = from->y + (distance >> FRACBITS) * FineSine[fine];
}

// The aim record goes to the player whose view is displayed, whoever the shooter is. Callers must
// test for null, which an index out of range gives.
Player *RecordHolder()
{
    if (displayplayer < 0 || displayplayer >= kSarvoPlayerSlots)
        return nullptr;
    return &players[displayplayer];
}

void SpawnPuff(fixed_t x, fixed_t y, fixed_t z)
{
    z += P_RandomDifference() << 10;
    MapObject *puff = P_SpawnMobj(x, y, z, puff_type);
    // line_target is left over from the last aim, since P_LineAttack does not touch it. The choice
    // of sound therefore follows that aim and not what this shot struck.
    if (line_target != nullptr && puff->info->seesound != 0)
        Sound(puff, puff->info->seesound);
    else
        Sound(puff, puff->info->attacksound);
    if (puff_type == MT_PUNCHPUFF)
        puff->momentum_z = U;
    else if (puff_type == MT_HAMMERPUFF)
        puff->momentum_z = 0xCCCC;
    puff_spawned = puff;
}

// The point the given distance short of the crossing at fraction.
fixed_t ShortOf(fixed_t fraction, fixed_t distance, fixed_t *x, fixed_t *y, fixed_t *z)
{
    // Converts the distance to a share of the range. With a range of 64 units, a crossing at 0.5
    // and a distance of 4, this is 0.5 - 0.0625 = 0.4375, so the point lies 28 units out instead
    // of 32.
    const fixed_t frac = fraction - FixedDiv(distance, attack_range);
    *x = trace.x + FixedMul(trace.dx, frac);
    *y = trace.y + FixedMul(trace.dy, frac);
    *z = shoot_z + FixedMul(aim_slope, FixedMul(frac, attack_range));
    return frac;
}

int32_t FailedUseSound(const MapObject *user)
{
    if (user->player == nullptr)
        return 0;
    switch (user->player->player_class)
    {
    case PCLASS_FIGHTER: return sfx_PlayerFighterFailedUse;
    case PCLASS_CLERIC: return sfx_PlayerClericFailedUse;
    case PCLASS_MAGE: return sfx_PlayerMageFailedUse;
    case PCLASS_PIG: return sfx_PigActive1;
    default: return 0;
    }
}

// Unlike FailedUseSound, the pig has no sound here; 0 makes Sound do nothing.
int32_t PuzzleFailSound(const MapObject *user)
{
    if (user->player == nullptr)
        return 0;
    switch (user->player->player_class)
    {
    case PCLASS_FIGHTER: return sfx_PuzzleFailFighter;
    case PCLASS_CLERIC: return sfx_PuzzleFailCleric;
    case PCLASS_MAGE: return sfx_PuzzleFailMage;
    default: return 0;
    }
}

}  // namespace

// The names are string literals, so a player's record can keep the pointer without owning it.
const char *P_AimedTargetName(int32_t type)
{
    switch (type)
    {
    case 282: return "PIG";
    case 283: return "CENTAUR";
    case 284: return "SLAUGHTAUR";
    case 288: return "GREEN CHAOS SERPENT";
    case 295: return "BROWN CHAOS SERPENT";
    case 302:
    case 303: return "REIVER";
    case 315:
    case 316: return "STALKER";
    case 322: return "DARK BISHOP";
    case 327: return "DEATH WYVERN";
    case 350: return "ETTIN";
    case 352: return "AFFRIT";
    case 361: return "WENDIGO";
    case 368: return "ZEDEK";
    case 369: return "TRADUCTUS";
    case 370: return "MENELKIR";
    case 371: return "HERESIARCH";
    case 384: return "KORAX";
    default: return "";
    }
}

bool PTR_AimTraverse(Intercept *in)
{
    if (in->is_line)
    {
        const Line *li = in->line;
        if ((li->flags & ML_TWOSIDED) == 0 || li->back_sector == nullptr)
            return false;
        P_LineOpening(li);
        if (opening_bottom >= opening_top)
            return false;
        const fixed_t dist = FixedMul(attack_range, in->fraction);
        // Only a step in the floor can cut the window from below. An edge 16 units above shoot_z
        // at a distance of 64 gives a slope of 0.25, which lifts bottom_slope from -0.625 to 0.25.
        if (li->front_sector->floor_height != li->back_sector->floor_height)
        {
            const fixed_t slope = FixedDiv(opening_bottom - shoot_z, dist);
            if (slope > bottom_slope)
                bottom_slope = slope;
        }
        if (li->front_sector->ceiling_height != li->back_sector->ceiling_height)
        {
            const fixed_t slope = FixedDiv(opening_top - shoot_z, dist);
            if (slope < top_slope)
                top_slope = slope;
        }
        // Once the window has closed, nothing further along can be aimed at, so the trace ends.
        return top_slope > bottom_slope;
    }
    MapObject *th = in->thing;
    if (th == shoot_thing)
        return true;
    if ((th->flags & MF_SHOOTABLE) == 0)
    {
        // A corpse still in the first state of its death ends a recording aim and clears the
        // record at once. In later death states, or without recording, the trace passes through
        // it.
        if (record_aim && th->health <= 0 &&
            (th->state == &states[th->info->deathstate] || th->state == &states[th->info->xdeathstate]))
        {
            if (Player *holder = RecordHolder(); holder != nullptr)
                holder->target_tics = 0;
            return false;
        }
        return true;
    }
    // In a cooperative net game the aim passes over other players.
    if (th->player != nullptr && netgame != 0 && deathmatch == 0)
        return true;
    const fixed_t dist = FixedMul(attack_range, in->fraction);
    fixed_t thing_top = FixedDiv(th->z + th->height - shoot_z, dist);
    if (thing_top < bottom_slope)
        return true;
    fixed_t thing_bottom = FixedDiv(th->z - shoot_z, dist);
    if (thing_bottom > top_slope)
        return true;
    // Only the part of the thing inside the window counts, and the aim takes its middle. A thing
    // from -0.1 to 0.5 behind a ledge at 0.1 is aimed at with 0.3.
    if (thing_top > top_slope)
        thing_top = top_slope;
    if (thing_bottom < bottom_slope)
        thing_bottom = bottom_slope;
    aim_slope = (thing_top + thing_bottom) / 2;
    line_target = th;
    if (record_aim && th->tics > 0 && !IsPlayerClassType(th->type))
    {
        if (Player *holder = RecordHolder(); holder != nullptr)
        {
            holder->target_name = P_AimedTargetName(th->type);
            holder->target_health = th->health;
            holder->target_spawn_health = th->info->spawnhealth;
            holder->target_tics = 35;
        }
    }
    return false;
}

fixed_t P_AimLineAttack(MapObject *shooter, uint32_t angle, fixed_t distance, int32_t record)
{
    shoot_thing = shooter;
    record_aim = record != 0;
    fixed_t x2, y2;
    TraceEnd(shooter, angle, distance, &x2, &y2);
    // Half the height plus 8 units: a shooter 64 high aims from 40 above its z. P_LineAttack
    // starts lower by floor_clip.
    shoot_z = shooter->z + (shooter->height >> 1) + 8 * U;
    top_slope = AIM_WINDOW;
    bottom_slope = -AIM_WINDOW;
    attack_range = distance;
    line_target = nullptr;
    P_PathTraverse(shooter->x, shooter->y, x2, y2, PT_ADDLINES | PT_ADDTHINGS, PTR_AimTraverse);
    record_aim = false;
    // aim_slope is not reset before the trace, so after a miss it holds an older value;
    // line_target tells the two cases apart.
    return line_target != nullptr ? aim_slope : 0;
}

bool PTR_ShootTraverse(Intercept *in)
{
    fixed_t x, y, z;
    if (in->is_line)
    {
        Line *li = in->line;
        // Runs before the opening is checked, so a line triggers whether the shot passes through
        // it or stops at it.
        if (SpecialOf(li) != 0)
            P_TriggerLine(li, shoot_thing, 0, SPAC_IMPACT);
        if (TwoSided(li))
        {
            P_LineOpening(li);
            const fixed_t dist = FixedMul(attack_range, in->fraction);
            // Where both floors are level there is no edge to strike, so the slope is not tested;
            // the ceiling is treated alike.
            const bool floor_lets =
                li->front_sector->floor_height == li->back_sector->floor_height ||
                FixedDiv(opening_bottom - shoot_z, dist) <= aim_slope;
            const bool ceiling_lets =
                li->front_sector->ceiling_height == li->back_sector->ceiling_height ||
                FixedDiv(opening_top - shoot_z, dist) >= aim_slope;
            if (floor_lets && ceiling_lets)
                return true;
        }
        // Pulled back 4 units so that the puff appears in front of the wall.
        ShortOf(in->fraction, 4 * U, &x, &y, &z);
        // A shot into the sky leaves nothing to see.
        const int32_t sky = R_FlatNumForName("F_SKY");
        if (sky >= 0 && li->front_sector->ceiling_pic == sky)
        {
            // Above a sky ceiling the shot has left the level. Below it, the puff is dropped only
            // if the sector behind has a sky ceiling too.
            if (z > li->front_sector->ceiling_height)
                return false;
            if (li->back_sector != nullptr && li->back_sector->ceiling_pic == sky)
                return false;
        }
        SpawnPuff(x, y, z);
        return false;
    }
    MapObject *th = in->thing;
    if (th == shoot_thing || (th->flags & MF_SHOOTABLE) == 0)
        return true;
    const fixed_t dist = FixedMul(attack_range, in->fraction);
    // The shot passes over the thing when even its top lies below the slope, and under it when its
    // bottom lies above.
    if (FixedDiv(th->z + th->height - shoot_z, dist) < aim_slope)
        return true;
    if (FixedDiv(th->z - shoot_z, dist) > aim_slope)
        return true;
    ShortOf(in->fraction, 10 * U, &x, &y, &z);
    SpawnPuff(x, y, z);
    if (attack_damage != 0)
    {
        if ((th->flags & MF_NOBLOOD) == 0 && (th->flags2 & MF2_INVULNERABLE) == 0)
        {
            if (puff_type == MT_AXEPUFF || puff_type == MT_AXEPUFF_GLOW)
            {
                // A roll of 0 shifts the drop by -4 units, 128 by none and 255 by almost +4. The y
                // shift takes the first roll, so swapping these lines would change where drops
                // land for the same random sequence.
                const fixed_t dy = (P_NextRandom() - 128) << 11;
                const fixed_t dx = (P_NextRandom() - 128) << 11;
                MapObject *drop = P_SpawnMobj(x + dx, y + dy, z, MT_AXEBLOOD);
                drop->target = th;
            }
            // Rolled only for things that can bleed, so moving this roll out of the condition
            // would shift the random sequence for others.
            if (P_NextRandom() < 192)
                P_BloodSplatter(x, y, z, th);
        }
        // The fire strike passes lava_inflictor as the inflictor, while the shooter stays the
        // source of the damage.
        if (puff_type == MT_FIRE_STRIKE)
            P_DamageMobj(th, &lava_inflictor, shoot_thing, attack_damage);
        else
            P_DamageMobj(th, shoot_thing, shoot_thing, attack_damage);
    }
    return false;
}

void P_LineAttack(MapObject *shooter, uint32_t angle, fixed_t distance, fixed_t slope, int32_t damage)
{
    shoot_thing = shooter;
    attack_damage = damage;
    fixed_t x2, y2;
    TraceEnd(shooter, angle, distance, &x2, &y2);
    shoot_z = shooter->z + (shooter->height >> 1) + 8 * U - shooter->floor_clip;
    attack_range = distance;
    aim_slope = slope;
    // True means that no callback stopped the trace, so nothing was hit, and the switch below
    // handles the miss. puff_type must be set before the call. puff_spawned is not cleared here
    // and keeps its old value if no puff appears.
    if (!P_PathTraverse(shooter->x, shooter->y, x2, y2, PT_ADDLINES | PT_ADDTHINGS, PTR_ShootTraverse))
        return;
    switch (puff_type)
    {
    case MT_PUNCHPUFF:
        Sound(shooter, sfx_FighterPunchMiss);
        break;
    case MT_AXEPUFF:
    case MT_AXEPUFF_GLOW:
    case MT_HAMMERPUFF:
        Sound(shooter, sfx_FighterHammerMiss);
        break;
    case MT_FLAMEPUFF:
        // The flame shows a puff at the end of its range even in empty air.
        SpawnPuff(x2, y2, shoot_z + FixedMul(slope, distance));
        break;
    default:
        break;
    }
}

bool PTR_UseTraverse(Intercept *in)
{
    if (!in->is_line)
        return true;
    Line *li = in->line;
    if (SpecialOf(li) == 0)
    {
        P_LineOpening(li);
        const int32_t grunt = FailedUseSound(use_thing);
        if (opening_range <= 0)
        {
            Sound(use_thing, grunt);
            return false;
        }
        // A gap too high or too low for the player's middle gives the grunt, but the trace goes on
        // and may still reach a usable line behind it.
        if (use_thing->player != nullptr)
        {
            const fixed_t middle = use_thing->z + (use_thing->height >> 1);
            if (middle > opening_top || middle < opening_bottom)
                Sound(use_thing, grunt);
        }
        return true;
    }
    // The first line with a special ends the trace either way; from its back side nothing is
    // triggered.
    if (P_SideOfLine(use_thing->x, use_thing->y, li) == 1)
        return false;
    P_TriggerLine(li, use_thing, 0, SPAC_USE);
    return false;
}

bool PTR_PuzzleItemTraverse(Intercept *in)
{
    if (in->is_line)
    {
        Line *li = in->line;
        LineSpecial &special = line_specials[li - lines];
        // Lines with other specials count as plain walls or gaps here, unlike in the use trace.
        if (special.special != PUZZLE_SPECIAL)
        {
            P_LineOpening(li);
            if (opening_range <= 0)
            {
                Sound(puzzle_item_user, PuzzleFailSound(puzzle_item_user));
                return false;
            }
            return true;
        }
        if (P_SideOfLine(puzzle_item_user->x, puzzle_item_user->y, li) == 1)
            return false;
        // args[0] is the item wanted, args[1] the script and the rest its arguments. A wrong item
        // stops the trace in silence, with puzzle_activated unchanged, so the caller must clear
        // that flag beforehand.
        if (puzzle_item_type != special.args[0])
            return false;
        P_StartACS(special.args[1], 0, &special.args[2], puzzle_item_user, li, 0);
        // Clearing the special makes the line accept its item only once.
        special.special = 0;
        puzzle_activated = true;
        return false;
    }
    MapObject *th = in->thing;
    // A thing that wants another item does not block the trace, whereas a puzzle line does.
    if (th->special != PUZZLE_SPECIAL || puzzle_item_type != th->args[0])
        return true;
    P_StartACS(th->args[1], 0, &th->args[2], puzzle_item_user, nullptr, 0);
    th->special = 0;
    puzzle_activated = true;
    return false;
}
