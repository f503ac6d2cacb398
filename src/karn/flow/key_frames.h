// Full rewind key frames: the whole game written as an in-memory saved game
// (the rewind list's full entries), restored from it, and the list freed.
#pragma once
#include <cstdint>

#include "karn/flow/rewind.h"
#include "karn/play/play_services.h"  // what play reads of this module

// Set while a restore starts the saved level; G_FreeKeyFrames then keeps the
// list, since the frame being restored is one of its entries.
extern int32_t keyframe_restoring;

// How many of the next allocations of a take fail as if memory ran out;
// 0 in play. Tests set it to reach the paths of a frame that cannot be built.
extern int32_t keyframe_failing_allocations;

// A new full frame of the current game, or null when it cannot be built.
KeyFrame *G_TakeKeyFrame();
// 1 restored; 0 refused (no full frame, or a header of another game
// version). A damaged image ends in a fatal error, never in a bad read.
int32_t G_RestoreKeyFrame(KeyFrame *frame);
// Clears the countdown and the disabled flag; with free_list set, and
// neither a restore nor a replay running, frees every frame and empties
// the list.
void G_FreeKeyFrames(int32_t free_list);
