// Reading a level's map lumps into the level records: vertices, sectors,
// sides, lines of either format, blockmap, nodes, reject matrix and the
// derived tables. Shared by the games whose levels use these lumps; each
// program brings its own reader of lines in its own format (P_LoadLineDefs).
#include "engine/play/map_records.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include "core/arguments.h"
#include "core/fixed_math.h"
#include "engine/play/blockmap_builder.h"
#include "engine/play/level_data.h"
#include "engine/play/map_record_services.h"
#include "engine/play/map_lumps.h"
#include "engine/play/null_sector.h"
#include "engine/play/sector_colors.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Turns the raw lumps of one map into the level arrays. P_LoadMapRecords runs the whole order:
// format and blockmap, then sectors, sides and lines, then nodes and grouping, and last the reject
// matrix and the drawn positions of vertices. The order matters because records point straight at
// each other: a side needs its sector, a line its vertices and sides, and the grouping needs segs,
// lines and the blockmap's origin. These globals carry what the early steps find to the later
// ones. A side or line that names a record out of range is fatal, while a blockmap that does not
// hold together is refused and built instead.
NodeFormat level_node_format = NODES_PLAIN;
int32_t level_no_nodes = 0;
int32_t level_sarvo_format = 0;
int32_t level_blockmap_loaded = 0;

const char *P_NodeFormatName()
{
    if (level_no_nodes)
        return "no nodes";
    switch (level_node_format)
    {
    case NODES_ZNOD:
        return "compressed ZDBSP";
    case NODES_XNOD:
        return "ZDBSP";
    case NODES_DEEP:
        return "DeePBSP";
    default:
        return "BSP";
    }
}

void *P_AllocLevelArray(int64_t count, size_t record, const char *what)
{
    // The product is taken in 64 bits, so a huge count is caught here instead of wrapping into a
    // small block. The 64 bytes kept free below INT32_MAX leave the aligned variant room for its
    // 63 extra ones.
    const int64_t bytes = count * int64_t(record);
    if (count < 0 || bytes > INT32_MAX - 64)
        I_Error("%s: %lld records do not fit in memory", what, (long long)count);
    void *block = Z_Malloc(int32_t(bytes), PU_LEVEL, nullptr);
    memset(block, 0, size_t(bytes));
    return block;
}

void *P_AllocLevelArrayAligned(int64_t count, size_t record, const char *what)
{
    const int64_t bytes = count * int64_t(record);
    if (count < 0 || bytes > INT32_MAX - 64)
        I_Error("%s: %lld records do not fit in memory", what, (long long)count);
    auto *block = static_cast<uint8_t *>(Z_Malloc(int32_t(bytes + 63), PU_LEVEL, nullptr));
    // A block that begins 16 bytes past a 64-byte boundary is stepped on by 48; the outer modulo
    // turns a step of 64 into 0 for a block already on a boundary.
    uint8_t *start = block + ((64 - reinterpret_cast<uintptr_t>(block) % 64) % 64);
    memset(start, 0, size_t(bytes));
    return start;
}

// ----------------------------------------------------------------------
// Vertices, sectors, sides
// ----------------------------------------------------------------------

void P_LoadVertexes(int32_t lump)
{
    const LumpBytes data = P_ReadMapLump(lump);
    numvertexes = int32_t(data.size() / 4);
    vertexes = static_cast<Vertex *>(P_AllocLevelArray(numvertexes, sizeof(Vertex), "P_LoadVertexes"));
    for (int32_t i = 0; i < numvertexes; ++i)
    {
        Vertex *v = &vertexes[i];
        v->x = v->render_x = fixed_t(LumpS16(&data[size_t(i) * 4])) << FRACBITS;
        v->y = v->render_y = fixed_t(LumpS16(&data[size_t(i) * 4 + 2])) << FRACBITS;
    }
}

// An eight-character name field with its terminator.
static void Name8(const uint8_t *p, char out[9])
{
    memcpy(out, p, 8);
    out[8] = '\0';
}

