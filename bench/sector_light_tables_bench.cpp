// Building the tinted light tables of 64 sector colours from scratch, in
// true colour (256 rows of 256 colours each, 256 KiB a colour) and in the
// palette look (32 rows, each tint mapped back to a palette colour).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "karn/play/level_data.h"
#include "karn/play/sector_colors.h"
#include "karn/render/light_tables.h"
#include "karn/render/sector_light_tables.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

namespace {

constexpr int kColours = 64;
std::vector<Sector> colour_sectors(kColours);

void SetUp(int truecolor)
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
        W_AddArchive(b.WriteTo(dir.File("colours.wad")).c_str());
        W_BuildHashTable();
    }
    system_variables.vid_truecolor = truecolor;
    R_InitColormaps();
    I_InitColorTables();
    R_ClearSectorColors();
    // One sector of each colour, so each one needs its tables.
    for (int i = 0; i < kColours; ++i)
        colour_sectors[size_t(i)].color_index = int16_t(R_SectorColorIndex(0x102030 + i * 0x030507));
    sectors = colour_sectors.data();
    numsectors = kColours;
}

void BM_BuildTables(benchmark::State &state)
{
    SetUp(int(state.range(0)));
    for (auto _ : state)
    {
        state.PauseTiming();
        R_FreeSectorColorTables();
        state.ResumeTiming();
        R_RefreshSectorColorTables();
        benchmark::DoNotOptimize(sector_colors[kColours].tables);
    }
    state.counters["colours"] = sector_color_count - 1;
    state.counters["rows"] = sector_colors[kColours].row_count;
    R_FreeSectorColorTables();
    sectors = nullptr;
    numsectors = 0;
}

}  // namespace

BENCHMARK(BM_BuildTables)->ArgName("truecolor")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
