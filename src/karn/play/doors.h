// Doors: the thinker that raises a sector's ceiling, waits and lowers it,
// the tagged start operations (plain and key-checked) and the manual door
// a player or monster opens by using its line.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/door_mover.h"
#include "engine/play/level_data.h"

struct MapObject;

// The blazing door kinds only this game has, stored in saved games after
// the kinds both games have (engine/play/door_mover.h).
enum BlazingDoorKind : int32_t
{
    DOOR_BLAZE_RAISE = 5,
    DOOR_BLAZE_OPEN = 6,
    DOOR_BLAZE_CLOSE = 7,
};

int32_t EV_StartDoor(Line *line, int32_t type);
int32_t EV_StartLockedDoor(Line *line, MapObject *thing);
void EV_VerticalDoor(Line *line, MapObject *thing);
// The line is in the user's way: its opening is closed, its bottom more than
// 24 units above the user's feet, or its top below the user's top. The
// refused uses and the use lines that only grunt ask it.
bool P_LineBlocksUser(const Line *line, const MapObject *thing);
