// The third game's missiles: the end of a missile's flight and the blood a
// hit splatters.
#pragma once
#include "core/fixed_math.h"

struct MapObject;

void P_ExplodeMissile(MapObject *mobj);
void P_BloodSplatter(fixed_t x, fixed_t y, fixed_t z, MapObject *originator);
// A missile of the type from the source toward dest; null when it exploded
// at once.
MapObject *P_SpawnMissile(MapObject *source, MapObject *dest, int32_t type);
