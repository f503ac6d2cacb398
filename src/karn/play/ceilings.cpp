// Ceiling movers and crushers, and the table of active ceilings through
// which lines stop and restart crushers by tag and finished movers free
// themselves.
#include "karn/play/ceilings.h"

#include <cstring>

#include "karn/play/plane_movement.h"
#include "karn/play/play_tic.h"
#include "fixed_math.h"
#include "karn/play/play_services.h"
#include "zone.h"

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

// Slots are null or hold a mover whose thinker is still in the list. A
// mover that found the table full runs untracked: it can never be stopped
// by tag and never frees itself.
CeilingMover *active_ceilings[MAXCEILINGS];

void P_ClearActiveCeilings()
{
    memset(active_ceilings, 0, sizeof(active_ceilings));
}

void P_AddActiveCeiling(CeilingMover *ceiling)
{
    for (CeilingMover *&slot : active_ceilings)
        if (slot == nullptr)
        {
            slot = ceiling;
            return;
        }
}

// Finishing goes through the table: an untracked mover stays at its end
// and tries again each tic.
static void FinishCeiling(CeilingMover *ceiling)
{
    for (CeilingMover *&slot : active_ceilings)
        if (slot == ceiling)
        {
            ceiling->sector->special_data = nullptr;
            P_RemoveThinker(&ceiling->thinker);
            slot = nullptr;
            return;
        }
}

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
            FinishCeiling(ceiling);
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
        FinishCeiling(ceiling);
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
 * Starting, stopping and restarting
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

void P_ReactivateCeilings(Line *line)
{
    for (CeilingMover *ceiling : active_ceilings)
        if (ceiling != nullptr && ceiling->tag == line->tag && ceiling->direction == 0)
        {
            ceiling->direction = ceiling->old_direction;
            ceiling->thinker.function = P_CeilingThinker;
        }
}

int32_t P_StopCeilings(Line *line)
{
    int32_t result = 0;
    for (CeilingMover *ceiling : active_ceilings)
        if (ceiling != nullptr && ceiling->tag == line->tag && ceiling->direction != 0)
        {
            ceiling->old_direction = ceiling->direction;
            ceiling->thinker.function = nullptr;
            ceiling->direction = 0;
            result = 1;
        }
    return result;
}
