// Geometry the first game's movement, shooting and sight share: walking a
// trace through the blockmap while collecting what it crosses in order of
// distance (with the emulated overflow of the old fixed intercept list).
// Line sides and openings (line_geometry.h) and the thing links and block
// iteration (block_links.h) are shared with the second game.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"
#include "engine/play/block_links.h"
#include "engine/play/line_geometry.h"
#include "engine/play/intercepts.h"
#include "karn/play/map_object.h"


// The oldest version's sight lines (P_PathTraverse flag).
constexpr int PT_ADDSIGHTLINES = 8;


// Compatibility setting (configuration variable); compat_blockmap_fix is
// with the block iteration.
extern int32_t compat_intercepts;

// Values the intercept overflow emulation writes where the old executables
// held memory addresses; fixed so every computer and every run agree.
// A line stands for the old address of its record: base + number × 62.
constexpr uint32_t OVERRUN_LINE_BASE = 0x01C09C98u;
constexpr uint32_t OVERRUN_LINE_SIZE = 62;
// Every map object stands for this one address.
constexpr uint32_t OVERRUN_THING_ADDRESS = 0x02000000u;


bool PIT_AddLineIntercepts(Line *line);
bool PIT_AddThingIntercepts(MapObject *thing);
bool PIT_AddSightLineIntercepts(Line *line);
void P_WriteInterceptOverrun(int32_t location, uint32_t value);

bool P_PathTraverse(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2, int flags,
                    InterceptFunction function);

