// Loading a generated level of 3,000 lines (750 square rooms of four walls,
// one subsector, no nodes), and the blockmap build of that level alone.
#include <benchmark/benchmark.h>

#include <string>

#include "karn/render/textures.h"
#include "karn/render/view_setup.h"
#include "game_data_search.h"
#include "iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/play/blockmap_builder.h"
#include "karn/play/level_data.h"
#include "karn/play/level_loader.h"
#include "standins/karn_game_flow.h"
#include "standins/karn_play.h"
#include "standins/karn_renderer.h"
#include "support/args.h"
#include "zone.h"

#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"

constexpr int kColumns = 30;
constexpr int kRows = 25;  // 750 rooms, 3,000 lines

static fixture::LevelData GridOfRooms()
{
    fixture::LevelData l;
    for (int r = 0; r < kRows; ++r)
    {
        for (int c = 0; c < kColumns; ++c)
        {
            const uint16_t sector = uint16_t(l.sectors.size());
            const int16_t x = int16_t(c * 160), y = int16_t(r * 160);
            const uint32_t v = uint32_t(l.vertices.size());
            l.vertices.push_back({x, y});
            l.vertices.push_back({x, int16_t(y + 128)});
            l.vertices.push_back({int16_t(x + 128), int16_t(y + 128)});
            l.vertices.push_back({int16_t(x + 128), y});
            l.sectors.push_back({0, 128, "FLOOR1", "FLOOR1", 160, 0, 0});
            for (uint32_t k = 0; k < 4; ++k)
            {
                const uint16_t line = uint16_t(l.lines.size());
                l.lines.push_back({uint16_t(v + k), uint16_t(v + (k + 1) % 4), 1, 0, 0, line, 0xFFFF});
                l.sides.push_back({0, 0, "-", "-", "WALL", sector});
                l.segs.push_back({v + k, v + (k + 1) % 4, line, 0});
            }
        }
    }
    l.subsectors = {{uint32_t(l.segs.size()), 0}};
    l.things = {{64, 64, 0, 1, 7}};
    return l;
}

static void Setup()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    static fixture::TempDir dir;
    Z_Init();
    fixture::SetArgs({"merid-karn"});
    fixture::WadBuilder b(true);
    b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY1", fixture::Flat(2)).Add("F_END");
    b.Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1"}));
    fixture::AddLevel(b, "E1M1", GridOfRooms(), fixture::NodeForm::None);
    const std::string path = b.WriteTo(dir.File("grid.wad"));
    W_AddArchive(path.c_str());
    W_BuildHashTable();
    R_Init();
    game_mode = mode_registered;
    game_version = version_1_9;
    game_episode = game_map = 1;
    player_in_game[0] = 1;
    quiet_reload = 1;
    precache = 0;
}

static void BM_LoadLevel(benchmark::State &state)
{
    Setup();
    for (auto _ : state)
    {
        G_LoadLevel();
        benchmark::DoNotOptimize(blockmap_lump);
    }
    state.counters["lines"] = numlines;
}
BENCHMARK(BM_LoadLevel)->Unit(benchmark::kMillisecond);

static void BM_BuildBlockmap(benchmark::State &state)
{
    Setup();
    G_LoadLevel();
    for (auto _ : state)
    {
        P_CreateBlockMap();
        benchmark::DoNotOptimize(blockmap_lump);
        Z_Free(blockmap_lump);
    }
    state.counters["cells"] = bmap_width * bmap_height;
}
BENCHMARK(BM_BuildBlockmap)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