void P_LoadSectors(int32_t lump)
{
    if (lump >= numlumps || W_LumpLength(lump) / 26 == 0)
        I_Error("P_LoadSectors: No sectors in map! (lump %d)", lump);
    const LumpBytes data = P_ReadMapLump(lump);
    numsectors = int32_t(data.size() / 26);
    sectors = static_cast<Sector *>(P_AllocLevelArray(numsectors, sizeof(Sector), "P_LoadSectors"));
    for (int32_t i = 0; i < numsectors; ++i)
    {
        const uint8_t *p = &data[size_t(i) * 26];
        Sector *s = &sectors[i];
        char name[9];
        s->floor_height = fixed_t(LumpS16(p)) << FRACBITS;
        s->ceiling_height = fixed_t(LumpS16(p + 2)) << FRACBITS;
        Name8(p + 4, name);
        s->floor_pic = int16_t(R_FlatNumForName(name));
        Name8(p + 12, name);
        s->ceiling_pic = int16_t(R_FlatNumForName(name));
        s->light_level = LumpS16(p + 20);
        s->special = LumpS16(p + 22);
        s->tag = LumpS16(p + 24);
        s->thing_list = nullptr;
        s->old_floor_height = s->interp_floor_height = s->floor_height;
        s->old_ceiling_height = s->interp_ceiling_height = s->ceiling_height;
        s->old_tic = -1;
        // Only the height of the origin is known yet; x and y wait for P_GroupLines, which has the
        // sector's lines.
        s->sound_origin.z = (s->floor_height + s->ceiling_height) >> 1;
    }
}

static int16_t TextureNumber(const uint8_t *p)
{
    char name[9];
    Name8(p, name);
    // An unknown texture name costs a warning and becomes texture 0, so a map with missing
    // textures still loads.
    const int32_t number = R_TextureNumForNameOrMissing(name);
    if (number == -1)
    {
        fprintf(stderr, "R_TextureNumForName: %.8s not found\n", name);
        return 0;
    }
    return int16_t(number);
}

void P_LoadSideDefs(int32_t lump)
{
    const LumpBytes data = P_ReadMapLump(lump);
    numsides = int32_t(data.size() / 30);
    sides = static_cast<Side *>(P_AllocLevelArray(numsides, sizeof(Side), "P_LoadSideDefs"));
    for (int32_t i = 0; i < numsides; ++i)
    {
        const uint8_t *p = &data[size_t(i) * 30];
        Side *side = &sides[i];
        side->texture_offset = fixed_t(LumpS16(p)) << FRACBITS;
        side->row_offset = fixed_t(LumpS16(p + 2)) << FRACBITS;
        side->top_texture = TextureNumber(p + 4);
        side->bottom_texture = TextureNumber(p + 12);
        side->mid_texture = TextureNumber(p + 20);
        const uint16_t sector = LumpU16(p + 28);
        if (sector >= numsectors)
            I_Error("P_LoadSideDefs: sidedef %d references a non-existent sector %u (lump %d)", i,
                    unsigned(sector), lump);
        side->sector = &sectors[sector];
        side->base_texture_offset = side->texture_offset;
        side->base_row_offset = side->row_offset;
    }
}

// ----------------------------------------------------------------------
// Lines
// ----------------------------------------------------------------------

