// What the shared nightmare respawn asks of the second game's
// program: the position check, spawning and removal of its map objects, its
// sounds, the level time and whether monsters respawn.
// Each program's own play/bindings/ folder holds a header of this name; the
// program's include path chooses it.
#pragma once

#include "velmora/play/collision.h"      // P_CheckPosition
#include "velmora/play/map_object.h"     // P_SpawnMobj, P_RemoveMobj
#include "velmora/play/play_services.h"  // level_time, respawn_monsters, S_StartObjectSound
