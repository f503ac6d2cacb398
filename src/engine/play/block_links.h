// Putting map objects into their sector's thing list and their blockmap
// cell's chain and taking them out again, the walks over a cell's lines and
// things, and the cells a trace passes. Shared source: each program compiles
// it against its own map-object record (game_records.h).
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "game_records.h"
#include "engine/play/level_data.h"
#include "engine/play/line_geometry.h"

using LineFunction = bool (*)(Line *);
using ThingFunction = bool (*)(MapObject *);

// The "improved hit detection" setting: block iteration also finds the
// things of the neighbouring cells whose box reaches into the cell.
extern int32_t compat_blockmap_fix;

void P_UnlinkThing(MapObject *thing);
void P_LinkThing(MapObject *thing);
// P_UnlinkThing, the move to (x, y) and P_LinkThing in one: the same lists
// in the same order after it.
void P_MoveThingLinks(MapObject *thing, fixed_t x, fixed_t y);

bool P_IterateBlockLines(int32_t column, int32_t row, LineFunction function);
// Each game defines it beside its own callbacks: the neighbouring cells'
// things are never visited for that game's blast and sector-fit callbacks.
bool P_IterateBlockThings(int32_t column, int32_t row, ThingFunction function);

// The cells of a rectangle of cells that lie inside the blockmap, for a
// walk over every cell of it in turn: clipped to the width and height once.
// Where the level's cells fall short of its width times height (the
// overflow emulation), each cell is still checked against the count.
struct BlockRect
{
    int32_t left, right, bottom, top;
    int32_t width;
    bool check_count;
};

inline BlockRect P_ClipBlockRect(int32_t left, int32_t right, int32_t bottom, int32_t top)
{
    return {left < 0 ? 0 : left,
            right >= bmap_width ? bmap_width - 1 : right,
            bottom < 0 ? 0 : bottom,
            top >= bmap_height ? bmap_height - 1 : top,
            bmap_width,
            static_cast<int64_t>(bmap_width) * bmap_height > blockmap_cells};
}

// The cell of a clipped rectangle's column and row; false when it lies past
// the level's cells (only where the rectangle says to check).
inline bool P_BlockRectCell(const BlockRect &rect, int32_t column, int32_t row, int32_t *index)
{
    const int64_t cell = static_cast<int64_t>(row) * rect.width + column;
    if (rect.check_count && cell >= blockmap_cells)
        return false;
    *index = static_cast<int32_t>(cell);
    return true;
}

// Calls visit(column, row) for each cell of the box widened by margin,
// columns outer, cells outside the blockmap too, until a call returns false
// (then false).
template <class Visit>
inline bool P_WalkBoxCells(const fixed_t *box, fixed_t margin, Visit visit)
{
    const int32_t left = (box[BOXLEFT] - bmap_origin_x - margin) >> MAPBLOCKSHIFT;
    const int32_t right = (box[BOXRIGHT] - bmap_origin_x + margin) >> MAPBLOCKSHIFT;
    const int32_t bottom = (box[BOXBOTTOM] - bmap_origin_y - margin) >> MAPBLOCKSHIFT;
    const int32_t top = (box[BOXTOP] - bmap_origin_y + margin) >> MAPBLOCKSHIFT;
    for (int32_t column = left; column <= right; ++column)
        for (int32_t row = bottom; row <= top; ++row)
            if (!visit(column, row))
                return false;
    return true;
}

// Calls visit(cell, column, row) for each cell of the rectangle that lies
// inside the blockmap, columns outer and rows inner as every walk goes,
// until a call returns false (then false).
template <class Visit>
__attribute__((always_inline)) inline bool P_WalkBlockRect(int32_t left, int32_t right, int32_t bottom, int32_t top,
                                                           Visit visit)
{
    const BlockRect rect = P_ClipBlockRect(left, right, bottom, top);
    if (!rect.check_count)
    {
        // Every cell of the width and height is loaded: a column's cells
        // are one width apart, and no index leaves 32 bits.
        for (int32_t column = rect.left; column <= rect.right; ++column)
        {
            int32_t cell = rect.bottom * rect.width + column;
            for (int32_t row = rect.bottom; row <= rect.top; ++row, cell += rect.width)
                if (!visit(cell, column, row))
                    return false;
        }
        return true;
    }
    for (int32_t column = rect.left; column <= rect.right; ++column)
    {
        for (int32_t row = rect.bottom; row <= rect.top; ++row)
        {
            int32_t cell;
            if (P_BlockRectCell(rect, column, row, &cell) && !visit(cell, column, row))
                return false;
        }
    }
    return true;
}

