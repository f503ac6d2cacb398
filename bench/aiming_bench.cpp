// The target display's aim and a bullet on a generated level of 3,000 lines
// (750 closed square rooms, 300 things): one autoaim of 2,048 units plus one
// 2,048-unit hitscan per iteration, as the HUD aim and a firing player cost
// each tic.
#include <benchmark/benchmark.h>

#include "grid_level.h"

#include <string>

#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/play/aiming.h"
#include "karn/play/level_data.h"
#include "karn/play/level_loader.h"
#include "karn/play/mobj_life.h"
#include "karn/play/player.h"
#include "karn/play/play_maths.h"
#include "karn/render/textures.h"
#include "karn/render/view_setup.h"
#include "core/fixed_math.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

constexpr int kColumns = bench::kGridColumns;
constexpr int kRows = bench::kGridRows;

static void LoadGrid()
{
    // The benchmark body runs several times; the level is built once.
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    bench::PrepareGridGame();
    players[0].player_state = PST_REBORN;
    G_LoadLevel();
    // Two things a room, every fifth a monster: shots and aims meet them.
    for (int i = 0; i < 300; ++i)
    {
        const int room = (i * 7) % (kRows * kColumns);
        const int x = (room % kColumns) * 160 + (i % 2 == 0 ? 32 : 96);
        const int y = (room / kColumns) * 160 + (i % 2 == 0 ? 32 : 96);
        P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, i % 5 == 0 ? MT_BARON : MT_CLIP, false);
    }
}

static void BM_AutoaimAndHitscan(benchmark::State &state)
{
    LoadGrid();
    MapObject *body = players[0].mo;
    // Fanned over a quarter turn so the traces cross many cells.
    uint32_t angle = 0;
    for (auto _ : state)
    {
        angle += ANG90 / 64;
        const uint32_t a = angle % ANG90;
        const fixed_t slope = P_AutoaimForDisplay(body, a, MISSILERANGE);
        P_FireHitscan(body, a, MISSILERANGE, slope, 0);
        benchmark::DoNotOptimize(slope);
    }
    state.counters["lines"] = numlines;
}
BENCHMARK(BM_AutoaimAndHitscan)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
