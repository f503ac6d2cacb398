// The column drawer filling a 1920 x 1200 view column by column, the span
// drawer filling it row by row, and both in low detail, which computes half
// the columns. Reported per screen pixel.
#include <benchmark/benchmark.h>

#include <vector>

#include "config/system_variables.h"
#include "display/window.h"
#include "display/drawing.h"
#include "karn/render/drawers.h"
#include "karn/render/view_setup.h"

namespace {

std::vector<uint32_t> frame;
std::vector<uint32_t> colours(256);
std::vector<uint8_t> texels(128);
std::vector<uint8_t> flat(4096);

void SetUpView(int detail)
{
    system_variables.vid_resolution = 6;
    system_variables.vid_widescreen = 0;
    system_variables.gp_flip_levels = 0;
    NonWideWidth = ScreenWidth = 1920;
    ScreenHeight = 1200;
    ScreenArea = ScreenWidth * ScreenHeight;
    frame.assign(size_t(ScreenArea), 0);
    FrameBuffer = frame.data();
    for (int i = 0; i < 256; ++i)
        colours[size_t(i)] = 0xFF000000u | uint32_t(i * 0x010203);
    for (int i = 0; i < 128; ++i)
        texels[size_t(i)] = uint8_t(i * 3);
    for (int i = 0; i < 4096; ++i)
        flat[size_t(i)] = uint8_t(i * 7);
    R_SetViewSize(11, detail);
    R_ApplyViewSize();
}

void Columns(benchmark::State &state)
{
    SetUpView(int(state.range(0)));
    for (auto _ : state)
    {
        for (int x = 0; x < view_width; ++x)
        {
            column_state = {x, 0, view_height - 1, 0, FRACUNIT / 3, texels.data(), 128,
                            colours.data(), colours.data(), brightmap_none, nullptr};
            column_drawer();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(ScreenArea));
}

void Spans(benchmark::State &state)
{
    SetUpView(int(state.range(0)));
    for (auto _ : state)
    {
        for (int y = 0; y < view_height; ++y)
        {
            span_state = {y, 0, view_width - 1, 0, y * FRACUNIT, FRACUNIT / 2, FRACUNIT / 5,
                          flat.data(), brightmap_none, colours.data(), colours.data()};
            span_drawer();
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(ScreenArea));
}

}  // namespace

BENCHMARK(Columns)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Spans)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
