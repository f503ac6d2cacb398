// The second game's plane sources (its sky and flats for the shared plane
// pass, declared in karn/render/planes.h), and the scrolling of floors by
// sector special that they apply.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

// The flow of a floor of sector special `special` at level time t with the
// frame term f (16.16 flat units along x and y): special 4 and 20 .. 24 run
// along x one way, 35 .. 39 the other, 25 .. 34 along y; others none.
void R_PlaneScrollOffsets(int32_t special, int32_t t, fixed_t f, fixed_t *x, fixed_t *y);

// The sky flat's number, from the start-up.
void R_InitSkyMap();
