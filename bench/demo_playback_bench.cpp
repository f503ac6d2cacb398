// Playing a 10,000-tic one-player demo through the game ticker without
// drawing, on a generated level of 3,000 lines (750 closed square rooms)
// with 300 things, 60 of them moving; and reading the same demo's records
// alone. The playback also times that reading beside each run and reports
// its share of the run, against a target of under 5%.
// A time demo of the same size on the busy grid: the player firing while
// monsters fight in pairs among crushers, lights and items, as a time demo
// without drawing runs it; reports tics per second against 60,000.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_archive.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/demos.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/game_ticker.h"
#include "karn/play/tic_command.h"
#include "karn/play/level_data.h"
#include "karn/play/level_loader.h"
#include "karn/play/mobj_life.h"
#include "karn/play/play_tic.h"
#include "karn/render/textures.h"
#include "karn/render/view_setup.h"
#include "net/tic_loop.h"
#include "support/args.h"
#include "support/grid_crowd.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

constexpr int kColumns = 30;
constexpr int kRows = 25;  // 750 rooms, 3,000 lines
constexpr int kTics = 10000;
constexpr int kFightingPairs = 100;

// A demo of E1M1 whose player walks, strafes and turns in a fixed pattern.
// With firing, a demo of E1M2 whose player fires now and then.
static fixture::Bytes TenThousandTicDemo(bool firing = false, int tics = kTics)
{
    fixture::Bytes demo = {109, 2, 1, uint8_t(firing ? 2 : 1), 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int t = 0; t < tics; ++t)
    {
        demo.push_back(uint8_t(t % 64 < 32 ? 25 : -25));
        demo.push_back(uint8_t(t % 16 < 8 ? 24 : -24));
        demo.push_back(uint8_t(t % 40 < 20 ? 2 : -2));
        uint8_t buttons = t % 35 == 0 ? BT_USE : 0;
        if (firing && t % 100 < 30)
            buttons |= BT_ATTACK;
        demo.push_back(buttons);
    }
    demo.push_back(0x80);
    return demo;
}

static void LoadGrid()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    static fixture::TempDir dir;
    Z_Init();
    fixture::SetArgs({"merid-karn", "-nodraw"});
    fixture::WadBuilder b(true);
    fixture::AddLevelRendererLumps(b);
    fixture::LevelData level = fixture::GridOfRooms(kColumns, kRows);
    fixture::AddLevel(b, "E1M1", level, fixture::NodeForm::None);
    fixture::AddLevel(b, "E1M2", fixture::BusyGridOfRooms(kColumns, kRows), fixture::NodeForm::None);
    b.Add("DEMOBIG", TenThousandTicDemo());
    b.Add("DEMOBUSY", TenThousandTicDemo(true));
    // A short one for instruction counts under a profiler.
    b.Add("DEMOSHRT", TenThousandTicDemo(true, 1000));
    const std::string path = b.WriteTo(dir.File("grid.wad"));
    bench::OpenArchive(path);
    bench::PrepareFirstGame();
}

// Sixty zombies and items and barrels at rest, 300 things in all.
static void Populate()
{
    fixture::SpreadThingsInMotion(kColumns, kRows, 300, 60);
}

using Clock = std::chrono::steady_clock;

// Nanoseconds to read all the demo's records as the ticker reads them, the
// best of a few passes.
static double ReadingNanoseconds(const fixture::Bytes &demo)
{
    TicCommand command{};
    double best = 0;
    for (int pass = 0; pass < 5; ++pass)
    {
        demo_buffer = const_cast<uint8_t *>(demo.data());
        demo_cursor = demo_buffer + 13;
        demo_end = demo_buffer + demo.size() - 1;  // stops before the marker: nothing ends
        long_tics = 0;
        const auto start = Clock::now();
        for (int t = 0; t < kTics; ++t)
        {
            G_ReadDemoTicCommand(&command);
            benchmark::DoNotOptimize(command);
        }
        const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
        if (pass == 0 || ns < best)
            best = ns;
    }
    demo_buffer = demo_cursor = demo_end = nullptr;
    return best;
}

