// The third game's brightmaps: the wall textures' by name (through the
// shared look-ups of engine/render/brightmap_lookups.h) and the thing
// sprites' by state number, each a table of the palette indexes drawn full
// bright.
#pragma once
#include <cstdint>

#include "engine/render/brightmap_lookups.h"

// The letters of the sprite tables: none, full, then A to J for things and
// K and L for weapons (which also use B).
enum SpriteBrightmap : int32_t
{
    kBrightNone,
    kBrightFull,
    kBrightA,
    kBrightB,
    kBrightC,
    kBrightD,
    kBrightE,
    kBrightF,
    kBrightG,
    kBrightH,
    kBrightI,
    kBrightJ,
    // The weapons' own: two more tables.
    kBrightK,
    kBrightL,
    kSpriteBrightmapCount
};
// Table `which`: 256 bytes, nonzero = drawn with the bright row.
const uint8_t *R_SpriteBrightmapTable(int32_t which);
// A thing sprite's brightmap by its state number and vis_brightmaps.
const uint8_t *R_SpriteBrightmapForState(int32_t state);
// A weapon sprite's brightmap by its state number and vis_brightmaps.
const uint8_t *R_WeaponBrightmapForState(int32_t state);
