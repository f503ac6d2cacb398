// The swirling liquids: four distortion tables of 256 frames and the phase
// with its two flow offsets, stepped once per tic while the setting is on.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

// Four tables of 256 frames × 64 × 64 source positions (ys × 64 + xs); null
// until built. Flat translation -1 to -4 selects one; the planes draw a
// swirling flat through the frame of the level time AND 255.
extern int32_t *flat_distortion[4];
// The swirl phase and the two flow offsets the planes add to a swirling
// flat's x and y (kinds 2 to 4 a quarter of them).
extern uint8_t swirl_phase;
extern fixed_t swirl_sine_offset;
extern fixed_t swirl_cosine_offset;

// Builds each table whose bit is set in kinds (bit k for translation -1 - k)
// the first time it is asked for; a table is never built twice or freed.
void P_BuildFlatDistortions(uint32_t kinds);
// Advances the phase and takes its offsets, while the setting is on.
void P_StepSwirlPhase();
