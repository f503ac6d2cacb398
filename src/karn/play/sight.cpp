// Line of sight. The arithmetic follows the old executables to the bit:
// recorded demos depend on which monsters see whom.
#include "karn/play/sight.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <vector>

#include "karn/play/play_services.h"
#include "karn/play/map_object.h"
#include "core/system.h"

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

// A subsector of many segs (a level without nodes has one holding them all)
// is looked at in runs of segs, each with the box of its lines' ends, so
// that a run whose box lies wholly on one side of the sight line is passed
// over at once: none of its lines can have its ends on two sides. The runs
// nest: runs of 128 segs, each of runs of 16, each of runs of 4; only the
// runs of a run not passed over are looked at. Lines passed over so are not
// marked. That changes nothing: a mark is read only within the look that
// made it (every walk counts afresh before it marks), and a line passed
// over is one the look would have passed anyway.
struct SegRun
{
    fixed_t left, right, bottom, top;
};
// The ends of a seg's line, kept beside the runs so that the side tests of
// a run read one array rather than the seg, its line and its vertices.
struct LineEnds
{
    fixed_t x1, y1, x2, y2;
};
constexpr int32_t kRunLevels = 3;
constexpr int32_t kRunLengths[kRunLevels] = {128, 16, 4};
constexpr int32_t kRunsFrom = 64;  // segs in a subsector that make runs worth it
struct SubsectorRuns
{
    int32_t first_line, num_lines;
    int32_t first_run[kRunLevels];  // -1: none
    int32_t first_ends;
    SegRun whole;  // the box of all its lines' ends
};
static std::vector<SegRun> seg_runs[kRunLevels];
static std::vector<LineEnds> run_line_ends;        // one a seg of the subsectors with runs
static std::vector<SubsectorRuns> subsector_runs;  // one a subsector, or none

