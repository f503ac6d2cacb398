// What the level start calls in the renderer: its precache of the level's
// pictures, defined by the renderer the two games share.
#pragma once
#include <cstdint>

struct MapObject;
struct Player;

// Caches the flats, textures and sprites the level shows.
void R_PrecacheLevel();
