// A few worker threads that share the per-frame pixel work of the
// presentation and the post effects: the frame at the higher resolutions is
// larger than one core can stream through memory in a frame's budget. Each
// job is split into contiguous ranges whose results do not depend on the
// split, so the picture is the same whatever the number of parts.
#pragma once
#include <cstdint>

// Upper bound on the parts of one job: the caller's thread plus the workers.
constexpr int32_t kMaxFrameParts = 4;

// Runs `job` over [0, count) split into at most kMaxFrameParts contiguous
// ranges, one on the calling thread and the rest on the workers, and returns
// once every range is done. `part` is 0 .. parts - 1, distinct for each range
// at once, so a job can keep per-part scratch. Counts below `min_per_part`
// per range run on the calling thread alone.
void I_RunInParts(int32_t count, int32_t min_per_part,
                  void (*job)(int32_t begin, int32_t end, int32_t part, void *context), void *context);

// Runs `job` over [0, count) in chunks of `chunk` (the last one shorter),
// each claimed by whichever of the calling thread and the workers is free
// first, so a worker that is slow to wake or is kept off its core does less
// of the job rather than holding it up. For jobs whose result does not
// depend on which thread works which chunk; `part` is distinct among the
// threads at work at once, as above. A job of one chunk, or one with the
// parts capped at 1, is a single call over [0, count) on the calling thread.
void I_RunInChunks(int32_t count, int32_t chunk,
                   void (*job)(int32_t begin, int32_t end, int32_t part, void *context), void *context);

// Starts `job` over [0, count) in chunks of `chunk`, claimed by the workers
// alone, and returns at once: the calling thread goes on with other work
// while they draw (the 3D view's walls while the BSP walk goes on). False
// when there are no workers to take it (one part, or none could be made);
// then nothing was started and the caller does the work itself. A job
// already in the background is finished first. The job's context must stay
// as it is until the job is finished.
bool I_StartChunksInBackground(int32_t count, int32_t chunk,
                               void (*job)(int32_t begin, int32_t end, int32_t part, void *context), void *context);
// Whether the background job started last is finished (true when there is
// none); it does not wait.
bool I_BackgroundChunksDone();
// The calling thread claims the background job's chunks that are left, then
// waits until the workers' chunks are done too. Nothing when there is none.
// Every other job first finishes the one in the background.
void I_FinishBackgroundChunks();

// Caps the number of parts (1 runs everything on the calling thread); 0
// restores the default, which also leaves the machine's other cores free.
void I_LimitFrameParts(int32_t parts);
int32_t I_FrameParts();
