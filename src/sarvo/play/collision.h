// Moves of map objects against lines and other things, as the game flow
// asks for them: whether an object fits at a place, and the teleport move.
#pragma once
#include "core/fixed_math.h"

struct MapObject;

bool P_CheckPosition(MapObject *thing, fixed_t x, fixed_t y);
// Moves the object to x, y; things in the way are telefragged.
bool P_TeleportMove(MapObject *thing, fixed_t x, fixed_t y);
