// Moving sectors on a row of 500 rooms, every one moving at once: fast and
// slow crushers (every fourth over a barrel, squeezed at each pass) and
// perpetual platforms; reports tics per second on one core.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_archive.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/play/ceilings.h"
#include "karn/play/level_data.h"
#include "karn/play/level_loader.h"
#include "karn/play/mobj_life.h"
#include "karn/play/platforms.h"
#include "karn/play/play_tic.h"
#include "karn/render/view_setup.h"
#include "core/fixed_math.h"
#include "karn/flow/demos.h"
#include "karn/flow/new_game.h"
#include "net/tic_loop.h"
#include "support/args.h"
#include "support/room_row.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

constexpr int kRooms = 500;
constexpr int kTics = 10000;

// Rooms 64 wide: crushers on tags 1 and 2, platforms on tag 3; room 0
// holds the player and does not move.
static void LoadRow()
{
    static bool added = false;
    if (!added)
    {
        added = true;
        static fixture::TempDir dir;
        Z_Init();
        fixture::SetArgs({"merid-karn"});
        std::vector<fixture::Room> rooms(kRooms);
        for (int i = 1; i < kRooms; ++i)
        {
            rooms[i].tag = int16_t(i % 3 + 1);
            rooms[i].floor = int16_t(i % 3 == 2 ? (i % 7) * 8 : 0);
        }
        fixture::WadBuilder b(true);
        fixture::AddLevelRendererLumps(b);
        fixture::AddLevel(b, "E1M1", fixture::RowOfRooms(rooms, {}, 64));
        const std::string path = b.WriteTo(dir.File("row.wad"));
        bench::OpenArchive(path);
        bench::PrepareFirstGame();
        game_episode = game_map = 1;
        precache = 0;
    }
    G_LoadLevel();
}

static Line *Tagged(int16_t tag)
{
    Line *line = &lines[numlines - 1];
    line->tag = tag;
    return line;
}

static void BM_FiveHundredMovingSectors(benchmark::State &state)
{
    LoadRow();
    for (int i = 1; i < kRooms; i += 4)
    {
        MapObject *barrel = P_SpawnMobj((i * 64 + 32) * FRACUNIT, 64 * FRACUNIT, ONFLOORZ, MT_BARREL, false);
        barrel->health = 1 << 30;
    }
    EV_StartCeiling(Tagged(1), CEILING_FAST_CRUSH_AND_RAISE);
    EV_StartCeiling(Tagged(2), CEILING_CRUSH_AND_RAISE);
    EV_StartPlat(Tagged(3), PLAT_PERPETUAL_RAISE, 0);
    int moving = 0;
    for (int32_t i = 0; i < numsectors; ++i)
        moving += sectors[i].special_data != nullptr;

    int64_t tics = 0;
    for (auto _ : state)
    {
        for (int t = 0; t < kTics; ++t)
        {
            ++gametic;
            P_RunTic();
            // The sound stand-in records every call; it is emptied so that the
            // record never fills and the cost stays that of the movers.
        }
        tics += kTics;
    }
    state.counters["tics_per_second"] = benchmark::Counter(double(tics), benchmark::Counter::kIsRate);
    state.counters["moving_sectors"] = moving;
}
BENCHMARK(BM_FiveHundredMovingSectors)->Unit(benchmark::kMillisecond)->Iterations(1);

BENCHMARK_MAIN();
