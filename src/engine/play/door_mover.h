// The vertical door's record, speeds and the kinds both games have, with the
// steps every door start takes: a cleared record owning its sector, the open
// height below the lowest neighbouring ceiling, and the end that frees the
// sector. Each program has its own P_DoorThinker.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"
#include "engine/play/thinker.h"

// Door kinds both games have, stored in saved games.
enum DoorKind : int32_t
{
    DOOR_NORMAL = 0,              // open, wait, close
    DOOR_CLOSE_30_THEN_OPEN = 1,  // close, wait 30 seconds, open
    DOOR_CLOSE = 2,
    DOOR_OPEN = 3,                // open and stay
    DOOR_RAISE_IN_5_MINS = 4,     // rise after an initial wait
};

struct DoorMover
{
    Thinker thinker;
    int32_t type;
    Sector *sector;
    fixed_t top_height;
    fixed_t speed;
    int32_t direction;  // 1 opening, 0 waiting open, -1 closing, 2 waiting to open
    int32_t top_wait;   // tics
    int32_t top_countdown;
};
static_assert(offsetof(DoorMover, thinker) == 0, "a mover is reached through its thinker");

constexpr fixed_t VDOORSPEED = 2 * FRACUNIT;
constexpr int32_t VDOORWAIT = 150;

// The program's door thinker (karn/play/doors.cpp, velmora/play/doors.cpp).
void P_DoorThinker(Thinker *thinker);

// A door of the type and speed owning the sector, waiting VDOORWAIT at the
// top. Every other field starts at 0, so a kind that leaves one unset
// behaves the same on every computer and saves the same.
DoorMover *P_NewDoor(Sector *sector, int32_t type, fixed_t speed);
// The open door's ceiling: 4 units below the lowest neighbouring ceiling.
fixed_t P_DoorOpenHeight(Sector *sector);
// The door's sector is free again and the record goes with the next play tic.
void P_FinishDoor(DoorMover *door);