// What both formats share: vertices, deltas, slope, box, sides and sectors.
void P_SetUpLine(Line *line, int32_t number, uint16_t v1, uint16_t v2, uint16_t front, uint16_t back,
                 int32_t lump)
{
    if (v1 >= numvertexes || v2 >= numvertexes)
        I_Error("P_LoadLineDefs: linedef %d references a non-existent vertex %u (lump %d)", number,
                unsigned(v1 >= numvertexes ? v1 : v2), lump);
    line->start_vertex = &vertexes[v1];
    line->end_vertex = &vertexes[v2];
    line->dx = line->end_vertex->x - line->start_vertex->x;
    line->dy = line->end_vertex->y - line->start_vertex->y;
    // Tested first, so a line of no length counts as vertical and the division below never has a
    // zero divisor.
    if (line->dx == 0)
        line->slope_type = ST_VERTICAL;
    else if (line->dy == 0)
        line->slope_type = ST_HORIZONTAL;
    else
        line->slope_type = FixedDiv(line->dy, line->dx) > 0 ? ST_POSITIVE : ST_NEGATIVE;

    const Vertex *a = line->start_vertex;
    const Vertex *b = line->end_vertex;
    line->bbox[BOXLEFT] = a->x < b->x ? a->x : b->x;
    line->bbox[BOXRIGHT] = a->x < b->x ? b->x : a->x;
    line->bbox[BOXBOTTOM] = a->y < b->y ? a->y : b->y;
    line->bbox[BOXTOP] = a->y < b->y ? b->y : a->y;

    // Sidedef 0 stands in for a missing first side before the range check, so a map with no sides
    // at all still ends in the error. From here on the line has a front sector, which P_GroupLines
    // follows without asking.
    if (front == NO_SIDE)
    {
        fprintf(stderr, "P_LoadLineDefs: linedef %d without first sidedef!\n", number);
        front = 0;
    }
    if (front >= numsides)
        I_Error("P_LoadLineDefs: linedef %d references a non-existent sidedef %u (lump %d)", number,
                unsigned(front), lump);
    if (back != NO_SIDE && back >= numsides)
        I_Error("P_LoadLineDefs: linedef %d references a non-existent sidedef %u (lump %d)", number,
                unsigned(back), lump);
    line->side_num[0] = front;
    line->side_num[1] = back;
    // No game tic is -1: the renderer classifies the line in its first frame.
    line->class_tic = -1;
    line->front_sector = sides[front].sector;
    line->back_sector = back != NO_SIDE ? sides[back].sector : nullptr;
}

void P_SetLineSoundOrigin(Line *line)
{
    line->sound_origin.x = (line->bbox[BOXLEFT] + line->bbox[BOXRIGHT]) >> 1;
    line->sound_origin.y = (line->bbox[BOXBOTTOM] + line->bbox[BOXTOP]) >> 1;
    line->sound_origin.z =
        line->front_sector != nullptr ? (line->front_sector->floor_height + line->front_sector->ceiling_height) >> 1
                                      : 0;
}

void P_LoadLineDefsSarvo(int32_t lump)
{
    const LumpBytes data = P_ReadMapLump(lump);
    numlines = int32_t(data.size() / 16);
    lines = static_cast<Line *>(P_AllocLevelArrayAligned(numlines, sizeof(Line), "P_LoadLineDefs"));
    int32_t unknown = 0;
    for (int32_t i = 0; i < numlines; ++i)
    {
        const uint8_t *p = &data[size_t(i) * 16];
        Line *line = &lines[i];
        line->flags = LumpU16(p + 4);
        // The special is a single byte in this format, and the tag keeps the zero of the fresh
        // array. A number above 141 is reported and counted, but the line keeps it and still
        // loads.
        line->special = p[6];
        if (line->special > 141)
        {
            fprintf(stderr, "P_LoadLineDefs: Unknown special %d at line %d\n", line->special, i);
            ++unknown;
        }
        P_SetUpLine(line, i, LumpU16(p), LumpU16(p + 2), LumpU16(p + 12), LumpU16(p + 14), lump);
        // Each edge is halved before the sum: 20000 and 30000 units give 25000, where adding first
        // would pass the 32767 units a fixed_t can hold.
        line->sound_origin.x = line->bbox[BOXLEFT] / 2 + line->bbox[BOXRIGHT] / 2;
        line->sound_origin.y = line->bbox[BOXBOTTOM] / 2 + line->bbox[BOXTOP] / 2;
    }
    if (unknown > 0)
        fprintf(stderr, "P_LoadLineDefs: Found %d line%s with unknown linedef type.\nTHIS MAP MAY NOT WORK AS EXPECTED!\n",
                unknown, unknown > 1 ? "s" : "");
}

