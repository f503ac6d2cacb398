// Readers of the plain, xNd4, XNOD and ZNOD node forms. Map lumps are outside
// input: every count is bounded by the bytes present, and every number that
// names a record is checked before it is followed.
#include "karn/play/node_formats.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <vector>

#include <zlib.h>

#include "karn/play/level_data.h"
#include "karn/play/map_lumps.h"
#include "karn/play/null_sector.h"
#include "karn/play/play_maths.h"
#include "core/system.h"
#include "core/zone.h"

// Recognises which of four node layouts a map uses and loads its subsectors, segs and nodes into
// the level's global arrays. P_LoadNodeData picks the path: the plain and deep forms read three
// separate lumps, while XNOD and ZNOD keep vertices, subsectors, segs and nodes in one lump read
// by a single cursor. Both paths build their segs through FillSeg, which needs the vertices, lines
// and sides to be loaded already. Subsector ranges and the node tree are checked at the end, once
// the counts they are measured against are known.
constexpr int ML_SEGS = 5;
constexpr int ML_SSECTORS = 6;
constexpr int ML_NODES = 7;

NodeFormat P_DetectNodeFormat(int32_t map_lump, bool *no_nodes)
{
    *no_nodes = true;
    const int32_t lump = map_lump + ML_NODES;
    // A missing or empty lump leaves *no_nodes true; the plain format returned with it is only a
    // default.
    if (lump >= numlumps || W_LumpLength(lump) <= 0)
        return NODES_PLAIN;
    *no_nodes = false;
    uint8_t head[8] = {};
    const int32_t size = W_LumpLength(lump);
    LumpBytes bytes = P_ReadMapLump(lump);
    memcpy(head, bytes.data(), size_t(size < 8 ? size : 8));
    // The size is tested as well because head is padded with zeros: a five-byte lump "xNd4\0"
    // would otherwise match the eight-byte signature.
    if (size >= 8 && memcmp(head, "xNd4\0\0\0\0", 8) == 0)
        return NODES_DEEP;
    if (size >= 4 && memcmp(head, "XNOD", 4) == 0)
        return NODES_XNOD;
    if (size >= 4 && memcmp(head, "ZNOD", 4) == 0)
        return NODES_ZNOD;
    return NODES_PLAIN;
}

// ----------------------------------------------------------------------
// Segs (all forms)
// ----------------------------------------------------------------------

// The fields of one seg record, whatever its form.
struct RawSeg
{
    uint32_t v1, v2;
    uint32_t line;
    int32_t side;
    // False for XNOD and ZNOD, whose records carry no angle; FillSeg then works it out from the
    // two vertices.
    bool has_angle;
    uint32_t angle;
};

// Toward zero, as the processor's conversion does: a value outside the
// 32-bit range (extended nodes have 32-bit coordinates) gives the
// "indefinite" value 0x80000000 instead of undefined behaviour.
static fixed_t TruncateToFixed(double value)
{
    // Negating the range test sends NaN here too. The bounds allow for truncation: -2147483648.5
    // still becomes -2147483648, which fits.
    if (!(value > -2147483649.0 && value < 2147483648.0))
        return INT32_MIN;
    return fixed_t(value);
}

