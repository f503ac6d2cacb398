// Stand-in for the saved-game side of rewind: a full frame holds only the
// game tic it was made at, and restoring it records that tic.
#include "standins/karn_keyframes.h"

#include <cstdlib>

#include "karn/flow/rewind.h"
#include "net/tic_loop.h"
#include "standins/karn_game_flow.h"

// Makes, restores and frees key frames whose whole content is one game tic, and counts the takes
// and restores in keyframe_record. A test can set its fail flags to make either operation give up
// before anything is counted.
KeyFrameRecord keyframe_record;

KeyFrame *G_TakeKeyFrame()
{
    if (keyframe_record.fail_takes)
        return nullptr;
    // The frame and its image are two separate heap blocks, with frame->data pointing at the
    // second.
    auto *frame = static_cast<KeyFrame *>(calloc(1, sizeof(KeyFrame)));
    auto *image = static_cast<int32_t *>(malloc(sizeof(int32_t)));
    *image = gametic;
    frame->kind = KEYFRAME_FULL;
    frame->data = image;
    frame->size = sizeof(int32_t);
    frame->tic = gametic;
    ++keyframe_record.taken;
    return frame;
}

int32_t G_RestoreKeyFrame(KeyFrame *frame)
{
    if (keyframe_record.fail_restores)
        return 0;
    ++keyframe_record.restored;
    keyframe_record.restored_tic = *static_cast<int32_t *>(frame->data);
    return 1;
}

void G_FreeKeyFrames(int32_t free_list)
{
    // These two are reset on each call, even when the list itself is kept because free_list is 0
    // or a replay is running.
    rewind_state.disabled = 0;
    rewind_state.countdown = 0;
    if (!free_list || rewind_state.replaying)
        return;
    while (rewind_state.newest != nullptr)
    {
        // The link has to be read before the frame that holds it is freed.
        KeyFrame *older = rewind_state.newest->older;
        G_FreeKeyFrame(rewind_state.newest);
        rewind_state.newest = older;
    }
    rewind_state.oldest = nullptr;
    rewind_state.count = 0;
    rewind_state.light_run = 0;
    rewind_state.ring_fill = 0;
    rewind_state.ring_write = 0;
}

