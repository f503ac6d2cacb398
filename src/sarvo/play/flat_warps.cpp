// The third game's warped liquid flats: the shared tables
// (engine/play/flat_swirls.cpp) of the kinds its liquids use, the swirl,
// ripple and wave, without the second game's drift.
#include "sarvo/play/flat_warps.h"

#include "engine/play/flat_swirls.h"

void P_InitFlatWarps()
{
    constexpr uint32_t kSwirl = 1u << 0, kRipple = 1u << 2, kWave = 1u << 3;
    P_BuildFlatDistortions(kSwirl | kRipple | kWave);
}
