// The first game's picture effects on one frame at vid_resolution 6
// (1920 x 1200), each alone, in 1 to 4 parts (0: as many as the program
// uses). Times are wall-clock times of one frame.
#include <benchmark/benchmark.h>

#include <chrono>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/frame_workers.h"
#include "display/window.h"
#include "karn/flow/game_actions.h"
#include "karn/render/automap.h"
#include "engine/render/post_effects.h"
#include "net/tic_loop.h"
#include "display/game_hooks.h"

namespace {

void SetUpScreen()
{
    if (FrameSurface != nullptr && ScreenWidth == 1920)
        return;
    NonWideWidth = ScreenWidth = 1920;
    ScreenHeight = 1200;
    ScreenArea = ScreenWidth * ScreenHeight;
    system_variables.vid_resolution = 6;
    I_CreateFrameSurface();
    for (int i = 0; i < ScreenArea; ++i)
        FrameBuffer[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
}

void AllOff()
{
    SystemVariables &sv = system_variables;
    sv.post_homshimmer = sv.post_supersample = sv.post_bloom = sv.post_filmgrain = sv.post_motionblur = 0;
    sv.post_dofblur = sv.post_vignette = sv.post_overglow = sv.post_rgbdrift = sv.post_vhsdist = 0;
    sv.dp_screen_size = 11;
    game_state = gs_level;
    automap_active = 0;
    CleanScreenshot = 0;
}

// Runs one effect through its entry point with the setting given; `next_tic`
// moves the game tic on before each frame (the shimmer stores and the grain
// is made anew every frame: their slowest case).
template <typename Setting, typename Call>
void RunEffect(benchmark::State &state, Setting setting, Call call, bool next_tic)
{
    SetUpScreen();
    AllOff();
    setting();
    I_LimitFrameParts(int32_t(state.range(0)));
    call();  // buffers made outside the timing
    for (auto _ : state)
    {
        if (next_tic)
            ++gametic;
        call();
        benchmark::ClobberMemory();
    }
    I_LimitFrameParts(0);
    AllOff();
    state.SetItemsProcessed(int64_t(state.iterations()) * ScreenArea);
}

// The same effect in turns of 16 frames in 1 part and 16 in p parts, the
// first frame of each turn untimed (the workers are woken, the frame's data
// moves between the cores' caches), so that the ratio of the two times is
// taken at one speed of the machine, whatever its speed does over the run.
// The workers sleep through the 1-part turns, as they do between the frames
// of a game, where an effect takes a small part of each frame. The time
// reported is the p-part frames'.
template <typename Setting, typename Call>
void RunScaling(benchmark::State &state, Setting setting, Call call, bool next_tic)
{
    SetUpScreen();
    AllOff();
    setting();
    const int32_t parts = int32_t(state.range(0));
    call();
    double one_part = 0, p_parts = 0;
    constexpr int kTurn = 16;
    for (auto _ : state)
    {
        double seconds[2] = {0, 0};
        for (int k = 0; k < 2; ++k)
        {
            I_LimitFrameParts(k == 0 ? 1 : parts);
            for (int f = 0; f <= kTurn; ++f)
            {
                if (next_tic)
                    ++gametic;
                const auto start = std::chrono::steady_clock::now();
                call();
                benchmark::ClobberMemory();
                if (f > 0)
                    seconds[k] += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
        }
        one_part += seconds[0];
        p_parts += seconds[1];
        state.SetIterationTime(seconds[1] / kTurn);
    }
    I_LimitFrameParts(0);
    AllOff();
    state.counters["ratio"] = one_part > 0 ? p_parts / one_part : 0;
    state.counters["bound"] = 1.3 / parts;
}

void BM_HomShimmer(benchmark::State &state)
{
    RunEffect(
        state, [] {}, [] { R_HomShimmer(0, 0, 1920, 1008); }, true);
}

void BM_Supersample(benchmark::State &state)
{
    RunEffect(
        state, [] { system_variables.post_supersample = 1; }, [] { R_PostSupersample(); }, false);
}

void BM_Supersample6(benchmark::State &state)
{
    RunEffect(
        state, [] { system_variables.post_supersample = 6; }, [] { R_PostSupersample(); }, false);
}

void BM_FilmGrainNewTic(benchmark::State &state)
{
    RunEffect(
        state, [] { system_variables.post_filmgrain = 5; }, [] { R_PostViewEffects(); }, true);
}

void BM_FilmGrainSameTic(benchmark::State &state)
{
    RunEffect(
        state, [] { system_variables.post_filmgrain = 5; }, [] { R_PostViewEffects(); }, false);
}

void BM_MotionBlur(benchmark::State &state)
{
    RunEffect(
        state, [] { system_variables.post_motionblur = 3; }, [] { R_PostViewEffects(); }, false);
}

void BM_Vignette(benchmark::State &state)
{
    RunEffect(
        state, [] { system_variables.post_vignette = 4; }, [] { R_PostViewEffects(); }, false);
}

void BM_OverbrightGlow(benchmark::State &state)
{
    RunEffect(
        state, [] { system_variables.post_overglow = 1; }, [] { R_PostScreenEffects(); }, false);
}

void BM_RgbDrift(benchmark::State &state)
{
    RunEffect(
        state, [] { system_variables.post_rgbdrift = 2; }, [] { R_PostScreenEffects(); }, false);
}

void BM_VhsDistortion(benchmark::State &state)
{
    RunEffect(
        state, [] { system_variables.post_vhsdist = 1; }, [] { R_PostScreenEffects(); }, false);
}

void BM_Supersample6Scaling(benchmark::State &state)
{
    RunScaling(
        state, [] { system_variables.post_supersample = 6; }, [] { R_PostSupersample(); }, false);
}
BENCHMARK(BM_Supersample6Scaling)->ArgName("parts")->DenseRange(2, 4)->UseManualTime()->Unit(benchmark::kMillisecond);

#define PARTS(name) \
    BENCHMARK(name)->ArgName("parts")->Arg(1)->Arg(2)->Arg(3)->Arg(4)->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond)
PARTS(BM_HomShimmer);
PARTS(BM_Supersample);
PARTS(BM_Supersample6);
PARTS(BM_FilmGrainNewTic);
PARTS(BM_FilmGrainSameTic);
PARTS(BM_MotionBlur);
PARTS(BM_Vignette);
PARTS(BM_OverbrightGlow);
PARTS(BM_RgbDrift);
BENCHMARK(BM_VhsDistortion)->ArgName("parts")->Arg(0)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
