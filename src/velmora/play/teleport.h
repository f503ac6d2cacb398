// Teleports of the second game: a thing moved to a spot (killing what
// stands there when allowed) and the teleport lines.
#pragma once

#include "karn/play/level_data.h"

struct MapObject;

// Whether the thing was teleported; side is the side it came from.
bool EV_LineTeleport(Line *line, int side, MapObject *thing);
