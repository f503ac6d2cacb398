// Geometry the first game's movement, shooting and sight share: sides of
// lines and traces, the opening between two sectors, linking things into the
// sector and blockmap lists, iterating a blockmap cell, and walking a trace
// through the blockmap while collecting what it crosses in order of distance
// (with the emulated overflow of the old fixed intercept list).
#pragma once
#include <cstdint>

#include "fixed_math.h"
#include "karn/play/level_data.h"
#include "karn/play/map_object.h"

constexpr int MAPBLOCKUNITS = 128;
constexpr fixed_t MAPBLOCKSIZE = MAPBLOCKUNITS * FRACUNIT;
constexpr int MAPBLOCKSHIFT = FRACBITS + 7;
constexpr int MAPBTOFRAC = MAPBLOCKSHIFT - FRACBITS;

// A partition line: origin and delta.
struct DivLine
{
    fixed_t x, y, dx, dy;
};

struct Intercept
{
    fixed_t fraction;  // along the trace: 0 at its origin, 1.0 at its end
    int32_t is_line;   // 1 line, 0 thing
    union
    {
        Line *line;
        MapObject *thing;
    } object;
};

using LineFunction = bool (*)(Line *);
using ThingFunction = bool (*)(MapObject *);
using InterceptFunction = bool (*)(Intercept *);

// P_PathTraverse flags.
constexpr int PT_ADDLINES = 1;
constexpr int PT_ADDTHINGS = 2;
constexpr int PT_EARLYOUT = 4;
constexpr int PT_ADDSIGHTLINES = 8;

// Opening of the last P_ComputeOpening.
extern fixed_t opening_top;
extern fixed_t opening_bottom;
extern fixed_t opening_range;
extern fixed_t lower_floor;

// The trace of the current P_PathTraverse.
extern DivLine trace;

// Compatibility settings (configuration variables).
extern int32_t compat_intercepts;
extern int32_t compat_blockmap_fix;

// Values the intercept overflow emulation writes where the old executables
// held memory addresses; fixed so every computer and every run agree.
// A line stands for the old address of its record: base + number × 62.
constexpr uint32_t OVERRUN_LINE_BASE = 0x01C09C98u;
constexpr uint32_t OVERRUN_LINE_SIZE = 62;
// Every map object stands for this one address.
constexpr uint32_t OVERRUN_THING_ADDRESS = 0x02000000u;

int P_SideOfLine(fixed_t x, fixed_t y, const Line *line);
int P_PointOnDivlineSide(fixed_t x, fixed_t y, const DivLine *divline);
// Fraction along v2 at which it crosses v1 (0 when parallel).
fixed_t P_InterceptVector(const DivLine *v2, const DivLine *v1);
void P_ComputeOpening(const Line *line);

void P_UnlinkThing(MapObject *thing);
void P_LinkThing(MapObject *thing);

bool P_IterateBlockLines(int32_t column, int32_t row, LineFunction function);
bool P_IterateBlockThings(int32_t column, int32_t row, ThingFunction function);

bool PIT_AddLineIntercepts(Line *line);
bool PIT_AddThingIntercepts(MapObject *thing);
bool PIT_AddSightLineIntercepts(Line *line);
void P_WriteInterceptOverrun(int32_t location, uint32_t value);

bool P_PathTraverse(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2, int flags,
                    InterceptFunction function);
