// The floor mover's record and speed, which both games' floor movers, stairs
// and donuts use; each program has its own kinds and P_FloorThinker.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"
#include "engine/play/thinker.h"

// Saved games write these fields one by one; the thinker must come first
// because the thinker ring hands out the record's address.
struct FloorMover
{
    Thinker thinker;
    int32_t type;
    int32_t crush;  // as P_MovePlane takes it: 0 never, 1 crush and keep moving
    Sector *sector;
    int32_t direction;  // 1 up, -1 down
    int32_t new_special;
    int16_t texture;
    fixed_t destination;
    fixed_t speed;
};
static_assert(offsetof(FloorMover, thinker) == 0, "a mover is reached through its thinker");

constexpr fixed_t FLOORSPEED = FRACUNIT;

// The program's floor thinker (karn/play/floors.cpp, velmora/play/floors.cpp).
void P_FloorThinker(Thinker *thinker);

// A cleared floor mover of the type owning the sector.
FloorMover *P_NewFloor(Sector *sector, int32_t type);
