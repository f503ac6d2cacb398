// Presenting one frame at vid_resolution 6 (1920 x 1200) in a window of the
// frame's size, on the software renderer: the upload of the column-major
// frame buffer into the screen texture (its transposition), timed alone and
// against a plain copy of the frame, and the whole presentation.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/frame_workers.h"
#include "display/game_hooks.h"
#include "display/neighbour_services.h"
#include "display/video_options.h"
#include "display/window.h"

namespace {

void OpenWindow()
{
    if (GraphicsInitialised)
        return;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    vid_resolution = 6;
    vid_fullscreen = 0;
    // Shown one to one: the upload is the transposition alone (frame_bench
    // times the scaled presentations).
    vid_aspect_ratio_correct = 0;
    vid_window_width = 1920;
    vid_window_height = 1200;
    GameDescription = "present bench";
    I_InitGraphics();
    for (int i = 0; i < ScreenArea; ++i)
        FrameBuffer[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
}

const char *RendererName()
{
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(ScreenRenderer, &info) == 0 ? info.name : "?";
}

// The argument caps the parts the frame is shared in (0: as many as the
// program uses); times are wall-clock times.
void BM_UploadFrameBuffer(benchmark::State &state)
{
    OpenWindow();
    state.SetLabel(RendererName());
    I_LimitFrameParts(int32_t(state.range(0)));
    for (auto _ : state)
    {
        I_UploadFrameBuffer();
        benchmark::ClobberMemory();
    }
    I_LimitFrameParts(0);
    state.SetBytesProcessed(int64_t(state.iterations()) * ScreenArea * 4);
}
BENCHMARK(BM_UploadFrameBuffer)->ArgName("parts")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

double Median(std::vector<double> &times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

// The upload's transposition (on the program's parts) and a plain copy of
// the same frame into a buffer of its size, in turns within each iteration
// so that both see the same machine; medians of the per-iteration times.
void BM_TransposeAgainstCopy(benchmark::State &state)
{
    OpenWindow();
    state.SetLabel(RendererName());
    std::vector<uint32_t> copy(static_cast<size_t>(ScreenArea));
    std::vector<double> transpose_ms, copy_ms;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        I_UploadFrameBuffer();
        benchmark::ClobberMemory();
        const auto t1 = std::chrono::steady_clock::now();
        memcpy(copy.data(), FrameBuffer, size_t(ScreenArea) * 4);
        benchmark::ClobberMemory();
        const auto t2 = std::chrono::steady_clock::now();
        transpose_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        copy_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    const double transpose = Median(transpose_ms);
    const double plain = Median(copy_ms);
    state.counters["transpose_ms"] = transpose;
    state.counters["copy_ms"] = plain;
    state.counters["ratio"] = plain > 0 ? transpose / plain : 0;
    state.counters["parts"] = I_FrameParts();
}
BENCHMARK(BM_TransposeAgainstCopy)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_PresentFrame(benchmark::State &state)
{
    OpenWindow();
    state.SetLabel(RendererName());
    for (auto _ : state)
        I_PresentFrame();
}
BENCHMARK(BM_PresentFrame)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
