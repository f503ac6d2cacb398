// The first game's 3D view of a generated level of 3,000 lines: a corridor
// of 1,000 narrow rooms with steps and lowered ceilings, looked down from
// its west end, so every node and most segs are walked and drawn. The full
// view at 1920 x 1200 is compared with a copy of the same frame, and the
// wall-and-plane phase is timed with each number of parts.
#include <benchmark/benchmark.h>

#include "corridor_view.h"

#include <chrono>
#include <cstring>
#include <vector>

#include "display/frame_workers.h"
#include "engine/render/segs.h"

static std::vector<uint32_t> frame;

static void Setup(int m)
{
    static bool loaded = false;
    if (!loaded)
    {
        loaded = true;
        fixture::WadBuilder b = bench::StartCorridorArchive();
        fixture::AddLevelRendererLumps(b);
        bench::LoadCorridor(b, false);
    }
    bench::SetCorridorView(m, frame);
}

// Arguments: the resolution and the parts cap (0: the default parts).
static void BM_FullView(benchmark::State &state)
{
    Setup(int(state.range(0)));
    I_LimitFrameParts(int32_t(state.range(1)));
    for (auto _ : state)
    {
        R_DrawView();
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["segs"] = seg_counter;
    state.counters["planes"] = plane_counter;
    state.counters["parts"] = I_FrameParts();
}
BENCHMARK(BM_FullView)->Args({1, 0})->Args({1, 1})->Args({1, 2})->Args({6, 0})->Unit(benchmark::kMicrosecond);

// The full view and a copy of the same frame, timed in the same run.
static void BM_FullViewAgainstFrameCopy(benchmark::State &state)
{
    Setup(6);
    I_LimitFrameParts(0);
    std::vector<uint32_t> copy(frame.size());
    double view_seconds = 0, copy_seconds = 0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        R_DrawView();
        auto t1 = std::chrono::steady_clock::now();
        memcpy(copy.data(), frame.data(), frame.size() * sizeof(uint32_t));
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        view_seconds += std::chrono::duration<double>(t1 - t0).count();
        copy_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["view_ms"] = 1000 * view_seconds / double(state.iterations());
    state.counters["copy_ms"] = 1000 * copy_seconds / double(state.iterations());
    state.counters["ratio"] = copy_seconds > 0 ? view_seconds / copy_seconds : 0;
}
BENCHMARK(BM_FullViewAgainstFrameCopy)->Unit(benchmark::kMicrosecond);

static void DrawPart(int32_t begin, int32_t end, int32_t part, void *)
{
    R_DrawRecordedWalls(begin, end);
    R_DrawPreparedPlanes(begin, end, part);
}

// The wall-and-plane phase alone (the walk's records of the last frame
// drawn again) with 1 to 4 parts.
static void BM_DrawingPhase(benchmark::State &state)
{
    Setup(6);
    I_LimitFrameParts(0);
    R_DrawView();
    I_LimitFrameParts(int32_t(state.range(0)));
    for (auto _ : state)
    {
        I_RunInParts(view_width, 64, DrawPart, nullptr);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["parts"] = I_FrameParts();
    I_LimitFrameParts(0);
}
BENCHMARK(BM_DrawingPhase)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
