// Polyobject set-up: each start spot takes the segs of its outline (a start
// line and the walk around it, or explicit lines in order), the anchor of
// the same number moves the outline to the spot, and each polyobject enters
// its subsector and the polyobject blockmap.
#include "sarvo/play/polyobjects.h"

#include <climits>
#include <cstring>
#include <vector>

#include "core/system.h"
#include "core/zone.h"
#include "engine/play/level_data.h"
#include "engine/play/map_lumps.h"
#include "engine/play/map_records.h"
#include "engine/play/play_maths.h"
#include "sarvo/play/level_setup.h"

// Builds a level's polyobjects from thing records and the segs of the map. PO_Init drives the
// rest: one pass over the things gives each start spot its outline, a second lets each anchor
// shift an outline by the distance between anchor and spot, and a last loop links the results into
// the blockmap. The order matters, since an anchor needs its outline already found and the
// blockmap needs the vertices where they finally stand. Outlines are lists of pointers into the
// shared segs array, so moving one changes the level's own vertices and lines. Bad map data ends
// in I_Error.
static constexpr uint8_t PO_LINE_START = 1;
static constexpr uint8_t PO_LINE_EXPLICIT = 5;
static constexpr int32_t PO_MAXPOLYSEGS = 64;
static constexpr int32_t PO_ANCHOR_TYPE = 3000;
static constexpr int32_t PO_SPAWN_TYPE = 3001;
static constexpr int32_t PO_SPAWNCRUSH_TYPE = 3002;

// line_specials runs parallel to lines, so a line's place in one array is its index in the other.
static LineSpecial *SpecialOf(const Seg *seg)
{
    return &line_specials[seg->line - lines];
}

// Clears the line's special call in both records.
static void ClearSpecial(Line *line)
{
    line->special = 0;
    line_specials[line - lines].special = 0;
    // Only args[0] goes with the special; the other bytes stay, and FindExplicitSegs reads them
    // after clearing.
    line_specials[line - lines].args[0] = 0;
}

// Each step searches the whole seg array for the first start vertex at the point, comparing
// coordinates and not pointers. With a null list it only counts; otherwise it fills list and
// leaves count alone, so the caller must size the list by a counting walk first.
void IterFindPolySegs(fixed_t start_x, fixed_t start_y, fixed_t x, fixed_t y, int32_t *count, Seg **list)
{
    int32_t stored = 0;
    // An outline that runs into a loop not through its start never closes:
    // after more steps than the level has segs it is reported as open
    // instead of walking for ever.
    for (int32_t steps = 0; x != start_x || y != start_y; ++steps)
    {
        Seg *next = nullptr;
        if (steps < numsegs)
            for (int32_t i = 0; i < numsegs; ++i)
                if (segs[i].start_vertex->x == x && segs[i].start_vertex->y == y)
                {
                    next = &segs[i];
                    break;
                }
        if (next == nullptr)
            I_Error("IterFindPolySegs:  Non-closed Polyobj located.\n");
        if (list != nullptr)
            list[stored++] = next;
        else
            ++*count;
        x = next->end_vertex->x;
        y = next->end_vertex->y;
    }
}

