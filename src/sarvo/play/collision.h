// The third game's moves against lines and things: what the movers ask of
// it, the fit of a thing at a place and the re-fit of the things of a sector
// whose floor or ceiling moved.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/level_data.h"

struct MapObject;

// True when the object fits at x, y.
bool P_CheckPosition(MapObject *mobj, fixed_t x, fixed_t y);
// True when some shootable thing of the sector no longer fits; with crush
// non-zero such things take that much damage every fourth tic.
bool P_ChangeSector(Sector *sector, int32_t crush);

// Moves the object to x, y when it fits there, crossing special lines;
// false when it was blocked.
bool P_TryMove(MapObject *mobj, fixed_t x, fixed_t y);
