// The steps both games' monsters take in waking and facing: whether a
// looking monster heard or saw something worth chasing, and the turn toward
// the target. Compiled into each program against its map-object record.
#pragma once

struct MapObject;

// A looking monster's wake-up: forgetting its threshold, it takes the thing
// whose noise reached its sector when that can be shot (an ambusher only
// once it also sees it), else what search(actor, false) finds among the
// players. Whether it wakes; a noise made by a player no monster may target
// keeps it asleep.
bool P_MonsterWakes(MapObject *actor, bool (*search)(MapObject *actor, bool all_around));

// Turns the monster to its target, out of ambush; a shadowed target spoils
// the aim by a random spread. Nothing without a target.
void P_FaceTarget(MapObject *actor);
