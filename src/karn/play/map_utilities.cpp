// Kept apart from the second game's (velmora/play/map_utilities.cpp): its gatherers emulate
// the old fixed list's overflow and add the oldest version's sight lines.
// The first game's path traversal with its intercept list and the emulated
// overflow of the old fixed list, and its choice of the callbacks whose
// block iteration leaves the neighbouring cells out.
#include "karn/play/map_utilities.h"

#include <cstdio>
#include <cstdlib>

#include "engine/play/play_maths.h"
#include "karn/play/aiming.h"
#include "karn/play/mobj_life.h"
#include "karn/play/movement.h"
#include "karn/play/weapons.h"
#include "core/fixed_math.h"
#include "core/system.h"

// Gathers what a trace crosses, blockmap cell by cell, into the shared intercept list, then passes
// the list to a callback. P_PathTraverse sets early_out and starts the trace before the gatherers
// run, since they read both. A gatherer that returns false ends the whole traversal, and the
// callback is then not run. Entries past index 128 are also written word by word over the
// variables named in overrun_map, so a crowded trace can change openings, player starts and
// blockmap bounds.
int32_t compat_intercepts = 0;

// early_out belongs to the current traversal.
static bool early_out = false;


// The choice compares the callback's address, so a wrapper around PIT_BlastThing would be given
// the neighbouring cells too.
bool P_IterateBlockThings(int32_t column, int32_t row, ThingFunction function)
{
    return P_IterateBlockThingsWith(column, row, function,
                                    function != PIT_BlastThing && function != PIT_SectorCrush);
}

// ----------------------------------------------------------------------
// Intercepts and the emulated overflow of the old 128-entry list
// ----------------------------------------------------------------------

// The bytes that followed the old intercept array, from the place where the
// entry of index 129 went; each run names the variable that stands in for it.
struct OverrunRow
{
    // In bytes; a run's start is the sum of the lengths before it.
    int32_t length;
    fixed_t *variable;  // null: nothing of ours lives there
    bool player_starts;
};
// Order and lengths are the layout, so a changed row shifts all that follow. lower_floor starts at
// byte 12, bullet_slope at 160, the player starts at 176 and bmap_width at 220; the map ends at
// 244.
static const OverrunRow overrun_map[] = {
    {4, nullptr, false},  {4, nullptr, false},         {4, nullptr, false},
    {4, &lower_floor, false}, {4, &opening_bottom, false}, {4, &opening_top, false},
    {4, &opening_range, false}, {4, nullptr, false},   {120, nullptr, false},
    {8, nullptr, false},  {4, &bullet_slope, false},   {4, nullptr, false},
    {4, nullptr, false},  {4, nullptr, false},         {40, nullptr, true},
    {4, nullptr, false},  {4, &bmap_width, false},     {4, nullptr, false},
    {4, &bmap_origin_x, false}, {4, &bmap_origin_y, false}, {4, nullptr, false},
    {4, &bmap_height, false},
};

// Four starts of five 16-bit fields make 20 halves. Index 7 is start 1, field 2: its angle.
static void WritePlayerStartHalf(int32_t index, uint16_t half)
{
    if (index < 0 || index >= 20)
        return;
    MapThing *start = &player_starts[index / 5];
    int16_t *fields[5] = {&start->x, &start->y, &start->angle, &start->type, &start->options};
    *fields[index % 5] = static_cast<int16_t>(half);
}

// The location is a byte offset into the map; one beyond the last run writes nothing.
void P_WriteInterceptOverrun(int32_t location, uint32_t value)
{
    int32_t row_start = 0;
    for (const OverrunRow &row : overrun_map)
    {
        if (location >= row_start && location < row_start + row.length)
        {
            const int32_t offset = location - row_start;
            if (row.player_starts)
            {
                // A 32-bit word covers two 16-bit fields, low half first. Location 180 is offset
                // 4, so it fills the angle and type of the first start.
                WritePlayerStartHalf(offset / 2, static_cast<uint16_t>(value & 0xFFFF));
                WritePlayerStartHalf(offset / 2 + 1, static_cast<uint16_t>(value >> 16));
            }
            else if (row.variable != nullptr)
            {
                row.variable[offset / 4] = static_cast<fixed_t>(value);
            }
            return;
        }
        row_start += row.length;
    }
}

static uint32_t OverrunAddress(const Intercept *in)
{
    if (in->is_line)
        return OVERRUN_LINE_BASE + static_cast<uint32_t>(in->object.line - lines) * OVERRUN_LINE_SIZE;
    return OVERRUN_THING_ADDRESS;
}

