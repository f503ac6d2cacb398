// Whether one map object of the second game can see another: the level's
// reject table first, then a trace through the blockmap that narrows a
// window of slopes at every two-sided line it crosses.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/sight_window.h"  // the window of slopes the test narrows

struct MapObject;

bool P_HasLineOfSight(MapObject *looker, MapObject *other);