// ----------------------------------------------------------------------
// Blockmap
// ----------------------------------------------------------------------

// Loads the map's blockmap; false when it must be built instead.
bool P_LoadBlockMap(int32_t lump)
{
    // Dropped before any return, as the boxes belong to the blockmap being replaced.
    // P_BlockLineBoxesValid compares only addresses and counts, which the arrays of a new level
    // could happen to match.
    P_ForgetBlockLineBoxes();
    const int32_t size = W_LumpLength(lump);
    // Under 8 bytes there is no room for the four header words, and the upper bound keeps the lump
    // below 65536 words, the range of its 16-bit offsets.
    if (M_CheckParm("-blockmap") > 0 || size < 8 || size >= 131072)
        return false;
    const LumpBytes data = P_ReadMapLump(lump);
    const int32_t words = size / 2;
    const int64_t cells = int64_t(LumpU16(&data[4])) * LumpU16(&data[6]);
    // A header promising more cells than the lump has offset words would
    // send every lookup past the data.
    if (cells > words - 4)
    {
        fprintf(stderr, "P_LoadBlockMap: %lld cells do not fit in %d words, rebuilding the blockmap\n",
                (long long)cells, words);
        return false;
    }
    // A lump cut short keeps its header and offsets but loses the lists at
    // its end: a cell that names a word past the end, or the last list
    // running into the end without its -1, means the lists are incomplete.
    // ended[w]: a -1 lies at or after word w, within the lump.
    std::vector<uint8_t> ended(size_t(words) + 1, 0);
    // Filled from the end backwards, so each word takes over the answer of the one after it; the
    // extra last element is the 0 that the final word looks at. Closing words 0, 7, 0xFFFF, 0, 9
    // give 1, 1, 1, 0, 0, and a cell that points at the second 0 counts as cut.
    for (int32_t w = words - 1; w >= 0; --w)
        ended[size_t(w)] = LumpU16(&data[size_t(w) * 2]) == 0xFFFF || ended[size_t(w) + 1];
    int64_t cut_cells = 0;
    for (int64_t c = 0; c < cells; ++c)
    {
        const int32_t offset = LumpU16(&data[size_t(4 + c) * 2]);
        if (offset >= words || !ended[size_t(offset)])
            ++cut_cells;
    }
    if (cut_cells > 0)
    {
        fprintf(stderr, "P_LoadBlockMap: %lld cells end past the %d words of the lump, rebuilding the blockmap\n",
                (long long)cut_cells, words);
        return false;
    }
    blockmap_lump = static_cast<int32_t *>(P_AllocLevelArray(words, sizeof(int32_t), "P_LoadBlockMap"));
    blockmap_lump_words = words;
    // The origin is signed, since a map may reach below zero. The words after it are read
    // unsigned, so that an offset or line number such as 40000 stays positive; 0xFFFF alone
    // becomes -1, the end mark of a list.
    blockmap_lump[0] = LumpS16(&data[0]);
    blockmap_lump[1] = LumpS16(&data[2]);
    for (int32_t i = 2; i < words; ++i)
    {
        const uint16_t w = LumpU16(&data[size_t(i) * 2]);
        blockmap_lump[i] = w == 0xFFFF ? -1 : int32_t(w);
    }
    blockmap = blockmap_lump + 4;
    bmap_origin_x = blockmap_lump[0] << FRACBITS;
    bmap_origin_y = blockmap_lump[1] << FRACBITS;
    bmap_width = blockmap_lump[2];
    bmap_height = blockmap_lump[3];
    return true;
}

void P_AllocateBlockLinks()
{
    // Needs the width and height of the final blockmap, so it runs after the load or after the
    // build, whichever gave the map its cells.
    blockmap_cells = bmap_width * bmap_height;
    block_links = static_cast<MapObject **>(P_AllocLevelArray(blockmap_cells, sizeof(MapObject *), "P_LoadBlockMap"));
}

