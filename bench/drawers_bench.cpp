// The column drawer filling a 1920 x 1200 view column by column, the span
// drawer filling it row by row (one span at a time, and as one span list
// drawn in bands), and each in low detail, which computes half
// the columns. Reported per screen pixel, and the low/high ratio with both
// details timed in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "config/system_variables.h"
#include "display/window.h"
#include "display/drawing.h"
#include "engine/render/drawers.h"
#include "engine/render/view_setup.h"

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

void DrawColumns()
{
    for (int x = 0; x < view_width; ++x)
    {
        column_state = {x, 0, view_height - 1, 0, FRACUNIT / 3, texels.data(), 128,
                        colours.data(), colours.data(), brightmap_none, nullptr};
        column_drawer();
    }
    benchmark::ClobberMemory();
}

void DrawSpans()
{
    for (int y = 0; y < view_height; ++y)
    {
        span_state = {y, 0, view_width - 1, 0, y * FRACUNIT, FRACUNIT / 2, FRACUNIT / 5,
                      flat.data(), brightmap_none, colours.data(), colours.data()};
        span_drawer();
    }
    benchmark::ClobberMemory();
}

// The same rows as one span list, as a plane hands them over.
std::vector<SpanRecord> span_list, span_scratch;

void DrawSpanList()
{
    span_list.resize(size_t(view_height));
    span_scratch.resize(size_t(view_height));
    for (int y = 0; y < view_height; ++y)
        span_list[size_t(y)] = {y, 0, view_width - 1, 0, y * FRACUNIT, FRACUNIT / 2, FRACUNIT / 5,
                                colours.data(), colours.data()};
    R_DrawSpanList(span_list.data(), view_height, span_scratch.data(), flat.data(), brightmap_none, detail_shift);
    benchmark::ClobberMemory();
}

// Times each frame of `draw` and reports nanoseconds per screen pixel.
void PerPixel(benchmark::State &state, void (*draw)())
{
    SetUpView(int(state.range(0)));
    double seconds = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        draw();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(ScreenArea));
    state.counters["ns_per_px"] = 1e9 * seconds / (double(state.iterations()) * double(ScreenArea));
}

void Columns(benchmark::State &state)
{
    PerPixel(state, DrawColumns);
}

void Spans(benchmark::State &state)
{
    PerPixel(state, DrawSpans);
}

// Both details in the same run, one frame each per iteration (the view set
// up outside the timing): the low/high ratio of their times.
void LowAgainstHigh(benchmark::State &state, void (*draw)())
{
    double seconds[2] = {0, 0};
    for (auto _ : state)
        for (int detail = 0; detail < 2; ++detail)
        {
            state.PauseTiming();
            SetUpView(detail);
            state.ResumeTiming();
            const auto t0 = std::chrono::steady_clock::now();
            draw();
            seconds[detail] += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        }
    const double frames = double(state.iterations());
    state.counters["high_ms"] = 1000 * seconds[0] / frames;
    state.counters["low_ms"] = 1000 * seconds[1] / frames;
    state.counters["low_over_high"] = seconds[0] > 0 ? seconds[1] / seconds[0] : 0;
}

void ColumnsLowAgainstHigh(benchmark::State &state)
{
    LowAgainstHigh(state, DrawColumns);
}

void SpansLowAgainstHigh(benchmark::State &state)
{
    LowAgainstHigh(state, DrawSpans);
}

void SpanList(benchmark::State &state)
{
    PerPixel(state, DrawSpanList);
}

void SpanListLowAgainstHigh(benchmark::State &state)
{
    LowAgainstHigh(state, DrawSpanList);
}

}  // namespace

BENCHMARK(Columns)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Spans)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ColumnsLowAgainstHigh)->Unit(benchmark::kMillisecond);
BENCHMARK(SpansLowAgainstHigh)->Unit(benchmark::kMillisecond);
BENCHMARK(SpanList)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(SpanListLowAgainstHigh)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
