// What the shared monster steps ask of the third game's program: its player
// record with the no-target cheat and its line of sight.
// Each program's own play/bindings/ folder holds a header of this name; the
// program's include path chooses it.
#pragma once

#include "engine/play/player_basics.h"  // CF_NOTARGET
#include "sarvo/play/map_utilities.h"   // P_CheckSight
#include "sarvo/play/player.h"          // Player

inline bool P_HasLineOfSight(MapObject *looker, MapObject *target)
{
    return P_CheckSight(looker, target);
}
