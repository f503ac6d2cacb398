// The third game's entry points that start a game, restart or leave a
// level and load a saved game: most record a request that the game ticker
// carries out at its next tic; the others are the bodies it runs.
#pragma once
#include <cstdint>

#include "sarvo/play/world.h"

// The game being played and the requests for the next tic.
extern int32_t gameepisode;
extern int32_t leavemap, leavepos;
extern int32_t RebornPosition;
extern int32_t usergame;
extern int32_t quicksave_slot;  // -1 none
extern int32_t savepage;        // slot numbers run page x 10 + slot
extern int32_t load_slot;
extern int32_t skip_wad_check;
extern int32_t new_game_skill, new_game_episode, new_game_map;
// What the load prompt shows of a save made with other data.
extern char load_prompt_description[32];
extern char load_prompt_map[9];
extern char load_prompt_wad[64];

// 1 when the player's object fits at the start (the teleport fog spawns
// there, with its sound after the level's first frame); 0 when blocked.
int32_t G_CheckSpot(int32_t player, const SarvoMapThing *start);
void G_DeathMatchSpawnPlayer(int32_t player);
void G_StartNewInit();
void G_LeaveLevel(int32_t map, int32_t position);
void G_RequestLoadGame(int32_t slot);
// True when the slot's game was loaded.
bool G_RunLoadGame();
void G_DoNewGame();
void G_RequestNewGame();
void G_StartNewGame(int32_t skill, int32_t episode, int32_t map);
