// What a map object of the second game does each tic: its thinker with the
// horizontal and vertical moves (wall slides and standing on things among
// them), the torque of corpses on ledges, the state countdown and the
// nightmare respawn; the end of a missile's flight and the splash of a
// thing landing on a liquid floor.
#pragma once
#include <cstdint>

#include "velmora/play/map_object.h"

// The bob table: the offsets above the floor a BOBBING thing passes through,
// one a tic.
extern const fixed_t bob_offsets[64];

// The thinker of the very fast missile a weapon installs in place of
// P_MobjThinker: eight small steps a tic, trailing smoke.
void P_FastMissileThinker(Thinker *thinker);

// The vertical move of one tic: gravity, floating toward the target, floor
// and ceiling hits.
void P_MobjMoveZ(MapObject *mobj);
// Ends a missile's flight; settled: it enters its settled state in place of
// its death frame.
void P_MissileExplode(MapObject *mobj, bool settled);
// The terrain type of the floor the object landed on (TERRAIN_*), with its
// splash spawned; 0 when it is not on its sector's floor.
int32_t P_FloorSplash(MapObject *mobj);
