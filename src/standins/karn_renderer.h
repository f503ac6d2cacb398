// Stand-in for the renderer's view state until it lands: the view origin
// that the point-to-angle functions measure from.
#pragma once
#include <cstdint>

#include "fixed_math.h"

extern fixed_t view_x;
extern fixed_t view_y;

// The view-angle offset of a side screen ("-left", "-right"); 0 normally.
extern uint32_t view_angle_offset;

// The renderer's and the automap's start-up.
void R_Init();
void R_InitSprites();
void AM_Init();
// Closes the automap.
void AM_Stop();
// The automap is open; it follows the player.
extern int32_t automap_active;
extern int32_t automap_follow;
// Stores the view-size request (screen size, detail level) for the next frame.
void R_SetViewSize(int32_t size, int32_t detail);
