// The second game's vertical doors: the thinker that opens, waits and
// closes a sector's ceiling, and the start operation of the tagged doors.
// Its kinds are those both games have (engine/play/door_mover.h).
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/door_mover.h"
#include "engine/play/level_data.h"

struct MapObject;

// Starts a door of the kind (0 to 3) at the speed in every tagged sector
// without a mover; whether one started.
int32_t EV_StartDoor(Line *line, int32_t kind, fixed_t speed);
// The door on the line's back side, opened (or closed again) by the thing
// that used the line; the locked doors want their key.
void EV_VerticalDoor(Line *line, MapObject *thing);
