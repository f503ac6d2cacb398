// Unlike the first game's floors: water, 16-unit and depths kinds, other sounds, stairs of any height.
// The second game's floor movers and stairs, and its next higher floor (one
// plain warning past the old limit); the record, the step, the neighbour
// searches and the stair walk are shared (engine/play/).
#include "velmora/play/floors.h"

#include <cstdio>

#include "engine/play/map_record_services.h"
#include "engine/play/plane_movement.h"
#include "patch/patch_strings.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"

/* -------------------------------------------------------------------------
 * The next higher floor
 * ------------------------------------------------------------------------- */

// The old executable kept 20 higher floors; a sector with more still gets
// the lowest of them all here, with a warning that the old one would not.
static constexpr int32_t OLD_HIGHER_FLOOR_LIMIT = 20;

int32_t P_FindNextHighestFloor(Sector *sector, int32_t height)
{
    int32_t count = 0;
    fixed_t lowest = 0;
    for (int32_t i = 0; i < sector->line_count; ++i)
    {
        const Sector *other = P_NeighbourAcross(sector->lines[i], sector);
        if (other == nullptr || other->floor_height <= height)
            continue;
        if (count == 0 || other->floor_height < lowest)
            lowest = other->floor_height;
        if (++count == OLD_HIGHER_FLOOR_LIMIT + 1)
            fprintf(stderr, "P_FindNextHighestFloor: exceeded Vanilla limit\n");
    }
    return count == 0 ? height : lowest;
}

/* -------------------------------------------------------------------------
 * The thinker
 * ------------------------------------------------------------------------- */

void P_FloorThinker(Thinker *thinker)
{
    FloorMover *floor = reinterpret_cast<FloorMover *>(thinker);
    if (!P_StepFloor(floor, sfx_dormov))
        return;
    if (floor->type == FLOOR_STAIR_STEP)
        S_StartObjectSound(&floor->sector->sound_origin, sfx_pstop);
    P_FinishFloor(floor, floor->direction == 1 ? floor->type == FLOOR_DONUT_RAISE
                                               : floor->type == FLOOR_LOWER_AND_CHANGE ||
                                                     floor->type == FLOOR_LOWER_TO_WATER ||
                                                     floor->type == FLOOR_LOWER_TO_DEPTHS);
}

/* -------------------------------------------------------------------------
 * Floor kinds
 * ------------------------------------------------------------------------- */

// The lower of the own ceiling and the lowest neighbouring ceiling.
static fixed_t CeilingLimit(Sector *sector)
{
    const fixed_t lowest = P_LowestNeighbourCeiling(sector);
    return lowest < sector->ceiling_height ? lowest : sector->ceiling_height;
}

// The flat the water floors take when they arrive.
static int16_t WaterFlat()
{
    return int16_t(R_FlatNumForName(DEH_LookupString("FLTWAWA1")));
}

// Kind 6 takes the flat and special of the sector across its first
// two-sided line. A line flagged two-sided that lacks its second side has
// nothing across and is passed over.
static void TakeFirstNeighbourFloor(FloorMover *floor, Sector *sector)
{
    for (int32_t i = 0; i < sector->line_count; ++i)
    {
        const Line *line = sector->lines[i];
        if (!(line->flags & ML_TWOSIDED))
            continue;
        const Sector *other = P_NeighbourAcross(line, sector);
        if (other == nullptr)
            continue;
        floor->texture = other->floor_pic;
        floor->new_special = other->special;
        return;
    }
}

static bool StartedByLines(int32_t kind)
{
    return kind >= FLOOR_LOWER_TO_HIGHEST && kind <= FLOOR_LOWER_TO_DEPTHS && kind != FLOOR_DONUT_RAISE &&
           kind != FLOOR_STAIR_STEP;
}

