// Building a level's blockmap from its lines when the map brings none that
// can be used (or "-blockmap" asks for it).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/fixed_math.h"
#include "karn/play/level_data.h"

// Fills blockmap_lump, blockmap, the origin, width and height from the loaded
// vertices and lines; block_links is left to the caller.
void P_CreateBlockMap();

// Fills block_line_boxes for the blockmap and lines now loaded, and the
// map of the squares the lines' boxes reach.
void P_BuildBlockLineBoxes();
// Marks block_line_boxes as describing no blockmap (a new one is made).
void P_ForgetBlockLineBoxes();

// The level in squares of 8 units (coarser for a large level), each marked
// where some line's box reaches it, edges included, and counted in a table
// of sums: entry (r, c) holds the marked squares below row r and left of
// column c, modulo 2^8 (so the table stays near the core's caches). A
// mover's box over unmarked squares only misses the box of every line, so
// PIT_CheckLine would pass each line a walk visits without an effect: no
// line is touched, none is special, and the box is never rewritten. What
// the walk would leave are the lines' marks, which no later walk reads
// before counting afresh.
struct LineFreeMap
{
    std::vector<uint8_t> sums;  // (rows + 1) × (columns + 1)
    int64_t origin_x, origin_y;  // fixed
    int32_t shift;               // fixed to square
    uint64_t columns, rows;
    const Line *lines;
    int32_t line_count;
};
// Made by P_BuildBlockLineBoxes, read by P_BoxMissesEveryLine: inlined in
// the position check, which asks it for every move.
extern LineFreeMap line_free_map;

// True when the box surely misses the box of every line of the level, so of
// every line a walk over the blockmap visits; false when it may not, or
// when the boxes were made for other lines or another blockmap.
inline bool P_BoxMissesEveryLine(const fixed_t *box)
{
    const LineFreeMap &m = line_free_map;
    if (m.lines != lines || m.line_count != numlines)
        return false;
    // A box reaching past the map, or wrapped past the 32 bits, is left to
    // the walk; so is one of 16 squares a side or more (always a mover of a
    // radius of 64 units or more, never one below 56), since the sums are
    // kept modulo 2^8 and only a range of fewer squares reads its count.
    const int64_t left = int64_t(box[BOXLEFT]) - m.origin_x;
    const int64_t bottom = int64_t(box[BOXBOTTOM]) - m.origin_y;
    if (left < 0 || bottom < 0)
        return false;
    const uint64_t c0 = uint64_t(left) >> m.shift;
    const uint64_t r0 = uint64_t(bottom) >> m.shift;
    const uint64_t c1 = uint64_t(int64_t(box[BOXRIGHT]) - m.origin_x) >> m.shift;
    const uint64_t r1 = uint64_t(int64_t(box[BOXTOP]) - m.origin_y) >> m.shift;
    if (c1 >= m.columns || r1 >= m.rows || c1 - c0 >= 15 || r1 - r0 >= 15)
        return false;
    const size_t stride = size_t(m.columns) + 1;
    const uint8_t *low = m.sums.data() + r0 * stride;
    const uint8_t *high = m.sums.data() + (r1 + 1) * stride;
    return uint8_t(high[c1 + 1] - high[c0] - low[c1 + 1] + low[c0]) == 0;
}
