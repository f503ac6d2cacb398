// Line of sight between two map objects: the reject table first, then the
// sight line through the BSP tree (or, for the oldest version, through the
// blockmap), narrowing a window of slopes at every two-sided line crossed.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"
#include "engine/play/sight_window.h"
#include "karn/play/map_utilities.h"

struct MapObject;

bool P_HasLineOfSight(MapObject *viewer, MapObject *target);
// After a level's segs and lines are loaded: the boxes of runs of segs in
// subsectors of many segs, by which a sight line passes over those runs.
void P_PrepareSightRuns();
// 0 front, 1 back, 2 on the line.
int P_SightLineSide(fixed_t x, fixed_t y, const DivLine *partition);
bool P_SightCrossNode(uint32_t number);
bool P_CrossSubsector(int32_t number);
bool PTR_SightSlopeCheck(Intercept *intercept);

// The state of the current test (and the window, engine/play/sight_window.h).
extern DivLine sight_trace;
extern fixed_t sight_target_x;
extern fixed_t sight_target_y;
