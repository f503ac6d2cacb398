// The benchmarks' first-game view of the corridor: the level loaded from an
// archive the benchmark has filled with its lumps, and the frame buffer and
// eye set for a resolution multiple, at the west end looking east.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "bench_archive.h"
#include "corridor_level.h"
#include "full_view_bench.h"

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/window.h"
#include "core/fixed_math.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/play/level_loader.h"
#include "engine/render/bsp.h"
#include "engine/render/light_tables.h"
#include "engine/render/planes.h"
#include "engine/play/play_maths.h"
#include "engine/render/sprites.h"
#include "engine/render/textures.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "karn/flow/demos.h"
#include "karn/flow/new_game.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

namespace bench {

// Starts the zone and arguments; the caller then adds its lumps to the
// archive before LoadCorridor.
inline fixture::WadBuilder StartCorridorArchive()
{
    Z_Init();
    fixture::SetArgs({"merid-karn"});
    return fixture::WadBuilder(true);
}

// Adds the corridor as E1M1, loads the archive and the level, sky and all.
// With sprites, their definitions are built from the archive's sprite lumps.
inline void LoadCorridor(fixture::WadBuilder &b, bool sprites)
{
    static fixture::TempDir dir;
    fixture::AddLevel(b, "E1M1", Corridor());
    const std::string path = b.WriteTo(dir.File("corridor.wad"));
    bench::OpenArchive(path);
    if (sprites)
        R_InitSprites();
    I_InitColorTables();
    bench::PrepareFirstGame();
    game_episode = game_map = 1;
    precache = 0;
    G_LoadLevel();
    sky_texture = 2;
    R_InitSkyMap();
}

// A frame buffer of 320m x 200m, the full view, and the eye at the west end.
inline void SetCorridorView(int m, std::vector<uint32_t> &frame)
{
    SetFullViewFrame(m, frame);
    view_x = 16 * FRACUNIT;
    view_y = kRoomHeight / 2 * FRACUNIT + 0x1234;
    view_z = 41 * FRACUNIT;
    view_angle = 0x01000000u;
    view_sin = FineSine[view_angle >> ANGLETOFINESHIFT];
    view_cos = FineCosine[view_angle >> ANGLETOFINESHIFT];
}

}  // namespace bench
