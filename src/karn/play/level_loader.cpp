// G_LoadLevel and the map-lump readers. Map lumps are outside input: counts
// come from lump sizes, and every number that names another record (vertex,
// side, sector) is checked, stopping with a message naming the lump.
#include "karn/play/play_services.h"
#include "karn/play/level_loader.h"
#include "karn/play/sight.h"
#include "karn/play/play_tic.h"
#include "karn/play/weapons.h"


#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "arguments.h"
#include "config/system_variables.h"
#include "display/game_hooks.h"
#include "display/timer.h"
#include "game_data_search.h"
#include "karn/flow/game_actions.h"
#include "karn/play/animations.h"
#include "karn/play/mobj_life.h"
#include "net/tic_loop.h"
#include "karn/play/sector_specials.h"
#include "karn/play/blockmap_builder.h"
#include "karn/play/level_data.h"
#include "karn/play/map_lumps.h"
#include "karn/play/map_object.h"
#include "karn/play/misc_values.h"
#include "karn/play/monster_actions.h"
#include "karn/play/null_sector.h"
#include "karn/play/player.h"
#include "karn/play/sector_colors.h"
#include "karn/play/thinker.h"
#include "patch/patch_strings.h"
#include "fixed_math.h"
#include "system.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "zone.h"

NodeFormat level_node_format = NODES_PLAIN;
int32_t level_no_nodes = 0;
int32_t level_sarvo_format = 0;
int32_t level_blockmap_loaded = 0;
const char *level_title = "";

enum MapLumpDistance
{
    ML_THINGS = 1,
    ML_LINEDEFS = 2,
    ML_SIDEDEFS = 3,
    ML_VERTEXES = 4,
    ML_SECTORS = 8,
    ML_REJECT = 9,
    ML_BLOCKMAP = 10,
    ML_BEHAVIOR = 11,
};

void *P_AllocLevelArray(int64_t count, size_t record, const char *what)
{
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
        s->sound_origin.z = (s->floor_height + s->ceiling_height) >> 1;
    }
}

static int16_t TextureNumber(const uint8_t *p)
{
    char name[9];
    Name8(p, name);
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
    }
}

// ----------------------------------------------------------------------
// Lines
// ----------------------------------------------------------------------

// Specials that act without a tag (doors, exits, the sky transfers).
static bool SpecialNeedsNoTag(int32_t special)
{
    static const int32_t untagged[] = {1, 11, 26, 27, 28, 31, 32, 33, 34, 48, 51, 52, 85, 117, 118, 124, 271, 272};
    for (int32_t s : untagged)
        if (s == special)
            return true;
    return false;
}

