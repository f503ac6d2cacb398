// Line of sight. The arithmetic follows the old executables to the bit:
// recorded demos depend on which monsters see whom.
#include "karn/play/sight.h"

#include <vector>

#include "karn/play/play_services.h"
#include "karn/play/map_object.h"
#include "system.h"

fixed_t sight_eye_z;
fixed_t sight_top_slope;
fixed_t sight_bottom_slope;
DivLine sight_trace;
fixed_t sight_target_x;
fixed_t sight_target_y;

// Inlined in the seg loop below, which runs it for every seg of the
// subsectors a sight line crosses.
static inline int LineSide(fixed_t x, fixed_t y, const DivLine &node)
{
    if (node.dx == 0)
    {
        if (x == node.x)
            return 2;
        if (node.x < x)
            return node.dy < 0;
        return node.dy > 0;
    }
    if (node.dy == 0)
    {
        // The old code compares the point's x with the line's y here; kept,
        // since demos rely on it.
        if (x == node.y)
            return 2;
        if (node.y < y)
            return node.dx > 0;
        return node.dx < 0;
    }
    const int32_t left = (node.dy >> FRACBITS) * ((x - node.x) >> FRACBITS);
    const int32_t right = ((y - node.y) >> FRACBITS) * (node.dx >> FRACBITS);
    if (right < left)
        return 0;
    if (left == right)
        return 2;
    return 1;
}

int P_SightLineSide(fixed_t x, fixed_t y, const DivLine *node)
{
    return LineSide(x, y, *node);
}

// What a seg the sight line crosses does to it: false when it blocks the
// sight, else the window of slopes narrowed by its opening.
static bool PassThrough(const Seg *seg, const Line *line, const DivLine &divl)
{
    if (line->back_sector == nullptr || !(line->flags & ML_TWOSIDED))
        return false;
    const Sector *front = seg->front_sector;
    const Sector *back = seg->back_sector;
    if (back == nullptr)
        return false;
    if (front->floor_height == back->floor_height && front->ceiling_height == back->ceiling_height)
        return true;
    const fixed_t open_top = front->ceiling_height < back->ceiling_height ? front->ceiling_height
                                                                         : back->ceiling_height;
    const fixed_t open_bottom = front->floor_height > back->floor_height ? front->floor_height
                                                                        : back->floor_height;
    if (open_bottom >= open_top)
        return false;

    const fixed_t den = FixedMul(divl.dy >> 8, sight_trace.dx) - FixedMul(divl.dx >> 8, sight_trace.dy);
    fixed_t frac = 0;
    if (den != 0)
    {
        const fixed_t num = FixedMul((divl.x - sight_trace.x) >> 8, divl.dy) +
                            FixedMul((sight_trace.y - divl.y) >> 8, divl.dx);
        frac = FixedDiv(num, den);
    }
    if (front->floor_height != back->floor_height)
    {
        const fixed_t slope = FixedDiv(open_bottom - sight_eye_z, frac);
        if (slope > sight_bottom_slope)
            sight_bottom_slope = slope;
    }
    if (front->ceiling_height != back->ceiling_height)
    {
        const fixed_t slope = FixedDiv(open_top - sight_eye_z, frac);
        if (slope < sight_top_slope)
            sight_top_slope = slope;
    }
    return sight_top_slope > sight_bottom_slope;
}

// The seg loop, with the side test against the trace given in the one form
// the trace takes (LineSide's branches decided once per look, not twice a
// seg), and the trace and mark in locals, which the stores to the lines'
// marks would otherwise make every seg read again.
template <typename TraceSide>
static bool CrossSegs(const Seg *seg, const Seg *end, TraceSide trace_side)
{
    const fixed_t trace_x = sight_trace.x;
    const fixed_t trace_y = sight_trace.y;
    const fixed_t target_x = sight_target_x;
    const fixed_t target_y = sight_target_y;
    const int32_t mark = valid_count;
    for (; seg != end; ++seg)
    {
        Line *line = seg->line;
        if (line->valid_count == mark)
            continue;
        line->valid_count = mark;

        const Vertex *v1 = line->start_vertex;
        const Vertex *v2 = line->end_vertex;
        if (trace_side(v1->x, v1->y) == trace_side(v2->x, v2->y))
            continue;
        const DivLine divl = {v1->x, v1->y, v2->x - v1->x, v2->y - v1->y};
        if (LineSide(trace_x, trace_y, divl) == LineSide(target_x, target_y, divl))
            continue;
        if (!PassThrough(seg, line, divl))
            return false;
    }
    return true;
}

