// The renderer's own angle arithmetic: the angle between two tics' angles at
// a frame's fraction. The shared tables and point-to-angle functions are
// play's (play_maths.h).
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/play_maths.h"

// The angle at the current frame fraction between two tics' angles.
uint32_t R_LerpAngle(uint32_t old_angle, uint32_t new_angle);
// The same at a given 16.16 fraction.
uint32_t R_LerpAngleAt(uint32_t old_angle, uint32_t new_angle, fixed_t fraction);
