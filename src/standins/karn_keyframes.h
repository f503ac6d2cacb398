// Stand-in for the saved-game side of rewind until it lands: full key frames
// taken and restored, the list freed, every sound channel stopped.
#pragma once
#include <cstdint>

struct KeyFrame;

KeyFrame *G_TakeKeyFrame();
int32_t G_RestoreKeyFrame(KeyFrame *frame);
void G_FreeKeyFrames(int32_t free_list);

// What the stand-ins did: frames taken and restored (the last restored
// frame's tic), channel stops; a test may make the next takes fail.
struct KeyFrameRecord
{
    int32_t taken;
    int32_t restored;
    int32_t restored_tic;
    int32_t channel_stops;
    int32_t fail_takes;
    int32_t fail_restores;
};
extern KeyFrameRecord keyframe_record;
