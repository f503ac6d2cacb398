// Line sides, crossings and openings on the level records.
#include "engine/play/line_geometry.h"

// Finds the side of a line a point lies on, where a trace meets a line or a thing's box, and the
// vertical room a two-sided line leaves. Both trace tests rule out misses by comparing sides, then
// take the fraction along the trace from P_InterceptVector. P_ComputeOpening answers in these four
// globals, so they must be read before its next call.
fixed_t opening_top;
fixed_t opening_bottom;
fixed_t opening_range;
fixed_t lower_floor;

// ----------------------------------------------------------------------
// Sides and openings
// ----------------------------------------------------------------------

int P_SideOfLine(fixed_t x, fixed_t y, const Line *line)
{
    const fixed_t sx = line->start_vertex->x;
    const fixed_t sy = line->start_vertex->y;
    if (line->dx == 0)
        return x <= sx ? line->dy > 0 : line->dy < 0;
    if (line->dy == 0)
        return y <= sy ? line->dx < 0 : line->dx > 0;
    // The line's delta goes in as whole units, which keeps the products in range. A point exactly
    // on a sloped line comes out as back.
    const fixed_t left = FixedMul(line->dy >> FRACBITS, x - sx);
    const fixed_t right = FixedMul(y - sy, line->dx >> FRACBITS);
    return right >= left ? 1 : 0;
}

int P_PointOnDivlineSide(fixed_t x, fixed_t y, const DivLine *divline)
{
    if (divline->dx == 0)
        return x <= divline->x ? divline->dy > 0 : divline->dy < 0;
    if (divline->dy == 0)
        return y <= divline->y ? divline->dx < 0 : divline->dx > 0;
    const fixed_t ddx = x - divline->x;
    const fixed_t ddy = y - divline->y;
    // Signs that differ decide without multiplying.
    if ((divline->dy ^ divline->dx ^ ddx ^ ddy) < 0)
        return ((divline->dy ^ ddx) < 0) ? 1 : 0;
    const fixed_t left = FixedMul(divline->dy >> 8, ddx >> 8);
    const fixed_t right = FixedMul(ddy >> 8, divline->dx >> 8);
    return right >= left ? 1 : 0;
}

fixed_t P_InterceptVector(const DivLine *v2, const DivLine *v1)
{
    const fixed_t den = FixedMul(v1->dy >> 8, v2->dx) - FixedMul(v1->dx >> 8, v2->dy);
    if (den == 0)
        return 0;
    const fixed_t num = FixedMul((v1->x - v2->x) >> 8, v1->dy) + FixedMul((v2->y - v1->y) >> 8, v1->dx);
    return FixedDiv(num, den);
}

void P_ComputeOpening(const Line *line)
{
    if (line->side_num[1] == NO_SIDE || line->back_sector == nullptr)
    {
        // The other three globals keep the values of an earlier call, so a caller that reads them,
        // as P_NarrowRoomByLine does, must pass a two-sided line.
        opening_range = 0;
        return;
    }
    const Sector *front = line->front_sector;
    const Sector *back = line->back_sector;
    opening_top = front->ceiling_height < back->ceiling_height ? front->ceiling_height : back->ceiling_height;
    if (front->floor_height > back->floor_height)
    {
        opening_bottom = front->floor_height;
        lower_floor = back->floor_height;
    }
    else
    {
        opening_bottom = back->floor_height;
        lower_floor = front->floor_height;
    }
    opening_range = opening_top - opening_bottom;
}


bool P_TraceCrossesLine(const DivLine *trace, const Line *line, fixed_t *fraction)
{
    int s1, s2;
    // A short trace is tested against the line, whose sides are exact;
    // the trace's own side test loses precision on short deltas.
    if (trace->dx > 16 * FRACUNIT || trace->dy > 16 * FRACUNIT || trace->dx < -16 * FRACUNIT ||
        trace->dy < -16 * FRACUNIT)
    {
        s1 = P_PointOnDivlineSide(line->start_vertex->x, line->start_vertex->y, trace);
        s2 = P_PointOnDivlineSide(line->end_vertex->x, line->end_vertex->y, trace);
    }
    else
    {
        s1 = P_SideOfLine(trace->x, trace->y, line);
        s2 = P_SideOfLine(trace->x + trace->dx, trace->y + trace->dy, line);
    }
    if (s1 == s2)
        return false;

    const DivLine dl = P_DivLineOfLine(line);
    *fraction = P_InterceptVector(trace, &dl);
    return *fraction >= 0;
}

bool P_TraceCrossesThingBox(const DivLine *trace, fixed_t x, fixed_t y, fixed_t radius, fixed_t *fraction)
{
    fixed_t x1, y1, x2, y2;
    // A trace running 64 east and 32 north gives a positive xor and takes the diagonal from top
    // left to bottom right, which lies across its path.
    if ((trace->dx ^ trace->dy) > 0)
    {
        x1 = x - radius;
        y1 = y + radius;
        x2 = x + radius;
        y2 = y - radius;
    }
    else
    {
        x1 = x - radius;
        y1 = y - radius;
        x2 = x + radius;
        y2 = y + radius;
    }
    if (P_PointOnDivlineSide(x1, y1, trace) == P_PointOnDivlineSide(x2, y2, trace))
        return false;
    const DivLine dl = {x1, y1, x2 - x1, y2 - y1};
    *fraction = P_InterceptVector(trace, &dl);
    return *fraction >= 0;
}
