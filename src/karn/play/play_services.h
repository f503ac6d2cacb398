// What the simulation asks of the rest of the game: the values owned by the
// rooms above play that play reads, and the services it calls on them. Each
// is defined by its owner above (render, flow, menus), so play depends on
// nothing above it but this list.
#pragma once
#include <cstdint>

#include "fixed_math.h"

// ----------------------------------------------------------------------
// Owned by the renderer's view (view_frame.cpp)
// ----------------------------------------------------------------------

// The view origin of this frame. The point-to-angle functions measure from
// it, and R_AngleBetweenPoints moves it, as the old executables did.
extern fixed_t view_x;
extern fixed_t view_y;

// ----------------------------------------------------------------------
// Owned by the new-game flow (new_game.cpp)
// ----------------------------------------------------------------------

// The current episode and map (both from 1).
extern int32_t game_episode;
extern int32_t game_map;
