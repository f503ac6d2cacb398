// The first game's monster, missile and boss state actions beyond looking and
// chasing: attacks, projectiles, death cries, the resurrecting monster, the
// homing missile, the skull launcher, the level-ending boss deaths and the
// boss brain with its spawner. The actions themselves are declared in info.h.
#pragma once
#include <cstdint>

#include "karn/play/map_object.h"

void P_LaunchSkull(MapObject *actor, uint32_t angle);
bool PIT_RaisableCorpse(MapObject *thing);

// The boss brain's spawn spots: collected when a brain wakes or first spits.
// The count is 0 before collecting and -1 when the level has none.
extern MapObject **brain_targets;
extern int32_t brain_target_capacity;
extern int32_t brain_target_count;
extern int32_t brain_target_next;
// Flips at every spit; on the two easiest skills every second spit is skipped.
extern int32_t brain_spit_toggle;

void R_BrainAwake();
// The list holds map objects of one level only: every level load empties it.
void P_ClearBrainTargets();
