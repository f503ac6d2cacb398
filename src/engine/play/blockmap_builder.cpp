// The blockmap build: every line is walked through the 128-unit cells it
// crosses, and the per-cell lists are packed into one word array with a
// shared empty list, each list in reverse order of the walk; and the line
// boxes kept beside the blockmap words.
#include "engine/play/blockmap_builder.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/play/level_data.h"
#include "engine/play/line_geometry.h"
#include "engine/play/map_lumps.h"

void P_CreateBlockMap()
{
    P_ForgetBlockLineBoxes();
    int32_t min_x = INT32_MAX, min_y = INT32_MAX, max_x = INT32_MIN, max_y = INT32_MIN;
    for (int32_t i = 0; i < numvertexes; ++i)
    {
        const int32_t x = vertexes[i].x >> FRACBITS;
        const int32_t y = vertexes[i].y >> FRACBITS;
        min_x = x < min_x ? x : min_x;
        max_x = x > max_x ? x : max_x;
        min_y = y < min_y ? y : min_y;
        max_y = y > max_y ? y : max_y;
    }
    if (numvertexes == 0)
        min_x = min_y = max_x = max_y = 0;

    bmap_origin_x = min_x << FRACBITS;
    bmap_origin_y = min_y << FRACBITS;
    bmap_width = ((max_x - min_x) >> 7) + 1;
    bmap_height = ((max_y - min_y) >> 7) + 1;
    const int32_t cells = bmap_width * bmap_height;

    // Every (cell, line) visit in walk order; a counting pass then gives
    // each cell its list, which is the same result as per-cell lists grown
    // by doubling, without one allocation per cell.
    std::vector<std::pair<int32_t, int32_t>> visits;
    visits.reserve(size_t(numlines) * 4);
    for (int32_t i = 0; i < numlines; ++i)
    {
        const Line *line = &lines[i];
        int32_t x = (line->start_vertex->x >> FRACBITS) - min_x;
        int32_t y = (line->start_vertex->y >> FRACBITS) - min_y;
        const int32_t x2 = (line->end_vertex->x >> FRACBITS) - min_x;
        const int32_t y2 = (line->end_vertex->y >> FRACBITS) - min_y;
        int32_t adx = line->dx >> FRACBITS;
        int32_t ady = line->dy >> FRACBITS;
        adx = adx < 0 ? -adx : adx;
        ady = ady < 0 ? -ady : ady;
        const int32_t sx = line->dx < 0 ? -1 : 1;
        const int32_t sy = line->dy < 0 ? -1 : 1;

        int32_t diff;
        if (adx == 0)
            diff = 1;
        else if (ady == 0)
            diff = -1;
        else
            diff = ((x & ~127) + (sx == 1 ? 127 : 0) - x) * ady * sx -
                   ((y & ~127) + (sy == 1 ? 127 : 0) - y) * adx * sy;

        int32_t cell = (y >> 7) * bmap_width + (x >> 7);
        const int32_t end = (y2 >> 7) * bmap_width + (x2 >> 7);
        const int32_t row_step = sy * bmap_width;
        adx *= 128;
        ady *= 128;
        // The cell index wraps across rows, so a line whose slope matches
        // the width could step around forever without meeting its end cell;
        // no walk that ends visits more than every cell twice.
        int64_t steps = 2 * int64_t(cells) + 2;
        while (uint32_t(cell) < uint32_t(cells) && steps-- > 0)
        {
            visits.push_back({cell, i});
            if (cell == end)
                break;
            if (diff < 0)
            {
                diff += ady;
                cell += sx;
            }
            else
            {
                diff -= adx;
                cell += row_step;
            }
        }
    }

    std::vector<int32_t> count(size_t(cells), 0);
    for (const auto &visit : visits)
        ++count[size_t(visit.first)];
    int64_t words = int64_t(cells) + 6;
    for (int32_t c = 0; c < cells; ++c)
        if (count[size_t(c)] > 0)
            words += count[size_t(c)] + 2;

    blockmap_lump = static_cast<int32_t *>(P_AllocLevelArray(words, sizeof(int32_t), "P_CreateBlockMap"));
    blockmap_lump_words = int32_t(words);
    blockmap_lump[cells + 4] = 0;
    blockmap_lump[cells + 5] = -1;

    // Each list: 0, its lines last visit first, -1. fill[c] is where the
    // next line of cell c goes, walking down from the end of its list.
    std::vector<int32_t> fill(size_t(cells), 0);
    int32_t next = cells + 6;
    for (int32_t c = 0; c < cells; ++c)
    {
        if (count[size_t(c)] == 0)
        {
            blockmap_lump[4 + c] = cells + 4;
            continue;
        }
        blockmap_lump[4 + c] = next;
        blockmap_lump[next] = 0;
        blockmap_lump[next + count[size_t(c)] + 1] = -1;
        fill[size_t(c)] = next + count[size_t(c)];
        next += count[size_t(c)] + 2;
    }
    for (const auto &visit : visits)
        blockmap_lump[fill[size_t(visit.first)]--] = visit.second;

    blockmap = blockmap_lump + 4;
}

