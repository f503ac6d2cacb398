// Brightmaps: the palette indexes of a picture drawn full bright whatever the
// light. The built-in set, the BRGHTMPS definition lumps, and the look-ups of
// textures, flats, sprites and weapon states.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/render/brightmap_lookups.h"

struct Brightmap
{
    char name[64];       // upper case, NUL-terminated
    uint8_t table[256];  // 1: the index is drawn from light row 0
};
static_assert(sizeof(Brightmap) == 320);

// Frees every earlier definition, reads every "BRGHTMPS" lump in directory
// order and finds the built-in flats. Needs the flats, not the textures.
void R_InitBrightmaps();
// Reads one BRGHTMPS lump.
void R_ParseBrightmaps(int32_t lump);
// The reading of R_ParseBrightmaps over text in memory; stops at length.
void R_ParseBrightmapText(const char *text, size_t length);
// Drops every definition (the built-in maps stay).
void R_FreeBrightmaps();

// The built-in map M0 .. M18 (M0 is the empty map).
const uint8_t *R_BuiltinBrightmap(int32_t number);

// Look-ups (with the texture and flat ones of brightmap_lookups.h): a
// definition of the lumps first, else the built-in choice.
const uint8_t *R_SpriteBrightmap(int32_t sprite);
const uint8_t *R_StateBrightmap(int32_t state);