void PO_LinkToBlockmap(Polyobject *po)
{
    // The maxima start at the lowest value and the minima at the highest, so the first vertex sets
    // all four sides. Without segs the box stays inverted and the cell loops below do not run.
    fixed_t box[4] = {INT32_MIN, INT32_MAX, INT32_MAX, INT32_MIN};
    for (int32_t i = 0; i < po->num_segs; ++i)
    {
        const Vertex *v = po->segs[i]->start_vertex;
        if (v->x > box[BOXRIGHT])
            box[BOXRIGHT] = v->x;
        if (v->x < box[BOXLEFT])
            box[BOXLEFT] = v->x;
        if (v->y > box[BOXTOP])
            box[BOXTOP] = v->y;
        if (v->y < box[BOXBOTTOM])
            box[BOXBOTTOM] = v->y;
    }
    // Differences taken wide: outlines far outside the blockmap stay
    // outside it instead of wrapping into it.
    auto cell_of = [](fixed_t coordinate, fixed_t origin) {
        // A cell is 128 units wide, hence the 7 extra bits. A vertex at 300 with the origin at
        // -100 is 400 units in, cell 3; one unit below the origin gives -1, not 0.
        return int32_t((int64_t(coordinate) - int64_t(origin)) >> (FRACBITS + 7));
    };
    po->block_box[BOXTOP] = cell_of(box[BOXTOP], bmap_origin_y);
    po->block_box[BOXBOTTOM] = cell_of(box[BOXBOTTOM], bmap_origin_y);
    po->block_box[BOXRIGHT] = cell_of(box[BOXRIGHT], bmap_origin_x);
    po->block_box[BOXLEFT] = cell_of(box[BOXLEFT], bmap_origin_x);
    // The box is already stored by now, so it is kept even when there is no blockmap to link into.
    if (poly_blockmap == nullptr)
        return;
    for (int32_t row = po->block_box[BOXBOTTOM]; row <= po->block_box[BOXTOP]; ++row)
        for (int32_t column = po->block_box[BOXLEFT]; column <= po->block_box[BOXRIGHT]; ++column)
        {
            // The box may reach past the map's edge; those cells are skipped and the rest still
            // linked.
            if (row < 0 || column < 0 || row >= bmap_height || column >= bmap_width)
                continue;
            const int64_t cell = int64_t(row) * bmap_width + column;
            if (cell >= blockmap_cells)
                continue;
            PolyBlock **link = &poly_blockmap[cell];
            PolyBlock *last = nullptr;
            // An entry whose polyobj is null is a free place in the cell's list. The walk stops at
            // the first one, or at the end, where link then addresses the pointer that a new entry
            // must be hung on.
            while (*link != nullptr && (*link)->polyobj != nullptr)
            {
                last = *link;
                link = &(*link)->next;
            }
            if (*link == nullptr)
            {
                auto *entry = static_cast<PolyBlock *>(Z_Malloc(sizeof(PolyBlock), PU_LEVEL, nullptr));
                entry->previous = last;
                entry->next = nullptr;
                *link = entry;
            }
            (*link)->polyobj = po;
        }
}

// The outline from the start line of the number, when there is one.
static void FindStartLineSegs(Polyobject *po, int32_t index)
{
    // Takes the first seg whose line carries the start special with this number, then lets the
    // outline walk supply the others. Without such a line po->segs stays null, which sends PO_Init
    // on to FindExplicitSegs.
    for (int32_t i = 0; i < numsegs; ++i)
    {
        Seg *first = &segs[i];
        const LineSpecial *special = SpecialOf(first);
        if (special->special != PO_LINE_START || special->args[0] != po->tag)
            continue;
        if (polyobjs[index].segs != nullptr)
            I_Error("SpawnPolyobj:  Polyobj %d already spawned.\n", po->tag);
        const uint8_t sequence = special->args[2];
        ClearSpecial(first->line);
        const fixed_t start_x = first->start_vertex->x;
        const fixed_t start_y = first->start_vertex->y;
        // The first seg is counted here because the walk begins at its end vertex. The second walk
        // repeats the same steps and fills the list from place 1, so the size matches exactly.
        int32_t count = 1;
        IterFindPolySegs(start_x, start_y, first->end_vertex->x, first->end_vertex->y, &count, nullptr);
        po->segs = static_cast<Seg **>(P_AllocLevelArray(count, sizeof(Seg *), "SpawnPolyobj"));
        po->segs[0] = first;
        IterFindPolySegs(start_x, start_y, first->end_vertex->x, first->end_vertex->y, nullptr, po->segs + 1);
        po->num_segs = count;
        // Sequence numbers run from 0 to 9; a larger one, such as 12, becomes 0.
        po->sequence_type = sequence > 9 ? 0 : sequence;
        return;
    }
}

