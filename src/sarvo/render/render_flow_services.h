// What the renderer asks of the game flow above it: the start-up screen's
// progress while the sprites are read.
#pragma once

// One step of the start-up screen's progress: Escape quits at once; else
// the next notch with its tick, and a dot.
void ST_ProgressStep();

#include <cstdint>
// The play tic count when the game tic last started: the world moved in the
// last tic when the count has gone past it.
extern int32_t interp_frame_tic;
// A save waits for the next level frame's picture (pending), which the
// frame then marks ready or not (valid) in save_preview.
extern int32_t save_picture_pending;
extern int32_t save_picture_valid;

// Of the automap: the game state (GS_LEVEL 0 is a level), the speed
// binding held, the status bar's full redraw, the menus' yes/no prompt, the
// one-demo playback, and the cheat's reveal level (0, 1 all lines, 2 also
// the things).
extern int32_t game_state;
int G_SpeedKeyDown();
void SB_RequestFullRedraw();
extern int32_t menu_message_active;
extern int32_t singledemo;
extern int32_t automap_cheating;

// The local view pitch (eighth steps, -880..720) the tic-command builder
// keeps: the spectator's look while the free camera is shown.
extern int32_t local_pitch;
