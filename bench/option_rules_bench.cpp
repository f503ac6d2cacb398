// The darkening behind the options pages: a 1920 x 1200 frame shaded in
// true colour (multiply and shift per channel) and in palette rendering
// (two table look-ups a pixel), on one core.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/neighbour_services.h"
#include "display/option_rules.h"
#include "display/window.h"

namespace {

struct ShadeFrame
{
    std::vector<uint32_t> pixels;
    std::vector<uint32_t> palette;
    std::vector<uint8_t> rgb555;

    ShadeFrame() : pixels(size_t(1920) * 1200), palette(256), rgb555(32768)
    {
        // Varied colours, so no path is taken only for black or white.
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u) >> 8;
        for (size_t i = 0; i < palette.size(); ++i)
            palette[i] = uint32_t(i * 0x010101u);
        for (size_t i = 0; i < rgb555.size(); ++i)
            rgb555[i] = uint8_t(i * 7);
        ScreenWidth = NonWideWidth = 1920;
        ScreenHeight = 1200;
        ScreenArea = 1920 * 1200;
        FrameBuffer = pixels.data();
        palette_colors = palette.data();
        palette_tables.rgb555 = rgb555.data();
    }
    ~ShadeFrame()
    {
        FrameBuffer = nullptr;
        palette_colors = nullptr;
        palette_tables.rgb555 = nullptr;
    }
};

void ShadeTrueColour(benchmark::State &state)
{
    ShadeFrame frame;
    system_variables.vid_truecolor = 2;
    for (auto _ : state)
    {
        // Level 1 keeps 224/256, so repeated passes do not fade to black.
        V_ShadeFrame(1);
        benchmark::DoNotOptimize(frame.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * ScreenArea);
}
BENCHMARK(ShadeTrueColour)->Unit(benchmark::kMillisecond);

void ShadePaletted(benchmark::State &state)
{
    ShadeFrame frame;
    system_variables.vid_truecolor = 0;
    for (auto _ : state)
    {
        V_ShadeFrame(7);
        benchmark::DoNotOptimize(frame.pixels.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * ScreenArea);
}
BENCHMARK(ShadePaletted)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
