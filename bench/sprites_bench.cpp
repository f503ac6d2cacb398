// The first game's 3D view with sprites: the 3,000-line corridor of the
// wall benchmark with 64 things standing in its first rooms (8 fuzzy, 8
// translucent), looked down from its west end. The full frame and the
// masked pass alone are compared with a copy of the same frame, timed in
// the same run.
#include <benchmark/benchmark.h>

#include "corridor_level.h"

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/frame_workers.h"
#include "display/neighbour_services.h"
#include "display/window.h"
#include "game_data_search.h"
#include "iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/play/level_data.h"
#include "karn/play/level_loader.h"
#include "karn/play/map_object.h"
#include "karn/render/bsp.h"
#include "karn/render/light_tables.h"
#include "karn/render/planes.h"
#include "karn/render/renderer_maths.h"
#include "karn/render/segs.h"
#include "karn/render/sprites.h"
#include "karn/render/textures.h"
#include "karn/render/view_frame.h"
#include "karn/render/view_setup.h"
#include "standins/karn_game_flow.h"
#include "standins/karn_play.h"
#include "fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "zone.h"

using bench::Corridor;
using bench::kRoomHeight;
using bench::kRoomWidth;
using bench::kRooms;

static std::vector<uint32_t> frame;
static MapObject things[64];

// A 32 x 56 picture with a transparent border column and gaps, so posts vary.
static fixture::Bytes ThingPicture()
{
    std::vector<std::vector<int>> columns(32, std::vector<int>(56));
    for (int c = 0; c < 32; ++c)
        for (int r = 0; r < 56; ++r)
            columns[size_t(c)][size_t(r)] = (c == 0 || (r > 20 && r < 24 && c % 5 == 0)) ? -1 : (c * 7 + r) & 255;
    return fixture::Picture(columns, 16, 56);
}

static void PlaceThings()
{
    for (int i = 0; i < 64; ++i)
    {
        MapObject &t = things[i];
        t = MapObject{};
        const int room = 2 + i;
        t.x = (room * kRoomWidth + kRoomWidth / 2) * FRACUNIT;
        t.y = (kRoomHeight / 2 + ((i % 5) - 2) * 20) * FRACUNIT;
        t.sprite = 0;
        t.flags = i < 8 ? MF_SHADOW : i < 16 ? MF_TRANSLUCENT : MF_SHOOTABLE | MF_SOLID;
        t.frame = i >= 8 && i < 12 ? FRAME_FULL_BRIGHT : 0;
        t.health = 100;
        t.subsector = R_SubsectorAtPoint(t.x, t.y);
        Sector *sector = t.subsector->sector;
        t.z = sector->floor_height;
        t.sector_next = sector->thing_list;
        sector->thing_list = &t;
    }
}

static void Setup(int m)
{
    static bool loaded = false;
    if (!loaded)
    {
        loaded = true;
        static fixture::TempDir dir;
        Z_Init();
        fixture::SetArgs({"merid-karn"});
        fixture::WadBuilder b(true);
        b.Add("PLAYPAL", fixture::PlayPal(1)).Add("COLORMAP", fixture::Colormap());
        b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY1", fixture::Flat(2)).Add("F_END");
        b.Add("S_START").Add("TROOA0", ThingPicture()).Add("S_END");
        b.Add("PNAMES", fixture::PatchNamesLump()).Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
        b.Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1"}));
        fixture::AddLevel(b, "E1M1", Corridor());
        const std::string path = b.WriteTo(dir.File("corridor.wad"));
        W_AddArchive(path.c_str());
        W_BuildHashTable();
        R_Init();
        R_InitSprites();
        I_InitColorTables();
        game_mode = mode_registered;
        game_version = version_1_9;
        game_episode = game_map = 1;
        player_in_game[0] = 1;
        quiet_reload = 1;
        precache = 0;
        G_LoadLevel();
        sky_texture = 2;
        R_InitSkyMap();
        PlaceThings();
        system_variables.vis_translucency = 1;
    }
    system_variables.vid_resolution = m;
    NonWideWidth = ScreenWidth = 320 * m;
    ScreenHeight = 200 * m;
    ScreenArea = ScreenWidth * ScreenHeight;
    frame.assign(size_t(ScreenArea), 0);
    FrameBuffer = frame.data();
    R_InitLightTables();
    R_SetViewSize(11, 0);
    R_ApplyViewSize();
    view_x = 16 * FRACUNIT;
    view_y = kRoomHeight / 2 * FRACUNIT + 0x1234;
    view_z = 41 * FRACUNIT;
    view_angle = 0x01000000u;
    view_sin = FineSine[view_angle >> ANGLETOFINESHIFT];
    view_cos = FineCosine[view_angle >> ANGLETOFINESHIFT];
}

static void BM_FullFrameWithSprites(benchmark::State &state)
{
    Setup(int(state.range(0)));
    I_LimitFrameParts(0);
    for (auto _ : state)
    {
        R_DrawView();
        benchmark::DoNotOptimize(frame.data());
    }
    state.counters["sprites"] = vis_sprite_count;
}
BENCHMARK(BM_FullFrameWithSprites)->Arg(1)->Arg(6)->Unit(benchmark::kMicrosecond);

// The full frame, then the masked pass alone, each against a copy of the
// frame in the same run.
static void BM_AgainstFrameCopy(benchmark::State &state)
{
    const bool masked_only = state.range(0) != 0;
    Setup(6);
    I_LimitFrameParts(0);
    R_DrawView();
    std::vector<uint32_t> copy(frame.size());
    double draw_seconds = 0, copy_seconds = 0;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        if (masked_only)
            R_DrawMasked();
        else
            R_DrawView();
        auto t1 = std::chrono::steady_clock::now();
        memcpy(copy.data(), frame.data(), frame.size() * sizeof(uint32_t));
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        draw_seconds += std::chrono::duration<double>(t1 - t0).count();
        copy_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["draw_ms"] = 1000 * draw_seconds / double(state.iterations());
    state.counters["copy_ms"] = 1000 * copy_seconds / double(state.iterations());
    state.counters["ratio"] = copy_seconds > 0 ? draw_seconds / copy_seconds : 0;
    state.counters["sprites"] = vis_sprite_count;
}
BENCHMARK(BM_AgainstFrameCopy)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