// The outline from explicit lines, order 1 first.
static void FindExplicitSegs(Polyobject *po)
{
    Seg *found[PO_MAXPOLYSEGS];
    int32_t count = 0;
    // Gathers the segs in rising order number. Several segs of one order, as when a line is split,
    // are kept in the order of the seg array, so the list can fill up before the order numbers run
    // out.
    for (int32_t order = 1; order < PO_MAXPOLYSEGS; ++order)
    {
        const int32_t before = count;
        for (int32_t i = 0; i < numsegs; ++i)
        {
            const LineSpecial *special = SpecialOf(&segs[i]);
            if (special->special != PO_LINE_EXPLICIT || special->args[0] != po->tag)
                continue;
            if (special->args[1] == 0)
                I_Error("SpawnPolyobj:  Explicit line missing order number (probably %d) in poly %d.\n", order + 1,
                        po->tag);
            if (special->args[1] == order)
            {
                if (count >= PO_MAXPOLYSEGS)
                    I_Error("SpawnPolyobj:  psIndex > PO_MAXPOLYSEGS\n");
                found[count++] = &segs[i];
            }
        }
        // Clearing needs its own pass: segs can share a line, and clearing it while collecting
        // would hide that line's later segs.
        for (int32_t i = 0; i < numsegs; ++i)
        {
            const LineSpecial *special = SpecialOf(&segs[i]);
            if (special->special == PO_LINE_EXPLICIT && special->args[0] == po->tag && special->args[1] == order)
                ClearSpecial(segs[i].line);
        }
        if (count == before)
        {
            for (int32_t i = 0; i < numsegs; ++i)
            {
                const LineSpecial *special = SpecialOf(&segs[i]);
                if (special->special == PO_LINE_EXPLICIT && special->args[0] == po->tag)
                    I_Error("SpawnPolyobj:  Missing explicit line %d for poly %d\n", order, po->tag);
            }
            break;
        }
    }
    // A number no line names leaves the polyobject without segs; its anchor
    // (or the lack of one) reports it.
    if (count == 0)
        return;
    po->segs = static_cast<Seg **>(P_AllocLevelArray(count, sizeof(Seg *), "SpawnPolyobj"));
    memcpy(po->segs, found, sizeof(Seg *) * size_t(count));
    po->num_segs = count;
    // Explicit lines keep their order number in args[1], which puts the sequence in args[3] and
    // not in args[2] as on a start line.
    LineSpecial *first = SpecialOf(po->segs[0]);
    po->sequence_type = first->args[3] > 9 ? 0 : first->args[3];
    // The mirror number moves to where the movers look for it.
    first->args[1] = first->args[2];
}

// Moves the outline drawn around the anchor to the polyobject's start spot.
static void TranslateToStartSpot(int32_t tag, fixed_t anchor_x, fixed_t anchor_y)
{
    Polyobject *po = nullptr;
    for (int32_t i = 0; i < po_count && po == nullptr; ++i)
        if (polyobjs[i].tag == tag)
            po = &polyobjs[i];
    if (po == nullptr)
        I_Error("TranslateToStartSpot:  Unable to match polyobj tag: %d\n", tag);
    if (po->segs == nullptr)
        I_Error("TranslateToStartSpot:  Anchor point located without a StartSpot point: %d\n", tag);
    po->original_points = static_cast<PolyPoint *>(P_AllocLevelArray(po->num_segs, sizeof(PolyPoint), "PO_Init"));
    po->previous_points = static_cast<PolyPoint *>(P_AllocLevelArray(po->num_segs, sizeof(PolyPoint), "PO_Init"));
    // With the anchor at x 512 and the spot at 128 the delta is 384: a vertex at 544 goes to 160
    // and its original point becomes 32, the offset from the spot. The unsigned subtraction wraps
    // instead of overflowing.
    const fixed_t delta_x = fixed_t(uint32_t(anchor_x) - uint32_t(po->start_spot.x));
    const fixed_t delta_y = fixed_t(uint32_t(anchor_y) - uint32_t(po->start_spot.y));
    // A fresh count marks the lines already shifted, so a line with several segs in the outline
    // has its box moved once.
    ++valid_count;
    int64_t sum_x = 0;
    int64_t sum_y = 0;
    for (int32_t i = 0; i < po->num_segs; ++i)
    {
        Seg *seg = po->segs[i];
        Line *line = seg->line;
        if (line->valid_count != valid_count)
        {
            line->bbox[BOXTOP] -= delta_y;
            line->bbox[BOXBOTTOM] -= delta_y;
            line->bbox[BOXLEFT] -= delta_x;
            line->bbox[BOXRIGHT] -= delta_x;
            line->valid_count = valid_count;
        }
        Vertex *v = seg->start_vertex;
        bool moved_already = false;
        // Segs may share a start vertex; shifting it a second time would pull the outline out of
        // shape.
        for (int32_t j = 0; j < i && !moved_already; ++j)
            moved_already = po->segs[j]->start_vertex == v;
        if (!moved_already)
        {
            v->x -= delta_x;
            v->y -= delta_y;
            v->render_x = v->x;
            v->render_y = v->y;
        }
        // The averages are taken in whole units and in 64 bits, so large coordinates cannot
        // overflow the sum. Corners at 0, 0, 64 and 64 give 128 / 4 = 32.
        sum_x += v->x >> FRACBITS;
        sum_y += v->y >> FRACBITS;
        po->original_points[i].x = v->x - po->start_spot.x;
        po->original_points[i].y = v->y - po->start_spot.y;
    }
    const fixed_t average_x = fixed_t(uint32_t(int32_t(sum_x / po->num_segs)) << FRACBITS);
    const fixed_t average_y = fixed_t(uint32_t(int32_t(sum_y / po->num_segs)) << FRACBITS);
    const Subsector *ss = R_SubsectorAtPoint(average_x, average_y);
    // A subsector has one slot for a polyobject, chosen by the average of the outline's vertices,
    // so two centred in the same subsector stop the program.
    Polyobject **slot = &subsector_polyobjs[ss - subsectors];
    if (*slot != nullptr)
        I_Error("PO_TranslateToStartSpot:  Multiple polyobjs in a single subsector.\n");
    *slot = po;
}

