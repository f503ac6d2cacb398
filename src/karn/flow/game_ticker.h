// The first game's ticker: one game tic in the fixed order every program of a
// network game and every demo replay runs, ending in the ticker of the
// current game state.
#pragma once
#include <cstdint>

struct TicCommand;

// Tics in which the game was frozen and applied no command.
extern int32_t frozen_tic_count;
// Tics run while a demo plays or records.
extern int32_t demo_tic_count;
extern uint8_t consistency_table[4][128];
extern int32_t turbo_marks[4];
// The play simulation's tic count (play_tic_count) as the ticker last saw
// it, before the tic's game-state work; the renderer interpolates while it
// is below that count.
extern int32_t play_tic_seen;
// The level time at the start of the last game tic (the tic loop reads it).
extern int32_t level_time_at_tic;
// The save the network save command asked for.
extern int32_t save_preview_wanted;
extern int32_t save_preview_valid;
extern int32_t save_slot;
extern char save_description[32];
// The HUD's local clock text.
extern char hud_clock_text[64];

void G_RunTic(TicCommand *commands, int32_t *in_game);
// Start-of-run state (for tests).
void G_ResetTicker();
