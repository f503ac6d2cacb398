// The second game's main loop and frame display: each pass runs the due
// tics, then draws one frame by game state with its overlays, presents it
// and cross-fades when the game state changed.
#pragma once
#include <cstdint>

#include "display/game_hooks.h"          // CleanScreenshot, frame_callback
#include "velmora/play/play_services.h"  // wipe_game_state, local_view_angle, fast_forward_no_draw

struct InputEvent;

// Set when D_MainLoop is entered: only then is there an end text to show.
extern int32_t main_loop_started;
// -nodraw: frames are not drawn and the game-side sound stays silent.
extern int32_t no_draw_option;

// The save picture: the saving code sets the request; the next level frame
// samples the view into 72 x 45 palette indices, row after row, and sets
// save_picture_valid. The save action writes it with the game.
constexpr int32_t kSavePictureWidth = 72;
constexpr int32_t kSavePictureHeight = 45;
extern uint8_t save_picture[kSavePictureWidth * kSavePictureHeight];
extern int32_t save_picture_requested;
extern int32_t save_picture_valid;

// The deferred routine of a clean screenshot: the screenshot of the frame
// just presented, then the configured screen size again.
void D_CleanScreenShot();
// The event slot of the tic loop: drains the input-event queue, each event
// to the menus first and, when they leave it, to the game responder.
void D_DispatchEvents();
// The loop entry without the loop, and one pass: for tests.
void D_EnterMainLoop();
void D_RunLoopPass();
// Called once by the start-up; never returns.
[[noreturn]] void D_MainLoop();