int32_t EV_StartFloor(Line *line, int32_t kind)
{
    if (!StartedByLines(kind))
        return 0;
    return P_StartInFreeTaggedSectors(line, [&](Sector *sector) {
        FloorMover *floor = P_NewFloor(sector, kind);
        floor->speed = FLOORSPEED;
        switch (kind)
        {
        case FLOOR_LOWER_TO_HIGHEST:
            floor->direction = -1;
            floor->destination = P_HighestNeighbourFloor(sector);
            break;
        case FLOOR_LOWER_TO_LOWEST:
            floor->direction = -1;
            floor->destination = P_LowestNeighbourFloor(sector);
            break;
        case FLOOR_TURBO_LOWER:
            floor->direction = -1;
            floor->speed = 4 * FLOORSPEED;
            floor->destination = P_HighestNeighbourFloor(sector) + 8 * FRACUNIT;
            break;
        case FLOOR_RAISE_TO_CEILING:
            floor->direction = 1;
            floor->destination = CeilingLimit(sector);
            break;
        case FLOOR_RAISE_TO_NEXT:
            floor->direction = 1;
            floor->destination = P_FindNextHighestFloor(sector, sector->floor_height);
            break;
        case FLOOR_RAISE_BY_TEXTURE:
            floor->direction = 1;
            // Beside no lower texture the sum wraps, as the old one did.
            floor->destination =
                fixed_t(uint32_t(sector->floor_height) + uint32_t(P_ShortestLowerTexture(sector)));
            break;
        case FLOOR_LOWER_AND_CHANGE:
            floor->direction = -1;
            floor->destination = P_LowestNeighbourFloor(sector);
            floor->texture = sector->floor_pic;
            TakeFirstNeighbourFloor(floor, sector);
            break;
        case FLOOR_RAISE_24:
        case FLOOR_RAISE_24_B:
            floor->direction = 1;
            floor->destination = sector->floor_height + 24 * FRACUNIT;
            break;
        case FLOOR_RAISE_24_AND_CHANGE:
            floor->direction = 1;
            floor->destination = sector->floor_height + 24 * FRACUNIT;
            sector->floor_pic = line->front_sector->floor_pic;
            sector->special = line->front_sector->special;
            break;
        case FLOOR_RAISE_CRUSH:
            floor->direction = 1;
            floor->crush = 1;
            floor->destination = CeilingLimit(sector) - 8 * FRACUNIT;
            break;
        case FLOOR_LOWER_TO_WATER:
            floor->direction = -1;
            floor->destination = P_LowestNeighbourFloor(sector);
            floor->new_special = 0;
            floor->texture = WaterFlat();
            break;
        case FLOOR_FAST_LOWER_TO_LOWEST:
        case FLOOR_FAST_LOWER_TO_LOWEST_B:
            floor->direction = -1;
            floor->speed = 4 * FLOORSPEED;
            floor->destination = P_LowestNeighbourFloor(sector);
            break;
        case FLOOR_LOWER_16:
            floor->direction = -1;
            floor->destination = sector->floor_height - 16 * FRACUNIT;
            break;
        case FLOOR_LOWER_TO_DEPTHS:
            floor->direction = -1;
            floor->destination = -336 * FRACUNIT;
            floor->new_special = 0;
            floor->texture = WaterFlat();
            break;
        default:
            break;
        }
    });
}

/* -------------------------------------------------------------------------
 * Stairs
 * ------------------------------------------------------------------------- */

static void StartStep(Sector *sector, fixed_t destination, int16_t texture)
{
    FloorMover *floor = P_NewFloor(sector, FLOOR_STAIR_STEP);
    floor->direction = 1;
    floor->speed = FLOORSPEED;
    floor->destination = destination;
    floor->texture = texture;
}

int32_t EV_BuildStairSteps(Line *line, fixed_t step_height)
{
    return P_StartInFreeTaggedSectors(line, [&](Sector *sector) {
        const int16_t texture = sector->floor_pic;
        P_BuildStairsFrom(sector, step_height, [&](Sector *at, fixed_t height) { StartStep(at, height, texture); });
    });
}