static void WriteOverrunWords(size_t index, const Intercept *in)
{
    // An old entry took 12 bytes: fraction, line mark, address. Index 130 gives location 12, so
    // its words land on lower_floor, opening_bottom and opening_top. An index below 129 would wrap
    // around, so callers check first.
    const int32_t location = static_cast<int32_t>((index - 129) * 12);
    P_WriteInterceptOverrun(location, static_cast<uint32_t>(in->fraction));
    P_WriteInterceptOverrun(location + 4, static_cast<uint32_t>(in->is_line));
    P_WriteInterceptOverrun(location + 8, OverrunAddress(in));
}

// Gives false when the walk must stop (and the entry is not counted).
static bool EmulateOverrun(const char *collector, const Intercept *in)
{
    if (P_PrivateGame() && compat_intercepts)
        return true;
    // The entry is not counted yet, so the count is its index.
    const size_t n = intercept_count;
    if (n > 128)
        WriteOverrunWords(n, in);
    // Testing for exactly 129 reports once per traversal. The words of this index fall on runs
    // without a variable, so an aim-display trace stops before it alters anything.
    if (n == 129)
    {
        if (display_aim)
            return false;
        printf("%s: Triggered INTERCEPTS overflow.\n", collector);
    }
    // Index 147 starts at byte 216, the first entry to reach the blockmap variables: its line mark
    // overwrites bmap_width with 0 or 1.
    if (n >= 147)
        printf("%s: INTERCEPTS overflow, all-ghosts effect!\n", collector);
    return true;
}

bool PIT_AddLineIntercepts(Line *line)
{
    fixed_t fraction;
    if (!P_TraceCrossesLine(&trace, line, &fraction))
        return true;
    // With early out, a one-sided line crossed before the trace's end stops the gathering.
    if (early_out && fraction < FRACUNIT && line->back_sector == nullptr)
        return false;

    Intercept *in = P_NextIntercept();
    in->fraction = fraction;
    in->is_line = 1;
    in->object.line = line;
    if (!EmulateOverrun("PIT_AddLineIntercepts", in))
        return false;
    // Counting comes last, so a refused entry stays outside the list.
    ++intercept_count;
    return true;
}

bool PIT_AddThingIntercepts(MapObject *thing)
{
    fixed_t fraction;
    if (!P_TraceCrossesThingBox(&trace, thing->x, thing->y, thing->radius, &fraction))
        return true;

    Intercept *in = P_NextIntercept();
    in->fraction = fraction;
    in->is_line = 0;
    in->object.thing = thing;
    if (!EmulateOverrun("PIT_AddThingIntercepts", in))
        return false;
    ++intercept_count;
    return true;
}

bool PIT_AddSightLineIntercepts(Line *line)
{
    // Both ends on one side of the trace mean no crossing, so the walk goes on.
    if (P_PointOnDivlineSide(line->start_vertex->x, line->start_vertex->y, &trace) ==
        P_PointOnDivlineSide(line->end_vertex->x, line->end_vertex->y, &trace))
        return true;
    const DivLine dl = P_DivLineOfLine(line);
    if (P_PointOnDivlineSide(trace.x, trace.y, &dl) ==
        P_PointOnDivlineSide(trace.x + trace.dx, trace.y + trace.dy, &dl))
        return true;
    const fixed_t fraction = P_InterceptVector(&trace, &dl);
    // A one-sided line blocks sight, so the traversal fails at once.
    if (line->back_sector == nullptr)
        return false;

    Intercept *in = P_NextIntercept();
    in->fraction = fraction;
    in->is_line = 1;
    in->object.line = line;
    // Sight lines write the overrun words whatever compat_intercepts says, and print no message.
    if (intercept_count > 128)
        WriteOverrunWords(intercept_count, in);
    ++intercept_count;
    return true;
}

// ----------------------------------------------------------------------
// Path traversal
// ----------------------------------------------------------------------

bool P_PathTraverse(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2, int flags,
                    InterceptFunction function)
{
    early_out = (flags & PT_EARLYOUT) != 0;
    // The start is passed by address, so the walk below uses it as this call leaves it.
    P_StartTrace(&x1, &y1, x2, y2);

    // Within a cell lines are gathered before things. That order fixes each entry's index, and so
    // which variable an overflow hits.
    const bool gathered = P_WalkTraceCells(x1, y1, x2, y2, [flags](int32_t map_x, int32_t map_y) {
        if ((flags & PT_ADDLINES) && !P_IterateBlockLines(map_x, map_y, PIT_AddLineIntercepts))
            return false;
        if ((flags & PT_ADDTHINGS) && !P_IterateBlockThings(map_x, map_y, PIT_AddThingIntercepts))
            return false;
        if ((flags & PT_ADDSIGHTLINES) && !P_IterateBlockLines(map_x, map_y, PIT_AddSightLineIntercepts))
            return false;
        return true;
    });
    if (!gathered)
        return false;
    return P_TraverseIntercepts(function);
}
