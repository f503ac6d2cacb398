// The third game's game ticker: what one game tic does, the game actions it
// carries out, the title sequence, the hub map change and rewinding.
#pragma once
#include <cstdint>

#include "engine/play/rewind_list.h"

// The title sequence: a page and the tics it stays, the step (0-6).
extern int32_t demosequence;
extern int32_t pagetic;
extern char pagename[9];
extern int32_t title_music_started;
// The save asked for: the description (at most 31 characters), the slot
// within the page, and the save picture (the next frame is captured as the
// picture while pending; valid once captured).
extern char savedescription[32];
extern int32_t save_slot;
extern int32_t save_picture_pending;
extern int32_t save_picture_valid;
// The tic marker that frame interpolation reads.
extern int32_t interp_frame_tic;
// The HUD's time and clock texts.
extern char hud_total_time[64];
extern char hud_clock_text[64];

// The local pause of the paused flags (demo playback, the intermission).
constexpr int32_t PAUSE_LOCAL = 2;

// Runs the pending actions until none is left.
void G_RunGameActions();
// The next step of the title sequence.
void D_AdvanceTitleLoop();
// Rewinding: frames taken each level tic.
void G_CaptureKeyFrame();
// The hooks rewinding takes and restores snapshots through (tests put
// their own here).
extern KeyFrame *(*rewind_take_frame)();
extern int32_t (*rewind_restore_frame)(KeyFrame *frame);
extern uint64_t (*rewind_clock_us)();
