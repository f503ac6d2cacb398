// What the second game's simulation asks of the rooms above it: the game
// flow's values that play reads, the renderer's texture heights and the
// sound services it calls. Each is defined by its owner above play, so play
// depends on nothing above it but this list.
#pragma once
#include <cstdint>
#include <vector>

#include "fixed_math.h"

// ----------------------------------------------------------------------
// Owned by the game flow
// ----------------------------------------------------------------------

// Tics since the level started.
extern int32_t level_time;

// ----------------------------------------------------------------------
// Owned by the renderer's textures
// ----------------------------------------------------------------------

extern int32_t tex_count;
extern std::vector<fixed_t> tex_height;  // tex_count entries

// ----------------------------------------------------------------------
// Owned by the sound code
// ----------------------------------------------------------------------

// Starts a sound of the second game's sound table (sound_table.h) from a
// map object or a line's or sector's sound origin; null: no origin.
void S_StartObjectSound(void *origin, int32_t sound);
// Stops every channel playing for that origin (a map object, or a line's or
// sector's sound origin).
void S_StopObjectSound(void *origin);