// Turns one raw record into a Seg, checking vertices, line, side and sidedef in turn. Each check
// relies on I_Error not returning, since the index is followed straight after it.
static void FillSeg(int32_t number, const RawSeg &raw, int32_t lump)
{
    Seg *seg = &segs[number];
    // Compared as unsigned, so an index of 0xFFFFFFFF counts as too large, not as a negative
    // number that passes.
    if (raw.v1 >= uint32_t(numvertexes) || raw.v2 >= uint32_t(numvertexes))
        I_Error("P_LoadSegs: seg %d references a non-existent vertex %u (lump %d)", number,
                raw.v1 >= uint32_t(numvertexes) ? raw.v1 : raw.v2, lump);
    seg->start_vertex = &vertexes[raw.v1];
    seg->end_vertex = &vertexes[raw.v2];
    seg->angle = raw.has_angle ? raw.angle
                               : R_AngleBetweenPoints(seg->start_vertex->x, seg->start_vertex->y,
                                                      seg->end_vertex->x, seg->end_vertex->y);

    if (raw.line >= uint32_t(numlines))
        I_Error("P_LoadSegs: seg %d references a non-existent linedef %d", number, int(raw.line));
    Line *line = &lines[raw.line];
    // Only the two sides of a line exist; any other value would index past
    // the line's side numbers.
    if (raw.side != 0 && raw.side != 1)
        I_Error("P_LoadSegs: seg %d has side %d, not 0 or 1 (lump %d)", number, raw.side, lump);
    // The seg's own side must have a sidedef, because the front sector comes from it; only the
    // opposite side may be missing.
    const uint16_t side_number = line->side_num[raw.side];
    if (side_number >= numsides)
        I_Error("P_LoadSegs: linedef %d for seg %d references a non-existent sidedef %d", int(raw.line), number,
                int(side_number));

    seg->line = line;
    seg->side = &sides[side_number];
    seg->front_sector = seg->side->sector;

    // The offset runs from the end where this side of the line begins: the line's start for side
    // 0, its end for side 1.
    const Vertex *from = raw.side == 0 ? line->start_vertex : line->end_vertex;
    // The unsigned subtraction may wrap without undefined behaviour, and the shift leaves whole
    // map units. Differences of 3 and 4 give a root of 5 and an offset of 5 * 65536 = 327680.
    const int32_t dx = int32_t(uint32_t(seg->start_vertex->x) - uint32_t(from->x)) >> FRACBITS;
    const int32_t dy = int32_t(uint32_t(seg->start_vertex->y) - uint32_t(from->y)) >> FRACBITS;
    // Differences of 32767 on both axes give about 46339 units, more than a fixed_t can hold, so
    // the range check in TruncateToFixed is needed.
    seg->offset = TruncateToFixed(std::sqrt(double(dx) * dx + double(dy) * dy) * 65536.0);

    seg->back_sector = nullptr;
    if (line->flags & ML_TWOSIDED)
    {
        // XOR with 1 picks the opposite side. If that has no sidedef, a seg without a middle
        // texture gets the null sector behind it; one with a middle texture keeps a null
        // back_sector and a warning is printed.
        const uint16_t other = line->side_num[raw.side ^ 1];
        if (other < numsides)
            seg->back_sector = sides[other].sector;
        else if (seg->side->mid_texture == 0)
            seg->back_sector = P_GetNullSector();
        else
            fprintf(stderr, "P_LoadSegs: Linedef %u has two-sided flag set, but no second sidedef\n",
                    unsigned(raw.line));
    }
}

static void AllocateSegs(int32_t count)
{
    numsegs = count;
    segs = static_cast<Seg *>(P_AllocLevelArray(count, sizeof(Seg), "P_LoadSegs"));
}

// ----------------------------------------------------------------------
// Plain and xNd4 forms
// ----------------------------------------------------------------------

static uint32_t PlainChild(uint16_t child)
{
    // Tested before the subsector bit, which 0xFFFF also has set. The widened value is the one
    // P_CheckNodeTree takes as subsector 0.
    if (child == 0xFFFF)
        return 0xFFFFFFFFu;
    if (child & 0x8000)
    {
        uint32_t number = child & 0x7FFFu;
        // A subsector out of range becomes 0 instead of an error, so numsubsectors must be set
        // before nodes are read. With 100 subsectors, 0x8005 gives subsector 5 and 0x8100 (256)
        // gives 0.
        if (number >= uint32_t(numsubsectors))
            number = 0;
        return number | NF_SUBSECTOR;
    }
    return child;
}

// Reads the first 24 bytes of a node, which are alike in all the forms; the children after them
// differ in width and are left to the caller.
static void ReadNodeBoxes(Node *node, const uint8_t *p)
{
    node->x = fixed_t(LumpS16(p + 0)) << FRACBITS;
    node->y = fixed_t(LumpS16(p + 2)) << FRACBITS;
    node->dx = fixed_t(LumpS16(p + 4)) << FRACBITS;
    node->dy = fixed_t(LumpS16(p + 6)) << FRACBITS;
    // Box j, value k lies at 8 + 8j + 2k, so box 1, value 2 is at byte 20.
    for (int j = 0; j < 2; ++j)
        for (int k = 0; k < 4; ++k)
            node->bbox[j][k] = fixed_t(LumpS16(p + 8 + 8 * j + 2 * k)) << FRACBITS;
}

