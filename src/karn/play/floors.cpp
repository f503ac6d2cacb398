// Unlike the second game's floors: turbo and 512-unit kinds, the donut, fixed stairs, version quirks.
// Floor movers, rising stairs and the donut: each carries one sector's
// floor toward its destination with P_MovePlane and frees itself there.
#include "karn/play/floors.h"

#include <cstdio>

#include "core/arguments.h"
#include "karn/play/play_services.h"
#include "engine/play/plane_movement.h"
#include "karn/play/play_tic.h"
#include "patch/patch_strings.h"
#include "core/fixed_math.h"
#include "core/string_helpers.h"

// The start operations place a FloorMover in each free sector they act on and fill in its
// direction, speed and destination; P_FloorThinker then steps it every tic until it arrives and
// finishes it there. Plain floors take direction and speed from a table indexed by kind, while
// stairs and donuts set their own. A donut is two movers bound for one height. The values for a
// donut without an outer sector are read from the command line once and shared by later donuts
// until P_ResetDonutOverrun.
struct FloorTypeRow
{
    int32_t direction;
    fixed_t speed;
};

// The floor kind is the index, so rows must keep the order of the kinds. The assertion below
// catches a missing row but not two that are swapped.
static const FloorTypeRow floor_types[] = {
#include "karn/play/floor_types.inc"
};
static_assert(sizeof(floor_types) / sizeof(floor_types[0]) == 13, "one row per floor kind 0-12");

/* -------------------------------------------------------------------------
 * The thinker
 * ------------------------------------------------------------------------- */

void P_FloorThinker(Thinker *thinker)
{
    FloorMover *floor = reinterpret_cast<FloorMover *>(thinker);
    if (!P_StepFloor(floor, sfx_stnmov))
        return;
    // Taken before P_FinishFloor, because the mover must not be read once it is finished and the
    // stop sound still needs the sector.
    Sector *sector = floor->sector;
    // The second argument is true just for the two kinds whose texture and new_special are filled
    // in when they start, the donut's rising ring and the lowering floor that changes.
    P_FinishFloor(floor, (floor->direction == 1 && floor->type == FLOOR_DONUT_RAISE) ||
                             (floor->direction == -1 && floor->type == FLOOR_LOWER_AND_CHANGE));
    if (game_version != version_1_2)
        S_StartObjectSound(&sector->sound_origin, sfx_pstop);
}

/* -------------------------------------------------------------------------
 * Floor kinds
 * ------------------------------------------------------------------------- */

// Type 6 takes the floor picture and special of a neighbour at its
// destination height (any first one under game version 1.2). The loop bound
// follows the sector examined last, as the old executables' did, but never
// reads past the tagged sector's own line list.
static void FindLowerAndChangeModel(FloorMover *floor, Sector *sector)
{
    int32_t bound = sector->line_count;
    for (int32_t i = 0; i < bound && i < sector->line_count; ++i)
    {
        const Line *line = sector->lines[i];
        if (!(line->flags & ML_TWOSIDED))
            continue;
        // Side 0 may face the tagged sector itself; the neighbour is then on side 1.
        Sector *model = sides[line->side_num[0]].sector;
        if (model == sector)
        {
            // A line flagged two-sided without its second side has no model.
            if (line->side_num[1] == NO_SIDE)
                continue;
            model = sides[line->side_num[1]].sector;
        }
        if (game_version == version_1_2 || model->floor_height == floor->destination)
        {
            floor->texture = model->floor_pic;
            floor->new_special = model->special;
            return;
        }
        bound = model->line_count;
    }
}

