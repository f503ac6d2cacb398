// Loading a generated level of 3,000 lines (750 square rooms of four walls,
// one subsector, no nodes), and the blockmap build of that level alone.
#include <benchmark/benchmark.h>

#include "grid_level.h"

#include <string>

#include "karn/render/textures.h"
#include "karn/render/view_setup.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/play/blockmap_builder.h"
#include "karn/play/level_data.h"
#include "karn/play/level_loader.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "support/args.h"
#include "core/zone.h"

#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"


// The preparation runs once per process, so both benchmarks can call this in either order. It
// leaves the level unloaded, and each caller loads it.
static void Setup()
{
    bench::PrepareGridGame();
}

static void BM_LoadLevel(benchmark::State &state)
{
    Setup();
    for (auto _ : state)
    {
        // From the second pass on, the previous pass's level is still in place, so whatever the
        // loader does about it counts in the time.
        G_LoadLevel();
        benchmark::DoNotOptimize(blockmap_lump);
    }
    state.counters["lines"] = numlines;
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond);

static void BM_BuildBlockmap(benchmark::State &state)
{
    Setup();
    // Loaded outside the timed loop, because the blockmap builder takes no arguments and works on
    // the level already in memory.
    G_LoadLevel();
    for (auto _ : state)
    {
        P_CreateBlockMap();
        benchmark::DoNotOptimize(blockmap_lump);
        // Each pass frees the blockmap it built, or the zone would fill up. The free is timed too.
        Z_Free(blockmap_lump);
    }
    state.counters["cells"] = bmap_width * bmap_height;
}
BENCHMARK(BM_BuildBlockmap)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