// ----------------------------------------------------------------------
// Line boxes beside the blockmap
// ----------------------------------------------------------------------

// The kept boxes live on the C heap, not in the level zone: they only speed
// the walk, so a level that fits a small zone (-mb) must still fit with
// them, and when the heap refuses them the walk over the lump serves.
static void *kept_boxes = nullptr;
static void *kept_cells = nullptr;

static void *AlignedBlock(size_t count, size_t record)
{
    const size_t bytes = (count * record + 63) / 64 * 64;
    void *block = aligned_alloc(64, bytes);
    if (block != nullptr)
        memset(block, 0, bytes);
    return block;
}

LineFreeMap line_free_map = {{}, 0, 0, 0, 0, 0, nullptr, -1};

static void ForgetLineFreeMap()
{
    line_free_map.sums.clear();
    line_free_map.lines = nullptr;
    line_free_map.line_count = -1;  // matches no level
}

static void BuildLineFreeMap()
{
    ForgetLineFreeMap();
    if (lines == nullptr || numlines <= 0)
        return;
    int64_t min_x = INT64_MAX, min_y = INT64_MAX, max_x = INT64_MIN, max_y = INT64_MIN;
    for (int32_t i = 0; i < numlines; ++i)
    {
        const fixed_t *b = lines[i].bbox;
        min_x = std::min<int64_t>(min_x, b[BOXLEFT]);
        max_x = std::max<int64_t>(max_x, b[BOXRIGHT]);
        min_y = std::min<int64_t>(min_y, b[BOXBOTTOM]);
        max_y = std::max<int64_t>(max_y, b[BOXTOP]);
    }
    if (min_x > max_x || min_y > max_y)
        return;
    // At most 2^21 squares (2 MiB of sums).
    int32_t shift = FRACBITS + 3;
    while ((((max_x - min_x) >> shift) + 2) * (((max_y - min_y) >> shift) + 2) > (int64_t(1) << 21))
        ++shift;
    LineFreeMap &m = line_free_map;
    m.origin_x = min_x;
    m.origin_y = min_y;
    m.shift = shift;
    m.columns = uint64_t(((max_x - min_x) >> shift) + 1);
    m.rows = uint64_t(((max_y - min_y) >> shift) + 1);
    const size_t stride = size_t(m.columns) + 1;
    std::vector<uint8_t> marked(size_t(m.columns) * size_t(m.rows), 0);
    for (int32_t i = 0; i < numlines; ++i)
    {
        const fixed_t *b = lines[i].bbox;
        if (b[BOXLEFT] > b[BOXRIGHT] || b[BOXBOTTOM] > b[BOXTOP])
            continue;  // a box no mover's box can meet
        const int32_t c0 = int32_t((b[BOXLEFT] - min_x) >> shift), c1 = int32_t((b[BOXRIGHT] - min_x) >> shift);
        const int32_t r0 = int32_t((b[BOXBOTTOM] - min_y) >> shift), r1 = int32_t((b[BOXTOP] - min_y) >> shift);
        for (int32_t r = r0; r <= r1; ++r)
            memset(&marked[size_t(r) * size_t(m.columns) + size_t(c0)], 1, size_t(c1 - c0 + 1));
    }
    m.sums.assign(stride * (size_t(m.rows) + 1), 0);
    for (uint64_t r = 0; r < m.rows; ++r)
    {
        uint8_t row_sum = 0;
        for (uint64_t c = 0; c < m.columns; ++c)
        {
            row_sum = uint8_t(row_sum + marked[size_t(r) * size_t(m.columns) + size_t(c)]);
            const uint8_t below = m.sums[size_t(r) * stride + size_t(c) + 1];
            m.sums[(size_t(r) + 1) * stride + size_t(c) + 1] = uint8_t(below + row_sum);
        }
    }
    m.lines = lines;
    m.line_count = numlines;
}

