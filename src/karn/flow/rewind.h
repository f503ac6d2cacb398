// Rewind: the list of key frames the ticker keeps while a single-player
// level runs (full frames are in-memory saved games, light frames the
// console player's commands of one interval), and the step back to the newest.
#pragma once
#include <cstdint>

#include "karn/play/tic_command.h"

#include "engine/play/rewind_list.h"

// The settings are system_variables.rewind_enable, rewind_interval (seconds,
// 1..600), rewind_depth (frames, 10..600) and rewind_timeout (ms, 0..25).

// The microsecond clock that times a full frame's take against
// rewind_timeout (I_GetTimeUS; tests put a clock of their own here).
extern uint64_t (*rewind_clock_us)();

void G_CaptureKeyFrame();
void G_RewindOneStep();
