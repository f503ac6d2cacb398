// How the third game's map objects move each tic beyond the collision
// checks: the thrust helper, the terrain of a floor and its splashes, the
// landing of a player's body, the thinker of the two fastest missiles, the
// wall bounce of bouncing missiles and the corpse torque. The horizontal and
// vertical moves themselves are declared with the map objects.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "sarvo/play/map_object.h"

// Terrain types of the floor flats.
constexpr int32_t FLOOR_SOLID = 0;
constexpr int32_t FLOOR_ICE = 1;
constexpr int32_t FLOOR_LIQUID = 2;  // this and above
constexpr int32_t FLOOR_WATER = 3;
constexpr int32_t FLOOR_LAVA = 4;
constexpr int32_t FLOOR_SLUDGE = 5;

// Pushes along the angle by move (nothing while monsters stand frozen).
void P_ThrustMobj(MapObject *mobj, uint32_t angle, fixed_t move);
// The terrain of the object's floor picture when it has one, else of its
// sector's floor.
int32_t P_GetThingFloorType(const MapObject *mobj);
// The terrain the object landed on, with its splashes spawned; 0 when
// nothing happens (it stands on something above its sector's floor).
int32_t P_HitFloor(MapObject *mobj);
// A player's body coming down faster than 8 units a tic, onto its floor or
// onto a thing: the view squats, a fall hurts, the body lands with a
// sound.
void P_PlayerLanding(MapObject *mobj, bool on_thing);
// The thinker of the mage's wand missile and the cleric's firestorm: eight
// small steps a tic.
void P_FastMissileThinker(Thinker *thinker);
// A bouncing missile's reflection off the wall in its way.
void P_BounceWall(MapObject *mobj);
// One tic of a corpse's slide off the ledges it hangs over.
void P_ApplyTorque(MapObject *mobj);
