// Line of sight through the blockmap, as the second game's executable
// traced it. The first game's test (karn/play/sight.cpp) walks the node tree
// instead, so only the trace pieces are shared: the cell walk, the line
// walk of a cell, the side tests and the intercept list.
#include "velmora/play/sight.h"

#include "engine/play/block_links.h"
#include "engine/play/level_data.h"
#include "engine/play/line_geometry.h"
#include "velmora/play/map_utilities.h"


static bool InsideBlockmap(fixed_t x, fixed_t y)
{
    const fixed_t dx = x - bmap_origin_x;
    const fixed_t dy = y - bmap_origin_y;
    return dx >= 0 && dy >= 0 && (dx >> MAPBLOCKSHIFT) < bmap_width && (dy >> MAPBLOCKSHIFT) < bmap_height;
}

// A line the trace crosses: a wall ends the test (false), a two-sided line
// is gathered.
static bool GatherSightLine(Line *line)
{
    if (P_PointOnDivlineSide(line->start_vertex->x, line->start_vertex->y, &trace) ==
        P_PointOnDivlineSide(line->end_vertex->x, line->end_vertex->y, &trace))
        return true;
    const DivLine dl = P_DivLineOfLine(line);
    if (P_PointOnDivlineSide(trace.x, trace.y, &dl) == P_PointOnDivlineSide(trace.x + trace.dx, trace.y + trace.dy, &dl))
        return true;
    if (line->back_sector == nullptr)
        return false;
    P_AddIntercept(0, line, nullptr);
    return true;
}

bool P_HasLineOfSight(MapObject *looker, MapObject *other)
{
    if (P_SightRejected(looker, other))
        return false;

    ++valid_count;
    P_OpenSightWindow(looker, other);

    fixed_t x1 = looker->x, y1 = looker->y;
    const fixed_t x2 = other->x, y2 = other->y;
    P_NudgeTraceStart(&x1, &y1);
    trace = DivLine{x1, y1, x2 - x1, y2 - y1};
    if (!InsideBlockmap(x1, y1) || !InsideBlockmap(x2, y2))
        return false;

    P_ClearIntercepts();
    const bool open = P_WalkTraceCells(x1, y1, x2, y2, [](int32_t column, int32_t row) {
        return P_IterateBlockLinesWith(column, row, GatherSightLine);
    });
    if (!open)
        return false;
    if (intercept_count == 0)
        return true;

    for (size_t i = 0; i < intercept_count; ++i)
    {
        const DivLine dl = P_DivLineOfLine(intercepts[i].object.line);
        intercepts[i].fraction = P_InterceptVector(&trace, &dl);
    }
    // Nearest first, the first gathered on ties; a line taken is marked by
    // its flag, since any fraction (even the largest) can be a real one.
    for (size_t left = intercept_count; left > 0; --left)
    {
        Intercept *nearest = nullptr;
        for (size_t i = 0; i < intercept_count; ++i)
            if (intercepts[i].is_line && (nearest == nullptr || intercepts[i].fraction < nearest->fraction))
                nearest = &intercepts[i];
        if (!P_NarrowSightWindowAtLine(nearest->object.line, nearest->fraction))
            return false;
        nearest->is_line = 0;
    }
    return true;
}
