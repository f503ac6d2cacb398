// The third game's moves against lines and things, as the movers and the
// game flow ask for them: the fit of a thing at a place, the re-fit of the
// things of a sector whose floor or ceiling moved, and the teleport move.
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
// Moves the object to x, y; things in the way are telefragged.
bool P_TeleportMove(MapObject *thing, fixed_t x, fixed_t y);
// Whether the object fits where it stands (things and heights).
bool P_TestMobjLocation(MapObject *mobj);
