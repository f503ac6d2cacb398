// The first game's 3D view with sprites: the 3,000-line corridor of the
// wall benchmark with 64 things standing in its first rooms (8 fuzzy, 8
// translucent), looked down from its west end. The full frame and the
// masked pass alone are compared with a copy of the same frame, timed in
// the same run.
#include <benchmark/benchmark.h>

#include "corridor_view.h"

#include <chrono>
#include <cstring>
#include <vector>

#include "display/frame_workers.h"
#include "engine/play/level_data.h"
#include "karn/play/map_object.h"

using bench::kRoomHeight;
using bench::kRoomWidth;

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
        fixture::WadBuilder b = bench::StartCorridorArchive();
        b.Add("PLAYPAL", fixture::PlayPal(1)).Add("COLORMAP", fixture::Colormap());
        b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY1", fixture::Flat(2)).Add("F_END");
        b.Add("S_START").Add("TROOA0", ThingPicture()).Add("S_END");
        b.Add("PNAMES", fixture::PatchNamesLump()).Add("WALLPAT", fixture::SolidPicture(64, 128, 5));
        b.Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1"}));
        bench::LoadCorridor(b, true);
        PlaceThings();
        system_variables.vis_translucency = 1;
    }
    bench::SetCorridorView(m, frame);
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
