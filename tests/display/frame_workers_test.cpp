#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "display/frame_workers.h"
#include "support/child_process.h"

namespace {

struct Coverage
{
    std::vector<std::atomic<int>> hits;
    std::atomic<int> parts_seen[kMaxFrameParts];
    std::atomic<int> ranges;
    explicit Coverage(int count) : hits(size_t(count)), parts_seen(), ranges(0) {}
};

void Mark(int32_t begin, int32_t end, int32_t part, void *context)
{
    auto *c = static_cast<Coverage *>(context);
    for (int32_t i = begin; i < end; ++i)
        ++c->hits[size_t(i)];
    ++c->parts_seen[part];
    ++c->ranges;
}

class FrameWorkers : public testing::Test
{
  protected:
    void TearDown() override { I_LimitFrameParts(0); }
};

}  // namespace

// Every index is worked exactly once, each part number once per job, and
// small jobs stay on the calling thread.
TEST_F(FrameWorkers, RangesCoverTheJobOnce)
{
    struct Case
    {
        int count, min_per_part, limit, want_ranges;
    } cases[] = {
        {1, 0, 0, 1},
        {3, 1, 0, std::min(3, I_FrameParts())},
        {300, 48, 0, std::min(6, I_FrameParts())},
        {300, 48, 2, std::min(2, I_FrameParts())},
        {50, 48, 0, 1},
        {47, 48, 0, 1},
        {1001, 0, 1, 1},
        {1001, 0, 3, std::min(3, I_FrameParts())},
    };
    for (const Case &c : cases)
    {
        I_LimitFrameParts(c.limit);
        for (int repeat = 0; repeat < 20; ++repeat)
        {
            Coverage coverage(c.count);
            I_RunInParts(c.count, c.min_per_part, Mark, &coverage);
            for (int i = 0; i < c.count; ++i)
                ASSERT_EQ(coverage.hits[size_t(i)], 1) << c.count << " at " << i;
            ASSERT_EQ(coverage.ranges, c.want_ranges) << c.count << " / " << c.min_per_part;
            for (int p = 0; p < kMaxFrameParts; ++p)
                ASSERT_EQ(coverage.parts_seen[p], p < c.want_ranges ? 1 : 0);
        }
    }
    Coverage none(0);
    I_RunInParts(0, 0, Mark, &none);
    EXPECT_EQ(none.ranges, 0);
}

// A forked child has none of the parent's worker threads; it must start its
// own instead of waiting for threads that are not there.
TEST_F(FrameWorkers, ForkedChildStartsItsOwnWorkers)
{
    Coverage before(400);
    I_RunInParts(400, 1, Mark, &before);
    const auto result = fixture::RunInChild([] {
        Coverage coverage(400);
        I_RunInParts(400, 1, Mark, &coverage);
        int covered = 0;
        for (auto &hit : coverage.hits)
            covered += hit;
        return std::to_string(covered) + " in " + std::to_string(coverage.ranges.load());
    });
    EXPECT_EQ(result.exit_code, 0);
    EXPECT_EQ(result.text, "400 in " + std::to_string(I_FrameParts()));
}

namespace {

// Records each chunk's bounds and the threads at work at once by part.
struct ChunkLog
{
    std::vector<std::atomic<int>> hits;
    std::atomic<int> chunks{0};
    std::atomic<int> bad_bounds{0};
    std::atomic<int> busy[kMaxFrameParts] = {};
    std::atomic<int> overlaps{0};
    int32_t chunk;
    ChunkLog(int count, int32_t chunk_size) : hits(size_t(count)), chunk(chunk_size) {}
};

void MarkChunk(int32_t begin, int32_t end, int32_t part, void *context)
{
    auto *log = static_cast<ChunkLog *>(context);
    if (log->busy[part].fetch_add(1) != 0)
        ++log->overlaps;
    // Every chunk starts on a multiple of the chunk size and is whole,
    // except the last.
    if (begin % log->chunk != 0 || (end - begin != log->chunk && end != int32_t(log->hits.size())))
        ++log->bad_bounds;
    for (int32_t i = begin; i < end; ++i)
        ++log->hits[size_t(i)];
    ++log->chunks;
    log->busy[part].fetch_sub(1);
}

}  // namespace

// Chunked jobs: every index once, in chunks of the given size, never two
// chunks of the same part at once; a job of one chunk, or one capped at a
// single part, is one call on the calling thread.
TEST_F(FrameWorkers, ChunksCoverTheJobOnce)
{
    struct Case
    {
        int count, chunk, limit;
    } cases[] = {{1, 1, 0}, {75, 4, 0}, {75, 4, 2}, {75, 75, 0}, {13, 13, 0}, {100, 7, 1}, {1000, 1, 0}, {5, 0, 0}};
    for (const Case &c : cases)
    {
        I_LimitFrameParts(c.limit);
        const int32_t chunk = c.chunk < 1 ? 1 : c.chunk;
        for (int repeat = 0; repeat < 20; ++repeat)
        {
            ChunkLog log(c.count, chunk);
            I_RunInChunks(c.count, c.chunk, MarkChunk, &log);
            for (int i = 0; i < c.count; ++i)
                ASSERT_EQ(log.hits[size_t(i)], 1) << c.count << " / " << c.chunk << " at " << i;
            const bool whole = chunk >= c.count || I_FrameParts() == 1;
            ASSERT_EQ(log.chunks, whole ? 1 : (c.count + chunk - 1) / chunk) << c.count << " / " << c.chunk;
            ASSERT_EQ(log.bad_bounds, 0);
            ASSERT_EQ(log.overlaps, 0);
        }
    }
    ChunkLog none(0, 1);
    I_RunInChunks(0, 1, MarkChunk, &none);
    EXPECT_EQ(none.chunks, 0);
}

