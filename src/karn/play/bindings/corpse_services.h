// What the shared nightmare respawn asks of the first game's
// program: the position check, spawning and removal of its map objects, its
// sounds, the level time and whether monsters respawn.
// Each program's own play/bindings/ folder holds a header of this name; the
// program's include path chooses it.
#pragma once

#include "karn/play/mobj_life.h"      // P_SpawnMobj, P_RemoveMobj
#include "karn/play/movement.h"       // P_CheckPosition
#include "karn/play/play_tic.h"       // level_time
#include "karn/play/play_services.h"  // respawn_monsters, S_StartObjectSound
