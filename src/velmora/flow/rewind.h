// Rewind of the second game: when its ticker takes key frames, and the
// rewind action (the list itself is rewind_list's, shared with the first
// game).
#pragma once
#include <cstdint>

#include "engine/play/rewind_list.h"

// The microsecond clock that times a full frame's take against
// rewind_timeout (I_GetTimeUS; tests put a clock of their own here).
extern uint64_t (*rewind_clock_us)();

// The makers of full frames: the saved-game key frames (tests put makers of
// their own here).
extern KeyFrame *(*rewind_take_frame)();
extern int32_t (*rewind_restore_frame)(const KeyFrame *frame);

// The key-frame step of a level tic (after the automap's).
void G_CaptureKeyFrame();
// The rewind action: clears the pending action, then steps back one frame.
void G_RewindOneStep();