static void LoadSubsectorsPlain(int32_t lump, bool deep)
{
    const LumpBytes data = P_ReadMapLump(lump);
    // A deep record widens the first seg from 16 to 32 bits. Bytes short of a whole record are
    // dropped by the division: 10 bytes make two plain records.
    const size_t record = deep ? 6 : 4;
    const int32_t count = int32_t(data.size() / record);
    if (!deep && data.size() < 4)
        I_Error("P_LoadSubsectors: No subsectors in map! (lump %d)", lump);
    if (deep && count == 0)
        I_Error("P_LoadSubsectors: No subsectors in map!");
    numsubsectors = count;
    subsectors = static_cast<Subsector *>(P_AllocLevelArray(count, sizeof(Subsector), "P_LoadSubsectors"));
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t *p = data.data() + size_t(i) * record;
        subsectors[i].num_lines = LumpU16(p);
        // The deep form is read as signed, so a negative start can be stored here;
        // CheckSubsectorRanges refuses it once the segs are loaded.
        subsectors[i].first_line = deep ? LumpS32(p + 2) : LumpU16(p + 2);
    }
}

// A map of a single subsector needs no tree, so zero nodes is a valid state that P_CheckNodeTree
// accepts.
static void NoNodes()
{
    if (numsubsectors == 1)
    {
        fprintf(stderr, "P_LoadNodes: No nodes in map, but only one subsector.\n");
        numnodes = 0;
        nodes = nullptr;
        return;
    }
    I_Error("P_LoadNodes: No nodes in map!");
}

static void LoadNodesPlain(int32_t lump, bool deep)
{
    const bool exists = lump < numlumps;
    // A lump past the end of the directory is treated like an empty one: both give a count of 0
    // and go to NoNodes.
    const LumpBytes data = exists ? P_ReadMapLump(lump) : LumpBytes();
    // The deep form starts with its eight-byte signature, and its records are four bytes longer
    // because each child takes 32 bits. A lump of 72 bytes holds (72 - 8) / 32 = 2 nodes.
    const size_t skip = deep ? 8 : 0;
    const size_t record = deep ? 32 : 28;
    // Comparing before subtracting keeps the unsigned difference from wrapping when the lump is
    // shorter than the signature.
    const int32_t count = data.size() > skip ? int32_t((data.size() - skip) / record) : 0;
    if (count == 0)
    {
        NoNodes();
        return;
    }
    numnodes = count;
    nodes = static_cast<Node *>(P_AllocLevelArrayAligned(count, sizeof(Node), "P_LoadNodes"));
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t *p = data.data() + skip + size_t(i) * record;
        ReadNodeBoxes(&nodes[i], p);
        // Deep children are stored as read and judged later by P_CheckNodeTree; plain ones are
        // widened and clamped by PlainChild.
        for (int j = 0; j < 2; ++j)
            nodes[i].children[j] = deep ? LumpU32(p + 24 + 4 * j) : PlainChild(LumpU16(p + 24 + 2 * j));
    }
}

static void LoadSegsPlain(int32_t lump, bool deep)
{
    const LumpBytes data = P_ReadMapLump(lump);
    // The last two bytes of either record are not read, since FillSeg computes the offset from the
    // vertices.
    const size_t record = deep ? 16 : 12;
    const int32_t count = int32_t(data.size() / record);
    AllocateSegs(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t *p = data.data() + size_t(i) * record;
        RawSeg raw;
        raw.has_angle = true;
        if (deep)
        {
            raw.v1 = LumpU32(p);
            raw.v2 = LumpU32(p + 4);
            // The stored angle is the upper half of a 32-bit one: 0x4000, a quarter turn, becomes
            // 0x40000000.
            raw.angle = uint32_t(LumpU16(p + 8)) << 16;
            raw.line = LumpU16(p + 10);
            raw.side = LumpS16(p + 12);
        }
        else
        {
            raw.v1 = LumpU16(p);
            raw.v2 = LumpU16(p + 2);
            raw.angle = uint32_t(LumpU16(p + 4)) << 16;
            raw.line = LumpU16(p + 6);
            raw.side = LumpS16(p + 8);
        }
        FillSeg(i, raw, lump);
    }
}

