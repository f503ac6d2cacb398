// Geometry the first game's movement, shooting and sight share: sides of
// lines and traces, the opening between two sectors, linking things into the
// sector and blockmap lists, iterating a blockmap cell, and walking a trace
// through the blockmap while collecting what it crosses in order of distance
// (with the emulated overflow of the old fixed intercept list).
#pragma once
#include <cstdint>

#include "fixed_math.h"
#include "karn/play/level_data.h"
#include "karn/play/line_geometry.h"
#include "karn/play/map_object.h"


struct Intercept
{
    fixed_t fraction;  // along the trace: 0 at its origin, 1.0 at its end
    int32_t is_line;   // 1 line, 0 thing
    union
    {
        Line *line;
        MapObject *thing;
    } object;
};

using LineFunction = bool (*)(Line *);
using ThingFunction = bool (*)(MapObject *);
using InterceptFunction = bool (*)(Intercept *);

// P_PathTraverse flags.
constexpr int PT_ADDLINES = 1;
constexpr int PT_ADDTHINGS = 2;
constexpr int PT_EARLYOUT = 4;
constexpr int PT_ADDSIGHTLINES = 8;


// The trace of the current P_PathTraverse.
extern DivLine trace;

// Compatibility settings (configuration variables).
extern int32_t compat_intercepts;
extern int32_t compat_blockmap_fix;

// Values the intercept overflow emulation writes where the old executables
// held memory addresses; fixed so every computer and every run agree.
// A line stands for the old address of its record: base + number × 62.
constexpr uint32_t OVERRUN_LINE_BASE = 0x01C09C98u;
constexpr uint32_t OVERRUN_LINE_SIZE = 62;
// Every map object stands for this one address.
constexpr uint32_t OVERRUN_THING_ADDRESS = 0x02000000u;


void P_UnlinkThing(MapObject *thing);
void P_LinkThing(MapObject *thing);
// P_UnlinkThing, the move to (x, y) and P_LinkThing in one: the same lists
// in the same order after it.
void P_MoveThingLinks(MapObject *thing, fixed_t x, fixed_t y);

bool P_IterateBlockLines(int32_t column, int32_t row, LineFunction function);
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

// Calls visit(cell, column, row) for each cell of the rectangle that lies
// inside the blockmap, columns outer and rows inner as every walk goes,
// until a call returns false (then false).
template <class Visit>
inline bool P_WalkBlockRect(int32_t left, int32_t right, int32_t bottom, int32_t top, Visit visit)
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

bool PIT_AddLineIntercepts(Line *line);
bool PIT_AddThingIntercepts(MapObject *thing);
bool PIT_AddSightLineIntercepts(Line *line);
void P_WriteInterceptOverrun(int32_t location, uint32_t value);

bool P_PathTraverse(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2, int flags,
                    InterceptFunction function);

// ----------------------------------------------------------------------
// Block iteration
// ----------------------------------------------------------------------

bool P_PrivateGame();  // mobj_life.h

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
