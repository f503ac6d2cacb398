// The per-tic cost of a level's specials on a generated level of 2,025
// closed rooms: 2,000 light effects of every kind, 1,000 scrolling walls and
// 100 buttons waiting to flip back; reports tics per second.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_archive.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/play/level_data.h"
#include "karn/play/level_loader.h"
#include "karn/play/play_tic.h"
#include "karn/play/switches.h"
#include "karn/render/textures.h"
#include "karn/render/view_setup.h"
#include "karn/flow/demos.h"
#include "karn/flow/new_game.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

constexpr int kColumns = 45;
constexpr int kRows = 45;  // 2,025 rooms, 8,100 lines
constexpr int kLights = 2000;
constexpr int kScrollers = 1000;
constexpr int kButtons = 100;
constexpr int kTics = 20000;

static void LoadLevel()
{
    static fixture::TempDir dir;
    Z_Init();
    fixture::SetArgs({"merid-karn"});
    fixture::LevelData level = fixture::GridOfRooms(kColumns, kRows);
    // Flash, strobes fast and slow, glow, synchronised strobes, flicker.
    const int16_t light_specials[] = {1, 2, 3, 8, 12, 13, 17};
    for (int i = 0; i < kLights; ++i)
    {
        level.sectors[size_t(i)].special = light_specials[i % 7];
        level.sectors[size_t(i)].light = int16_t(96 + (i * 13) % 160);
    }
    for (int i = 0; i < kScrollers; ++i)
        level.lines[size_t(i * 8)].special = i % 2 ? 85 : 48;
    fixture::WadBuilder b(true);
    fixture::AddLevelRendererLumps(b);
    fixture::AddLevel(b, "E1M1", level, fixture::NodeForm::None);
    const std::string path = b.WriteTo(dir.File("specials.wad"));
    bench::OpenArchive(path);
    bench::PrepareFirstGame();
    game_episode = game_map = 1;
    precache = 0;
    P_InitSwitchList();
    G_LoadLevel();
    // Buttons that stay pressed for the whole run.
    for (int i = 0; i < kButtons; ++i)
        P_AddButton(&lines[i * 8 + 4], SWITCH_MIDDLE, 1, 1 << 30);
}

static void BM_SpecialsOfABusyLevel(benchmark::State &state)
{
    LoadLevel();
    int64_t tics = 0;
    for (auto _ : state)
    {
        for (int t = 0; t < kTics; ++t)
            P_RunTic();
        tics += kTics;
    }
    state.counters["tics_per_second"] = benchmark::Counter(double(tics), benchmark::Counter::kIsRate);
    state.counters["lights"] = kLights;
    state.counters["scrolling_walls"] = kScrollers;
    state.counters["buttons"] = kButtons;
}
BENCHMARK(BM_SpecialsOfABusyLevel)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