// ----------------------------------------------------------------------
// XNOD and ZNOD forms
// ----------------------------------------------------------------------

// A read cursor over the extended data; every count is checked against the
// bytes left before anything is allocated for it.
struct ExtendedReader
{
    // Points into a buffer that LoadExtended owns, so the reader must not outlive that call.
    const uint8_t *data;
    size_t size;
    // Never passes size, because a Need call covers the bytes before each advance; that keeps size
    // - at from wrapping.
    size_t at;
    int32_t lump;

    void Need(uint64_t count, uint64_t record, const char *what)
    {
        // Counts have at most 32 bits and records at most 32 bytes, so the 64-bit product cannot
        // overflow. With 100 bytes left, three 32-byte nodes pass and four do not.
        if (count * record > uint64_t(size - at))
            I_Error("P_LoadNodes: %s count %llu runs past the end of the node data (lump %d)", what,
                    (unsigned long long)count, lump);
    }
    uint32_t U32()
    {
        Need(1, 4, "field");
        uint32_t v = LumpU32(data + at);
        at += 4;
        return v;
    }
};

// Inflates the zlib stream behind the four signature bytes into a buffer that starts at 2.5 times
// the packed size and grows as needed. Anything but a complete stream ends in I_Error.
static std::vector<uint8_t> InflateNodes(const LumpBytes &packed)
{
    z_stream stream = {};
    stream.next_in = const_cast<Bytef *>(packed.data() + 4);
    stream.avail_in = uInt(packed.size() - 4);
    if (inflateInit2(&stream, 15) != Z_OK)
        I_Error("P_LoadNodes: Error during ZDBSP nodes decompression initialization!");

    std::vector<uint8_t> out(size_t(double(packed.size()) * 2.5));
    if (out.empty())
        out.resize(1);
    size_t written = 0;
    int result;
    for (;;)
    {
        // Set afresh on each round, because the resize below may have moved the buffer.
        stream.next_out = out.data() + written;
        stream.avail_out = uInt(out.size() - written);
        result = inflate(&stream, Z_SYNC_FLUSH);
        written = out.size() - stream.avail_out;
        // Only Z_OK with the output completely full goes on to enlarge the buffer.
        if (result != Z_OK || stream.avail_out != 0)
        {
            // Ended, failed, or ran out of input before its end.
            if (result == Z_OK || result == Z_BUF_ERROR)
                result = Z_DATA_ERROR;
            break;
        }
        // A bomb of a stream stops at the limit instead of filling memory.
        if (int64_t(out.size()) >= ZNOD_INFLATE_LIMIT)
        {
            result = Z_MEM_ERROR;
            break;
        }
        const int64_t grown = int64_t(out.size()) * 2;
        // A 1000-byte lump starts at 2500 bytes, then 5000, then 10000. A doubling past the limit
        // is cut to it, so the test above ends the next round that fills the buffer.
        out.resize(size_t(grown < ZNOD_INFLATE_LIMIT ? grown : ZNOD_INFLATE_LIMIT));
    }
    // Releases zlib's state before the result is judged, so the failure path does not skip it.
    inflateEnd(&stream);
    if (result != Z_STREAM_END)
        I_Error("P_LoadNodes: Error during ZDBSP nodes decompression!");
    printf("P_LoadNodes: ZDBSP nodes compression ratio %.3f\n",
           double(float(written) / float(packed.size())));
    // Drops the unused tail, so that the reader's bounds cover only bytes the stream really
    // produced.
    out.resize(written);
    return out;
}

