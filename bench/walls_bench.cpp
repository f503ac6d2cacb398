// The first game's 3D view of a generated level of 3,000 lines: a corridor
// of 1,000 narrow rooms with steps and lowered ceilings, looked down from
// its west end, so every node and most segs are walked and drawn. The full
// view at 1920 x 1200 is compared with a copy of the same frame, and the
// wall-and-plane phase is timed with each number of parts.
#include <benchmark/benchmark.h>

#include "corridor_level.h"

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/frame_workers.h"
#include "display/neighbour_services.h"
#include "display/window.h"
#include "game_data_search.h"
#include "iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/play/level_data.h"
#include "karn/play/level_loader.h"
#include "karn/render/bsp.h"
#include "karn/render/light_tables.h"
#include "karn/render/planes.h"
#include "karn/render/renderer_maths.h"
#include "karn/render/segs.h"
#include "karn/render/view_setup.h"
#include "standins/karn_game_flow.h"
#include "standins/karn_play.h"
#include "fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "zone.h"

using bench::Corridor;
using bench::kRoomHeight;
using bench::kRoomWidth;
using bench::kRooms;

static std::vector<uint32_t> frame;

static void Setup(int m)
{
    static bool loaded = false;
    if (!loaded)
    {
        loaded = true;
        static fixture::TempDir dir;
        Z_Init();
        fixture::SetArgs({"merid-karn"});
        fixture::WadBuilder b(true);
        fixture::AddLevelRendererLumps(b);
        fixture::AddLevel(b, "E1M1", Corridor());
        const std::string path = b.WriteTo(dir.File("corridor.wad"));
        W_AddArchive(path.c_str());
        W_BuildHashTable();
        R_Init();
        I_InitColorTables();
        game_mode = mode_registered;
        game_version = version_1_9;
        game_episode = game_map = 1;
        player_in_game[0] = 1;
        quiet_reload = 1;
        precache = 0;
        G_LoadLevel();
        sky_texture = 2;
        R_InitSkyMap();
    }
    system_variables.vid_resolution = m;
    NonWideWidth = ScreenWidth = 320 * m;
    ScreenHeight = 200 * m;
    ScreenArea = ScreenWidth * ScreenHeight;
    frame.assign(size_t(ScreenArea), 0);
    FrameBuffer = frame.data();
    R_InitLightTables();
    R_SetViewSize(11, 0);
    R_ApplyViewSize();
    view_x = 16 * FRACUNIT;
    view_y = kRoomHeight / 2 * FRACUNIT + 0x1234;
    view_z = 41 * FRACUNIT;
    view_angle = 0x01000000u;
    view_sin = FineSine[view_angle >> ANGLETOFINESHIFT];
    view_cos = FineCosine[view_angle >> ANGLETOFINESHIFT];
}

static void BM_FullView(benchmark::State &state)
{
    Setup(int(state.range(0)));
    I_LimitFrameParts(0);
    for (auto _ : state)
    {
        R_DrawView();
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["segs"] = seg_counter;
    state.counters["planes"] = plane_counter;
    state.counters["parts"] = I_FrameParts();
}
BENCHMARK(BM_FullView)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

// The full view and a copy of the same frame, timed in the same run.
static void BM_FullViewAgainstFrameCopy(benchmark::State &state)
{
    Setup(6);
    I_LimitFrameParts(0);
    std::vector<uint32_t> copy(frame.size());
    double view_seconds = 0, copy_seconds = 0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        R_DrawView();
        auto t1 = std::chrono::steady_clock::now();
        memcpy(copy.data(), frame.data(), frame.size() * sizeof(uint32_t));
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        view_seconds += std::chrono::duration<double>(t1 - t0).count();
        copy_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["view_ms"] = 1000 * view_seconds / double(state.iterations());
    state.counters["copy_ms"] = 1000 * copy_seconds / double(state.iterations());
    state.counters["ratio"] = copy_seconds > 0 ? view_seconds / copy_seconds : 0;
}
BENCHMARK(BM_FullViewAgainstFrameCopy)->Unit(benchmark::kMicrosecond);

static void DrawPart(int32_t begin, int32_t end, int32_t part, void *)
{
    R_DrawRecordedWalls(begin, end);
    R_DrawPreparedPlanes(begin, end, part);
}

// The wall-and-plane phase alone (the walk's records of the last frame
// drawn again) with 1 to 4 parts.
static void BM_DrawingPhase(benchmark::State &state)
{
    Setup(6);
    I_LimitFrameParts(0);
    R_DrawView();
    I_LimitFrameParts(int32_t(state.range(0)));
    for (auto _ : state)
    {
        I_RunInParts(view_width, 64, DrawPart, nullptr);
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["parts"] = I_FrameParts();
    I_LimitFrameParts(0);
}
BENCHMARK(BM_DrawingPhase)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
