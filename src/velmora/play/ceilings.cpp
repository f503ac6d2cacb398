// The second game's ceiling movers. They differ from the first game's in
// their sound (one moving sound both ways, none at the ends), in which kinds
// crush and in having no silent crusher; the plane movement and the table of
// active ceilings are the first game's.
#include "velmora/play/ceilings.h"

#include <cstring>

#include "karn/play/plane_movement.h"
#include "karn/play/thinker.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"
#include "core/zone.h"

// A crusher slowed by a thing in its way.
static constexpr fixed_t CRUSH_SLOW_SPEED = CEILSPEED / 8;

/* -------------------------------------------------------------------------
 * The thinker
 * ------------------------------------------------------------------------- */

static void MovingSound(const CeilingMover *ceiling)
{
    if (!(level_time & 7))
        S_StartObjectSound(&ceiling->sector->sound_origin, sfx_dormov);
}

static void CeilingUp(CeilingMover *ceiling)
{
    // A rising ceiling squeezes nothing, so it never crushes.
    const int32_t result = P_MovePlane(ceiling->sector, ceiling->speed, ceiling->top_height, 0, PLANE_CEILING, 1);
    MovingSound(ceiling);
    if (result != PLANE_PASTDEST)
        return;
    switch (ceiling->type)
    {
    case CEILING_RAISE_TO_HIGHEST:
        P_RemoveActiveCeiling(ceiling);
        break;
    case CEILING_CRUSH_AND_RAISE:
    case CEILING_FAST_CRUSH_AND_RAISE:
        ceiling->direction = -1;
        break;
    default:
        break;
    }
}

static void CeilingDown(CeilingMover *ceiling)
{
    const int32_t result =
        P_MovePlane(ceiling->sector, ceiling->speed, ceiling->bottom_height, ceiling->crush, PLANE_CEILING, -1);
    MovingSound(ceiling);
    if (result == PLANE_PASTDEST)
    {
        switch (ceiling->type)
        {
        case CEILING_LOWER_TO_FLOOR:
        case CEILING_LOWER_AND_CRUSH:
            P_RemoveActiveCeiling(ceiling);
            break;
        case CEILING_CRUSH_AND_RAISE:
            ceiling->speed = CEILSPEED;
            ceiling->direction = 1;
            break;
        case CEILING_FAST_CRUSH_AND_RAISE:
            ceiling->direction = 1;
            break;
        default:
            break;
        }
    }
    else if (result == PLANE_CRUSHED)
    {
        if (ceiling->type == CEILING_LOWER_AND_CRUSH || ceiling->type == CEILING_CRUSH_AND_RAISE)
            ceiling->speed = CRUSH_SLOW_SPEED;
    }
}

void P_CeilingThinker(Thinker *thinker)
{
    CeilingMover *ceiling = reinterpret_cast<CeilingMover *>(thinker);
    Sector *sector = ceiling->sector;
    sector->sound_origin.z = sector->ceiling_height;
    if (ceiling->direction == 1)
        CeilingUp(ceiling);
    else if (ceiling->direction == -1)
        CeilingDown(ceiling);
}

/* -------------------------------------------------------------------------
 * Starting
 * ------------------------------------------------------------------------- */

int32_t EV_StartCeiling(Line *line, int32_t kind)
{
    if (kind == CEILING_CRUSH_AND_RAISE || kind == CEILING_FAST_CRUSH_AND_RAISE)
        P_ReactivateCeilings(line);

    return P_StartInFreeTaggedSectors(line, [&](Sector *sector) {
        // Cleared, so the fields a kind does not set are 0 in saved games.
        CeilingMover *ceiling = static_cast<CeilingMover *>(Z_Malloc(sizeof(CeilingMover), PU_LEVSPEC, nullptr));
        memset(ceiling, 0, sizeof(*ceiling));
        P_AddThinker(&ceiling->thinker);
        sector->special_data = ceiling;
        ceiling->thinker.function = P_CeilingThinker;
        ceiling->sector = sector;
        ceiling->crush = 0;
        switch (kind)
        {
        case CEILING_LOWER_TO_FLOOR:
        case CEILING_LOWER_AND_CRUSH:
            ceiling->bottom_height =
                kind == CEILING_LOWER_AND_CRUSH ? sector->floor_height + 8 * FRACUNIT : sector->floor_height;
            ceiling->direction = -1;
            ceiling->speed = CEILSPEED;
            break;
        case CEILING_RAISE_TO_HIGHEST:
            ceiling->top_height = P_HighestNeighbourCeiling(sector);
            ceiling->direction = 1;
            ceiling->speed = CEILSPEED;
            break;
        case CEILING_CRUSH_AND_RAISE:
        case CEILING_FAST_CRUSH_AND_RAISE:
            ceiling->crush = 1;
            ceiling->top_height = sector->ceiling_height;
            ceiling->bottom_height = sector->floor_height + 8 * FRACUNIT;
            ceiling->direction = -1;
            ceiling->speed = kind == CEILING_FAST_CRUSH_AND_RAISE ? 2 * CEILSPEED : CEILSPEED;
            break;
        default:
            break;
        }
        ceiling->tag = sector->tag;
        ceiling->type = kind;
        P_AddActiveCeiling(ceiling);
    });
}
