// The second game's rewind key frames: the whole running game written as an
// in-memory saved game (full heights, no archive name, no picture), and read
// back over a freshly started level. The game ticker keeps the list.
#pragma once
#include <cstdint>

// A key frame made here (kind KEYFRAME_FULL) owns its data block; the
// ticker's tic-command frames use the same record (rewind_list.h).
#include "engine/play/rewind_list.h"

// How many of the next allocations of a take fail as if memory ran out; 0
// in play. Tests set it to reach the paths of a frame that cannot be built.
extern int32_t keyframe_failing_allocations;

// A new frame of the running game, or null when memory runs out.
KeyFrame *G_TakeKeyFrame();
// 1 when the game now goes on from the frame; 0 when the frame is not
// usable (another version's text, no "PWAD" mark, not a full frame), the
// running game left as it was. A frame whose body is damaged is fatal
// ("Bad rewind key frame"): frames are the program's own memory.
int32_t G_RestoreKeyFrame(const KeyFrame *frame);

// The save stream's capacity hint for the next frame: the last frame's size
// and a quarter (0 before the first).
extern int64_t keyframe_size_hint;
