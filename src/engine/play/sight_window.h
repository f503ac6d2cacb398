// The window of slopes a line-of-sight test narrows at every two-sided line
// it crosses, with the reject table's verdict before it: the same in both
// games, whichever walk (the node tree or the blockmap) finds the lines.
#pragma once

#include "core/fixed_math.h"
#include "engine/play/level_data.h"

struct MapObject;

// The state of the current test: the looker's eye height and the slopes
// (height differences over the whole trace) of the window still open.
extern fixed_t sight_eye_z;
extern fixed_t sight_top_slope;
extern fixed_t sight_bottom_slope;

// Whether the reject table says the looker's sector cannot see the other's.
bool P_SightRejected(const MapObject *looker, const MapObject *other);
// Opens the window from the looker's eye (three quarters of its height) to
// the top and the foot of the other.
void P_OpenSightWindow(const MapObject *looker, const MapObject *other);
// Narrows the window by an opening between two sectors crossed at the
// fraction along the trace, on the sides whose heights differ; false when it
// has closed.
bool P_NarrowSightWindow(const Sector *front, const Sector *back, fixed_t open_bottom, fixed_t open_top,
                         fixed_t fraction);
// The same at a two-sided line: its opening (line_geometry.h) first, and
// false at once when that is shut.
bool P_NarrowSightWindowAtLine(const Line *line, fixed_t fraction);
