// The level start's caching of the pictures a new level shows, so its first
// frames do not stall on the disc. Both games' programs share it.
#pragma once
#include <cstdint>

// Every sector's flats; every side's textures and the sky with the other
// pictures of their animations, built; the sprites of every map object.
void R_PrecacheLevel();

// Caches the pictures of every rotation of every frame of the sprite.
void R_PrecacheSprite(int32_t sprite);
