// Fine trigonometric tables and point-to-angle arithmetic. The tables are
// data (see each file's header for how its values were derived); demos
// depend on every entry.
#include "karn/play/play_maths.h"

#include <cstdio>

#include "core/fixed_math.h"
#include "karn/play/map_record_services.h"
#include "core/system.h"

const fixed_t FineSine[5 * FINEANGLES / 4] = {
#include "karn/play/fine_sine_table.inc"
};
const fixed_t *const FineCosine = &FineSine[FINEANGLES / 4];

const fixed_t FineTangent[FINEANGLES / 2] = {
#include "karn/play/fine_tangent_table.inc"
};

const uint32_t TanToAngle[SLOPERANGE + 1] = {
#include "karn/play/tangent_to_angle_table.inc"
};

// ----------------------------------------------------------------------
// Point to angle
// ----------------------------------------------------------------------

// The slope index of smaller / larger; the product smaller * 8 is formed in
// the width the caller chooses (32 bits wraps for far points, as the old
// executables did).
static uint32_t SlopeIndex32(uint32_t smaller, uint32_t larger)
{
    if (larger < 512)
        return SLOPERANGE;
    const uint32_t s = (smaller << 3) / (larger >> 8);
    return s <= SLOPERANGE ? s : SLOPERANGE;
}

static uint32_t SlopeIndex64(uint32_t smaller, uint32_t larger)
{
    if (larger < 512)
        return SLOPERANGE;
    const uint64_t s = (static_cast<uint64_t>(smaller) << 3) / (larger >> 8);
    return s <= SLOPERANGE ? static_cast<uint32_t>(s) : SLOPERANGE;
}

static uint32_t AngleOfOffset(int32_t dx, int32_t dy, bool wide)
{
    if (dx == 0 && dy == 0)
        return 0;
    auto tangent = [wide](uint32_t smaller, uint32_t larger) {
        return TanToAngle[wide ? SlopeIndex64(smaller, larger) : SlopeIndex32(smaller, larger)];
    };
    // Magnitudes as unsigned so that -2^31 is 2^31.
    const uint32_t ax = dx < 0 ? 0u - static_cast<uint32_t>(dx) : static_cast<uint32_t>(dx);
    const uint32_t ay = dy < 0 ? 0u - static_cast<uint32_t>(dy) : static_cast<uint32_t>(dy);
    // Ties take the rows where dy is the larger.
    if (dx >= 0)
    {
        if (dy >= 0)
            return ax > ay ? tangent(ay, ax) : ANG90 - 1 - tangent(ax, ay);
        return ax > ay ? 0u - tangent(ay, ax) : ANG270 + tangent(ax, ay);
    }
    if (dy >= 0)
        return ax > ay ? ANG180 - 1 - tangent(ay, ax) : ANG90 + tangent(ax, ay);
    return ax > ay ? ANG180 + tangent(ay, ax) : ANG270 - 1 - tangent(ax, ay);
}

uint32_t R_ViewAngleToPoint(fixed_t x, fixed_t y)
{
    return AngleOfOffset(x - view_x, y - view_y, false);
}

uint32_t R_ViewAngleToPointSafe(fixed_t x, fixed_t y)
{
    int64_t dx = static_cast<int64_t>(x) - view_x;
    int64_t dy = static_cast<int64_t>(y) - view_y;
    if (dx != static_cast<int32_t>(dx) || dy != static_cast<int32_t>(dy))
    {
        // Halving both keeps the direction and brings them into range.
        dx /= 2;
        dy /= 2;
    }
    return AngleOfOffset(static_cast<int32_t>(dx), static_cast<int32_t>(dy), true);
}

uint32_t R_AngleBetweenPoints(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2)
{
    view_x = x1;
    view_y = y1;
    return R_ViewAngleToPoint(x2, y2);
}

// ----------------------------------------------------------------------
// Subsector at a point
// ----------------------------------------------------------------------

int R_PointOnSide(fixed_t x, fixed_t y, const Node *node)
{
    if (node->dx == 0)
        return x <= node->x ? node->dy > 0 : node->dy < 0;
    if (node->dy == 0)
        return y <= node->y ? node->dx < 0 : node->dx > 0;
    const fixed_t dx = x - node->x;
    const fixed_t dy = y - node->y;
    // Signs that differ decide without multiplying.
    if ((node->dy ^ node->dx ^ dx ^ dy) < 0)
        return ((node->dy ^ dx) < 0) ? 1 : 0;
    const fixed_t left = FixedMul(node->dy >> FRACBITS, dx);
    const fixed_t right = FixedMul(dy, node->dx >> FRACBITS);
    return right >= left ? 1 : 0;
}

Subsector *R_SubsectorAtPoint(fixed_t x, fixed_t y)
{
    if (numnodes <= 0)
        return subsectors;
    uint32_t number = static_cast<uint32_t>(numnodes - 1);
    // A well-formed tree is walked in at most numnodes steps.
    for (int32_t steps = 0; !(number & NF_SUBSECTOR); ++steps)
    {
        if (number >= static_cast<uint32_t>(numnodes) || steps >= numnodes)
        {
            char name[16];
            R_CurrentMapName(name, sizeof(name));
            I_Error("R_SubsectorAtPoint: broken node tree in %s", name);
        }
        const Node *node = &nodes[number];
        number = node->children[R_PointOnSide(x, y, node)];
    }
    // A missing child (-1) keeps bit 31 and would name subsector 0x7FFFFFFF.
    const uint32_t subsector = number & ~NF_SUBSECTOR;
    if (number == 0xFFFFFFFFu || subsector >= static_cast<uint32_t>(numsubsectors))
        return subsectors;
    return &subsectors[subsector];
}
