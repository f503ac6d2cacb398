// Map-object movement of the third game.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

struct MapObject;

// Adds move in the direction of angle to the object's momentum.
void P_ThrustMobj(MapObject *mobj, uint32_t angle, fixed_t move);