// ----------------------------------------------------------------------
// Grouping lines into sectors
// ----------------------------------------------------------------------

// From fixed point to 128-unit cells.
constexpr int BLOCK_BOX_SHIFT = FRACBITS + 7;

void P_SectorLineBox(const Sector *s, fixed_t *box)
{
    // The box starts inside out, and a sector without lines keeps it so. A closed outline meets
    // each corner twice, which makes up for the else below: x values 64, 0, 64 set left to 64,
    // then left to 0, and only the third sets right to 64.
    box[BOXTOP] = INT32_MIN;
    box[BOXBOTTOM] = INT32_MAX;
    box[BOXLEFT] = INT32_MAX;
    box[BOXRIGHT] = INT32_MIN;
    for (int32_t j = 0; j < s->line_count; ++j)
    {
        const Vertex *ends[2] = {s->lines[j]->start_vertex, s->lines[j]->end_vertex};
        for (const Vertex *v : ends)
        {
            // The else leaves a lone vertex out of the right and top edges;
            // kept, as the sound origins and block boxes depend on it.
            if (v->x < box[BOXLEFT])
                box[BOXLEFT] = v->x;
            else if (v->x > box[BOXRIGHT])
                box[BOXRIGHT] = v->x;
            if (v->y < box[BOXBOTTOM])
                box[BOXBOTTOM] = v->y;
            else if (v->y > box[BOXTOP])
                box[BOXTOP] = v->y;
        }
    }
}

void P_GroupLines()
{
    for (int32_t i = 0; i < numsubsectors; ++i)
    {
        Subsector *ss = &subsectors[i];
        ss->sector = nullptr;
        for (int32_t j = 0; j < ss->num_lines; ++j)
        {
            // The first seg that has a side decides the sector; segs without one are passed over,
            // and a subsector made up of nothing else is fatal.
            if (segs[ss->first_line + j].side != nullptr)
            {
                ss->sector = segs[ss->first_line + j].side->sector;
                break;
            }
        }
        if (ss->sector == nullptr)
            I_Error("P_GroupLines: Subsector %d is not part of any sector!", i);
    }

    totallines = 0;
    for (int32_t i = 0; i < numsectors; ++i)
        sectors[i].line_count = 0;
    for (int32_t i = 0; i < numlines; ++i)
    {
        Line *line = &lines[i];
        ++line->front_sector->line_count;
        ++totallines;
        if (line->back_sector != nullptr && line->back_sector != line->front_sector)
        {
            ++line->back_sector->line_count;
            ++totallines;
        }
    }

    // One buffer serves all sectors, cut into slices by the counts just taken: counts of 3 and 2
    // start at entries 0 and 3. Each count then returns to zero and climbs again as the write
    // position of its slice. Both passes must skip a line's back sector under the same condition,
    // or a slice would run into the next.
    Line **buffer = static_cast<Line **>(P_AllocLevelArray(totallines, sizeof(Line *), "P_GroupLines"));
    for (int32_t i = 0; i < numsectors; ++i)
    {
        sectors[i].lines = buffer;
        buffer += sectors[i].line_count;
        sectors[i].line_count = 0;
    }
    for (int32_t i = 0; i < numlines; ++i)
    {
        Line *line = &lines[i];
        Sector *front = line->front_sector;
        front->lines[front->line_count++] = line;
        if (line->back_sector != nullptr && line->back_sector != front)
            line->back_sector->lines[line->back_sector->line_count++] = line;
    }

    for (int32_t i = 0; i < numsectors; ++i)
    {
        Sector *s = &sectors[i];
        fixed_t box[4];
        P_SectorLineBox(s, box);
        // Unlike the third game's, the middle halves the sum (which may wrap).
        s->sound_origin.x = (box[BOXRIGHT] + box[BOXLEFT]) >> 1;
        s->sound_origin.y = (box[BOXTOP] + box[BOXBOTTOM]) >> 1;

        // The cells reach 32 units past the lines, to take in things whose centres lie just
        // outside. A top edge 100 units above the blockmap's origin gives (100 + 32) / 128, row 1,
        // and a bottom edge at 140 gives (140 - 32) / 128, row 0. This needs the blockmap's origin
        // and size to be set already.
        constexpr fixed_t margin = 32 * FRACUNIT;
        int32_t b = (box[BOXTOP] - bmap_origin_y + margin) >> BLOCK_BOX_SHIFT;
        s->block_box[BOXTOP] = b >= bmap_height ? bmap_height - 1 : b;
        b = box[BOXBOTTOM] - bmap_origin_y - margin;
        s->block_box[BOXBOTTOM] = b < 0 ? 0 : b >> BLOCK_BOX_SHIFT;
        b = (box[BOXRIGHT] - bmap_origin_x + margin) >> BLOCK_BOX_SHIFT;
        s->block_box[BOXRIGHT] = b >= bmap_width ? bmap_width - 1 : b;
        b = box[BOXLEFT] - bmap_origin_x - margin;
        s->block_box[BOXLEFT] = b < 0 ? 0 : b >> BLOCK_BOX_SHIFT;
    }
}

