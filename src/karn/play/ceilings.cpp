// The first game's ceiling movers and crushers; the table of active
// ceilings they enter is shared with the second game (active_ceilings.cpp).
#include "karn/play/ceilings.h"

#include <cstring>

#include "karn/play/plane_movement.h"
#include "karn/play/play_tic.h"
#include "core/fixed_math.h"
#include "karn/play/play_services.h"
#include "core/zone.h"

struct CeilingTypeRow
{
    int32_t crush;
    int32_t direction;
    fixed_t speed;
};

static const CeilingTypeRow ceiling_types[] = {
#include "karn/play/ceiling_types.inc"
};
static_assert(sizeof(ceiling_types) / sizeof(ceiling_types[0]) == 6, "one row per ceiling kind 0-5");

// A crusher slowed by a thing in its way.
static constexpr fixed_t CRUSH_SLOW_SPEED = CEILSPEED / 8;

/* -------------------------------------------------------------------------
 * The thinker
 * ------------------------------------------------------------------------- */

static void CeilingSound(const CeilingMover *ceiling, int32_t sound)
{
    S_StartObjectSound(&ceiling->sector->sound_origin, sound);
}

static void MovingSound(const CeilingMover *ceiling)
{
    if (!(level_time & 7) && ceiling->type != CEILING_SILENT_CRUSH_AND_RAISE)
        CeilingSound(ceiling, sfx_stnmov);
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
        case CEILING_SILENT_CRUSH_AND_RAISE:
            CeilingSound(ceiling, sfx_pstop);
            ceiling->speed = CEILSPEED;
            ceiling->direction = 1;
            break;
        case CEILING_CRUSH_AND_RAISE:
            ceiling->speed = CEILSPEED;
            ceiling->direction = 1;
            break;
        case CEILING_FAST_CRUSH_AND_RAISE:
            ceiling->direction = 1;
            break;
        case CEILING_LOWER_TO_FLOOR:
        case CEILING_LOWER_AND_CRUSH:
            P_RemoveActiveCeiling(ceiling);
            break;
        default:
            break;
        }
    }
    else if (result == PLANE_CRUSHED)
    {
        switch (ceiling->type)
        {
        case CEILING_LOWER_AND_CRUSH:
        case CEILING_CRUSH_AND_RAISE:
        case CEILING_SILENT_CRUSH_AND_RAISE:
            ceiling->speed = CRUSH_SLOW_SPEED;
            break;
        default:
            break;
        }
    }
}

static void CeilingUp(CeilingMover *ceiling)
{
    const int32_t result =
        P_MovePlane(ceiling->sector, ceiling->speed, ceiling->top_height, 0, PLANE_CEILING, 1);
    MovingSound(ceiling);
    if (result != PLANE_PASTDEST)
        return;
    switch (ceiling->type)
    {
    case CEILING_RAISE_TO_HIGHEST:
        P_RemoveActiveCeiling(ceiling);
        break;
    case CEILING_SILENT_CRUSH_AND_RAISE:
        CeilingSound(ceiling, sfx_pstop);
        ceiling->direction = -1;
        break;
    case CEILING_CRUSH_AND_RAISE:
    case CEILING_FAST_CRUSH_AND_RAISE:
        ceiling->direction = -1;
        break;
    default:
        break;
    }
}

void P_CeilingThinker(Thinker *thinker)
{
    CeilingMover *ceiling = reinterpret_cast<CeilingMover *>(thinker);
    Sector *sector = ceiling->sector;
    sector->sound_origin.z = sector->ceiling_height;
    if (ceiling->direction == -1)
        CeilingDown(ceiling);
    else if (ceiling->direction == 1)
        CeilingUp(ceiling);
}

/* -------------------------------------------------------------------------
 * Starting
 * ------------------------------------------------------------------------- */

int32_t EV_StartCeiling(Line *line, int32_t type)
{
    if (type == CEILING_CRUSH_AND_RAISE || type == CEILING_FAST_CRUSH_AND_RAISE ||
        type == CEILING_SILENT_CRUSH_AND_RAISE)
        P_ReactivateCeilings(line);

    return P_StartInFreeTaggedSectors(line, [&](Sector *sector) {
        CeilingMover *ceiling = static_cast<CeilingMover *>(Z_Malloc(sizeof(CeilingMover), PU_LEVSPEC, nullptr));
        memset(ceiling, 0, sizeof(*ceiling));
        P_AddThinker(&ceiling->thinker);
        sector->special_data = ceiling;
        ceiling->thinker.function = P_CeilingThinker;
        ceiling->sector = sector;
        ceiling->crush = 0;

        if (type >= CEILING_LOWER_TO_FLOOR && type <= CEILING_SILENT_CRUSH_AND_RAISE)
        {
            const CeilingTypeRow &row = ceiling_types[type];
            ceiling->crush = row.crush;
            ceiling->direction = row.direction;
            ceiling->speed = row.speed;
            switch (type)
            {
            case CEILING_LOWER_TO_FLOOR:
                ceiling->bottom_height = sector->floor_height;
                break;
            case CEILING_RAISE_TO_HIGHEST:
                ceiling->top_height = P_HighestNeighbourCeiling(sector);
                break;
            case CEILING_LOWER_AND_CRUSH:
                ceiling->bottom_height = sector->floor_height + 8 * FRACUNIT;
                break;
            default:
                ceiling->top_height = sector->ceiling_height;
                ceiling->bottom_height = sector->floor_height + 8 * FRACUNIT;
                break;
            }
        }
        ceiling->tag = sector->tag;
        ceiling->type = type;
        P_AddActiveCeiling(ceiling);
    });
}
