// Kept apart from the first game's (karn/play/map_utilities.cpp): no overflow emulation, no
// sight-line gatherer; the list and the walk over it are shared (engine/play/intercepts.h).
// The second game's path traversal with its growable intercept list. The
// first game's traversal (karn/play/map_utilities.cpp) differs: its list
// emulates the overflow of the old fixed array, which this game's old
// executable never had, so the two stay apart; the cell walk and the block
// iteration under them are shared.
#include "velmora/play/map_utilities.h"

#include "core/system.h"
#include "velmora/play/aiming.h"
#include "velmora/play/play_services.h"

// early_out belongs to the current traversal.
static bool early_out = false;

bool P_PrivateGame()
{
    return !net_game && !demo_recording && !demo_playback;
}

void P_ComputeLineOpening(const Line *line)
{
    P_ComputeOpening(line);
}

// The blast and the sector-fit callbacks never see the neighbouring cells'
// things: their cell ranges already cover what they reach.
bool P_IterateBlockThings(int32_t column, int32_t row, ThingFunction function)
{
    return P_IterateBlockThingsWith(column, row, function,
                                    function != PIT_BlastDamage && function != PIT_SectorChanged);
}

// ----------------------------------------------------------------------
// Gatherers
// ----------------------------------------------------------------------

bool PIT_AddLineIntercepts(Line *line)
{
    fixed_t fraction;
    if (!P_TraceCrossesLine(&trace, line, &fraction))
        return true;
    if (early_out && fraction < FRACUNIT && line->back_sector == nullptr)
        return false;
    P_AddIntercept(fraction, line, nullptr);
    return true;
}

bool PIT_AddThingIntercepts(MapObject *thing)
{
    fixed_t fraction;
    if (!P_TraceCrossesThingBox(&trace, thing->x, thing->y, thing->radius, &fraction))
        return true;
    P_AddIntercept(fraction, nullptr, thing);
    return true;
}

// ----------------------------------------------------------------------
// Traversal
// ----------------------------------------------------------------------

bool P_PathTraverse(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2, int flags, InterceptFunction function)
{
    early_out = (flags & PT_EARLYOUT) != 0;
    P_StartTrace(&x1, &y1, x2, y2);

    const bool gathered = P_WalkTraceCells(x1, y1, x2, y2, [flags](int32_t column, int32_t row) {
        if ((flags & PT_ADDLINES) && !P_IterateBlockLines(column, row, PIT_AddLineIntercepts))
            return false;
        if ((flags & PT_ADDTHINGS) && !P_IterateBlockThings(column, row, PIT_AddThingIntercepts))
            return false;
        return true;
    });
    if (!gathered)
        return false;
    return P_TraverseIntercepts(function);
}

int32_t P_FlatTerrain(int32_t flat)
{
    if (flat_terrain_types == nullptr || flat < 0 || flat >= flat_terrain_count)
        return TERRAIN_SOLID;
    return flat_terrain_types[flat];
}
