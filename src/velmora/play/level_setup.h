// The second game's level load: the resets of the players and of the level
// before the map lumps, and after them the level's things, the firemace,
// the deathmatch starts, the specials, the precache and the load report.
#pragma once
#include <cstdint>

// Loads level game_episode, game_map for the game flow: a new game, a
// pending level load, a restored save or key frame.
void P_SetupLevel();
// Spawns the things of the lump in the format of the level being loaded.
void P_LoadThings(int32_t lump);