static void BM_PlayTenThousandTicDemo(benchmark::State &state)
{
    LoadGrid();
    const fixture::Bytes demo = TenThousandTicDemo();
    int64_t tics = 0;
    double play_ns = 0, read_ns = 0;
    TicCommand commands[4] = {};
    int32_t in_game[4] = {1, 0, 0, 0};
    for (auto _ : state)
    {
        state.PauseTiming();
        gametic = 0;
        G_RequestPlayDemo("DEMOBIG");
        G_RunTic(commands, in_game);  // starts the playback and loads the level
        Populate();
        state.ResumeTiming();
        const auto start = Clock::now();
        int t = 1;
        while (NetGameFlags.demoplayback)
        {
            ++gametic;
            G_RunTic(commands, in_game);
            ++t;
        }
        const auto end = Clock::now();
        state.PauseTiming();
        play_ns += std::chrono::duration<double, std::nano>(end - start).count();
        read_ns += ReadingNanoseconds(demo);
        advance_demo = 0;
        game_state = gs_level;
        tics += t;
        state.ResumeTiming();
    }
    state.counters["tics_per_second"] = benchmark::Counter(double(tics), benchmark::Counter::kIsRate);
    state.counters["lines"] = numlines;
    state.counters["read_ns_per_tic"] = tics > 0 ? read_ns / double(tics) : 0;
    state.counters["read_share_pct"] = play_ns > 0 ? 100.0 * read_ns / play_ns : 0;
    state.counters["read_share_target_pct"] = 5;
}
BENCHMARK(BM_PlayTenThousandTicDemo)->Unit(benchmark::kMillisecond)->Iterations(3);

// Argument: the demo's tics (10,000, or 1,000 for a profiler's run).
static void BM_TimeDemoOnBusyGrid(benchmark::State &state)
{
    LoadGrid();
    const char *lump = state.range(0) == kTics ? "DEMOBUSY" : "DEMOSHRT";
    int64_t tics = 0;
    double play_ns = 0;
    TicCommand commands[4] = {};
    int32_t in_game[4] = {1, 0, 0, 0};
    for (auto _ : state)
    {
        state.PauseTiming();
        gametic = 0;
        G_RequestPlayDemo(lump);
        G_RunTic(commands, in_game);  // starts the playback and loads the level
        fixture::PopulateBusyGrid(kColumns, kRows, kFightingPairs);
        state.ResumeTiming();
        const auto start = Clock::now();
        int t = 1;
        while (NetGameFlags.demoplayback)
        {
            ++gametic;
            G_RunTic(commands, in_game);
            ++t;
        }
        const auto end = Clock::now();
        state.PauseTiming();
        play_ns += std::chrono::duration<double, std::nano>(end - start).count();
        advance_demo = 0;
        game_state = gs_level;
        tics += t;
        state.ResumeTiming();
    }
    state.counters["tics_per_second"] = benchmark::Counter(double(tics), benchmark::Counter::kIsRate);
    state.counters["target_tics_per_second"] = 60000;
    state.counters["ns_per_tic"] = tics > 0 ? play_ns / double(tics) : 0;
    state.counters["lines"] = numlines;
    state.counters["fighting_monsters"] = 2 * kFightingPairs;
}
BENCHMARK(BM_TimeDemoOnBusyGrid)
    ->Arg(kTics)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_TimeDemoOnBusyGrid)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

// The records alone, read as the ticker reads them.
static void BM_ReadTenThousandTicDemo(benchmark::State &state)
{
    const fixture::Bytes demo = TenThousandTicDemo();
    TicCommand command{};
    int64_t tics = 0;
    for (auto _ : state)
    {
        demo_buffer = const_cast<uint8_t *>(demo.data());
        demo_cursor = demo_buffer + 13;
        demo_end = demo_buffer + demo.size() - 1;  // stops before the marker: nothing ends
        long_tics = 0;
        for (int t = 0; t < kTics; ++t)
            G_ReadDemoTicCommand(&command);
        benchmark::DoNotOptimize(command);
        tics += kTics;
    }
    demo_buffer = demo_cursor = demo_end = nullptr;
    state.counters["tics_per_second"] = benchmark::Counter(double(tics), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReadTenThousandTicDemo)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
