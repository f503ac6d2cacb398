// The second game's path traversal with its growable intercept list. The
// first game's traversal (karn/play/map_utilities.cpp) differs: its list
// emulates the overflow of the old fixed array, which this game's old
// executable never had, so the two stay apart; the cell walk and the block
// iteration under them are shared.
#include "velmora/play/map_utilities.h"

#include "core/system.h"
#include "velmora/play/aiming.h"
#include "velmora/play/play_services.h"

DivLine trace;
Intercept *intercepts = nullptr;
size_t intercept_count = 0;

// The room of intercepts; early_out belongs to the current traversal.
static size_t intercepts_room = 0;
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
// The intercept list
// ----------------------------------------------------------------------

void P_ClearIntercepts()
{
    intercept_count = 0;
}

void P_AddIntercept(fixed_t fraction, Line *line, MapObject *thing)
{
    if (intercept_count == intercepts_room)
    {
        const size_t room = intercepts_room == 0 ? 128 : intercepts_room * 2;
        intercepts = static_cast<Intercept *>(I_Realloc(intercepts, room * sizeof(Intercept)));
        intercepts_room = room;
    }
    Intercept *in = &intercepts[intercept_count++];
    in->fraction = fraction;
    in->is_line = line != nullptr ? 1 : 0;
    if (line != nullptr)
        in->object.line = line;
    else
        in->object.thing = thing;
}

// ----------------------------------------------------------------------
// Gatherers
// ----------------------------------------------------------------------

bool PIT_AddLineIntercepts(Line *line)
{
    int s1, s2;
    // A short trace is tested against the line, whose sides are exact;
    // the trace's own side test loses precision on short deltas.
    if (trace.dx > 16 * FRACUNIT || trace.dy > 16 * FRACUNIT || trace.dx < -16 * FRACUNIT ||
        trace.dy < -16 * FRACUNIT)
    {
        s1 = P_PointOnDivlineSide(line->start_vertex->x, line->start_vertex->y, &trace);
        s2 = P_PointOnDivlineSide(line->end_vertex->x, line->end_vertex->y, &trace);
    }
    else
    {
        s1 = P_SideOfLine(trace.x, trace.y, line);
        s2 = P_SideOfLine(trace.x + trace.dx, trace.y + trace.dy, line);
    }
    if (s1 == s2)
        return true;

    const DivLine dl = P_DivLineOfLine(line);
    const fixed_t fraction = P_InterceptVector(&trace, &dl);
    if (fraction < 0)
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

void P_NudgeTraceStart(fixed_t *x, fixed_t *y)
{
    if (((*x - bmap_origin_x) & (MAPBLOCKSIZE - 1)) == 0)
        *x += FRACUNIT;
    if (((*y - bmap_origin_y) & (MAPBLOCKSIZE - 1)) == 0)
        *y += FRACUNIT;
}

// Nearest first, the first gathered on ties; used ones are marked with the
// largest fraction.
static bool TraverseIntercepts(InterceptFunction function)
{
    for (size_t count = intercept_count; count > 0; --count)
    {
        fixed_t nearest = INT32_MAX;
        Intercept *in = nullptr;
        for (size_t i = 0; i < intercept_count; ++i)
        {
            if (intercepts[i].fraction < nearest)
            {
                nearest = intercepts[i].fraction;
                in = &intercepts[i];
            }
        }
        if (in == nullptr || nearest > FRACUNIT)
            return true;
        if (!function(in))
            return false;
        in->fraction = INT32_MAX;
    }
    return true;
}

bool P_PathTraverse(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2, int flags, InterceptFunction function)
{
    ++valid_count;
    early_out = (flags & PT_EARLYOUT) != 0;
    P_ClearIntercepts();

    P_NudgeTraceStart(&x1, &y1);
    trace = DivLine{x1, y1, x2 - x1, y2 - y1};

    const bool gathered = P_WalkTraceCells(x1, y1, x2, y2, [flags](int32_t column, int32_t row) {
        if ((flags & PT_ADDLINES) && !P_IterateBlockLines(column, row, PIT_AddLineIntercepts))
            return false;
        if ((flags & PT_ADDTHINGS) && !P_IterateBlockThings(column, row, PIT_AddThingIntercepts))
            return false;
        return true;
    });
    if (!gathered)
        return false;
    return TraverseIntercepts(function);
}

int32_t P_FlatTerrain(int32_t flat)
{
    if (flat_terrain_types == nullptr || flat < 0 || flat >= flat_terrain_count)
        return TERRAIN_SOLID;
    return flat_terrain_types[flat];
}