// ----------------------------------------------------------------------
// Reject matrix
// ----------------------------------------------------------------------

void P_LoadReject(int32_t lump)
{
    // 64 bits: 46341 sectors squared does not fit in 32.
    const int64_t needed = (int64_t(numsectors) * numsectors + 7) / 8;
    const int32_t size = W_LumpLength(lump);
    // One bit for each ordered pair of sectors, rounded up to bytes: 3 sectors take 9 bits, so 2
    // bytes. A longer lump is read whole, which is why the block here is sized by the lump and not
    // by the need.
    if (int64_t(size) >= needed)
    {
        reject_matrix = static_cast<uint8_t *>(P_AllocLevelArray(size, 1, "P_LoadReject"));
        if (size > 0)
            W_ReadLump(lump, reject_matrix);
        return;
    }
    reject_matrix = static_cast<uint8_t *>(P_AllocLevelArray(needed, 1, "PadRejectArray"));
    if (size > 0)
        W_ReadLump(lump, reject_matrix);

    // What the old executables found in memory after a short lump.
    const uint32_t pad_words[4] = {uint32_t(totallines) * 4 + 24, 0, 50, 0x1D4A11};
    uint8_t pad[16];
    // The words are laid out lowest byte first whatever the machine: with 100 for totallines the
    // first is 424, or 0x1A8, and gives A8 01 00 00.
    for (int i = 0; i < 16; ++i)
        pad[i] = uint8_t(pad_words[i / 4] >> (8 * (i % 4)));
    const int64_t missing = needed - size;
    // With 10 bytes in the lump and 40 needed, 30 are missing: the pad fills bytes 10 to 25 and
    // the memset the last 14. A fill of 0xFF blocks sight for the pairs it covers, as a set bit
    // means no sight.
    const int64_t padded = missing < 16 ? missing : 16;
    memcpy(reject_matrix + size, pad, size_t(padded));
    if (missing > 16)
    {
        fprintf(stderr, "PadRejectArray: REJECT lump too short to pad! (%u > %zu)\n", unsigned(missing),
                size_t(16));
        memset(reject_matrix + size + 16, M_CheckParm("-reject_pad_with_ff") > 0 ? 0xFF : 0x00,
               size_t(missing - 16));
    }
}

// ----------------------------------------------------------------------
// Slime trails
// ----------------------------------------------------------------------

