// Teleports of the second game: a thing moved to a spot (killing what
// stands there when allowed) and the teleport lines.
#pragma once

#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/level_data.h"

struct MapObject;

// Moves the thing to (x, y) facing angle, with fog and sound at both ends;
// false when the spot is blocked (nothing changes then).
bool P_TeleportThing(MapObject *thing, fixed_t x, fixed_t y, uint32_t angle);

// Whether the thing was teleported; side is the side it came from.
bool EV_LineTeleport(Line *line, int side, MapObject *thing);
