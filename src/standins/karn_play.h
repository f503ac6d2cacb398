// Stand-in for the parts of the first game's play simulation that are not
// built yet and that the map utilities refer to: the weapons' bullet slope,
// the display-aim mark of the aiming code, and the two blockmap callbacks the
// neighbour pass of the thing iteration must leave out.
#pragma once
#include <cstdint>

#include "fixed_math.h"

struct MapObject;

extern fixed_t bullet_slope;
extern int32_t display_aim;

bool PIT_BlastThing(MapObject *thing);
bool PIT_SectorCrush(MapObject *thing);
