// Fixture levels for moving sectors: a row of rooms side by side, each a
// sector of its own with a real node tree (so things land in the right
// room), joined by lines whose sides and flags each case chooses.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "support/wad_builder.h"

namespace fixture {

struct Room
{
    int16_t floor = 0, ceiling = 128;
    std::string flat = "FLOOR1";
    int16_t special = 0, tag = 0;
};

// The line between room i and room i + 1.
struct Joint
{
    bool flipped = false;    // its front side faces the right room
    bool two_sided = true;   // the two-sided flag (0x04)
    bool second_side = true; // without it the side number is 0xFFFF
};

// Rooms of `width` units from x = 0 eastward, 128 deep. Lines: the joints
// first (line j between rooms j and j + 1), then each room's bottom and top
// walls, then the outer west and east walls. Player 1 starts in room
// `player_room` at its middle.
LevelData RowOfRooms(const std::vector<Room> &rooms, std::vector<Joint> joints = {}, int16_t width = 128,
                     size_t player_room = 0);

}  // namespace fixture