int32_t EV_MoveFloor(Line *line, int32_t type)
{
    return P_StartInFreeTaggedSectors(line, [&](Sector *sector) {
        FloorMover *floor = P_NewFloor(sector, type);
        floor->crush = 0;
        // This must stand before the table is read, which has rows for kinds 0 to 12 only.
        if (type < 0 || type > FLOOR_RAISE_512)
            return;
        floor->direction = floor_types[type].direction;
        floor->speed = floor_types[type].speed;

        switch (type)
        {
        case FLOOR_LOWER_TO_HIGHEST:
            floor->destination = P_HighestNeighbourFloor(sector);
            break;
        case FLOOR_LOWER_TO_LOWEST:
            floor->destination = P_LowestNeighbourFloor(sector);
            break;
        case FLOOR_TURBO_LOWER:
            floor->destination = P_HighestNeighbourFloor(sector);
            // The floor stops 8 units above its highest neighbour: from 128 with a neighbour at 0
            // it goes to 8. One already level with that neighbour stays put, except under game
            // version 1.2, where the 8 units are added regardless.
            if (game_version == version_1_2 || floor->destination != sector->floor_height)
                floor->destination += 8 * FRACUNIT;
            break;
        case FLOOR_RAISE_TO_CEILING:
        case FLOOR_RAISE_CRUSH:
            floor->destination = P_LowestNeighbourCeiling(sector);
            // The sector's own ceiling is the limit when the neighbours' are higher: with 96 here
            // and 128 around, the floor goes to 96, or to 88 for the crushing kind.
            if (floor->destination > sector->ceiling_height)
                floor->destination = sector->ceiling_height;
            if (type == FLOOR_RAISE_CRUSH)
            {
                floor->destination -= 8 * FRACUNIT;
                floor->crush = 1;
            }
            break;
        case FLOOR_RAISE_TO_NEXT:
        case FLOOR_TURBO_RAISE_TO_NEXT:
            floor->destination = P_FindNextHighestFloor(sector, sector->floor_height);
            break;
        case FLOOR_RAISE_BY_TEXTURE:
            floor->destination = sector->floor_height + P_ShortestLowerTexture(sector);
            break;
        case FLOOR_LOWER_AND_CHANGE:
            floor->destination = P_LowestNeighbourFloor(sector);
            floor->texture = sector->floor_pic;
            // Kept when no model matches, so the sector's special survives
            // the move on every computer alike.
            floor->new_special = sector->special;
            // The destination has to be set first, since neighbours are matched against it. The
            // sector's own picture, set above, stays in the mover when none matches.
            FindLowerAndChangeModel(floor, sector);
            break;
        case FLOOR_RAISE_24:
            floor->destination = sector->floor_height + 24 * FRACUNIT;
            break;
        case FLOOR_RAISE_24_AND_CHANGE:
            floor->destination = sector->floor_height + 24 * FRACUNIT;
            // Picture and special change at the start of the move, copied from the sector in front
            // of the used line, so nothing is left for the thinker to change on arrival.
            sector->floor_pic = line->front_sector->floor_pic;
            sector->special = line->front_sector->special;
            break;
        case FLOOR_RAISE_512:
            floor->destination = sector->floor_height + 512 * FRACUNIT;
            break;
        default:
            floor->destination = sector->floor_height;
            break;
        }
    });
}

/* -------------------------------------------------------------------------
 * Stairs
 * ------------------------------------------------------------------------- */

static void StartStep(Sector *sector, fixed_t speed, fixed_t destination)
{
    // The kind is only a label here, as direction and destination are set by hand. It is one that
    // changes nothing on arrival, so each step keeps its picture and special.
    FloorMover *floor = P_NewFloor(sector, FLOOR_LOWER_TO_HIGHEST);
    floor->crush = 10;
    floor->direction = 1;
    floor->speed = speed;
    floor->destination = destination;
}

int32_t EV_RaiseStairs(Line *line, int32_t kind)
{
    // Kind 1 lifts a first step of 16 units at 4 a tic, in 4 tics; other kinds lift 8 units at a
    // quarter unit a tic, in 32. Steps share one speed, so higher ones arrive later.
    const fixed_t speed = kind == 1 ? 4 * FRACUNIT : FRACUNIT / 4;
    const fixed_t step = kind == 1 ? 16 * FRACUNIT : 8 * FRACUNIT;
    return P_StartInFreeTaggedSectors(line, [&](Sector *sector) {
        P_BuildStairsFrom(sector, step, [&](Sector *at, fixed_t height) { StartStep(at, speed, height); });
    });
}

