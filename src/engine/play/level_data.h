// The records of one loaded level of the first game (vertices, sectors,
// sides, lines, segs, subsectors, nodes, blockmap, reject matrix) and the
// level-wide counts beside them. The loader fills them from the map lumps;
// everything lives in level-tagged zone blocks until the next level load.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/thinker.h"

struct MapObject;
struct Line;

// Looks like the head of a MapObject (thinker, then x, y, z) so the sound
// code can take a sector's or line's origin where it takes a map object.
// Its thinker is never linked or run.
struct SoundOrigin
{
    Thinker thinker;
    fixed_t x, y, z;
};

struct Vertex
{
    fixed_t x, y;
    // Where the renderer draws the vertex: equal to x, y unless the
    // slime-trail pass moved it onto its line.
    fixed_t render_x, render_y;
    int32_t moved;
};

struct Sector
{
    fixed_t floor_height;
    fixed_t ceiling_height;
    int16_t floor_pic;
    int16_t ceiling_pic;
    int16_t light_level;
    int16_t special;
    int16_t tag;
    int32_t sound_traversed;
    MapObject *sound_target;
    // Blockmap cells that things touching the sector can occupy.
    int32_t block_box[4];
    SoundOrigin sound_origin;
    int32_t valid_count;
    MapObject *thing_list;
    // The one active mover (door, floor, ceiling, platform), or null.
    void *special_data;
    int32_t line_count;
    Line **lines;
    // 0 for none, else bit 31 set and the number of a line whose sky this
    // sector shows.
    uint32_t sky_line;
    fixed_t old_floor_height;
    fixed_t old_ceiling_height;
    int32_t old_tic;
    fixed_t interp_floor_height;
    fixed_t interp_ceiling_height;
    int16_t prior_special;
    int16_t color_index;
    // The renderer's wall-precision cache.
    fixed_t cached_height;
    int32_t precision_index;
};
static_assert(sizeof(Sector) == 168, "Sector is 168 bytes in each game");
static_assert(offsetof(SoundOrigin, x) == 24, "SoundOrigin must mirror the head of MapObject");

struct Side
{
    fixed_t texture_offset;
    fixed_t row_offset;
    int16_t top_texture;
    int16_t bottom_texture;
    int16_t mid_texture;
    Sector *sector;
    // The scrolling position; texture_offset follows it.
    fixed_t base_texture_offset;
    // The same for row_offset, for the game whose walls also scroll up and down.
    fixed_t base_row_offset;
};

enum SlopeType : int32_t
{
    ST_HORIZONTAL = 0,
    ST_VERTICAL = 1,
    ST_POSITIVE = 2,
    ST_NEGATIVE = 3,
};

// Bounding-box slots, in this order everywhere.
enum BoxSide
{
    BOXTOP = 0,
    BOXBOTTOM = 1,
    BOXLEFT = 2,
    BOXRIGHT = 3,
};

constexpr uint16_t ML_TWOSIDED = 0x04;
constexpr uint16_t ML_SOUNDBLOCK = 0x40;
constexpr uint16_t NO_SIDE = 0xFFFF;

struct Line
{
    Vertex *start_vertex;
    Vertex *end_vertex;
    fixed_t dx, dy;
    uint16_t flags;
    int16_t special;
    int16_t tag;
    uint16_t side_num[2];
    fixed_t bbox[4];
    int32_t slope_type;
    // With the box and the vertices in the record's first 64 bytes: a
    // position check reads this one cache line of each line it skips.
    int32_t valid_count;
    Sector *front_sector;
    Sector *back_sector;
    SoundOrigin sound_origin;
    // The renderer's class of the line (solid, invisible or neither) and the
    // game tic it was worked out in.
    int32_t class_tic;
    int32_t class_bits;
};

struct Seg
{
    Vertex *start_vertex;
    Vertex *end_vertex;
    fixed_t offset;
    uint32_t angle;
    Side *side;
    Line *line;
    Sector *front_sector;
    Sector *back_sector;
    uint32_t length;
    uint32_t render_angle;
    int32_t fake_contrast;
};

struct Subsector
{
    Sector *sector;
    int32_t num_lines;
    int32_t first_line;
};

// A child with this bit set names a subsector in its low 31 bits.
constexpr uint32_t NF_SUBSECTOR = 0x80000000u;