void P_RemoveSlimeTrails()
{
    for (int32_t i = 0; i < numsegs; ++i)
    {
        const Line *line = segs[i].line;
        // A split point rounded to whole units cannot leave a line that runs along an axis, so
        // there is nothing to correct.
        if (line->dx == 0 || line->dy == 0)
            continue;
        const int64_t a = line->dx >> FRACBITS;
        const int64_t b = line->dy >> FRACBITS;
        const int64_t s = a * b, aa = a * a, bb = b * b, d = aa + bb;
        if (d == 0)
            continue;  // a line shorter than one unit each way: nothing to project on
        Vertex *ends[2] = {segs[i].start_vertex, segs[i].end_vertex};
        for (Vertex *v : ends)
        {
            // Segs share vertices, so the mark lets the first seg that reaches one decide its
            // place. The line's own ends are marked too but stay where they are, since they define
            // the line.
            if (v->moved)
                continue;
            v->moved = 1;
            if (v == line->start_vertex || v == line->end_vertex)
                continue;
            // Drops the vertex at a right angle onto the line, changing only where it is drawn.
            // For a line from (0, 0) to (64, 64), s, aa and bb are all 4096 and d is 8192, so a
            // vertex at (10, 12) is drawn at (11, 11).
            const int64_t x = v->x, y = v->y;
            const int64_t lx = line->start_vertex->x, ly = line->start_vertex->y;
            v->render_x = int32_t((s * (y - ly) + bb * lx + aa * x) / d);
            v->render_y = int32_t((aa * ly + s * (x - lx) + bb * y) / d);
            // 0x80000 is 8 units in fixed point; a vertex that would move farther than that on
            // either axis is drawn at its own place.
            if (std::abs(int64_t(v->x) - v->render_x) > 0x80000 || std::abs(int64_t(v->y) - v->render_y) > 0x80000)
            {
                v->render_x = v->x;
                v->render_y = v->y;
            }
        }
    }
}

// ----------------------------------------------------------------------
// All map lumps in order
// ----------------------------------------------------------------------

void P_LoadMapFormatAndSectors(int32_t map)
{
    // The bound comes first, because the last map in the directory may have no lump at that
    // position to compare.
    level_sarvo_format = map + ML_BEHAVIOR < numlumps &&
                         strncasecmp(lumpinfo[map + ML_BEHAVIOR]->name, "BEHAVIOR", 8) == 0;
    bool no_nodes = true;
    level_node_format = P_DetectNodeFormat(map, &no_nodes);
    level_no_nodes = no_nodes;

    W_LumpLength(map + ML_BLOCKMAP);  // must exist
    level_blockmap_loaded = P_LoadBlockMap(map + ML_BLOCKMAP);
    if (level_blockmap_loaded)
        P_AllocateBlockLinks();

    P_LoadVertexes(map + ML_VERTEXES);
    P_LoadSectors(map + ML_SECTORS);
}

void P_LoadMapBlocksAndNodes(int32_t map)
{
    // A blockmap that could not be loaded is built only now, when the lines exist. The line boxes
    // follow once both lump and lines are final, and P_GroupLines comes last, as it reads the segs
    // and the blockmap's origin.
    if (!level_blockmap_loaded)
    {
        P_CreateBlockMap();
        P_AllocateBlockLinks();
    }
    P_BuildBlockLineBoxes();
    P_LoadNodeData(map, level_node_format);
    P_GroupLines();
}

void P_LoadMapRecords(int32_t map, const char *map_name)
{
    P_LoadMapFormatAndSectors(map);
    R_ResetSectorColors();
    P_LoadSectorColors(map_name);
    R_RefreshSectorColorTables();
    P_LoadSideDefs(map + ML_SIDEDEFS);
    if (level_sarvo_format)
        P_LoadLineDefsSarvo(map + ML_LINEDEFS);
    else
        P_LoadLineDefs(map + ML_LINEDEFS);  // the program's own format
    P_LoadMapBlocksAndNodes(map);
    // Must follow the grouping, as the padding of a short lump contains totallines.
    P_LoadReject(map + ML_REJECT);
    P_RemoveSlimeTrails();
    P_SegLengths(0);
}
