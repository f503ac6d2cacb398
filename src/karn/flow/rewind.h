// Rewind: the list of key frames the ticker keeps while a single-player
// level runs (full frames are in-memory saved games, light frames the
// console player's commands of one interval), and the step back to the newest.
#pragma once
#include <cstdint>

#include "karn/play/tic_command.h"

struct KeyFrame
{
    int32_t kind;  // 0 full (a saved-game image), 1 light (tic commands)
    void *data;    // full: the image (owned by the frame); light: the commands after the record
    int64_t size;  // bytes of data
    int32_t tic;   // game tic when the frame was made
    int32_t level_tic;  // level time when the frame was made
    int32_t count; // light: number of commands
    KeyFrame *older;
    KeyFrame *newer;
};

constexpr int32_t KEYFRAME_FULL = 0;
constexpr int32_t KEYFRAME_LIGHT = 1;

// The list (newest, oldest, count), the command ring of one interval, the
// light frames since the last full one, the countdown after a rewind, and
// the disabled and replaying flags. The oldest frame kept is always full.
struct RewindState
{
    KeyFrame *newest;
    KeyFrame *oldest;
    int32_t count;
    TicCommand *ring;
    int32_t ring_capacity;
    int32_t ring_write;
    int32_t ring_fill;
    int32_t light_run;
    int32_t countdown;
    int32_t disabled;
    int32_t replaying;
};
extern RewindState rewind_state;

// The settings are system_variables.rewind_enable, rewind_interval (seconds,
// 1..600), rewind_depth (frames, 10..600) and rewind_timeout (ms, 0..25).

// The microsecond clock that times a full frame's take against
// rewind_timeout (I_GetTimeUS; tests put a clock of their own here).
extern uint64_t (*rewind_clock_us)();

void G_CaptureKeyFrame();
void G_RewindOneStep();
// A new level of the same game: key frames are made again from its first tic
// (after a failure had disabled them, or a rewind had left a countdown).
void G_ReenableRewind();
// Frees one frame (a full frame's image and the record).
void G_FreeKeyFrame(KeyFrame *frame);