bool P_CrossSubsector(int32_t number)
{
    if (number >= numsubsectors || number < 0)
        I_Error("P_CrossSubsector: ss %i with numss = %i", number, numsubsectors);
    const Subsector *ss = &subsectors[number];
    const Seg *const first = &segs[ss->first_line];
    const Seg *const end = first + ss->num_lines;
    // LineSide(x, y, sight_trace) in each of its three forms.
    const DivLine trace = sight_trace;
    if (trace.dx == 0)
    {
        return CrossSegs(first, end, [trace](fixed_t x, fixed_t) {
            if (x == trace.x)
                return 2;
            if (trace.x < x)
                return int(trace.dy < 0);
            return int(trace.dy > 0);
        });
    }
    if (trace.dy == 0)
    {
        return CrossSegs(first, end, [trace](fixed_t x, fixed_t y) {
            if (x == trace.y)
                return 2;
            if (trace.y < y)
                return int(trace.dx > 0);
            return int(trace.dx < 0);
        });
    }
    const int32_t trace_dy = trace.dy >> FRACBITS;
    const int32_t trace_dx = trace.dx >> FRACBITS;
    return CrossSegs(first, end, [trace, trace_dy, trace_dx](fixed_t x, fixed_t y) {
        const int32_t left = trace_dy * ((x - trace.x) >> FRACBITS);
        const int32_t right = ((y - trace.y) >> FRACBITS) * trace_dx;
        if (right < left)
            return 0;
        if (left == right)
            return 2;
        return 1;
    });
}

static DivLine NodeLine(const Node *node)
{
    return {node->x, node->y, node->dx, node->dy};
}

bool P_SightCrossNode(uint32_t number)
{
    // The walk recurses into the near side and continues with the far side;
    // here the recursion is an explicit stack, so a deep tree cannot exhaust
    // the C stack. The loader has made sure the tree has no cycle.
    struct Frame
    {
        uint32_t node;
        int side;
    };
    static std::vector<Frame> stack;
    stack.clear();
    for (;;)
    {
        while (!(number & NF_SUBSECTOR))
        {
            const DivLine partition = NodeLine(&nodes[number]);
            int side = LineSide(sight_trace.x, sight_trace.y, partition);
            if (side == 2)
                side = 0;
            stack.push_back({number, side});
            number = nodes[number].children[side];
        }
        const int32_t ss = number == 0xFFFFFFFFu ? 0 : int32_t(number & ~NF_SUBSECTOR);
        if (!P_CrossSubsector(ss))
            return false;
        // The near side was clear: each finished frame either ends (the
        // target is on that side) or goes on with its far side.
        for (;;)
        {
            if (stack.empty())
                return true;
            const Frame frame = stack.back();
            stack.pop_back();
            const DivLine partition = NodeLine(&nodes[frame.node]);
            if (LineSide(sight_target_x, sight_target_y, partition) == frame.side)
                continue;
            number = nodes[frame.node].children[frame.side ^ 1];
            break;
        }
    }
}

bool PTR_SightSlopeCheck(Intercept *in)
{
    const Line *line = in->object.line;
    P_ComputeOpening(line);
    if (opening_bottom >= opening_top)
        return false;
    if (line->front_sector->floor_height != line->back_sector->floor_height)
    {
        const fixed_t slope = FixedDiv(opening_bottom - sight_eye_z, in->fraction);
        if (slope > sight_bottom_slope)
            sight_bottom_slope = slope;
    }
    if (line->front_sector->ceiling_height != line->back_sector->ceiling_height)
    {
        const fixed_t slope = FixedDiv(opening_top - sight_eye_z, in->fraction);
        if (slope < sight_top_slope)
            sight_top_slope = slope;
    }
    return sight_bottom_slope < sight_top_slope;
}

bool P_HasLineOfSight(MapObject *viewer, MapObject *target)
{
    const int64_t s1 = viewer->subsector->sector - sectors;
    const int64_t s2 = target->subsector->sector - sectors;
    // 64 bits: the bit index of a level with 46341 sectors overflows 32.
    const int64_t bit = s1 * numsectors + s2;
    if (reject_matrix[bit >> 3] & (1 << (bit & 7)))
        return false;

    ++valid_count;
    sight_eye_z = viewer->z + viewer->height - (viewer->height >> 2);
    sight_top_slope = target->z + target->height - sight_eye_z;
    sight_bottom_slope = target->z - sight_eye_z;

    if (game_version == version_1_2)
        return P_PathTraverse(viewer->x, viewer->y, target->x, target->y, PT_EARLYOUT | PT_ADDSIGHTLINES,
                              PTR_SightSlopeCheck);

    sight_trace = {viewer->x, viewer->y, target->x - viewer->x, target->y - viewer->y};
    sight_target_x = target->x;
    sight_target_y = target->y;
    if (numnodes == 0)
        return P_CrossSubsector(0);
    return P_SightCrossNode(uint32_t(numnodes - 1));
}
