// Momentum, friction and gravity of the third game's map objects.
#pragma once
#include <cstdint>

struct MapObject;

// The terrain type of the object's own floor picture when it has one,
// else of its sector's floor: 0 solid, 1 ice, 3 water, 4 lava, 5 sludge.
int32_t P_GetThingFloorType(MapObject *mobj);
