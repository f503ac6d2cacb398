// What the level start and spawning call in modules of the second game's
// world that are still being built: the sector specials and ambient sounds
// and the renderer's precache. Each is defined by its module (or, until it
// lands, by a stand-in in src/standins/).
#pragma once
#include <cstdint>

struct MapObject;
struct Player;

// The sector specials' thinkers of a new level (lights, timed doors, secret
// totals, scrolling walls, sky transfers) and the reset of the ambient-sound
// player for a new level.
void P_SpawnSpecials();

// Caches the flats, textures and sprites the level shows.
void R_PrecacheLevel();
