// Things in motion on a generated level of 3,000 lines (750 closed square
// rooms): 1,000 things all in motion, a usual population of 300 (60 moving
// monsters, the rest items at rest), and monsters chasing the player by
// their own walking (1,000, and a level's few hundred: 300); reports tics
// per second. Each runs its 10,000 tics five times from a fresh level and
// reports the median with the spread: one run alone is at the mercy of
// whatever else the machine is doing.
#include <benchmark/benchmark.h>

#include "grid_level.h"

#include <string>

#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/play/level_data.h"
#include "karn/play/level_loader.h"
#include "karn/play/mobj_life.h"
#include "karn/play/player.h"
#include "karn/play/play_tic.h"
#include "karn/render/textures.h"
#include "karn/render/view_setup.h"
#include "support/args.h"
#include "support/grid_crowd.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

constexpr int kColumns = bench::kGridColumns;
constexpr int kRows = bench::kGridRows;
constexpr int kTics = 10000;

static void LoadGrid()
{
    bench::PrepareGridGame();
    G_LoadLevel();
}

static void RunTics(benchmark::State &state, int count, int moving)
{
    LoadGrid();
    std::vector<MapObject *> things = fixture::SpreadThingsInMotion(kColumns, kRows, count, moving);
    int64_t tics = 0;
    for (auto _ : state)
    {
        for (int t = 0; t < kTics; ++t)
        {
            fixture::PushToAndFro(things, t);
            P_RunTic();
        }
        tics += kTics;
    }
    state.counters["tics_per_second"] = benchmark::Counter(double(tics), benchmark::Counter::kIsRate);
    state.counters["lines"] = numlines;
    state.counters["things"] = count;
    state.counters["moving"] = moving;
}

static void BM_ThousandThingsInMotion(benchmark::State &state)
{
    RunTics(state, 1000, 1000);
}
BENCHMARK(BM_ThousandThingsInMotion)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_UsualPopulation(benchmark::State &state)
{
    RunTics(state, 300, 60);
}
BENCHMARK(BM_UsualPopulation)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

// Monsters of four kinds, two a room, each with the player as its target
// and walking in its see state; they turn at the walls of their rooms and
// now and then try a shot.
static void RunChase(benchmark::State &state, int count)
{
    LoadGrid();
    fixture::SpreadChasingMonsters(kColumns, kRows, count);
    int64_t tics = 0;
    for (auto _ : state)
    {
        for (int t = 0; t < kTics; ++t)
            P_RunTic();
        tics += kTics;
    }
    state.counters["tics_per_second"] = benchmark::Counter(double(tics), benchmark::Counter::kIsRate);
    state.counters["lines"] = numlines;
    state.counters["monsters"] = count;
}

static void BM_ThousandMonstersChasing(benchmark::State &state)
{
    RunChase(state, 1000);
}
BENCHMARK(BM_ThousandMonstersChasing)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

static void BM_LevelOfMonstersChasing(benchmark::State &state)
{
    RunChase(state, 300);
}
BENCHMARK(BM_LevelOfMonstersChasing)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
