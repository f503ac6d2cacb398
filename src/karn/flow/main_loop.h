// The first game's main loop: each pass runs the due tics, draws one frame
// unless the window is minimised or drawing is off, and updates the sound
// once per new game tic.
#pragma once
#include <cstdint>
#include "karn/play/play_services.h"  // what play reads of this module
#include "engine/render/wipes.h"       // wipe_running

extern int32_t drawn_game_state;
// Work that must not run in the middle of a frame; run at the next drawn frame.
extern void (*frame_callback)();
extern int32_t last_sound_tic;
// The largest mouse speed the -testcontrols box has shown.
extern int32_t mouse_speed_peak;
// "-nodraw": frames are not drawn (time demos).
extern int32_t no_drawing;
// Set when the loop has been entered (the end text needs the window).
extern int32_t main_loop_entered;

// Whether the loop draws frames: the window is visible and "-nodraw" is absent.
int32_t D_FramesDrawn();
// Never returns.
[[noreturn]] void D_MainLoop();
void D_DrawFrame();
// The loop entry without the loop: for tests of one pass.
void D_EnterMainLoop();
void D_RunLoopPass();
// The sound step of a pass, at most once per game tic: with
// snd_mute_inactive a lost focus silences the effects and the music and a
// regained one gives them their volumes back; then the channels follow the
// displayed player.
void D_UpdateSound();
// A missing shown picture is skipped with one warning.
#include "display/shown_picture.h"
