// The geometry the second game's movement, aiming and sight share: the
// opening of a two-sided line and the blockmap trace that gathers the lines
// and things a segment crosses into one growable intercept list and hands
// them over nearest first. Line sides (engine/play/line_geometry.h), thing
// links and block iteration (engine/play/block_links.h) are the first game's.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/block_links.h"
#include "engine/play/level_data.h"
#include "engine/play/line_geometry.h"
#include "engine/play/intercepts.h"
#include "velmora/play/map_object.h"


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
