// Rewind key frames: a whole saved-game stream kept in memory, taken and
// restored through the save stream's memory targets, and the frame list the
// rewind code of the game flow keeps them in.
#pragma once
#include <cstdint>

#include "karn/flow/tic_command.h"

// One frame: a full key frame owns a separate block of stream bytes; a
// tic-command frame carries its commands directly after the record.
struct KeyFrame
{
    int32_t kind;  // 0 full key frame, 1 tic-command frame
    uint8_t *data;
    uint64_t size;
    int32_t tic;            // game tic when the frame was made
    int32_t command_count;  // tic commands of a tic-command frame
    KeyFrame *older;
    KeyFrame *newer;
};

constexpr int32_t KEYFRAME_FULL = 0;
constexpr int32_t KEYFRAME_COMMANDS = 1;

// The list the rewind code keeps, emptied here by G_FreeKeyFrames.
struct KeyFrameList
{
    KeyFrame *newest;
    KeyFrame *oldest;
    int32_t count;
    int32_t countdown;       // tics during which no frame is taken
    int32_t command_frames;  // tic-command frames since the last full one
    int32_t disabled;        // rewinding switched off until the next free
    // The console player's last interval of tic commands.
    TicCommand *ring;
    int32_t ring_capacity;
    int32_t ring_write;
    int32_t ring_fill;
};
extern KeyFrameList key_frames;

// Set while a restore starts the saved level (the level start frees no frames).
extern int32_t key_frame_restoring;
// Set while a rewind replays stored commands; no frames are freed then either.
extern int32_t rewind_replaying;

// A full key frame of the current game state, or null when it cannot be built.
KeyFrame *G_TakeKeyFrame();
// 1 restored, 0 refused (another game version's frame).
int32_t G_RestoreKeyFrame(KeyFrame *frame);
// Clears the countdown and the switched-off flag; with free_list set, and
// no restore or replay running, frees every frame and empties the list.
void G_FreeKeyFrames(int32_t free_list);
// Frees one frame record with its bytes (not linked or unlinked here).
void G_FreeKeyFrame(KeyFrame *frame);
