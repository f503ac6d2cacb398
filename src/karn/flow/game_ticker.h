// The first game's ticker: one game tic in the fixed order every program of a
// network game and every demo replay runs, ending in the ticker of the
// current game state.
#pragma once
#include <cstdint>
#include "karn/play/play_services.h"  // what play and the renderer read of the ticker

struct TicCommand;

// Tics run while a demo plays or records.
extern int32_t demo_tic_count;
#include "engine/flow/net_players.h"  // consistency_table
// The level time at the start of the last game tic (the tic loop reads it).
extern int32_t level_time_at_tic;
// The save the network save command asked for (its picture is the view
// frame's save_preview).
extern int32_t save_slot;
extern char save_description[32];
// The HUD's local clock text.
extern char hud_clock_text[64];

void G_RunTic(TicCommand *commands, int32_t *in_game);
// Start-of-run state (for tests).
void G_ResetTicker();
