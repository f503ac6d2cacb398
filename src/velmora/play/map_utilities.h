// The geometry the second game's movement, aiming and sight share: the
// opening of a two-sided line and the blockmap trace that gathers the lines
// and things a segment crosses into one growable intercept list and hands
// them over nearest first. Line sides (karn/play/line_geometry.h), thing
// links and block iteration (karn/play/block_links.h) are the first game's.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/block_links.h"
#include "karn/play/level_data.h"
#include "karn/play/line_geometry.h"
#include "velmora/play/map_object.h"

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
void P_AddIntercept(fixed_t fraction, Line *line, MapObject *thing);

// The terrain (TERRAIN_*) of a flat; flats past the table are solid.
int32_t P_FlatTerrain(int32_t flat);

// Sets opening_top, opening_bottom, opening_range and lower_floor
// (line_geometry.h); a line without a back side gives range 0 alone.
void P_ComputeLineOpening(const Line *line);

// Trace from (x1, y1) to (x2, y2); false when the callback stopped it.
bool P_PathTraverse(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2, int flags, InterceptFunction function);
// Its gatherers: false only to end the walk early. The fraction where the
// trace crosses is the first game's P_InterceptVector (line_geometry.h).
bool PIT_AddLineIntercepts(Line *line);
bool PIT_AddThingIntercepts(MapObject *thing);
// Moves a trace start lying exactly on a cell edge 1 unit along that axis.
void P_NudgeTraceStart(fixed_t *x, fixed_t *y);