// Chunked and parted jobs in turns share the workers without mixing.
TEST_F(FrameWorkers, ChunkedAndPartedJobsInTurns)
{
    for (int repeat = 0; repeat < 200; ++repeat)
    {
        ChunkLog log(64, 3);
        I_RunInChunks(64, 3, MarkChunk, &log);
        Coverage coverage(64);
        I_RunInParts(64, 1, Mark, &coverage);
        int covered = 0;
        for (int i = 0; i < 64; ++i)
            covered += log.hits[size_t(i)] + coverage.hits[size_t(i)];
        ASSERT_EQ(covered, 128) << repeat;
        ASSERT_EQ(coverage.ranges, std::min(64, I_FrameParts()));
    }
}

namespace {

// A background job whose chunks wait (a bounded time) for the caller's
// release, and note whether it came.
struct HeldJob
{
    std::atomic<bool> released{false};
    std::atomic<int> unreleased{0};
    ChunkLog log;
    HeldJob(int count, int32_t chunk) : log(count, chunk) {}
};

void HeldChunk(int32_t begin, int32_t end, int32_t part, void *context)
{
    auto *held = static_cast<HeldJob *>(context);
    for (int i = 0; i < 5000 && !held->released.load(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (!held->released.load())
        ++held->unreleased;
    MarkChunk(begin, end, part, &held->log);
}

}  // namespace

// A background job returns to its caller before its chunks are done; the
// workers alone take them until the caller finishes the job, which then
// covers every index once.
TEST_F(FrameWorkers, BackgroundChunksLeaveTheCallerFree)
{
    if (I_FrameParts() < 2)
        GTEST_SKIP() << "one part: no workers";
    for (int repeat = 0; repeat < 20; ++repeat)
    {
        HeldJob held(90, 4);
        ASSERT_TRUE(I_StartChunksInBackground(90, 4, HeldChunk, &held));
        // Returned while every chunk still waits for the release.
        EXPECT_FALSE(I_BackgroundChunksDone());
        EXPECT_EQ(held.log.chunks, 0);
        held.released = true;
        I_FinishBackgroundChunks();
        EXPECT_TRUE(I_BackgroundChunksDone());
        EXPECT_EQ(held.unreleased, 0);
        for (int i = 0; i < 90; ++i)
            ASSERT_EQ(held.log.hits[size_t(i)], 1) << i;
        ASSERT_EQ(held.log.chunks, 23);
        ASSERT_EQ(held.log.bad_bounds, 0);
        ASSERT_EQ(held.log.overlaps, 0);
    }
    // Finishing when nothing is in the background does nothing.
    I_FinishBackgroundChunks();
    EXPECT_TRUE(I_BackgroundChunksDone());
}

// The caller takes the chunks the workers have not taken when it finishes,
// and any other job first finishes the one in the background.
TEST_F(FrameWorkers, OtherJobsFinishTheBackgroundFirst)
{
    if (I_FrameParts() < 2)
        GTEST_SKIP() << "one part: no workers";
    for (int repeat = 0; repeat < 50; ++repeat)
    {
        ChunkLog log(200, 1);
        ASSERT_TRUE(I_StartChunksInBackground(200, 1, MarkChunk, &log));
        Coverage coverage(64);
        if (repeat % 2 == 0)
            I_RunInParts(64, 1, Mark, &coverage);
        else
        {
            ChunkLog other(64, 5);
            I_RunInChunks(64, 5, MarkChunk, &other);
        }
        // By the time the other job has run, the background one is done.
        EXPECT_TRUE(I_BackgroundChunksDone());
        ASSERT_EQ(log.chunks, 200) << repeat;
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ(log.hits[size_t(i)], 1) << i;
    }
}

// With one part there are no workers to take a background job: nothing is
// started and the caller does the work itself.
TEST_F(FrameWorkers, OnePartStartsNoBackgroundJob)
{
    I_LimitFrameParts(1);
    ChunkLog log(40, 4);
    EXPECT_FALSE(I_StartChunksInBackground(40, 4, MarkChunk, &log));
    EXPECT_TRUE(I_BackgroundChunksDone());
    I_FinishBackgroundChunks();
    EXPECT_EQ(log.chunks, 0);
    I_LimitFrameParts(0);
    EXPECT_FALSE(I_StartChunksInBackground(0, 4, MarkChunk, &log));
}
