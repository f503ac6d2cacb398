// What the shared sector movers ask of the third game's program: the re-fit
// of the things in a moved sector, with the crush damage, and its rule that
// a crushing plane steps back like any other.
// Each program's own play/bindings/ folder holds a header of this name; the
// program's include path chooses it.
#pragma once
#include <cstdint>

#include "sarvo/play/collision.h"  // P_ChangeSector

inline bool P_PlaneRefit(Sector *sector, int32_t crush)
{
    return P_ChangeSector(sector, crush);
}
constexpr bool kCrushingPlaneStays = false;
