// The specials that act on things: teleporting to a marked spot, launching
// and spawning at marked things, waking, stopping, removing and destroying
// things by ID, earthquakes and the puzzle-item line.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"

struct MapObject;

bool EV_TeleportToSpot(int32_t tid, MapObject *thing, bool fog);
bool EV_LaunchFromThings(uint8_t *args, bool gravity);
bool EV_SpawnAtThings(uint8_t *args, bool fog);
bool EV_ThingActivate(int32_t tid);
bool EV_ThingDeactivate(int32_t tid);
bool EV_ThingRemove(int32_t tid);
bool EV_ThingDestroy(int32_t tid);
bool EV_StartQuake(uint8_t *args);
bool EV_UsePuzzleItem(Line *line, MapObject *activator);

// Moves the thing to x, y facing angle, with fog at both ends when asked;
// false when it does not fit there.
bool P_TeleportThing(MapObject *thing, fixed_t x, fixed_t y, uint32_t angle, bool fog);