// Keeps the first part of the map's vertices and puts the new ones behind them. It must run before
// the segs are read, which point into the final array.
static void LoadExtendedVertices(ExtendedReader &r)
{
    const uint32_t kept = r.U32();
    const uint32_t added = r.U32();
    if (kept > uint32_t(numvertexes))
        I_Error("P_LoadNodes: extended nodes keep %u vertices of %d (lump %d)", kept, numvertexes, r.lump);
    r.Need(added, 8, "vertex");
    const uint64_t total = uint64_t(kept) + added;

    // When the totals agree the new coordinates overwrite the tail in place. With 100 vertices
    // loaded, keeping 80 and adding 20 reuses the array; keeping 80 and adding 50 allocates 130.
    if (total != uint64_t(numvertexes))
    {
        Vertex *fresh = static_cast<Vertex *>(P_AllocLevelArray(int64_t(total), sizeof(Vertex), "P_LoadNodes"));
        memcpy(fresh, vertexes, size_t(kept) * sizeof(Vertex));
        // Lines keep their vertices by index; a line on a vertex past the
        // kept ones would now point at a new vertex or nothing at all.
        for (int32_t i = 0; i < numlines; ++i)
        {
            const ptrdiff_t a = lines[i].start_vertex - vertexes;
            const ptrdiff_t b = lines[i].end_vertex - vertexes;
            if (uint64_t(a) >= total || uint64_t(b) >= total)
                I_Error("P_LoadNodes: linedef %d uses a vertex the extended nodes drop (lump %d)", i, r.lump);
            lines[i].start_vertex = &fresh[a];
            lines[i].end_vertex = &fresh[b];
        }
        // Freed only now, since the loop above measures each line's vertex index against the old
        // array.
        Z_Free(vertexes);
        vertexes = fresh;
        numvertexes = int32_t(total);
    }
    for (uint32_t i = 0; i < added; ++i)
    {
        Vertex *v = &vertexes[kept + i];
        // These coordinates are already 32-bit fixed point, so they are not shifted as the 16-bit
        // values in ReadNodeBoxes are.
        v->x = v->render_x = LumpS32(r.data + r.at);
        v->y = v->render_y = LumpS32(r.data + r.at + 4);
        r.at += 8;
    }
}

// Reads the sections in the order they lie in the data; each starts where the cursor stopped after
// the one before, so none can be skipped or moved.
static void LoadExtended(int32_t lump, bool compressed)
{
    const LumpBytes packed = P_ReadMapLump(lump);
    std::vector<uint8_t> inflated;
    ExtendedReader r;
    if (compressed)
    {
        inflated = InflateNodes(packed);
        r = {inflated.data(), inflated.size(), 0, lump};
    }
    else
    {
        r = {packed.data() + 4, packed.size() - 4, 0, lump};
    }

    LoadExtendedVertices(r);

    const uint32_t subsector_count = r.U32();
    if (subsector_count == 0)
        I_Error("P_LoadNodes: No subsectors in map!");
    // One check covers the whole section, which lets the loop advance the cursor without testing
    // each record.
    r.Need(subsector_count, 4, "subsector");
    numsubsectors = int32_t(subsector_count);
    subsectors = static_cast<Subsector *>(P_AllocLevelArray(subsector_count, sizeof(Subsector), "P_LoadNodes"));
    // A record holds only a seg count, so the first seg is the running total. Counts of 3, 4 and 5
    // give first segs 0, 3 and 7, and a total of 12 that seg_count must equal.
    uint64_t first = 0;
    for (uint32_t i = 0; i < subsector_count; ++i)
    {
        const uint32_t count = LumpU32(r.data + r.at);
        r.at += 4;
        subsectors[i].sector = nullptr;
        subsectors[i].num_lines = int32_t(count);
        subsectors[i].first_line = int32_t(first);
        first += count;
    }

    const uint32_t seg_count = r.U32();
    if (first != seg_count)
        I_Error("P_LoadNodes: Incorrect number of segs in ZDBSP nodes!");
    r.Need(seg_count, 11, "seg");
    AllocateSegs(int32_t(seg_count));
    for (uint32_t i = 0; i < seg_count; ++i)
    {
        const uint8_t *p = r.data + r.at;
        // Eleven bytes: two 32-bit vertices, a 16-bit line and a single side byte.
        RawSeg raw = {LumpU32(p), LumpU32(p + 4), LumpU16(p + 8), p[10], false, 0};
        r.at += 11;
        FillSeg(int32_t(i), raw, lump);
    }

    const uint32_t node_count = r.U32();
    r.Need(node_count, 32, "node");
    numnodes = int32_t(node_count);
    nodes = node_count == 0 ? nullptr : static_cast<Node *>(P_AllocLevelArrayAligned(node_count, sizeof(Node), "P_LoadNodes"));
    for (uint32_t i = 0; i < node_count; ++i)
    {
        const uint8_t *p = r.data + r.at;
        ReadNodeBoxes(&nodes[i], p);
        nodes[i].children[0] = LumpU32(p + 24);
        nodes[i].children[1] = LumpU32(p + 28);
        r.at += 32;
    }
}