// P_IterateBlockLines and P_IterateBlockThings with the visit known where
// they are used: the position check, run for every step of every monster,
// has its visits inlined. Same cells, same order, same stamps.
template <class Visit>
inline bool P_IterateBlockLinesWith(int32_t column, int32_t row, Visit visit);
template <class Visit>
inline bool P_IterateBlockThingsWith(int32_t column, int32_t row, Visit visit, bool neighbours_allowed);

// ----------------------------------------------------------------------
// Block iteration
// ----------------------------------------------------------------------

// Each game defines it beside its map objects: no demo is recorded or
// played back and no network game runs.
bool P_PrivateGame();

// The cell's index when it lies inside the blockmap as the level now
// describes it and inside what the loader holds (the overflow emulation can
// rewrite the width, height and origin; lookups must still stay in the data).
inline bool P_BlockCellIndex(int32_t column, int32_t row, int32_t *index)
{
    if (column < 0 || row < 0 || column >= bmap_width || row >= bmap_height)
        return false;
    const int64_t cell = static_cast<int64_t>(row) * bmap_width + column;
    if (cell >= blockmap_cells)
        return false;
    *index = static_cast<int32_t>(cell);
    return true;
}

template <class Visit>
inline bool P_IterateBlockLinesWith(int32_t column, int32_t row, Visit visit)
{
    int32_t cell;
    if (!P_BlockCellIndex(column, row, &cell))
        return true;
    // The list starts at the word the cell names and runs to -1; a list that
    // leaves the lump or a line number outside the level is bad data and is
    // cut or skipped rather than read past.
    const int32_t header_words = static_cast<int32_t>(blockmap - blockmap_lump);
    if (cell >= blockmap_lump_words - header_words)
        return true;
    for (int32_t offset = blockmap[cell]; offset >= 0 && offset < blockmap_lump_words; ++offset)
    {
        const int32_t number = blockmap_lump[offset];
        if (number == -1)
            break;
        if (number < 0 || number >= numlines)
            continue;
        Line *line = &lines[number];
        if (line->valid_count == valid_count)
            continue;
        line->valid_count = valid_count;
        if (!visit(line))
            return false;
    }
    return true;
}

inline int32_t P_BlockColumn(fixed_t x)
{
    return (x - bmap_origin_x) >> MAPBLOCKSHIFT;
}

inline int32_t P_BlockRow(fixed_t y)
{
    return (y - bmap_origin_y) >> MAPBLOCKSHIFT;
}

template <class Visit>
inline bool P_IterateCellThingsWith(int32_t cell, Visit visit, int32_t column, int32_t row, int dx, int dy)
{
    for (MapObject *thing = block_links[cell]; thing != nullptr; thing = thing->block_next)
    {
        if (dx != 0 || dy != 0)
        {
            // A neighbour's thing counts only when its box reaches this cell.
            if (dx < 0 && P_BlockColumn(thing->x + thing->radius) != column)
                continue;
            if (dx > 0 && P_BlockColumn(thing->x - thing->radius) != column)
                continue;
            if (dy < 0 && P_BlockRow(thing->y + thing->radius) != row)
                continue;
            if (dy > 0 && P_BlockRow(thing->y - thing->radius) != row)
                continue;
        }
        if (!visit(thing))
            return false;
    }
    return true;
}

