// The third game's main loop: each pass runs the due tics through the tic
// loop and then draws and presents one frame of the game state.
#pragma once
#include <cstdint>

// Game state of the last drawn frame: a frame of another state wipes.
extern int32_t wipe_game_state;
extern int32_t main_loop_started;
// -1 makes the status bar redraw its whole background on its next frame.
extern int32_t status_bar_redraw;

// One tic per frame: tics run as fast as frames are drawn (the demo-speed
// key, demo warps).
extern int32_t singletics;

[[noreturn]] void D_MainLoop();
// One pass of the loop (the loop's body, for tests that step it).
void D_RunLoopPass();
// What the loop does once before its first pass.
void D_EnterMainLoop();