// ----------------------------------------------------------------------
// Checks after reading
// ----------------------------------------------------------------------

static void CheckSubsectorRanges(int32_t lump)
{
    for (int32_t i = 0; i < numsubsectors; ++i)
    {
        // Added in 64 bits so the sum cannot overflow. With 100 segs, a start of 95 and 5 segs
        // ends at 100 and passes; 6 segs do not.
        const int64_t end = int64_t(subsectors[i].first_line) + subsectors[i].num_lines;
        if (subsectors[i].first_line < 0 || end > numsegs)
            I_Error("P_LoadSubsectors: subsector %d holds segs past the %d segs (lump %d)", i, numsegs, lump);
    }
}

// Walks everything reachable from the last node, which is the root, and stops on a child out of
// range or a loop. Nodes the root does not reach are not examined.
void P_CheckNodeTree()
{
    if (numnodes == 0)
        return;
    // 0 unseen, 1 on the current path, 2 done. Depth-first from the root
    // with an explicit stack, so hostile data cannot exhaust the C stack.
    std::vector<uint8_t> mark(size_t(numnodes), 0);
    // A node number with the next child to visit; 2 means both children are finished.
    std::vector<std::pair<uint32_t, int>> stack;
    stack.push_back({uint32_t(numnodes - 1), 0});
    mark[size_t(numnodes - 1)] = 1;
    while (!stack.empty())
    {
        // Both names refer into the stack, so they are invalid after pop_back or push_back. That
        // is why the done mark is written before the pop and the push comes last in the round.
        auto &[number, next_child] = stack.back();
        if (next_child == 2)
        {
            mark[number] = 2;
            stack.pop_back();
            continue;
        }
        const uint32_t child = nodes[number].children[next_child++];
        // Must come before the subsector test, since this value has that bit set too and would be
        // refused as out of range.
        if (child == 0xFFFFFFFFu)
            continue;  // stands for subsector 0
        if (child & NF_SUBSECTOR)
        {
            if ((child & ~NF_SUBSECTOR) >= uint32_t(numsubsectors))
                I_Error("P_LoadNodes: node %u names subsector %u of %d", number, child & ~NF_SUBSECTOR,
                        numsubsectors);
            continue;
        }
        if (child >= uint32_t(numnodes))
            I_Error("P_LoadNodes: node %u names node %u of %d", number, child, numnodes);
        // Only a node still on the current path makes a loop. One marked 2 may be named by a
        // second parent and is not walked again.
        if (mark[child] == 1)
            I_Error("P_LoadNodes: node %u leads back to node %u", number, child);
        if (mark[child] == 0)
        {
            mark[child] = 1;
            stack.push_back({child, 0});
        }
    }
}

void P_LoadNodeData(int32_t map_lump, NodeFormat format)
{
    switch (format)
    {
    case NODES_XNOD:
    case NODES_ZNOD:
        LoadExtended(map_lump + ML_NODES, format == NODES_ZNOD);
        CheckSubsectorRanges(map_lump + ML_NODES);
        break;
    case NODES_PLAIN:
    case NODES_DEEP:
        // The order matters: the node loader needs numsubsectors for PlainChild and NoNodes, and
        // the range check needs numsegs.
        LoadSubsectorsPlain(map_lump + ML_SSECTORS, format == NODES_DEEP);
        LoadNodesPlain(map_lump + ML_NODES, format == NODES_DEEP);
        LoadSegsPlain(map_lump + ML_SEGS, format == NODES_DEEP);
        CheckSubsectorRanges(map_lump + ML_SSECTORS);
        break;
    }
    P_CheckNodeTree();
}