// What both formats share: vertices, deltas, slope, box, sides and sectors.
static void SetUpLine(Line *line, int32_t number, uint16_t v1, uint16_t v2, uint16_t front, uint16_t back,
                      int32_t lump)
{
    if (v1 >= numvertexes || v2 >= numvertexes)
        I_Error("P_LoadLineDefs: linedef %d references a non-existent vertex %u (lump %d)", number,
                unsigned(v1 >= numvertexes ? v1 : v2), lump);
    line->start_vertex = &vertexes[v1];
    line->end_vertex = &vertexes[v2];
    line->dx = line->end_vertex->x - line->start_vertex->x;
    line->dy = line->end_vertex->y - line->start_vertex->y;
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

void P_LoadLineDefs(int32_t lump)
{
    const LumpBytes data = P_ReadMapLump(lump);
    numlines = int32_t(data.size() / 14);
    lines = static_cast<Line *>(P_AllocLevelArrayAligned(numlines, sizeof(Line), "P_LoadLineDefs"));
    int32_t unknown = 0, untagged = 0;
    for (int32_t i = 0; i < numlines; ++i)
    {
        const uint8_t *p = &data[size_t(i) * 14];
        Line *line = &lines[i];
        line->flags = LumpU16(p + 4);
        line->special = LumpS16(p + 6);
        line->tag = LumpS16(p + 8);
        const uint16_t special = uint16_t(line->special);
        if (special > 141 && special != 271 && special != 272)
        {
            fprintf(stderr, "P_LoadLineDefs: Unknown special %d at line %d.\n", line->special, i);
            ++unknown;
        }
        if (line->special != 0 && line->tag == 0 && !SpecialNeedsNoTag(line->special))
        {
            fprintf(stderr, "P_LoadLineDefs: Special linedef %d without tag.\n", i);
            ++untagged;
        }
        SetUpLine(line, i, LumpU16(p), LumpU16(p + 2), LumpU16(p + 10), LumpU16(p + 12), lump);
        line->sound_origin.x = (line->bbox[BOXLEFT] + line->bbox[BOXRIGHT]) >> 1;
        line->sound_origin.y = (line->bbox[BOXBOTTOM] + line->bbox[BOXTOP]) >> 1;
        line->sound_origin.z = line->front_sector != nullptr
                                   ? (line->front_sector->floor_height + line->front_sector->ceiling_height) >> 1
                                   : 0;
    }
    if (unknown > 0)
        fprintf(stderr, "P_LoadLineDefs: Found %d unknown special linedef(s).\n", unknown);
    if (untagged > 0)
        fprintf(stderr, "P_LoadLineDefs: Found %d special linedef(s) without tag.\n", untagged);
    if (unknown > 0 || untagged > 0)
        fprintf(stderr, "THIS MAP MAY NOT WORK AS EXPECTED!\n");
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
        line->special = p[6];
        if (line->special > 141)
        {
            fprintf(stderr, "P_LoadLineDefs: Unknown special %d at line %d\n", line->special, i);
            ++unknown;
        }
        SetUpLine(line, i, LumpU16(p), LumpU16(p + 2), LumpU16(p + 12), LumpU16(p + 14), lump);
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
static bool LoadBlockMap(int32_t lump)
{
    P_ForgetBlockLineBoxes();
    const int32_t size = W_LumpLength(lump);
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

static void AllocateBlockLinks()
{
    blockmap_cells = bmap_width * bmap_height;
    block_links = static_cast<MapObject **>(P_AllocLevelArray(blockmap_cells, sizeof(MapObject *), "P_LoadBlockMap"));
}

// ----------------------------------------------------------------------
// Grouping lines into sectors
// ----------------------------------------------------------------------

// From fixed point to 128-unit cells.
constexpr int BLOCK_BOX_SHIFT = FRACBITS + 7;

void P_GroupLines()
{
    for (int32_t i = 0; i < numsubsectors; ++i)
    {
        Subsector *ss = &subsectors[i];
        ss->sector = nullptr;
        for (int32_t j = 0; j < ss->num_lines; ++j)
        {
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
        fixed_t box[4] = {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
        for (int32_t j = 0; j < s->line_count; ++j)
        {
            const Vertex *ends[2] = {s->lines[j]->start_vertex, s->lines[j]->end_vertex};
            for (const Vertex *v : ends)
            {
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
        s->sound_origin.x = (box[BOXRIGHT] + box[BOXLEFT]) >> 1;
        s->sound_origin.y = (box[BOXTOP] + box[BOXBOTTOM]) >> 1;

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
    for (int i = 0; i < 16; ++i)
        pad[i] = uint8_t(pad_words[i / 4] >> (8 * (i % 4)));
    const int64_t missing = needed - size;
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
            if (v->moved)
                continue;
            v->moved = 1;
            if (v == line->start_vertex || v == line->end_vertex)
                continue;
            const int64_t x = v->x, y = v->y;
            const int64_t lx = line->start_vertex->x, ly = line->start_vertex->y;
            v->render_x = int32_t((s * (y - ly) + bb * lx + aa * x) / d);
            v->render_y = int32_t((aa * ly + s * (x - lx) + bb * y) / d);
            if (std::abs(int64_t(v->x) - v->render_x) > 0x80000 || std::abs(int64_t(v->y) - v->render_y) > 0x80000)
            {
                v->render_x = v->x;
                v->render_y = v->y;
            }
        }
    }
}

// ----------------------------------------------------------------------
// Things
// ----------------------------------------------------------------------

static bool SkippedOutsideSecondEdition(int16_t type)
{
    return (type >= 64 && type <= 69) || type == 71 || type == 84 || type == 88 || type == 89;
}

static void LoadThings(int32_t lump)
{
    const LumpBytes data = P_ReadMapLump(lump);
    // The third game's things are 20-byte records with an identifier and
    // height first; the first game's are 10 bytes.
    const size_t record = level_sarvo_format ? 20 : 10;
    const size_t count = data.size() / record;
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t *p = &data[i * record];
        MapThing thing;
        if (level_sarvo_format)
            thing = {LumpS16(p + 2), LumpS16(p + 4), LumpS16(p + 8), LumpS16(p + 10), LumpS16(p + 12)};
        else
            thing = {LumpS16(p), LumpS16(p + 2), LumpS16(p + 4), LumpS16(p + 6), LumpS16(p + 8)};
        if (game_mode != mode_commercial && SkippedOutsideSecondEdition(thing.type))
            continue;
        P_SpawnMapThing(&thing);
    }

    if (!deathmatch_mode)
    {
        for (int i = 0; i < MAXPLAYERS; ++i)
        {
            if (player_in_game[i] && !player_start_seen[i])
            {
                for (int j = 0; j < MAXPLAYERS; ++j)
                    player_start_seen[j] = 0;
                I_Error("P_LoadThings: Player %d start missing (vanilla crashes here)", i + 1);
            }
        }
    }
    for (int j = 0; j < MAXPLAYERS; ++j)
        player_start_seen[j] = 0;
}

// ----------------------------------------------------------------------
// Precache
// ----------------------------------------------------------------------

static void PrecacheLevel()
{
    int32_t most = flat_lookup_size > tex_count ? flat_lookup_size : tex_count;
    most = most > NUMSPRITES ? most : NUMSPRITES;
    std::vector<uint8_t> marked(size_t(most) + 1, 0);

    for (int32_t i = 0; i < numsectors; ++i)
    {
        if (uint32_t(sectors[i].floor_pic) < uint32_t(flat_lookup_size))
            marked[size_t(sectors[i].floor_pic)] = 1;
        if (uint32_t(sectors[i].ceiling_pic) < uint32_t(flat_lookup_size))
            marked[size_t(sectors[i].ceiling_pic)] = 1;
    }
    for (int32_t i = 0; i < flat_lookup_size; ++i)
        if (marked[size_t(i)] && first_flat_lump + i < numlumps)
            W_CacheLumpNum(first_flat_lump + i, PU_CACHE);

    std::fill(marked.begin(), marked.end(), 0);
    auto mark_texture = [&](int32_t t) {
        if (uint32_t(t) < uint32_t(tex_count))
            marked[size_t(t)] = 1;
    };
    for (int32_t i = 0; i < numsides; ++i)
    {
        mark_texture(sides[i].top_texture);
        mark_texture(sides[i].bottom_texture);
        mark_texture(sides[i].mid_texture);
    }
    mark_texture(sky_texture);
    for (int32_t a = 0; a < anim_count; ++a)
    {
        const Animation &anim = anims[a];
        if (!anim.is_texture || anim.num_pics <= 1 || uint32_t(anim.base_pic) >= uint32_t(tex_count))
            continue;
        int32_t last = anim.base_pic + anim.num_pics - 1;
        last = last < tex_count ? last : tex_count - 1;
        bool any = false;
        for (int32_t t = anim.base_pic; t <= last; ++t)
            any = any || marked[size_t(t)];
        if (any)
            for (int32_t t = anim.base_pic; t <= last; ++t)
                marked[size_t(t)] = 1;
    }
    for (int32_t t = 0; t < tex_count; ++t)
        if (marked[size_t(t)])
            R_BuildCompositeTexture(t);

    std::fill(marked.begin(), marked.end(), 0);
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        if (th->function != reinterpret_cast<ThinkerFunction>(P_MobjThinker))
            continue;
        const int32_t sprite = reinterpret_cast<MapObject *>(th)->sprite;
        if (uint32_t(sprite) < uint32_t(NUMSPRITES))
            marked[size_t(sprite)] = 1;
    }
    for (int32_t s = 0; s < NUMSPRITES; ++s)
        if (marked[size_t(s)])
            R_PrecacheSprite(s);
}

// ----------------------------------------------------------------------
// The load-level action
// ----------------------------------------------------------------------

static void PistolStart()
{
    if (!system_variables.compat_pistol_start || NetGameFlags.demoplayback)
        return;
    if ((NetGameFlags.demorecording || net_game) && !NetGameFlags.netdemo)
    {
        if (demo_buffer == nullptr)
            NetGameFlags.demorecording = 0;
        error_dialog_notice = 1;
        I_Error("Pistol start game mode is not supported for demos and network play. Please disable Pistol "
                "start mode in Gameplay Features menu.");
    }
    if (NetGameFlags.netdemo)
        return;

    Player *p = &players[0];
    const int32_t kills = p->kill_count, items = p->item_count, secrets = p->secret_count;
    memset(p, 0, sizeof(*p));
    p->kill_count = kills;
    p->item_count = items;
    p->secret_count = secrets;
    p->player_state = PST_LIVE;
    p->health = misc_values.initial_health;
    p->ammo[AM_CLIP] = misc_values.initial_bullets;
    for (int i = 0; i < NUMAMMO; ++i)
        p->max_ammo[i] = max_ammo_builtin[i];
    p->ready_weapon = p->pending_weapon = WP_PISTOL;
    p->weapon_owned[WP_FIST] = p->weapon_owned[WP_PISTOL] = 1;
    p->use_down = p->attack_down = 1;
    if (console_player == 0)
        st_full_redraw = 1;
}

static const char *NodeFormatName()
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

static void SetUpSky()
{
    sky_flat = R_FlatNumForName(DEH_LookupString("F_SKY1"));
    if (game_mode == mode_commercial || game_version == version_krumb)
    {
        const char *name = "SKY3";
        if (game_map < 12)
            name = "SKY1";
        else if (game_map < 21)
            name = "SKY2";
        if (tendon_loaded && game_map >= 4 && game_map <= 8)
            name = "SKY3";
        name = DEH_LookupString(name);
        sky_texture = R_TextureNumForNameOrMissing(name);
        if (sky_texture == -1)
        {
            fprintf(stderr, "R_TextureNumForName: %.8s not found\n", name);
            sky_texture = 0;
        }
    }
    R_InitSkyMap();
}

// The counts the intermission reports start from zero for every level.
static void ResetLevelCounts()
{
    for (int i = 0; i < MAXPLAYERS; ++i)
        players[i].kill_count = players[i].item_count = players[i].secret_count = 0;
    players[console_player].view_z = 1;
    level_totals = {};
    intermission_info.max_frags = 0;
    intermission_info.par_time = 180;
    if (DemoWarpTarget != 0 && DemoWarpTarget == game_map)
    {
        DemoWarpTarget = 0;
        single_tic_mode = 0;
        fast_forward_no_draw = 0;
    }
}

// The level's records from its map lumps, map being the marker lump.
static void LoadMapRecords(int32_t map, const char *map_name)
{
    level_sarvo_format = map + ML_BEHAVIOR < numlumps &&
                         strncasecmp(lumpinfo[map + ML_BEHAVIOR]->name, "BEHAVIOR", 8) == 0;
    bool no_nodes = true;
    level_node_format = P_DetectNodeFormat(map, &no_nodes);
    level_no_nodes = no_nodes;

    W_LumpLength(map + ML_BLOCKMAP);  // must exist
    level_blockmap_loaded = LoadBlockMap(map + ML_BLOCKMAP);
    if (level_blockmap_loaded)
        AllocateBlockLinks();

    P_LoadVertexes(map + ML_VERTEXES);
    P_LoadSectors(map + ML_SECTORS);
    R_ResetSectorColors();
    P_LoadSectorColors(map_name);
    R_RefreshSectorColorTables();
    P_LoadSideDefs(map + ML_SIDEDEFS);
    if (level_sarvo_format)
        P_LoadLineDefsSarvo(map + ML_LINEDEFS);
    else
        P_LoadLineDefs(map + ML_LINEDEFS);
    if (!level_blockmap_loaded)
    {
        P_CreateBlockMap();
        AllocateBlockLinks();
    }
    P_BuildBlockLineBoxes();
    P_LoadNodeData(map, level_node_format);
    P_GroupLines();
    P_LoadReject(map + ML_REJECT);
    P_RemoveSlimeTrails();
    P_SegLengths(0);
    P_PrepareSightRuns();
}

static void SpawnLevelThings(int32_t map)
{
    body_queue_slot = 0;
    for (int i = 0; i < 3; ++i)
        level_thing_counters[i] = 0;
    deathmatch_start_count = 0;
    W_LumpLength(map + ML_THINGS);  // must exist
    LoadThings(map + ML_THINGS);
    if (deathmatch_mode)
    {
        for (int i = 0; i < MAXPLAYERS; ++i)
        {
            if (player_in_game[i])
            {
                players[i].mo = nullptr;
                G_DeathMatchSpawnPlayer(i);
            }
        }
    }
}

static void PrintLoadReport(uint64_t start_time)
{
    const int ms = int(I_GetTimeMS() - start_time);
    const char *format_name = level_sarvo_format ? "Sarvo" : "Karn";
    if (game_mode == mode_commercial)
        printf("P_SetupLevel: MAP%02d, %s format (%s), loaded in %d ms.\n", game_map, format_name,
               NodeFormatName(), ms);
    else
        printf("P_SetupLevel: E%dM%d, %s format (%s), loaded in %d ms.\n", game_episode, game_map,
               format_name, NodeFormatName(), ms);
}

void G_LoadLevel()
{
    SetUpSky();

    if (wipe_game_state == 0)
        wipe_game_state = -1;
    game_state = 0;
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        turbo_marks[i] = 0;
        if (player_in_game[i] && players[i].player_state == PST_DEAD)
            players[i].player_state = PST_REBORN;
        memset(players[i].frags, 0, sizeof(players[i].frags));
    }
    PistolStart();

    const uint64_t start_time = I_GetTimeMS();
    ResetLevelCounts();

    S_StartLevelSounds();
    Z_FreeTags(PU_LEVEL, PU_LEVSPEC);
    R_ClearSectorColors();
    P_InitThinkers();
    P_ClearBrainTargets();
    W_Reload();

    char map_name[9];
    if (game_mode == mode_commercial)
        DEH_Snprintf(map_name, sizeof(map_name), "MAP%02d", game_map);
    else
        DEH_Snprintf(map_name, sizeof(map_name), "E%dM%d", game_episode, game_map);
    const int32_t map = W_CheckNumForName(map_name);
    if (map < 0)
        I_Error("W_GetNumForName: %s not found!", map_name);

    level_time = 0;
    play_tic_count = 0;
    interp_frame_tic = 0;
    // A play tic left by a fatal error is over: the point lookups of the
    // new level are not remembered until its first tic starts.
    play_tic_serial &= ~1u;

    LoadMapRecords(map, map_name);
    SpawnLevelThings(map);

    item_respawn_head = item_respawn_tail = 0;
    level_timer = time_limit > 0 && deathmatch_mode;
    level_time_count = level_timer ? time_limit * 2100 : 0;
    P_SpawnSpecials();
    if (precache && !NetGameFlags.demoplayback)
        PrecacheLevel();

    level_title = DEH_LookupString(G_LevelName(game_mission, game_episode, game_map));
    spectating = 0;

    if (!quiet_reload)
        PrintLoadReport(start_time);
    if (NetGameFlags.usergame)
        display_player = console_player;
    game_action = 0;
    Z_CheckHeap();
    G_ClearInputState();
    if (test_controls && !message_lock && system_variables.msg_show)
    {
        players[console_player].message = "Press escape to quit.";
        players[console_player].message_time = 140;
    }
}
