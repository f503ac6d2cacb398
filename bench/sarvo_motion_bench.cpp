// The third game's map objects in motion on the benchmark level of real size
// the other games use (a grid of 30 x 25 closed rooms, 750 rooms, 3,000
// lines, in this game's level format): the usual population of the second
// game's velmora_motion_bench (300 things, 60 creatures pushed to and fro
// so that they keep moving and now and then meet a wall, the rest at rest),
// every one of 1,000 things in motion, and 300 creatures chasing the player
// in the first room; reports tics per second. Each
// run is 10,000 tics from a fresh level, five runs, the median with the
// spread. The second game's figures for the same grid and population are
// velmora_motion_bench's (BM_VelmoraUsualPopulation and, for the chase,
// BM_VelmoraLevelOfMonstersChasing): the programs cannot share one benchmark
// program.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "core/zone.h"
#include "engine/render/textures.h"
#include "engine/play/level_data.h"
#include "engine/play/random.h"
#include "engine/play/thinker.h"
#include "sarvo/flow/map_info.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/level_setup.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/player.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/things_in_motion.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

constexpr int kColumns = 30;
constexpr int kRows = 25;
constexpr int kTics = 10000;
// Creatures of this game's table: a walker that moves, and others standing.
constexpr int32_t kMover = 283;
constexpr int32_t kResting[] = {284, 288, 295, 350};

// A fresh grid level: player 1's start in the first room, the thinker list
// holding what the level spawned, the play streams at 0.
static void LoadGrid()
{
    static bool added = false;
    if (!added)
    {
        added = true;
        static fixture::TempDir dir;
        Z_Init();
        fixture::SetArgs({"merid-sarvo"});
        fixture::WadBuilder b(false);
        b.Add("ANIMDEFS", std::string("; no animations\n"));
        b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY", fixture::Flat(2)).Add("F_END");
        b.Add("PNAMES", fixture::PatchNamesLump())
            .Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1", "SKY2"}));
        b.Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
        b.Add("PLAYPAL", fixture::PlayPal(1)).Add("COLORMAP", fixture::Bytes(256 * 34, 0));
        b.Add("MAPINFO", fixture::SarvoMapInfoText());
        fixture::AddSarvoFormatLevel(b, "MAP01", fixture::GridOfRooms(kColumns, kRows), fixture::NodeForm::None);
        const std::string path = b.WriteTo(dir.File("sarvo_grid.wad"));
        W_AddArchive(path.c_str());
        W_BuildHashTable();
        // The renderer's name look-ups the loader uses.
        R_InitFlats();
        R_InitTextures();
        // No sound information: every map's song is the default one, none.
        P_InitMapMusicInfo();
        P_InitMapInfo();
    }
    for (int32_t i = 0; i < kSarvoPlayerSlots; ++i)
    {
        playeringame[i] = i == 0;
        PlayerClass[i] = 0;
        players[i] = Player{};
    }
    netgame = deathmatch = nomonsters = 0;
    gameskill = 2;
    gamemap = 1;
    M_ClearRandom();
    P_SetupLevel();
    level_time = 0;
}

static void RunPopulation(benchmark::State &state, int count, int moving)
{
    int64_t tics = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        LoadGrid();
        const std::vector<MapObject *> things =
            fixture::SpreadOverGrid(kColumns, kRows, count, moving, [moving](int x, int y, int i) {
                const int32_t type = i < moving ? kMover : kResting[i % 4];
                return P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, type);
            });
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
    state.counters["things"] = count;
    state.counters["moving"] = moving;
}

static void BM_SarvoUsualPopulation(benchmark::State &state)
{
    RunPopulation(state, 300, 60);
}
BENCHMARK(BM_SarvoUsualPopulation)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

static void BM_SarvoThousandThingsInMotion(benchmark::State &state)
{
    RunPopulation(state, 1000, 1000);
}
BENCHMARK(BM_SarvoThousandThingsInMotion)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The second game's chase with this game's walkers: 300 ettins and
// centaurs, two a room, each walking toward the player in the first room;
// they turn at their rooms' walls, and those beside him strike.
static void BM_SarvoLevelOfMonstersChasing(benchmark::State &state)
{
    int64_t tics = 0;
    for (auto _ : state)
    {
        state.PauseTiming();
        LoadGrid();
        MapObject *body = players[0].mo;
        fixture::SpreadOverGrid(
            kColumns, kRows, 300, 0,
            [body](int x, int y, int i) {
                MapObject *mo = P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, i % 2 == 0 ? 350 : kMover);
                mo->target = body;
                P_SetMobjState(mo, mo->info->seestate);
                return mo;
            },
            40, 88);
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
BENCHMARK(BM_SarvoLevelOfMonstersChasing)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
