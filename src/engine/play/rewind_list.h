// The rewind list both games keep while a single-player level runs: key
// frames newest first (full frames are in-memory saved games, light frames
// the console player's commands of one interval), the command ring those
// light frames are cut from, and the step back to the newest frame. The
// games say how a full frame is made and restored and how one stored
// command is run; the list, the ring and the order of frames are the same.
#pragma once
#include <cstddef>
#include <cstdint>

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

// The list (newest, oldest, count), the command ring of one interval (each
// entry ring_entry_size bytes), the light frames since the last full one,
// the countdown after a rewind, and the disabled and replaying flags. The
// oldest frame kept is always full.
struct RewindState
{
    KeyFrame *newest;
    KeyFrame *oldest;
    int32_t count;
    void *ring;
    int32_t ring_capacity;
    int32_t ring_write;
    int32_t ring_fill;
    int32_t light_run;
    int32_t countdown;
    int32_t disabled;
    int32_t replaying;
};
extern RewindState rewind_state;

// The settings as they are used: interval 1..600 seconds, depth 10..600
// frames, timeout 0..25 milliseconds.
int32_t RW_IntervalSeconds(int32_t rewind_interval);
int32_t RW_Depth(int32_t rewind_depth);
int32_t RW_Timeout(int32_t rewind_timeout);

// What a game supplies: its full frames, the console player's command of
// this tic, the menu-open and pause flags a replay clears while it runs, the
// play tic, the channel reset after a replay, its optional messages and the
// microsecond clock that times a full frame.
constexpr size_t RW_MAX_COMMAND_SIZE = 64;
struct RewindGame
{
    size_t command_size;
    void *(*own_command)();
    KeyFrame *(*take_full_frame)();
    int32_t (*restore_full_frame)(KeyFrame *frame);
    int32_t *menu_open;
    int32_t *paused;
    void (*run_play_tic)();
    void (*stop_all_channels)();
    void (*message)(const char *text);
    uint64_t (*clock_us)();
};

// Frees one frame (a full frame's image and the record); null is no frame.
void G_FreeKeyFrame(KeyFrame *frame);
// Frees every frame and empties the list and the ring's counts.
void RW_FreeAllFrames();
// A new level of the same game: key frames are made again from its first tic.
void G_ReenableRewind();
// A new game or a load: the frame and ring counters back to 0 (the stored
// frames stay).
void G_ResetRewindCounters();
// A new game: every stored frame dropped, unless one is being restored
// (a replay's own new game must not free the list it walks).
void G_DiscardKeyFrames();

// The key-frame step of a level tic, once the game has decided that frames
// are taken now (single play, no demo, menu closed, not paused, not
// replaying, enabled).
void RW_CaptureKeyFrame(const RewindGame &game, int32_t interval_seconds, int32_t depth, int32_t timeout_ms,
                        int32_t game_tic, int32_t level_tic);
// The rewind action after the pending action was cleared: the newest frame
// restored (a light one through the newest full frame before it and the
// commands since), then taken off the list.
void RW_RewindOneStep(const RewindGame &game, int32_t interval_seconds);
