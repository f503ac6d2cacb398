// Until v-saves lands: the second game's full key frames. None can be made,
// so rewinding disables itself; a test may put a maker and restorer of its
// own here.
#include <cstdint>

#include "velmora/flow/ticker_services.h"

KeyFrame *(*standin_take_key_frame)() = nullptr;
int32_t (*standin_restore_key_frame)(KeyFrame *frame) = nullptr;

KeyFrame *G_TakeKeyFrame()
{
    return standin_take_key_frame != nullptr ? standin_take_key_frame() : nullptr;
}

int32_t G_RestoreKeyFrame(KeyFrame *frame)
{
    return standin_restore_key_frame != nullptr ? standin_restore_key_frame(frame) : 0;
}