/* -------------------------------------------------------------------------
 * Donut
 * ------------------------------------------------------------------------- */

// What the old executables read from beyond a missing back sector; levels
// that need it name the values with -donut.
static bool donut_overrun_read = false;
static fixed_t donut_overrun_height = 0;
static int16_t donut_overrun_pic = 22;

// Clears the read mark too, so the next donut that needs the values looks at the command line
// again.
void P_ResetDonutOverrun()
{
    donut_overrun_read = false;
    donut_overrun_height = 0;
    donut_overrun_pic = 22;
}

static void ReadDonutOverrun()
{
    if (donut_overrun_read)
        return;
    donut_overrun_read = true;
    int height = 0, pic = 22;
    // Asks for two values after the switch, so both reads below stay inside the argument list. A
    // value that is not a number leaves its default in place.
    const int p = M_CheckParmArgs("-donut", 2);
    if (p > 0)
    {
        int value;
        if (M_StrToInt(argument_vector.values[p + 1], &value))
            height = value;
        if (M_StrToInt(argument_vector.values[p + 2], &value))
            pic = value;
        // Flat 0 is refused as well as numbers past the end. The height is not checked and is
        // taken as raw fixed point, where 65536 is one unit.
        if (!(pic > 0 && pic < flat_count))
        {
            DEH_FPrintf(stderr,
                        "DonutOverrun: The second parameter for \"-donut\" switch should be greater than 0 and less "
                        "than number of flats (%d). Using default value (%d) instead. \n",
                        flat_count, 22);
            pic = 22;
        }
    }
    donut_overrun_height = height;
    donut_overrun_pic = int16_t(pic);
}

int32_t EV_DoDonut(Line *line)
{
    int32_t result = 0;
    // Starting from -1 finds the first tagged sector, and passing the last number back in
    // continues after it.
    for (int32_t number = -1; (number = P_FindSectorFromLineTag(line, number)) >= 0;)
    {
        Sector *s1 = &sectors[number];
        if (s1->special_data != nullptr)
            continue;
        result = 1;
        // The first line of the inner sector s1 alone decides which sector is the ring s2.
        Sector *s2 = s1->line_count > 0 ? P_NeighbourAcross(s1->lines[0], s1) : nullptr;
        if (s2 == nullptr)
        {
            fprintf(stderr, "EV_DoDonut: linedef had no second sidedef! Unexpected behavior may occur in Vanilla "
                            "Karn. \n");
            // Leaves the search for tagged sectors altogether, with the result already at 1.
            break;
        }
        for (int32_t i = 0; i < s2->line_count; ++i)
        {
            const Sector *s3 = s2->lines[i]->back_sector;
            // A line leading back to the hole cannot give the outer height, so the search goes on
            // to the next line of the ring.
            if (s3 == s1)
                continue;
            fixed_t height;
            int16_t pic;
            if (s3 == nullptr)
            {
                fprintf(stderr, "EV_DoDonut: WARNING: emulating buffer overrun due to NULL back sector. Unexpected "
                                "behavior may occur in Vanilla Karn.\n");
                ReadDonutOverrun();
                height = donut_overrun_height;
                pic = donut_overrun_pic;
            }
            else
            {
                height = s3->floor_height;
                pic = s3->floor_pic;
            }

            // Ring and hole meet at the outer floor: with the hole at 32, the ring at -16 and the
            // outside at 0, one sinks 32 units while the other rises 16. The ring also gets the
            // outer picture and a special of 0.
            FloorMover *rise = P_NewFloor(s2, FLOOR_DONUT_RAISE);
            rise->direction = 1;
            rise->new_special = 0;
            rise->speed = FLOORSPEED / 2;
            rise->texture = pic;
            rise->destination = height;

            FloorMover *hole = P_NewFloor(s1, FLOOR_LOWER_TO_HIGHEST);
            hole->direction = -1;
            hole->speed = FLOORSPEED / 2;
            hole->destination = height;
            // One outer line is enough. Going on would put further movers into two sectors that
            // already have theirs.
            break;
        }
    }
    return result;
}
