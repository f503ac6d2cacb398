// Fuzzes the load page's reading of a slot file: any bytes in a slot must
// give a description, level lines and a preview (or none) that the page then
// draws without reading past the file's bytes or writing outside the frame.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "config/system_variables.h"
#include "display/drawing_fixture.h"
#include "render_base_archive.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/menus/menu_engine.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/menu_text.h"
#include "karn/menus/save_pages.h"
#include "karn/play/save_stream.h"
#include "engine/render/light_tables.h"
#include "core/string_helpers.h"

namespace {

std::string folder;
fixture::Screen *screen = nullptr;

void Setup()
{
    fuzz::LoadBaseArchive([](fixture::WadBuilder &b) {
        for (const char *name : {"M_LOADG", "M_LSLEFT", "M_LSCNTR", "M_LSRGHT", "brdr_t", "brdr_b", "brdr_l", "brdr_r",
                                 "brdr_tl", "brdr_tr", "brdr_bl", "brdr_br"})
            b.Add(name, fixture::SolidPicture(1, 1, 3));  // the frame is not what is fuzzed
        for (int ch = 33; ch <= 95; ++ch)
        {
            char name[9];
            snprintf(name, sizeof(name), "STCFN%.3d", ch);
            b.Add(name, fixture::SolidPicture(5, 7, uint8_t(ch)));
        }
    });
    static fixture::TempDir dir;
    folder = dir.path() + "/";
    save_dir = M_StringDuplicate(folder.c_str());
    R_InitTextTranslations();
    M_CacheSmallFont();
    M_Init();
    screen = new fixture::Screen(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (screen == nullptr)
        Setup();
    if (size < 1)
        return 0;
    // The first byte picks the edition (its level names differ) and the
    // slot the bytes go to; the other slots stay empty.
    const int row = data[0] % 8;
    game_mode = (data[0] & 8) ? mode_commercial : mode_retail;
    static int last_row = -1;
    if (last_row >= 0 && last_row != row)
        remove(P_SaveGameName(last_row));
    last_row = row;
    FILE *f = fopen(P_SaveGameName(row), "wb");
    if (f == nullptr)
        abort();
    fwrite(data + 1, 1, size - 1, f);
    fclose(f);

    static FILE *null_err = fopen("/dev/null", "w");
    FILE *saved_err = stderr;
    stderr = null_err;
    try
    {
        M_ReadSaveSlots();
        char lines[3][32];
        for (int r = 0; r < 8; ++r)
        {
            const int n = M_SlotLevelLines(r, lines);
            for (int i = 0; i < n; ++i)
                if (memchr(lines[i], '\0', sizeof(lines[i])) == nullptr)
                    abort();  // a level line without its end
        }
        current_menu = &load_menu;
        current_item = int16_t(row);
        M_DrawLoadGame();
    }
    catch (const fuzz::Refusal &)
    {
        abort();  // a damaged slot is shown as it is, never fatal
    }
    stderr = saved_err;
    return 0;
}
