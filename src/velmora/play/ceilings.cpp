// Unlike the first game's ceilings: one moving sound both ways, none at the ends, and no silent crusher.
// The second game's ceiling movers: each kind's travel, on the shared step
// and table (engine/play/active_ceilings.h).
#include "velmora/play/ceilings.h"

#include "engine/play/plane_movement.h"
#include "engine/play/thinker.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"

/* -------------------------------------------------------------------------
 * The thinker
 * ------------------------------------------------------------------------- */

// One moving sound both ways and none at the ends; no silent crusher.
static constexpr CeilingSounds ceiling_sounds = {sfx_dormov, -1, 0};

void P_CeilingThinker(Thinker *thinker)
{
    P_StepCeiling(reinterpret_cast<CeilingMover *>(thinker), ceiling_sounds);
}

/* -------------------------------------------------------------------------
 * Starting
 * ------------------------------------------------------------------------- */

int32_t EV_StartCeiling(Line *line, int32_t kind)
{
    if (kind == CEILING_CRUSH_AND_RAISE || kind == CEILING_FAST_CRUSH_AND_RAISE)
        P_ReactivateCeilings(line);

    return P_StartInFreeTaggedSectors(line, [&](Sector *sector) {
        CeilingMover *ceiling = P_NewSectorMover<CeilingMover>(sector, P_CeilingThinker);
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