// The children follow the partition: a point lookup reads only these 24
// bytes of each node on its way down.
struct Node
{
    fixed_t x, y, dx, dy;
    uint32_t children[2];
    fixed_t bbox[2][4];
};

// The level's thing record: the spawn point of a map object.
struct MapThing
{
    int16_t x, y;
    int16_t angle;
    int16_t type;
    int16_t options;
};
static_assert(sizeof(MapThing) == 10, "map things are five 16-bit fields");

// ----------------------------------------------------------------------
// The level's arrays and counts
// ----------------------------------------------------------------------

extern int32_t numvertexes;
extern Vertex *vertexes;
extern int32_t numsectors;
extern Sector *sectors;
extern int32_t numsides;
extern Side *sides;
extern int32_t numlines;
extern Line *lines;
extern int32_t numsegs;
extern Seg *segs;
extern int32_t numsubsectors;
extern Subsector *subsectors;
extern int32_t numnodes;
extern Node *nodes;

// Blockmap: 128-unit cells from the origin. blockmap_lump holds four header
// words, one offset word per cell (bottom row first), then the line lists
// (0, line numbers, -1). blockmap points at the first cell word.
extern int32_t *blockmap_lump;
extern int32_t *blockmap;
extern fixed_t bmap_origin_x;
extern fixed_t bmap_origin_y;
extern int32_t bmap_width;
extern int32_t bmap_height;
extern MapObject **block_links;
// What the loader actually holds: the number of words of blockmap_lump and
// the number of cells of block_links. The intercept overflow emulation may
// rewrite the width, height and origin above; lookups are also checked
// against these so they never leave the loaded data.
extern int32_t blockmap_lump_words;
extern int32_t blockmap_cells;

// Beside each word of blockmap_lump, the box of the line the word names in
// whole units (each edge rounded down), so a position check rejects the
// lines its box surely misses without reading their records; and for each
// cell one cache line with where its list starts, how many words it has
// before its end, and the boxes of its first words. A word naming no line
// gets a box that all but a box spanning the whole map misses. Valid only
// for the lump and lines it was built from: a walk over other arrays (a
// blockmap built by hand) reads the lump alone. Unlike the level's other
// arrays these are on the C heap, so they take nothing from the zone.
struct BlockLineBox
{
    int16_t box[4];
};
static_assert(sizeof(BlockLineBox) == 8, "eight line boxes share a cache line");
// A box in whole units that misses every line box of a cell's list, so a
// mover's box inside it misses them all and the list is not read. Its left
// and bottom are kept one below its own edges (a mover's edges must pass
// them): a cell with no such box keeps 32767 there, which no edge passes.
struct ClearBox
{
    int16_t top, bottom_less, left_less, right;
};
static_assert(sizeof(ClearBox) == 8, "a clear box takes a line box's room");
constexpr int BLOCK_CELL_BOXES = 6;
struct BlockCell
{
    int32_t first;
    int32_t count;
    ClearBox clear;
    BlockLineBox boxes[BLOCK_CELL_BOXES];  // of the list's first words
};
static_assert(sizeof(BlockCell) == 64, "a cell's record is one cache line");
struct BlockLineBoxes
{
    BlockLineBox *boxes;  // lump_words entries
    BlockCell *cells;     // cell_count entries
    int32_t cell_count;
    const int32_t *lump;
    int32_t lump_words;
    const Line *lines;
    int32_t line_count;
};
extern BlockLineBoxes block_line_boxes;

// True when block_line_boxes describes the level's blockmap and lines.
inline bool P_BlockLineBoxesValid()
{
    return block_line_boxes.boxes != nullptr && block_line_boxes.lump == blockmap_lump &&
           block_line_boxes.lump_words == blockmap_lump_words && block_line_boxes.cell_count == blockmap_cells &&
           block_line_boxes.lines == lines && block_line_boxes.line_count == numlines;
}

// numsectors × numsectors bits; a set bit means no sight from s1 to s2.
extern uint8_t *reject_matrix;

extern int32_t totallines;

// The four player starts of the level.
extern MapThing player_starts[4];

// The program-wide visit stamp, raised before every search.
extern int32_t valid_count;

// The next sector after start whose tag equals the line's, or -1.
int32_t P_FindSectorFromLineTag(const Line *line, int32_t start);
