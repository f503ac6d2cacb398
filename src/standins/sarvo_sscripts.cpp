// Stand-in for what the level scripts and line specials call before its
// owners land: the thing specials (nothing starts, and each reports
// failure). Delete when they land.
#include <cstdio>
#include <cstring>

#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/player.h"
#include "sarvo/play/thing_specials.h"

bool EV_TeleportToSpot(int32_t, MapObject *, bool) { return false; }
bool EV_LaunchFromThings(uint8_t *, bool) { return false; }
bool EV_SpawnAtThings(uint8_t *, bool) { return false; }
bool EV_ThingActivate(int32_t) { return false; }
bool EV_ThingDeactivate(int32_t) { return false; }
bool EV_ThingRemove(int32_t) { return false; }
bool EV_ThingDestroy(int32_t) { return false; }
bool EV_StartQuake(uint8_t *) { return false; }
bool EV_UsePuzzleItem(Line *, MapObject *) { return false; }