// neighbours_allowed: false for the visits that never take things of the
// neighbouring cells (the blast and the sector refit).
template <class Visit>
inline bool P_IterateBlockThingsWith(int32_t column, int32_t row, Visit visit, bool neighbours_allowed)
{
    int32_t cell;
    if (!P_BlockCellIndex(column, row, &cell))
        return true;
    if (!P_IterateCellThingsWith(cell, visit, column, row, 0, 0))
        return false;

    if (!compat_blockmap_fix || !neighbours_allowed || !P_PrivateGame())
        return true;

    // Things centred in a neighbouring cell whose box reaches into this one.
    static const int neighbours[8][2] = {
        {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0},
    };
    for (const auto &n : neighbours)
    {
        int32_t neighbour;
        if (!P_BlockCellIndex(column + n[0], row + n[1], &neighbour))
            continue;
        if (!P_IterateCellThingsWith(neighbour, visit, column, row, n[0], n[1]))
            return false;
    }
    return true;
}

// ----------------------------------------------------------------------
// The cells of a trace
// ----------------------------------------------------------------------

inline fixed_t P_TraceMagnitude(fixed_t v)
{
    return v < 0 ? static_cast<fixed_t>(0u - static_cast<uint32_t>(v)) : v;
}

// Calls visit(column, row) for the cells a trace from (x1, y1) to (x2, y2)
// passes, from the start cell on, at most 64 of them, until a call returns
// false (then false). Columns and rows are those of the blockmap, inside it
// or not. The callers move a start lying on a cell edge off it first.
template <class Visit>
inline bool P_WalkTraceCells(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2, Visit visit)
{
    x1 -= bmap_origin_x;
    y1 -= bmap_origin_y;
    const int32_t xt1 = x1 >> MAPBLOCKSHIFT;
    const int32_t yt1 = y1 >> MAPBLOCKSHIFT;
    x2 -= bmap_origin_x;
    y2 -= bmap_origin_y;
    const int32_t xt2 = x2 >> MAPBLOCKSHIFT;
    const int32_t yt2 = y2 >> MAPBLOCKSHIFT;

    int32_t map_x_step, map_y_step;
    fixed_t partial, x_step, y_step;

    if (xt2 > xt1)
    {
        map_x_step = 1;
        partial = FRACUNIT - ((x1 >> MAPBTOFRAC) & (FRACUNIT - 1));
        y_step = FixedDiv(y2 - y1, P_TraceMagnitude(x2 - x1));
    }
    else if (xt2 < xt1)
    {
        map_x_step = -1;
        partial = (x1 >> MAPBTOFRAC) & (FRACUNIT - 1);
        y_step = FixedDiv(y2 - y1, P_TraceMagnitude(x2 - x1));
    }
    else
    {
        map_x_step = 0;
        partial = FRACUNIT;
        y_step = 256 * FRACUNIT;
    }
    fixed_t y_intercept = (y1 >> MAPBTOFRAC) + FixedMul(partial, y_step);

    if (yt2 > yt1)
    {
        map_y_step = 1;
        partial = FRACUNIT - ((y1 >> MAPBTOFRAC) & (FRACUNIT - 1));
        x_step = FixedDiv(x2 - x1, P_TraceMagnitude(y2 - y1));
    }
    else if (yt2 < yt1)
    {
        map_y_step = -1;
        partial = (y1 >> MAPBTOFRAC) & (FRACUNIT - 1);
        x_step = FixedDiv(x2 - x1, P_TraceMagnitude(y2 - y1));
    }
    else
    {
        map_y_step = 0;
        partial = FRACUNIT;
        x_step = 256 * FRACUNIT;
    }
    fixed_t x_intercept = (x1 >> MAPBTOFRAC) + FixedMul(partial, x_step);

    int32_t map_x = xt1;
    int32_t map_y = yt1;
    for (int count = 0; count < 64; ++count)
    {
        if (!visit(map_x, map_y))
            return false;
        if (map_x == xt2 && map_y == yt2)
            break;
        if ((y_intercept >> FRACBITS) == map_y)
        {
            y_intercept += y_step;
            map_x += map_x_step;
        }
        else if ((x_intercept >> FRACBITS) == map_x)
        {
            x_intercept += x_step;
            map_y += map_y_step;
        }
    }
    return true;
}
