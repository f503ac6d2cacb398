// Stand-in for the renderer's view state until it lands: the view origin
// that the point-to-angle functions measure from.
#pragma once
#include "fixed_math.h"

extern fixed_t view_x;
extern fixed_t view_y;
