// How the first game's monsters find, follow and face their targets: the
// noise that spreads through the sectors and wakes them, the melee range,
// one step of walking in eight directions and the choice of a new one.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/chase_direction.h"
#include "engine/play/level_data.h"
#include "karn/play/map_object.h"


// The map object whose noise is spreading; the firing code sets it (and
// raises the visit stamp) before P_FloodSound starts at its sector.
extern MapObject *sound_target;

// Level 0 before the noise has crossed a sound-blocking line, 1 after.
void P_FloodSound(Sector *sector, int32_t level);
// Only while the player has the no-target cheat bit.
void P_ForgetPlayerTargets(Player *player);
bool P_InMeleeRange(MapObject *actor);
bool P_MonsterStep(MapObject *actor);
void P_NewChaseDir(MapObject *actor);
bool P_SearchPlayers(MapObject *actor, bool all_around);