void P_PrepareSightRuns()
{
    for (std::vector<SegRun> &level : seg_runs)
        level.clear();
    run_line_ends.clear();
    const SubsectorRuns none = {0, 0, {-1, -1, -1}, -1, {0, 0, 0, 0}};
    subsector_runs.assign(size_t(numsubsectors > 0 ? numsubsectors : 0), none);
    for (int32_t i = 0; i < numsubsectors; ++i)
    {
        const Subsector &ss = subsectors[i];
        SubsectorRuns &entry = subsector_runs[size_t(i)];
        entry.first_line = ss.first_line;
        entry.num_lines = ss.num_lines;
        if (ss.num_lines < kRunsFrom || ss.first_line < 0 || int64_t(ss.first_line) + ss.num_lines > numsegs)
            continue;
        entry.first_ends = int32_t(run_line_ends.size());
        for (int32_t k = 0; k < ss.num_lines; ++k)
        {
            const Line *line = segs[ss.first_line + k].line;
            run_line_ends.push_back({line->start_vertex->x, line->start_vertex->y, line->end_vertex->x,
                                     line->end_vertex->y});
        }
        const LineEnds *ends = &run_line_ends[size_t(entry.first_ends)];
        for (int32_t level = 0; level < kRunLevels; ++level)
        {
            entry.first_run[level] = int32_t(seg_runs[level].size());
            const int32_t length = kRunLengths[level];
            for (int32_t start = 0; start < ss.num_lines; start += length)
            {
                const int32_t stop = ss.num_lines - start < length ? ss.num_lines : start + length;
                SegRun run{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
                for (int32_t k = start; k < stop; ++k)
                {
                    run.left = std::min({run.left, ends[k].x1, ends[k].x2});
                    run.right = std::max({run.right, ends[k].x1, ends[k].x2});
                    run.bottom = std::min({run.bottom, ends[k].y1, ends[k].y2});
                    run.top = std::max({run.top, ends[k].y1, ends[k].y2});
                }
                seg_runs[level].push_back(run);
                if (level == 0)
                    entry.whole = start == 0 ? run
                                             : SegRun{std::min(entry.whole.left, run.left),
                                                      std::max(entry.whole.right, run.right),
                                                      std::min(entry.whole.bottom, run.bottom),
                                                      std::max(entry.whole.top, run.top)};
            }
        }
    }
}

// The runs of the subsector, or null when it has none or the level's
// subsectors are not those the runs were made for.
static const SubsectorRuns *RunsOf(int32_t number, const Subsector *ss)
{
    if (size_t(numsubsectors) != subsector_runs.size())
        return nullptr;
    const SubsectorRuns &r = subsector_runs[size_t(number)];
    if (r.first_run[0] < 0 || r.first_line != ss->first_line || r.num_lines != ss->num_lines)
        return nullptr;
    return &r;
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
    return P_NarrowSightWindow(front, back, open_bottom, open_top, frac);
}

// The seg loop, with the side test against the trace given in the one form
// the trace takes (LineSide's branches decided once per look, not twice a
// seg), and the trace and mark in locals, which the stores to the lines'
// marks would otherwise make every seg read again.
template <typename TraceSide>
static bool CrossSegs(const Seg *seg, const Seg *end, TraceSide trace_side)
{
    if (seg == end)
        return true;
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

// The segs of a run from the ends kept beside it: the same tests as
// CrossSegs, the line read only for one that crosses. A line whose ends
// are on one side of the trace, or the trace's on one side of it, is passed
// without its mark; any other seg of it passes the same way, since both
// tests read only the line, so marking just the lines that cross keeps
// each of those looked at once, as CrossSegs does.
template <typename TraceSide>
static bool CrossRunSegs(const Seg *seg, const Seg *end, const LineEnds *ends, TraceSide trace_side)
{
    const fixed_t trace_x = sight_trace.x;
    const fixed_t trace_y = sight_trace.y;
    const fixed_t target_x = sight_target_x;
    const fixed_t target_y = sight_target_y;
    for (; seg != end; ++seg, ++ends)
    {
        if (trace_side(ends->x1, ends->y1) == trace_side(ends->x2, ends->y2))
            continue;
        const DivLine divl = {ends->x1, ends->y1, ends->x2 - ends->x1, ends->y2 - ends->y1};
        if (LineSide(trace_x, trace_y, divl) == LineSide(target_x, target_y, divl))
            continue;
        Line *line = seg->line;
        if (line->valid_count == valid_count)
            continue;
        line->valid_count = valid_count;
        if (!PassThrough(seg, line, divl))
            return false;
    }
    return true;
}

// The segs of the runs from `start` (a multiple of the level's length) on,
// each run passed over when its box is wholly on one side of the sight
// line, the others looked at through the runs of the next level.
template <typename TraceSide, typename OneSide>
static bool CrossRunLevel(const SubsectorRuns &r, int32_t level, int32_t start, int32_t stop, const Seg *first,
                          TraceSide side, OneSide one_side)
{
    const int32_t length = kRunLengths[level];
    const SegRun *runs = &seg_runs[level][size_t(r.first_run[level])];
    for (int32_t at = start; at < stop; at += length)
    {
        if (one_side(runs[at / length]))
            continue;
        const int32_t end = stop - at < length ? stop : at + length;
        const bool clear = level + 1 < kRunLevels
                               ? CrossRunLevel(r, level + 1, at, end, first, side, one_side)
                               : CrossRunSegs(first + at, first + end, &run_line_ends[size_t(r.first_ends + at)], side);
        if (!clear)
            return false;
    }
    return true;
}

// The segs run by run where the subsector has runs.
template <typename TraceSide, typename OneSide>
static bool CrossRuns(int32_t number, const Subsector *ss, const Seg *first, const Seg *end, TraceSide side,
                      OneSide one_side)
{
    const SubsectorRuns *r = RunsOf(number, ss);
    if (r == nullptr)
        return CrossSegs(first, end, side);
    return CrossRunLevel(*r, 0, 0, int32_t(end - first), first, side, one_side);
}

bool P_CrossSubsector(int32_t number)
{
    if (number >= numsubsectors || number < 0)
        I_Error("P_CrossSubsector: ss %i with numss = %i", number, numsubsectors);
    const Subsector *ss = &subsectors[number];
    const Seg *const first = &segs[ss->first_line];
    const Seg *const end = first + ss->num_lines;
    // LineSide(x, y, sight_trace) in each of its three forms, and for each
    // whether every point of a box is strictly on one side, by the same
    // arithmetic.
    const DivLine trace = sight_trace;
    if (trace.dx == 0)
    {
        const auto side = [trace](fixed_t x, fixed_t) {
            if (x == trace.x)
                return 2;
            if (trace.x < x)
                return int(trace.dy < 0);
            return int(trace.dy > 0);
        };
        const auto one_side = [trace](const SegRun &box) { return box.right < trace.x || box.left > trace.x; };
        return CrossRuns(number, ss, first, end, side, one_side);
    }
    if (trace.dy == 0)
    {
        const auto side = [trace](fixed_t x, fixed_t y) {
            if (x == trace.y)
                return 2;
            if (trace.y < y)
                return int(trace.dx > 0);
            return int(trace.dx < 0);
        };
        const auto one_side = [trace](const SegRun &box) {
            // The old test's x against the line's y: no end may meet it.
            if (box.left <= trace.y && trace.y <= box.right)
                return false;
            return box.bottom > trace.y || box.top <= trace.y;
        };
        return CrossRuns(number, ss, first, end, side, one_side);
    }
    const int32_t trace_dy = trace.dy >> FRACBITS;
    const int32_t trace_dx = trace.dx >> FRACBITS;
    const auto side = [trace, trace_dy, trace_dx](fixed_t x, fixed_t y) {
        const int32_t left = trace_dy * ((x - trace.x) >> FRACBITS);
        const int32_t right = ((y - trace.y) >> FRACBITS) * trace_dx;
        if (right < left)
            return 0;
        if (left == right)
            return 2;
        return 1;
    };
    // In 64 bits, and only where every difference and product at the
    // corners fits 32 bits: each is monotonic in x or y, so then none for an
    // end inside the box wraps, and right - left, linear in the truncated
    // differences, has its extremes at the corners: all of one sign when
    // every right is below every left or above it.
    const auto fits = [trace, trace_dy, trace_dx](const SegRun &box) {
        const int64_t x0 = int64_t(box.left) - trace.x, x1 = int64_t(box.right) - trace.x;
        const int64_t y0 = int64_t(box.bottom) - trace.y, y1 = int64_t(box.top) - trace.y;
        if (x0 < INT32_MIN || x1 > INT32_MAX || y0 < INT32_MIN || y1 > INT32_MAX)
            return false;
        const int64_t left0 = int64_t(trace_dy) * (x0 >> FRACBITS), left1 = int64_t(trace_dy) * (x1 >> FRACBITS);
        const int64_t right0 = (y0 >> FRACBITS) * int64_t(trace_dx), right1 = (y1 >> FRACBITS) * int64_t(trace_dx);
        const int64_t left_min = std::min(left0, left1), left_max = std::max(left0, left1);
        const int64_t right_min = std::min(right0, right1), right_max = std::max(right0, right1);
        return left_min >= INT32_MIN && left_max <= INT32_MAX && right_min >= INT32_MIN && right_max <= INT32_MAX;
    };
    const auto one_side = [trace, trace_dy, trace_dx, fits](const SegRun &box) {
        if (!fits(box))
            return false;
        const int64_t left0 = int64_t(trace_dy) * ((int64_t(box.left) - trace.x) >> FRACBITS);
        const int64_t left1 = int64_t(trace_dy) * ((int64_t(box.right) - trace.x) >> FRACBITS);
        const int64_t right0 = ((int64_t(box.bottom) - trace.y) >> FRACBITS) * int64_t(trace_dx);
        const int64_t right1 = ((int64_t(box.top) - trace.y) >> FRACBITS) * int64_t(trace_dx);
        return std::max(right0, right1) < std::min(left0, left1) || std::min(right0, right1) > std::max(left0, left1);
    };
    // When the box of all the subsector's ends fits, so does every run's
    // (each difference and product is monotonic in the corner), and the
    // same test runs in 32 bits without the checks.
    const SubsectorRuns *runs = RunsOf(number, ss);
    if (runs != nullptr && fits(runs->whole))
    {
        const auto one_side_fitting = [trace, trace_dy, trace_dx](const SegRun &box) {
            const int32_t left0 = trace_dy * ((box.left - trace.x) >> FRACBITS);
            const int32_t left1 = trace_dy * ((box.right - trace.x) >> FRACBITS);
            const int32_t right0 = ((box.bottom - trace.y) >> FRACBITS) * trace_dx;
            const int32_t right1 = ((box.top - trace.y) >> FRACBITS) * trace_dx;
            return std::max(right0, right1) < std::min(left0, left1) ||
                   std::min(right0, right1) > std::max(left0, left1);
        };
        return CrossRunLevel(*runs, 0, 0, int32_t(end - first), first, side, one_side_fitting);
    }
    return CrossRuns(number, ss, first, end, side, one_side);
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
    return P_NarrowSightWindowAtLine(in->object.line, in->fraction);
}

bool P_HasLineOfSight(MapObject *viewer, MapObject *target)
{
    if (P_SightRejected(viewer, target))
        return false;

    ++valid_count;
    P_OpenSightWindow(viewer, target);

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