void P_ForgetBlockLineBoxes()
{
    block_line_boxes = {};
    ForgetLineFreeMap();
    free(kept_boxes);
    free(kept_cells);
    kept_boxes = kept_cells = nullptr;
}

// What a cell keeps when it has no clear box: no coarse edge passes it.
static constexpr ClearBox kNoClearBox = {INT16_MIN, INT16_MAX, INT16_MAX, INT16_MIN};

// Starts from the cell widened by half a cell on each side and, for each
// line box of the list that it does not miss, gives up the side that keeps
// the most of the cell itself (then the most in all). A box that misses a
// line box still misses it once it shrinks, so one pass over the list
// leaves a box that misses them all; the list's order only decides which
// clear box is found, never whether it is clear. Lists of more lines than
// a cell of a real level holds get none: cells may share one long list,
// and the build must stay linear in the lump.
static ClearBox ClearBoxOf(const BlockLineBox *list, int32_t count, int64_t cell_left, int64_t cell_bottom)
{
    if (count > 64)
        return kNoClearBox;
    const int64_t margin = MAPBLOCKUNITS / 2;
    const int64_t cell_right = cell_left + MAPBLOCKUNITS - 1, cell_top = cell_bottom + MAPBLOCKUNITS - 1;
    // Inclusive edges; the left and bottom stay above -32768 so that one
    // below them is still a 16-bit number.
    int64_t left = std::max<int64_t>(cell_left - margin, INT16_MIN + 1);
    int64_t bottom = std::max<int64_t>(cell_bottom - margin, INT16_MIN + 1);
    int64_t right = std::min<int64_t>(cell_right + margin, INT16_MAX);
    int64_t top = std::min<int64_t>(cell_top + margin, INT16_MAX);
    if (left > right || bottom > top)
        return kNoClearBox;
    const auto score = [&](int64_t l, int64_t r, int64_t b, int64_t t) -> int64_t {
        if (l > r || b > t)
            return -1;
        const int64_t inside_width = std::min(r, cell_right) - std::max(l, cell_left) + 1;
        const int64_t inside_height = std::min(t, cell_top) - std::max(b, cell_bottom) + 1;
        const int64_t inside = inside_width > 0 && inside_height > 0 ? inside_width * inside_height : 0;
        // The whole box is at most 65536 squared: below 2^33.
        return (inside << 33) + (r - l + 1) * (t - b + 1);
    };
    for (int32_t i = 0; i < count; ++i)
    {
        const int16_t *e = list[i].box;
        if (right < e[BOXLEFT] || left > e[BOXRIGHT] || top < e[BOXBOTTOM] || bottom > e[BOXTOP])
            continue;
        const int64_t options[4][4] = {
            {left, e[BOXLEFT] - int64_t(1), bottom, top},
            {e[BOXRIGHT] + int64_t(1), right, bottom, top},
            {left, right, bottom, e[BOXBOTTOM] - int64_t(1)},
            {left, right, e[BOXTOP] + int64_t(1), top},
        };
        int best = -1;
        int64_t best_score = -1;
        for (int k = 0; k < 4; ++k)
        {
            const int64_t value = score(options[k][0], options[k][1], options[k][2], options[k][3]);
            if (value > best_score)
            {
                best = k;
                best_score = value;
            }
        }
        if (best < 0)
            return kNoClearBox;
        left = options[best][0];
        right = options[best][1];
        bottom = options[best][2];
        top = options[best][3];
        if (left <= INT16_MIN || bottom <= INT16_MIN)
            return kNoClearBox;
    }
    return {int16_t(top), int16_t(bottom - 1), int16_t(left - 1), int16_t(right)};
}

