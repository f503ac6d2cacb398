// The first game's picture effects on one frame at vid_resolution 6
// (1920 x 1200), each alone, in 1 to 4 parts (0: as many as the program
// uses). Times are wall-clock times of one frame.
#include <benchmark/benchmark.h>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/frame_workers.h"
#include "display/window.h"
#include "karn/flow/game_actions.h"
#include "karn/render/automap.h"
#include "karn/render/post_effects.h"
#include "net/tic_loop.h"
#include "standins/karn_game_flow.h"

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
    clean_shot_pending = 0;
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
