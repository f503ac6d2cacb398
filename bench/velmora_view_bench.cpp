// The second game's 3D view of the first game's benchmark corridor (1,000
// narrow rooms with steps, lowered ceilings and skies, 3,000 lines), looked
// down from its west end with the same eye, at 1920 x 1200, level and
// looking up and down. The first game's view of the same scene is
// walls_bench's BM_FullView/6/0: the two programs cannot share one
// benchmark program, so the numbers are compared side by side.
#include <benchmark/benchmark.h>

#include <vector>

#include "full_view_bench.h"

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/frame_workers.h"
#include "display/window.h"
#include "engine/play/level_data.h"
#include "karn/play/play_services.h"
#include "engine/render/planes.h"
#include "engine/render/segs.h"
#include "engine/render/textures.h"
#include "engine/render/view_setup.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "velmora/play/level_loader.h"
#include "velmora/render/renderer_data.h"
#include "velmora/render/view_frame.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

static std::vector<uint32_t> frame;

static void Setup(int m)
{
    static bool loaded = false;
    if (!loaded)
    {
        loaded = true;
        Z_Init();
        fixture::SetArgs({"merid-velmora"});
        fixture::WadBuilder b(true);
        fixture::AddLevelRendererLumps(b);
        fixture::AddLevel(b, "E1M1", bench::Corridor());
        static fixture::TempDir dir;
        const std::string path = b.WriteTo(dir.File("corridor.wad"));
        W_AddArchive(path.c_str());
        W_BuildHashTable();
        R_Init();
        R_InitSkyMap();
        P_LoadLevelMap(1, 1, false);
        sky_texture = 2;
    }
    bench::SetFullViewFrame(m, frame);
}

static void BM_FullView(benchmark::State &state)
{
    bench::TimeFullView<ViewInput>(state, Setup, frame);
}
BENCHMARK(BM_FullView)->Args({1, 0})->Args({6, 0})->Args({6, 60})->Args({6, -80})->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
