// Where a positioned sound sits for the listener, as the later two games
// measure it: the approximate distance between the two and the stereo
// separation of the direction in which the listener hears it.
#pragma once
#include <cstdint>

// The fixed-point distance of the offsets (each taken as its magnitude):
// the larger of dx and dy plus half the smaller, then the same of that sum
// and dz. Pass 0 for dz when height does not count. Never overflows: the
// offsets of two 32-bit positions fit with room to spare.
int64_t S_ApproxDistance(int64_t dx, int64_t dy, int64_t dz);

// The separation (0 left .. 254 right, 128 centre) of a sound heard at
// `relative_angle` (the angle from the listener to the origin minus the view
// angle): 128 with `snd_monosfx`; the picture mirrored with `gp_flip_levels`.
int32_t S_SeparationOfAngle(uint32_t relative_angle);
