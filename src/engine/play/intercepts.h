// What a trace through the blockmap gathers, in both games: the record of a
// line or thing it crosses, the one growable list of them, the traversal
// flags, the nudge of a start off a cell edge, and the walk over the gathered list nearest first. The gatherers stay each
// game's own: the first game's emulates the overflow of the old fixed list.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"
#include "engine/play/line_geometry.h"

struct MapObject;  // the program's own record (play/bindings/game_records.h)

struct Intercept
{
    fixed_t fraction;  // along the trace: 0 at its start, 1 unit at its end
    int32_t is_line;   // 1 line, 0 thing
    union
    {
        Line *line;
        MapObject *thing;
    } object;
};

using InterceptFunction = bool (*)(Intercept *);

// P_PathTraverse flags.
constexpr int PT_ADDLINES = 1;
constexpr int PT_ADDTHINGS = 2;
constexpr int PT_EARLYOUT = 4;

// The trace of the current P_PathTraverse or sight test, as a partition line.
extern DivLine trace;

// The intercepts of the current trace, in the order they were gathered.
// One array for every trace: it starts with room for 128, doubles when full
// and is never shrunk, so a trace does not allocate once it is large enough.
extern Intercept *intercepts;
extern size_t intercept_count;
// Empties the list; its room stays.
void P_ClearIntercepts();
// The free entry after the last one, with room made for it; not counted
// until the caller raises intercept_count.
Intercept *P_NextIntercept();
// Appends and counts an entry: a line when line is not null, else the thing.
void P_AddIntercept(fixed_t fraction, Line *line, MapObject *thing);

// Moves a trace start lying exactly on a cell edge 1 unit along that axis.
void P_NudgeTraceStart(fixed_t *x, fixed_t *y);
// Starts a path traversal: a new valid count, the list emptied, the start
// nudged off a cell edge, and the trace set from it to (x2, y2).
void P_StartTrace(fixed_t *x1, fixed_t *y1, fixed_t x2, fixed_t y2);
// Hands the intercepts to the function nearest first (the first gathered on
// ties) up to the trace's end, marking each one used with the largest
// fraction; false when the function stopped the walk.
bool P_TraverseIntercepts(InterceptFunction function);
