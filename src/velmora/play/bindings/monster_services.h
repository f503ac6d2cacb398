// What the shared monster steps ask of the second game's program: its player
// record with the no-target cheat and its line of sight.
// Each program's own play/bindings/ folder holds a header of this name; the
// program's include path chooses it.
#pragma once

#include "velmora/play/player.h"  // Player, CF_NOTARGET
#include "velmora/play/sight.h"   // P_HasLineOfSight
