// One melt step at vid_resolution 6 (1920 x 1200), half-way through the
// melt, in 1 to 4 parts (0: as many as the program uses). A 0-tic step
// redraws without advancing, so every iteration draws the same picture.
// Times are wall-clock times of one step.
#include <benchmark/benchmark.h>

#include <vector>

#include "config/system_variables.h"
#include "display/frame_workers.h"
#include "display/window.h"
#include "engine/render/wipes.h"

namespace {

std::vector<uint32_t> frame;

void SetUpMelt()
{
    NonWideWidth = ScreenWidth = 1920;
    ScreenHeight = 1200;
    ScreenArea = ScreenWidth * ScreenHeight;
    system_variables.vid_resolution = 6;
    system_variables.vid_screenwipe = 1;
    system_variables.vid_uncapped_fps = 0;
    frame.assign(size_t(ScreenArea), 0);
    wipe_ReserveBuffers();
    wipe_destination = frame.data();
    for (int i = 0; i < ScreenArea; ++i)
    {
        wipe_start_screen[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        wipe_end_screen[i] = 0xFF000000u | uint32_t(i * 40503u);
    }
    wipe_InitMelt();
    // Half-way: the columns hang between the top and the bottom.
    wipe_StepMelt(14);
}

void BM_MeltStep(benchmark::State &state)
{
    SetUpMelt();
    I_LimitFrameParts(int32_t(state.range(0)));
    int32_t over = 0;
    for (auto _ : state)
    {
        over |= wipe_StepMelt(0);
        benchmark::ClobberMemory();
    }
    state.counters["parts"] = I_FrameParts();
    I_LimitFrameParts(0);
    state.counters["over"] = over;
    state.SetItemsProcessed(int64_t(state.iterations()) * ScreenArea);
}

}  // namespace

BENCHMARK(BM_MeltStep)->ArgName("parts")->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(0)->UseRealTime()->Unit(
    benchmark::kMillisecond);
BENCHMARK_MAIN();
