// Presenting one frame at vid_resolution 6 (1920 x 1200): the upload of the
// column-major frame buffer into the screen texture, and the whole
// presentation with its rotated copy, on the software renderer.
#include <benchmark/benchmark.h>

#include <cstdlib>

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
    vid_window_width = 1920;
    vid_window_height = 1440;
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
