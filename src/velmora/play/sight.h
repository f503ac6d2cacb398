// Whether one map object of the second game can see another: the level's
// reject table first, then a trace through the blockmap that narrows a
// window of slopes at every two-sided line it crosses.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

struct MapObject;

bool P_HasLineOfSight(MapObject *looker, MapObject *other);

// The state of the current test: the looker's eye height and the slopes
// (height differences over the whole trace) of the window still open.
extern fixed_t sight_eye_z;
extern fixed_t sight_top_slope;
extern fixed_t sight_bottom_slope;
