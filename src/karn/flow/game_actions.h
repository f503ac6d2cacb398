// The first game's deferred changes of course (game actions), the title
// sequence's steps, the rebirth of dead players and the level exits: all run
// by the game ticker at the start of a tic.
#pragma once
#include <cstddef>
#include <cstdint>

#include "karn/play/play_services.h"  // the actions, totals and end-of-level record play uses

extern int32_t demo_sequence;
extern int32_t advance_demo;
// The title page shown and its countdown in tics.
extern char title_page_name[16];
extern int32_t title_page_tics;
// The level was left through the secret exit.
extern int32_t secret_exit;

void G_RunGameActions();
// What every new game the menus start clears first: the music override, demo,
// network and deathmatch state, the other players, the key frames.
void G_ClearForNewGame();
// The title sequence's next step.
void D_AdvanceTitleStep();
// The rebirth of dead players at the start of a tic.
void G_RebornPlayers();
void G_IntermissionDone();

// The 0-based next map of the level-completed action for map m (1-based).
int32_t G_NextMap(int32_t episode, int32_t map, int32_t secret);
// The par time in tics.
int32_t G_ParTime(int32_t episode, int32_t map);
void G_WriteLevelStat();
#include "engine/flow/level_stat.h"  // the line's time format and the file
