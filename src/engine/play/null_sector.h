// The stand-in back sector for segs of lines flagged two-sided without a
// second side, with the heights old executables read from stray memory, and
// the per-seg values the renderer needs (half length, render angle, contrast).
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"

// Made on first use from the "-setmem" table and never changed afterwards.
Sector *P_GetNullSector();

// With 0 computes length, render angle and fake contrast of every seg; with
// anything else only the contrast, from the stored render angle.
void P_SegLengths(int32_t contrast_only);