void P_BuildBlockLineBoxes()
{
    P_ForgetBlockLineBoxes();
    BuildLineFreeMap();
    if (blockmap_lump == nullptr || blockmap == nullptr || blockmap_lump_words <= 0 || blockmap_cells < 0)
        return;
    // One cache line a cell: beyond this many cells (4 MiB) the walk over
    // the lump is kept rather than taking that much memory.
    if (blockmap_cells > 65536)
        return;
    const int32_t words = blockmap_lump_words;
    kept_boxes = AlignedBlock(size_t(words), sizeof(BlockLineBox));
    kept_cells = AlignedBlock(size_t(blockmap_cells > 0 ? blockmap_cells : 1), sizeof(BlockCell));
    if (kept_boxes == nullptr || kept_cells == nullptr)
    {
        P_ForgetBlockLineBoxes();
        return;
    }
    auto *boxes = static_cast<BlockLineBox *>(kept_boxes);
    auto *cells = static_cast<BlockCell *>(kept_cells);
    // run[w]: the words from w up to the list end (-1) or the lump's end.
    std::vector<int32_t> run(size_t(words) + 1, 0);
    for (int32_t i = words - 1; i >= 0; --i)
    {
        const int32_t number = blockmap_lump[i];
        run[size_t(i)] = number == -1 ? 0 : run[size_t(i) + 1] + 1;
        BlockLineBox &entry = boxes[i];
        if (number < 0 || number >= numlines)
        {
            entry.box[BOXTOP] = INT16_MIN;
            entry.box[BOXBOTTOM] = INT16_MAX;
            entry.box[BOXLEFT] = INT16_MAX;
            entry.box[BOXRIGHT] = INT16_MIN;
            continue;
        }
        for (int side = 0; side < 4; ++side)
            entry.box[side] = int16_t(lines[number].bbox[side] >> FRACBITS);
    }
    // The bounds the walk over the lump keeps: the cell's offset word must
    // lie in the lump, and so must the word it names.
    const int32_t header_words = int32_t(blockmap - blockmap_lump);
    for (int32_t c = 0; c < blockmap_cells; ++c)
    {
        BlockCell &cell = cells[c];
        cell.first = cell.count = 0;
        cell.clear = kNoClearBox;
        if (c >= words - header_words)
            continue;
        const int32_t first = blockmap[c];
        if (first < 0 || first >= words)
            continue;
        cell.first = first;
        cell.count = run[size_t(first)];
        for (int32_t i = 0; i < cell.count && i < BLOCK_CELL_BOXES; ++i)
            cell.boxes[i] = boxes[first + i];
        if (bmap_width > 0)
        {
            const int64_t cell_left = int64_t(bmap_origin_x >> FRACBITS) + int64_t(c % bmap_width) * MAPBLOCKUNITS;
            const int64_t cell_bottom = int64_t(bmap_origin_y >> FRACBITS) + int64_t(c / bmap_width) * MAPBLOCKUNITS;
            cell.clear = ClearBoxOf(boxes + first, cell.count, cell_left, cell_bottom);
        }
    }
    block_line_boxes = {boxes, cells, blockmap_cells, blockmap_lump, words, lines, numlines};
}
