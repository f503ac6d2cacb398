// A full-screen 320 x 200 picture drawn at vid_resolution 6 (1920 x 1200), in
// each drawing mode, and the bloom and depth-of-field effects on that frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "display/drawing.h"
#include "display/frame_workers.h"
#include "display/neighbour_services.h"
#include "display/post_effects.h"
#include "display/window.h"
#include "support/wad_builder.h"
#include "config/system_variables.h"

namespace {

std::vector<uint32_t> palette(256);
fixture::Bytes picture;

void SetUpScreen()
{
    if (FrameSurface != nullptr)
        return;
    NonWideWidth = ScreenWidth = 1920;
    ScreenHeight = 1200;
    ScreenArea = ScreenWidth * ScreenHeight;
    WidescreenDelta = 0;
    I_CreateFrameSurface();
    V_UpdateScaleFactors();
    for (int i = 0; i < 256; ++i)
        palette[size_t(i)] = 0xFF000000u | uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t(i * 7 & 255);
    palette_colors = palette.data();
    // A title-screen-like picture: every column one post of 200 rows.
    std::vector<std::vector<int>> columns(320, std::vector<int>(200));
    for (int x = 0; x < 320; ++x)
        for (int y = 0; y < 200; ++y)
            columns[size_t(x)][size_t(y)] = (x * 3 + y * 5) & 255;
    picture = fixture::Picture(columns);
}

void BM_DrawFullScreenPicture(benchmark::State &state)
{
    SetUpScreen();
    DrawTranslucent = int32_t(state.range(0));
    system_variables.vid_truecolor = 1;
    for (auto _ : state)
    {
        V_DrawPatch(0, 0, reinterpret_cast<const PatchHeader *>(picture.data()));
        benchmark::ClobberMemory();
    }
    DrawTranslucent = 0;
    state.SetItemsProcessed(int64_t(state.iterations()) * ScreenArea);
}
BENCHMARK(BM_DrawFullScreenPicture)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Each frame is drawn afresh (untimed), as the game draws every frame before
// its post effects; blooming one frame over and over would light every block.
// The argument caps the parts the frame is shared in (0: as many as the
// program uses); the time is the wall-clock time of the whole effect.
void BM_Bloom(benchmark::State &state)
{
    SetUpScreen();
    I_LimitFrameParts(int32_t(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        V_DrawPatch(0, 0, reinterpret_cast<const PatchHeader *>(picture.data()));
        state.ResumeTiming();
        V_PostBloom();
        benchmark::ClobberMemory();
    }
    I_LimitFrameParts(0);
    state.SetItemsProcessed(int64_t(state.iterations()) * ScreenArea);
}
BENCHMARK(BM_Bloom)->ArgName("parts")->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_DepthOfFieldBlur(benchmark::State &state)
{
    SetUpScreen();
    V_DrawPatch(0, 0, reinterpret_cast<const PatchHeader *>(picture.data()));
    for (auto _ : state)
    {
        V_PostDofBlur();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * ScreenArea);
}
BENCHMARK(BM_DepthOfFieldBlur)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
