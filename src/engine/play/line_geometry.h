// Sides of lines and partition lines, where two of them cross, and the
// vertical opening of a two-sided line: geometry on the level records alone,
// shared by the games whose levels use these records.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"

constexpr int MAPBLOCKUNITS = 128;
constexpr fixed_t MAPBLOCKSIZE = MAPBLOCKUNITS * FRACUNIT;
constexpr int MAPBLOCKSHIFT = FRACBITS + 7;
constexpr int MAPBTOFRAC = MAPBLOCKSHIFT - FRACBITS;

// A partition line: origin and delta.
struct DivLine
{
    fixed_t x, y, dx, dy;
};

// Opening of the last P_ComputeOpening.
extern fixed_t opening_top;
extern fixed_t opening_bottom;
extern fixed_t opening_range;
extern fixed_t lower_floor;

int P_SideOfLine(fixed_t x, fixed_t y, const Line *line);
int P_PointOnDivlineSide(fixed_t x, fixed_t y, const DivLine *divline);
// Fraction along v2 at which it crosses v1 (0 when parallel).
fixed_t P_InterceptVector(const DivLine *v2, const DivLine *v1);
void P_ComputeOpening(const Line *line);
// Whether the trace crosses the line at or past its start, and where.
bool P_TraceCrossesLine(const DivLine *trace, const Line *line, fixed_t *fraction);
// Where a trace meets a thing: at the diagonal of the thing's box that
// crosses the trace most squarely. False when the trace passes the box or
// meets it behind its start.
bool P_TraceCrossesThingBox(const DivLine *trace, fixed_t x, fixed_t y, fixed_t radius, fixed_t *fraction);

// The line as a partition line: its start and its delta.
inline DivLine P_DivLineOfLine(const Line *line)
{
    return DivLine{line->start_vertex->x, line->start_vertex->y, line->dx, line->dy};
}

// The sides (0 front, 1 back) of the box's two corners that lie farthest
// apart across the line, in *p1 and *p2. Inline, as the position checks run
// it for nearly every line they meet.
inline void P_BoxCornerSidesOfLine(const fixed_t *box, const Line *line, int *p1_out, int *p2_out)
{
    int p1, p2;
    const fixed_t sx = line->start_vertex->x;
    const fixed_t sy = line->start_vertex->y;
    switch (line->slope_type)
    {
    case ST_HORIZONTAL:
        p1 = box[BOXTOP] > sy;
        p2 = box[BOXBOTTOM] > sy;
        if (line->dx < 0)
        {
            p1 ^= 1;
            p2 ^= 1;
        }
        break;
    case ST_VERTICAL:
        p1 = box[BOXRIGHT] < sx;
        p2 = box[BOXLEFT] < sx;
        if (line->dy < 0)
        {
            p1 ^= 1;
            p2 ^= 1;
        }
        break;
    case ST_POSITIVE:
        p1 = P_SideOfLine(box[BOXLEFT], box[BOXTOP], line);
        p2 = P_SideOfLine(box[BOXRIGHT], box[BOXBOTTOM], line);
        break;
    default:
        p1 = P_SideOfLine(box[BOXRIGHT], box[BOXTOP], line);
        p2 = P_SideOfLine(box[BOXLEFT], box[BOXBOTTOM], line);
        break;
    }
    *p1_out = p1;
    *p2_out = p2;
}

// True when the box lies wholly on one side of the line.
inline bool P_BoxOnOneSideOfLine(const fixed_t *box, const Line *line)
{
    int p1, p2;
    P_BoxCornerSidesOfLine(box, line, &p1, &p2);
    return p1 == p2;
}

// A position check's room narrowed by a two-sided line's opening, in every
// game's check record: the lowest ceiling (and the line that gave it), the
// highest floor and the lowest floor beyond the line.
template <typename CheckRecord>
inline void P_NarrowRoomByLine(CheckRecord *check, Line *line)
{
    P_ComputeOpening(line);
    if (opening_top < check->ceiling_z)
    {
        check->ceiling_z = opening_top;
        check->ceiling_line = line;
    }
    if (opening_bottom > check->floor_z)
        check->floor_z = opening_bottom;
    if (lower_floor < check->drop_off_z)
        check->drop_off_z = lower_floor;
}

// After a completed move from (old_x, old_y): each touched special line, last
// touched first, whose side the thing changed is handed to cross (the line,
// the old side, the thing). The count ends at -1.
template <typename Thing, typename Cross>
inline void P_CrossTouchedLines(Line *const *touched, int32_t *count, Thing *thing, fixed_t old_x, fixed_t old_y,
                                Cross cross)
{
    while ((*count)-- > 0)
    {
        Line *line = touched[*count];
        const int side = P_SideOfLine(thing->x, thing->y, line);
        const int old_side = P_SideOfLine(old_x, old_y, line);
        if (side != old_side && line->special != 0)
            cross(line, old_side, thing);
    }
}
