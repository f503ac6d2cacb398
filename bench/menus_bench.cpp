// The first game's menus: a save page turn over eight 8 MB slot files (only
// their heads and tails are read), and the main page drawn at 6X.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>
#include <sys/stat.h>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/neighbour_services.h"
#include "display/window.h"
#include "karn/flow/game_main.h"
#include "karn/menus/menu_drawing.h"
#include "karn/menus/menu_engine.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/menu_text.h"
#include "karn/menus/save_pages.h"
#include "core/string_helpers.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

namespace {

// Made at first use and kept until the program exits, so the archive and the slot files outlast
// the benchmark that first asked for them.
fixture::TempDir &Folder()
{
    static fixture::TempDir dir;
    return dir;
}

void SetUpData()
{
    // The library may call a benchmark function several times to settle its iteration count, and
    // both benchmarks come here. The flag keeps the archive from being added twice and the slot
    // files from being written again.
    static bool done = false;
    if (done)
        return;
    done = true;
    Z_Init();
    fixture::WadBuilder wad(false);
    wad.Add("PLAYPAL", fixture::PlayPal(1));
    const struct
    {
        const char *name;
        int w, h;
    } pictures[] = {{"M_KARN", 132, 50}, {"M_NGAME", 82, 15}, {"M_OPTION", 74, 15}, {"M_LOADG", 84, 15},
                    {"M_SAVEG", 82, 15}, {"M_RDTHIS", 90, 15}, {"M_QUITG", 76, 15}, {"M_SKULL1", 26, 18},
                    {"M_SKULL2", 26, 18}};
    for (const auto &p : pictures)
        wad.Add(p.name, fixture::SolidPicture(p.w, p.h, 80));
    const std::string path = wad.WriteTo(Folder().File("menus.wad"));
    W_AddArchive(path.c_str());
    // The name table is built once the archive's lumps are in the directory, and before the colour
    // set-up that follows.
    W_BuildHashTable();
    R_InitColormaps();
    I_InitColorTables();
    R_InitTextTranslations();

    // Eight slot files of 8 MB with a preview at the end.
    const std::string folder = Folder().File("saves") + "/";
    mkdir(folder.c_str(), 0755);
    save_dir = M_StringDuplicate(folder.c_str());
    // Two pages of eight slots give 16 files, 128 MB in all, so a turn in either direction lands
    // on a full page.
    for (int page = 0; page < 2; ++page)
    {
        for (int slot = 0; slot < 8; ++slot)
        {
            fixture::Bytes b(8 * 1024 * 1024, 0);
            memcpy(b.data(), "a saved game", 12);
            const uint8_t trailer[12] = {'I', 'S', 'V', 'P', 1, 72, 45, 0, 0xA8, 0x0C, 0, 0};
            // The trailer fills the last 12 bytes, from offset 8,388,596. Between it and the
            // 12-byte head the file is all zeros.
            memcpy(b.data() + b.size() - 12, trailer, 12);
            // The number in the name is the slot plus ten times the page: slot 3 of page 1 is
            // karnsav13.sav, and 8 and 9 are not used.
            fixture::WriteBytes(folder + "karnsav" + std::to_string(slot + 10 * page) + ".sav", b);
        }
    }
}

void BM_SavePageTurn(benchmark::State &state)
{
    SetUpData();
    // Every run turns between the first two pages, both full of slot files.
    save_page = 0;
    // Starts forwards from page 0 and then alternates, so the turns stay on the two pages that
    // have files.
    int direction = 1;
    for (auto _ : state)
    {
        M_StepSavePage(direction);
        direction = -direction;
    }
    if (!slot_previews[0].valid)
        state.SkipWithError("the slot files were not read");
}
BENCHMARK(BM_SavePageTurn)->Unit(benchmark::kMillisecond);

void BM_DrawMainPage(benchmark::State &state)
{
    SetUpData();
    // 1920 x 1200 is 320 x 200 times 6, which must agree with the resolution multiple set below.
    NonWideWidth = ScreenWidth = 1920;
    ScreenHeight = 1200;
    ScreenArea = ScreenWidth * ScreenHeight;
    WidescreenDelta = 0;
    // Static, because the global frame pointers still refer to these pixels after the function
    // returns.
    static std::vector<uint32_t> frame;
    frame.assign(size_t(ScreenArea), 0xFF204060u);
    FrameBuffer = DrawTarget = frame.data();
    V_UpdateScaleFactors();
    system_variables.vid_resolution = 6;
    system_variables.vid_truecolor = 1;
    menu_open = 1;
    current_menu = &main_menu;
    current_item = 2;
    main_menu.items[2].glow = 3;
    for (auto _ : state)
    {
        M_DrawMenu();
        // Makes the compiler treat the pixels as read, so the drawing cannot be dropped as unused
        // writes.
        benchmark::ClobberMemory();
    }
    menu_open = 0;
}
BENCHMARK(BM_DrawMainPage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
