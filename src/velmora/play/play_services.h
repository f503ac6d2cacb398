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
// 0 to 4.
extern int32_t game_skill;
// A network game runs, demos are being recorded or played back: the world
// must come out the same on every computer.
extern int32_t net_game;
extern int32_t demo_recording;
extern int32_t demo_playback;
// The terrain of each flat by its number: 0 solid, 1 water, 2 lava, 3
// sludge. Flats past the count are solid.
constexpr int32_t TERRAIN_SOLID = 0;
constexpr int32_t TERRAIN_WATER = 1;
constexpr int32_t TERRAIN_LAVA = 2;
constexpr int32_t TERRAIN_SLUDGE = 3;
extern const uint8_t *flat_terrain_types;
extern int32_t flat_terrain_count;
// Only the players move; the world's random effects hold still.
extern int32_t freeze_mode;
// The pending game action (6: the level is completed) and, with it, whether
// the exit leads to the secret level.
constexpr int32_t GA_COMPLETED = 6;
extern int32_t game_action;
extern int32_t secret_exit;
// The flat number of the sky (ceilings with it are open to the sky).
extern int32_t sky_flat;
// The episode and map being played.
extern int32_t game_episode;
extern int32_t game_map;
// The level's tally of kills made by all players together.
extern int32_t level_kill_count;
// The loaded archives are the add-on data set (set at start-up).
extern int32_t addon_data_set;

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
// Starts a sound of the game's sound table from the origin (a map object,
// a line's or sector's sound origin, or null: heard at the listener).
void S_StartObjectSound(void *origin, int32_t sound);
// The continuous sound of a wind or waterfall thing: on the first channel
// without an origin, outside the priority rules of S_StartObjectSound.
void S_StartAmbientThingSound(void *source, int32_t sound);
