// What the level start, spawning and damage call in modules of the second
// game's world that are still being built: the bosses' teleport, the sector specials and ambient sounds,
// the monsters' body queue and the renderer's precache. Each is defined by its module (or, until it
// lands, by a stand-in in src/standins/).
#pragma once
#include <cstdint>

struct MapObject;
struct Player;

// The final boss's second form teleports to a boss spot.
void P_SorcererTeleport(MapObject *actor);

// The sector specials' thinkers of a new level (lights, timed doors, secret
// totals, scrolling walls, sky transfers) and the reset of the ambient-sound
// player for a new level.
void P_SpawnSpecials();

// The next slot of the player-corpse queue.
extern int32_t body_queue_slot;

// Caches the flats, textures and sprites the level shows.
void R_PrecacheLevel();
