// Requesting and starting new games of the first game: skill, episode and
// map clamping, fast and respawning monsters, the sky, then the level load;
// the start options about monsters; and the level select's game.
#pragma once
#include <cstdint>

#include "karn/play/play_services.h"

// Whether the fast-monster changes are in force in the state and thing rows.
extern int32_t fast_monsters_applied;

// The deferred new game of the ticker's new-game action.
extern int32_t new_game_skill;
extern int32_t new_game_episode;
extern int32_t new_game_map;

void G_RequestNewGame(int32_t skill, int32_t episode, int32_t map);
void G_StartNewGame(int32_t skill, int32_t episode, int32_t map);
// Whether the data holds the level a new game of episode and map would load.
int32_t G_NewGameLevelExists(int32_t episode, int32_t map);
// The level select's game: a new single-player game on the record's level
// with its monster options, then the record's player state.
void G_StartLevelSelectGame();
// "-respawn", "-fast" and "-nomonsters".
void G_ReadMonsterOptions();
