// Unlike the second game's ceilings: a silent crusher, stone sounds, each kind's crush, way and speed from a table.
// The first game's ceiling movers and crushers: each kind's travel, on the
// shared step and table (engine/play/active_ceilings.h).
#include "karn/play/ceilings.h"

#include "engine/play/plane_movement.h"
#include "karn/play/play_tic.h"
#include "core/fixed_math.h"
#include "karn/play/play_services.h"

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

/* -------------------------------------------------------------------------
 * The thinker
 * ------------------------------------------------------------------------- */

// The silent crusher makes no moving sound and stops with a thud at each end.
static constexpr CeilingSounds ceiling_sounds = {sfx_stnmov, CEILING_SILENT_CRUSH_AND_RAISE, sfx_pstop};

void P_CeilingThinker(Thinker *thinker)
{
    P_StepCeiling(reinterpret_cast<CeilingMover *>(thinker), ceiling_sounds);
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
        CeilingMover *ceiling = P_NewSectorMover<CeilingMover>(sector, P_CeilingThinker);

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
