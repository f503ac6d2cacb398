// The benchmarks' corridor of 1,000 rooms side by side (32 x 256 units each,
// varied floors, ceilings and light, every seventh room under the sky), with
// a balanced node tree, and the player at its west end looking east: the
// fixture builder's, which the programs' time demos play too.
#pragma once
#include "support/wad_builder.h"

namespace bench {

constexpr int kRooms = 1000;
constexpr int kRoomWidth = 32;
constexpr int kRoomHeight = 256;

inline fixture::LevelData Corridor()
{
    return fixture::CorridorOfRooms(kRooms);
}

}  // namespace bench
