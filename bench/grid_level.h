// The benchmarks' level of real size: a grid of 30 x 25 rooms (750 rooms,
// 3,000 lines) in a main data file with what the renderer's start-up reads,
// added once, with a new single-player game of the first game prepared.
#pragma once
#include <string>

#include "bench_archive.h"

#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/play/level_loader.h"
#include "karn/play/player.h"
#include "karn/render/view_setup.h"
#include "karn/flow/demos.h"
#include "karn/flow/new_game.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

namespace bench {

constexpr int kGridColumns = 30;
constexpr int kGridRows = 25;

// Adds the grid level and prepares the game; G_LoadLevel is the caller's.
inline void PrepareGridGame()
{
    static bool added = false;
    if (added)
        return;
    added = true;
    static fixture::TempDir dir;
    Z_Init();
    fixture::SetArgs({"merid-karn"});
    fixture::WadBuilder b(true);
    fixture::AddLevelRendererLumps(b);
    fixture::AddLevel(b, "E1M1", fixture::GridOfRooms(kGridColumns, kGridRows), fixture::NodeForm::None);
    const std::string path = b.WriteTo(dir.File("grid.wad"));
    bench::OpenArchive(path);
    bench::PrepareFirstGame();
    game_episode = game_map = 1;
    precache = 0;
}

}  // namespace bench
