// What the corpse torque and the nightmare respawn shared between the games
// ask of the program they are compiled into: the position check, spawning
// and removal of its map objects, its sounds, the level time and whether
// monsters respawn. Each program has its own; this is the one place that
// chooses.
#pragma once

#if defined(MERID_GAME_KARN)
#include "karn/play/mobj_life.h"      // P_SpawnMobj, P_RemoveMobj
#include "karn/play/movement.h"       // P_CheckPosition
#include "karn/play/play_tic.h"       // level_time
#include "karn/play/play_services.h"  // respawn_monsters, S_StartObjectSound
#elif defined(MERID_GAME_VELMORA)
#include "velmora/play/collision.h"      // P_CheckPosition
#include "velmora/play/map_object.h"     // P_SpawnMobj, P_RemoveMobj
#include "velmora/play/play_services.h"  // level_time, respawn_monsters, S_StartObjectSound
#else
#error "corpse_services.h is for the corpse sources the games' programs share"
#endif
