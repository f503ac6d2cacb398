// The warped liquid flats' tables and flow offsets (flat_warps.cpp).
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

// Four tables of 256 frames x 64 x 64 source positions (ys x 64 + xs) for
// the warp kinds 1 .. 4 (swirl, the second game's drift, ripple, wave);
// null until built. Flat translation -1 to -4 selects one; the planes draw
// a warped flat through the frame of the level time AND 255.
extern int32_t *flat_distortion[4];
// The two flow offsets the planes add to a warped flat's x and y (kinds 2
// to 4 a quarter of them), stepped by the games' surface animation.
extern fixed_t swirl_sine_offset;
extern fixed_t swirl_cosine_offset;

// Builds the tables of the kinds whose bit (kind - 1) is set in `kinds`
// that do not exist yet; a failed allocation is fatal.
void P_BuildFlatWarps(uint32_t kinds);
