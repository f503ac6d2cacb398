// What the shared sector movers ask of the first game's program: the re-fit of the
// things in a moved sector, the texture heights, the level time and sounds.
// Each program's own play/bindings/ folder holds a header of this name; the
// program's include path chooses it.
#pragma once

#include "karn/play/movement.h"       // P_SectorHeightChanged
#include "karn/play/play_services.h"  // tex_count, tex_height, S_StartObjectSound
#include "karn/play/play_tic.h"       // level_time

#include <cstdint>

// The re-fit after a plane moved: a crush value of 1 squeezes.
inline bool P_PlaneRefit(Sector *sector, int32_t crush)
{
    return P_SectorHeightChanged(sector, crush != 0);
}
// A crushing plane closing on a thing stays where it moved.
constexpr bool kCrushingPlaneStays = true;
