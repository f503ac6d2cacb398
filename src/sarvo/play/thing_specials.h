// The third game's teleports and the specials that act on things.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

struct MapObject;

// Moves the thing to x, y facing angle, with fog at both ends when asked;
// false when it does not fit there.
bool P_TeleportThing(MapObject *thing, fixed_t x, fixed_t y, uint32_t angle, bool fog);