void PO_Init(int32_t map)
{
    po_count = po_spot_count;
    polyobjs = po_count > 0 ? static_cast<Polyobject *>(P_AllocLevelArray(po_count, sizeof(Polyobject), "PO_Init"))
                            : nullptr;
    const LumpBytes data = P_ReadMapLump(map + ML_THINGS);
    // Thing records are 20 bytes long; a partial one at the end is dropped by the division.
    const size_t things = data.size() / 20;
    int32_t index = 0;
    for (size_t i = 0; i < things && index < po_count; ++i)
    {
        const uint8_t *p = &data[i * 20];
        const int32_t type = LumpS16(p + 10);
        if (type != PO_SPAWN_TYPE && type != PO_SPAWNCRUSH_TYPE)
            continue;
        Polyobject *po = &polyobjs[index];
        // Multiplying, unlike shifting, is well defined for negative coordinates.
        po->start_spot.x = fixed_t(LumpS16(p + 2)) * (1 << FRACBITS);
        po->start_spot.y = fixed_t(LumpS16(p + 4)) * (1 << FRACBITS);
        po->tag = LumpS16(p + 8);
        po->crush = type == PO_SPAWNCRUSH_TYPE;
        FindStartLineSegs(po, index);
        if (po->segs == nullptr)
            FindExplicitSegs(po);
        ++index;
    }
    // Anchors wait for a pass of their own because one may stand before its start spot in the
    // lump.
    for (size_t i = 0; i < things; ++i)
    {
        const uint8_t *p = &data[i * 20];
        if (LumpS16(p + 10) == PO_ANCHOR_TYPE)
            TranslateToStartSpot(LumpS16(p + 8), fixed_t(LumpS16(p + 2)) * (1 << FRACBITS),
                                 fixed_t(LumpS16(p + 4)) * (1 << FRACBITS));
    }
    for (int32_t i = 0; i < po_count; ++i)
        if (polyobjs[i].original_points == nullptr)
            I_Error("PO_Init:  StartSpot located without an Anchor point: %d\n", polyobjs[i].tag);
    // Allocated with one list head per blockmap cell, and linked only now that the vertices have
    // been moved.
    poly_blockmap =
        static_cast<PolyBlock **>(P_AllocLevelArray(blockmap_cells, sizeof(PolyBlock *), "PO_Init"));
    for (int32_t i = 0; i < po_count; ++i)
        PO_LinkToBlockmap(&polyobjs[i]);
}
