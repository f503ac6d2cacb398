// The second game's simulation on the first game's benchmark level of real
// size (a grid of 30 x 25 closed rooms, 750 rooms, 3,000 lines): the usual
// population of motion_bench (300 things, 60 of them monsters in motion,
// the rest items at rest, a player who cannot be hurt in the first room),
// its chase of 300 monsters after the player, and a fight of a level's few
// hundred monsters (150 pairs of walkers and fliers of four kinds, too
// tough to die, so attacks, missiles and pain go on at the same rate) with
// a pod beside every pair that the fight pushes along the walls and a
// bobbing vial in every third room; reports tics per second. Each run is
// 10,000 tics from a fresh level, five runs, the median with the spread.
// The first game's figures for the same grid are motion_bench's: the two
// programs cannot share one benchmark program.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/play/level_data.h"
#include "engine/play/random.h"
#include "engine/play/thinker.h"
#include "engine/render/textures.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "velmora/play/level_loader.h"
#include "velmora/play/monster_crowd.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// The size of the first game's benchmark grid (grid_level.h, which prepares
// a game of the first game and so cannot be included here).
constexpr int kColumns = 30;
constexpr int kRows = 25;
constexpr int kTics = 10000;

// A fresh grid level in play: no player alive (the monsters' foes are each
// other), the thinker list empty, the play streams at 0.
static void LoadGrid()
{
    static bool added = false;
    if (!added)
    {
        added = true;
        static fixture::TempDir dir;
        Z_Init();
        fixture::SetArgs({"merid-velmora"});
        fixture::WadBuilder b(true);
        fixture::AddLevelRendererLumps(b);
        fixture::AddLevel(b, "E1M1", fixture::GridOfRooms(kColumns, kRows), fixture::NodeForm::None);
        const std::string path = b.WriteTo(dir.File("velmora_grid.wad"));
        W_AddArchive(path.c_str());
        W_BuildHashTable();
        R_InitFlats();
        R_InitTextures();
    }
    for (int i = 0; i < MAXPLAYERS; ++i)
    {
        players[i] = Player{};
        player_in_game[i] = 0;
    }
    Z_FreeTags(PU_LEVEL, PU_LEVSPEC);
    P_LoadLevelMap(1, 1, false);
    P_InitThinkers();
    M_ClearRandom();
    level_time = 0;
}

// The player's body in the middle of the first room, in the game; it
// cannot be hurt, or the first room's monster would kill it and the others
// would lose their target and stand.
static MapObject *SpawnPlayer()
{
    MapObject *body = P_SpawnMobj(64 * FRACUNIT, 64 * FRACUNIT, ONFLOORZ, MT_PLAYER, false);
    players[0].object = body;
    players[0].health = body->health;
    body->player = &players[0];
    player_in_game[0] = 1;
    players[0].cheats |= CF_GODMODE;
    return body;
}

// The usual population: the monsters in motion are pushed to and fro, the
// player stands in the first room.
static void BM_VelmoraUsualPopulation(benchmark::State &state)
{
    int64_t tics = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        LoadGrid();
        SpawnPlayer();
        const std::vector<MapObject *> things = fixture::SpreadVelmoraThingsInMotion(kColumns, kRows, 300, 60);
        state.ResumeTiming();
        for (int t = 0; t < kTics; ++t)
        {
            fixture::PushToAndFro(things, t);
            fixture::RunThinkersOnce();
            ++level_time;
        }
        tics += kTics;
    }
    state.counters["tics_per_second"] = benchmark::Counter(double(tics), benchmark::Counter::kIsRate);
    state.counters["lines"] = numlines;
    state.counters["things"] = 300;
    state.counters["moving"] = 60;
}
BENCHMARK(BM_VelmoraUsualPopulation)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The first game's chase (motion_bench's BM_LevelOfMonstersChasing) with
// this game's monsters: 300 of four kinds, two a room, each walking toward
// the player in the first room; they turn at their rooms' walls and now and
// then try a shot.
static void BM_VelmoraLevelOfMonstersChasing(benchmark::State &state)
{
    int64_t tics = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        LoadGrid();
        fixture::SpreadVelmoraChasingMonsters(kColumns, kRows, 300, SpawnPlayer());
        state.ResumeTiming();
        for (int t = 0; t < kTics; ++t)
        {
            fixture::RunThinkersOnce();
            ++level_time;
        }
        tics += kTics;
    }
    state.counters["tics_per_second"] = benchmark::Counter(double(tics), benchmark::Counter::kIsRate);
    state.counters["lines"] = numlines;
    state.counters["monsters"] = 300;
}
BENCHMARK(BM_VelmoraLevelOfMonstersChasing)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

static void RunFight(benchmark::State &state, int pairs)
{
    int64_t tics = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        LoadGrid();
        fixture::PopulateVelmoraGrid(kColumns, kRows, pairs, 1 << 20);
        state.ResumeTiming();
        for (int t = 0; t < kTics; ++t)
        {
            fixture::RunThinkersOnce();
            ++level_time;
        }
        tics += kTics;
    }
    state.counters["tics_per_second"] = benchmark::Counter(double(tics), benchmark::Counter::kIsRate);
    state.counters["lines"] = numlines;
    state.counters["monsters"] = 2 * pairs;
}

static void BM_VelmoraLevelOfMonstersFighting(benchmark::State &state)
{
    RunFight(state, 150);
}
BENCHMARK(BM_VelmoraLevelOfMonstersFighting)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
