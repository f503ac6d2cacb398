// The first game's intermission tally and a full finale text page, each
// drawn at 6X from solid fixture pictures.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/neighbour_services.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "karn/flow/finale.h"
#include "karn/flow/intermission.h"
#include "karn/play/tic_command.h"
#include "karn/menus/menu_text.h"
#include "karn/play/player.h"
#include "karn/flow/new_game.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

namespace {

// Both benchmarks draw into this buffer. It has file scope because FrameBuffer and DrawTarget keep
// pointing at its storage after SetUp returns.
std::vector<uint32_t> frame;
IntermissionInfo record{};

// Both benchmarks call this in one process, so the archive, colour tables and font are loaded only
// on the first call, while the screen size, frame and settings are set again on every call.
void SetUp()
{
    static bool done = false;
    if (!done)
    {
        done = true;
        static fixture::TempDir dir;
        Z_Init();
        fixture::WadBuilder wad(false);
        wad.Add("PLAYPAL", fixture::PlayPal(1));
        wad.Add("COLORMAP", fixture::Colormap());
        wad.Add("FLOOR4_8", fixture::Flat(5));
        wad.Add("WIMAP0", fixture::SolidPicture(320, 200, 3));
        const char *labels[] = {"WILV00", "WIF", "WIOSTK", "WIOSTI", "WISCRT2", "WITIME", "WIPAR", "WIMSTT"};
        for (const char *name : labels)
            wad.Add(name, fixture::SolidPicture(40, 12, 90));
        wad.Add("WIPCNT", fixture::SolidPicture(12, 12, 91));
        wad.Add("WICOLON", fixture::SolidPicture(4, 12, 92));
        for (int i = 0; i < 10; ++i)
            wad.Add("WINUM" + std::to_string(i), fixture::SolidPicture(11, 12, uint8_t(100 + i)));
        // One glyph for each character code from '!' (33) to '_' (95). The code is padded to three
        // digits, so 33 gives STCFN033: eight characters, which with the terminator fill name
        // exactly.
        for (int i = 33; i <= 95; ++i)
        {
            char name[9];
            snprintf(name, sizeof(name), "STCFN%.3d", i);
            wad.Add(name, fixture::SolidPicture(7, 7, uint8_t(i)));
        }
        W_AddArchive(wad.WriteTo(dir.File("screens.wad")).c_str());
        W_BuildHashTable();
        R_InitColormaps();
        I_InitColorTables();
        M_CacheSmallFont();
    }
    NonWideWidth = ScreenWidth = 1920;
    ScreenHeight = 1200;
    ScreenArea = ScreenWidth * ScreenHeight;
    WidescreenDelta = 0;
    // Filled before the pointers are taken, since assign may move the storage. The size is 1920 *
    // 1200 = 2,304,000 pixels.
    frame.assign(size_t(ScreenArea), 0xFF204060u);
    FrameBuffer = DrawTarget = frame.data();
    system_variables.vid_resolution = 6;
    system_variables.vid_truecolor = 1;
    V_UpdateScaleFactors();
    game_mode = 1;
}

// The tally is started and advanced once before timing, and no tick runs inside the loop, so each
// iteration draws the same state. Loading and releasing the pictures also stay outside the timing.
void BM_DrawTally(benchmark::State &state)
{
    SetUp();
    record = {};
    record.next = 1;
    record.max_kills = 10;
    record.max_items = 3;
    record.max_secrets = 1;
    record.par_time = 90 * 35;
    record.total_time = 4000 * 35;
    record.players[0] = {1, 5, 1, 0, 100 * 35, {0, 0, 0, 0}, 0};
    WI_BeginIntermission(&record);
    // The button is down for this single tick only, and is cleared so that the shared player state
    // does not carry it further.
    players[0].command.buttons = BT_ATTACK;
    WI_Tick();
    players[0].command.buttons = 0;
    for (auto _ : state)
    {
        WI_DrawScreen();
        benchmark::ClobberMemory();
    }
    WI_ReleasePictures();
}
BENCHMARK(BM_DrawTally)->Unit(benchmark::kMillisecond);

void BM_DrawFinalePage(benchmark::State &state)
{
    SetUp();
    game_mission = 0;
    game_episode = 1;
    game_map = 8;
    F_BeginFinale();
    // Set after F_BeginFinale, so that it replaces any count the start leaves there. Nothing
    // advances the finale in the loop, so every pass draws the full page.
    finale.count = 100000;  // the whole text
    for (auto _ : state)
    {
        F_DrawScreen();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawFinalePage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
