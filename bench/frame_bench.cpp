// The first game's whole frame at vid_resolution 6 (1920 x 1200): the 3D
// view of the corridor of walls_bench above the classic status bar, the
// HUD widgets, and the presentation through SDL's software renderer on the
// dummy video driver (the upload of the column-major frame, straight into
// the window surface when the picture covers the window, and SDL's present),
// on the program's frame workers. The arguments are the window's
// size: 1920 x 1440 shows the frame at 240-line proportions, 1024 x 768 is
// the dummy driver's whole display (where a desktop-fullscreen window goes).
#include <benchmark/benchmark.h>

#include "corridor_view.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

#include "display/frame_workers.h"
#include "display/game_hooks.h"
#include "display/neighbour_services.h"
#include "display/video_options.h"
#include "display/window.h"
#include "karn/flow/hud_widgets.h"
#include "karn/flow/status_bar.h"

namespace {

std::vector<uint32_t> unused_frame;

void Setup(int window_w, int window_h)
{
    static bool loaded = false;
    if (!loaded)
    {
        loaded = true;
        fixture::WadBuilder b = bench::StartCorridorArchive();
        fixture::AddLevelRendererLumps(b);
        fixture::AddStatusBarLumps(b);
        b.Add("FLOOR7_2", fixture::Flat(4));
        bench::LoadCorridor(b, false);
    }
    if (GraphicsInitialised)
        I_ShutdownGraphics();
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    vid_resolution = 6;
    vid_fullscreen = 0;
    vid_window_width = window_w;
    vid_window_height = window_h;
    GameDescription = "frame bench";
    bench::SetCorridorView(6, unused_frame);
    I_InitGraphics();
    PendingResize = 0;
    // The view above the bar, drawn into the frame surface.
    FrameBuffer = DrawTarget = CopySource = static_cast<uint32_t *>(FrameSurface->pixels);
    system_variables.dp_screen_size = 10;
    R_SetViewSize(10, 0);
    R_ApplyViewSize();
    V_UpdateScaleFactors();
    ST_Init();
    Player &p = players[0];
    p = Player{};
    p.health = 87, p.armor_points = 143, p.armor_type = 2, p.ready_weapon = 3;
    p.ammo[0] = 187, p.max_ammo[0] = 400, p.max_ammo[1] = 100, p.max_ammo[2] = 600, p.max_ammo[3] = 100;
    p.weapon_owned[1] = p.weapon_owned[3] = 1;
    display_player = 0;
    ST_RequestFullRedraw();
}

double Median(std::vector<double> &v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Times of the drawing (view, bar, widgets) and of the presentation, each
// a median over the iterations; the benchmark's own time is the whole frame.
void BM_WholeFrame6(benchmark::State &state)
{
    Setup(int(state.range(0)), int(state.range(1)));
    std::vector<double> draw_ms, present_ms;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        R_DrawView();
        ST_DrawStatusBar(false);
        HU_DrawWidgets();
        const auto t1 = std::chrono::steady_clock::now();
        I_PresentFrame();
        const auto t2 = std::chrono::steady_clock::now();
        draw_ms.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        present_ms.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    state.counters["draw_ms"] = Median(draw_ms);
    state.counters["present_ms"] = Median(present_ms);
    state.counters["parts"] = I_FrameParts();
    state.counters["prescaled"] = I_FramePrescaled();
}
BENCHMARK(BM_WholeFrame6)->Args({1920, 1440})->Args({1024, 768})->UseRealTime()->Unit(benchmark::kMillisecond);

// The upload alone (the frame turned upright at its shown size) with the
// parts capped (the third argument; 0: the program's own), after one whole
// frame drawn; with one part the CPU time is the upload's whole cost.
void BM_Upload6(benchmark::State &state)
{
    Setup(int(state.range(0)), int(state.range(1)));
    R_DrawView();
    ST_DrawStatusBar(false);
    HU_DrawWidgets();
    I_PresentFrame();
    I_LimitFrameParts(int32_t(state.range(2)));
    for (auto _ : state)
    {
        I_UploadFrameBuffer();
        benchmark::ClobberMemory();
    }
    I_LimitFrameParts(0);
    state.counters["prescaled"] = I_FramePrescaled();
}
BENCHMARK(BM_Upload6)
    ->Args({1920, 1440, 1})
    ->Args({1920, 1440, 0})
    ->Args({1024, 768, 1})
    ->Args({1024, 768, 0})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
