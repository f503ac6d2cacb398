// Drawing the automap of the generated 3,000-line level: the whole level on
// the full map at resolution 6 with plain and with smooth lines, and the
// mini-map at its largest size.
#include <benchmark/benchmark.h>

#include "grid_level.h"

#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/play/level_data.h"
#include "karn/play/level_loader.h"
#include "karn/render/automap.h"
#include "karn/render/view_setup.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// At 6 the frame is 320 * 6 = 1920 by 200 * 6 = 1200, or 2,304,000 pixels.
constexpr int kResolution = 6;

// Shared by all three benchmarks. FrameBuffer and DrawTarget point into its storage, so resizing
// it after Setup would leave them dangling.
static std::vector<uint32_t> frame;

static void Setup()
{
    // Each benchmark calls Setup, and the library may run a body several times, so the level and
    // the buffer are prepared only on the first call.
    static bool done = false;
    if (done)
        return;
    done = true;
    bench::PrepareGridGame();
    G_LoadLevel();
    for (int32_t i = 0; i < numlines; ++i)
        lines[i].flags |= 0x100;

    system_variables.vid_resolution = kResolution;
    ScreenWidth = NonWideWidth = 320 * kResolution;
    ScreenHeight = 200 * kResolution;
    ScreenArea = ScreenWidth * ScreenHeight;
    // Filled with opaque black. The pointers are taken after this, since assign may move the
    // storage.
    frame.assign(size_t(ScreenArea), 0xFF000000u);
    FrameBuffer = DrawTarget = frame.data();
    V_UpdateScaleFactors();
    // An identity table: column x maps to x, so the picture is not mirrored.
    flip_column.resize(size_t(ScreenWidth));
    for (int x = 0; x < ScreenWidth; ++x)
        flip_column[size_t(x)] = x;
}

// The whole level on the full map.
static void OpenWholeLevel(int smooth)
{
    Setup();
    system_variables.automap_smooth = smooth;
    // An earlier run leaves the map active, so it is stopped before being set up again with the
    // new smooth setting.
    AM_Stop();
    AM_SetupLevel(0);
    AM_Activate();
    automap_follow = 0;
    AM_ZoomToLevel();
}

static void BM_FullMapPlain(benchmark::State &state)
{
    OpenWholeLevel(0);
    for (auto _ : state)
    {
        AM_Draw();
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["lines"] = numlines;
}
BENCHMARK(BM_FullMapPlain)->Unit(benchmark::kMillisecond);

static void BM_FullMapSmooth(benchmark::State &state)
{
    OpenWholeLevel(1);
    for (auto _ : state)
    {
        AM_Draw();
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["lines"] = numlines;
}
BENCHMARK(BM_FullMapSmooth)->Unit(benchmark::kMillisecond);

static void BM_MiniMap(benchmark::State &state)
{
    Setup();
    AM_Stop();
    system_variables.automap_mini = 1;
    system_variables.automap_mini_size = 7;
    // Set back to 0 because the smooth benchmark leaves it at 1.
    system_variables.automap_smooth = 0;
    automap_follow = 1;
    // Positions are 16.16 fixed point: 64 << 16 is 4,194,304, or 64 map units.
    view_x = 64 << 16, view_y = 64 << 16;
    for (auto _ : state)
    {
        AM_DrawMinimap();
        benchmark::DoNotOptimize(frame.data());
    }
}
BENCHMARK(BM_MiniMap)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
