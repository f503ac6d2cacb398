// Game data with every menu picture and the small font, a clock the test
// moves, the menus reset as at start-up, and helpers that feed events and
// tics and read back what the menus asked of the game.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/drawing_fixture.h"
#include "display/events.h"
#include "display/input.h"
#include "display/timer.h"
#include "game_data/game_data_search.h"
#include "config/game_variables.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/menus/menu_bindings.h"
#include "karn/menus/menu_drawing.h"
#include "karn/menus/menu_engine.h"
#include "karn/menus/menu_input.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/menu_text.h"
#include "karn/menus/save_pages.h"
#include "karn/play/player.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/messages.h"
#include "karn/flow/new_game.h"
#include "karn/flow/rewind.h"
#include "net/tic_loop.h"
#include "karn/flow/sound_fixture.h"
#include "support/recorded_calls.h"

namespace fixture {

// Picture sizes and colours of the fixture's menu pictures.
struct MenuPicture
{
    const char *name;
    int width, height, colour;
};

inline const std::vector<MenuPicture> &MenuPictures()
{
    static const std::vector<MenuPicture> pictures = {
        {"M_KARN", 40, 12, 1},   {"M_NGAME", 30, 9, 2},   {"M_OPTION", 28, 9, 3},  {"M_LOADG", 32, 9, 4},
        {"M_SAVEG", 31, 9, 5},   {"M_RDTHIS", 29, 9, 6},  {"M_QUITG", 27, 9, 7},   {"M_SKULL1", 12, 14, 8},
        {"M_SKULL2", 12, 14, 9}, {"M_EPISOD", 20, 8, 10}, {"M_EPI1", 20, 8, 11},   {"M_EPI2", 20, 8, 12},
        {"M_EPI3", 20, 8, 13},   {"M_EPI4", 20, 8, 14},   {"M_EPI5", 20, 8, 15},   {"M_EPI6", 20, 8, 16},
        {"M_NEWG", 20, 8, 17},   {"M_SKILL", 20, 8, 18},  {"M_JKILL", 20, 8, 19},  {"M_ROUGH", 20, 8, 20},
        {"M_HURT", 20, 8, 21},   {"M_ULTRA", 20, 8, 22},  {"M_NMARE", 20, 8, 23},  {"HELP", 320, 200, 24},
        {"HELP1", 320, 200, 25}, {"HELP2", 320, 200, 26}, {"M_SVOL", 20, 8, 27},   {"M_SFXVOL", 20, 8, 28},
        {"M_MUSVOL", 20, 8, 29}, {"M_THERML", 8, 8, 30},  {"M_THERMM", 8, 8, 31},  {"M_THERMR", 8, 8, 32},
        {"M_THERMO", 6, 8, 33},  {"M_LSLEFT", 8, 8, 34},  {"M_LSCNTR", 8, 8, 35},  {"M_LSRGHT", 8, 8, 36},
        {"brdr_t", 8, 8, 37},    {"brdr_b", 8, 8, 38},    {"brdr_l", 8, 8, 39},    {"brdr_r", 8, 8, 40},
        {"brdr_tl", 8, 8, 41},   {"brdr_tr", 8, 8, 42},   {"brdr_bl", 8, 8, 43},   {"brdr_br", 8, 8, 44},
    };
    return pictures;
}

// Small-font glyph of character ch (33..95): 5 wide, 7 high, colour 100 + (ch - 33).
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
inline int GlyphColour(int ch)
{
    return 100 + (ch - 33);
}

inline void AddMenuData()
{
    // Added again whenever missing: other tests in the same process may have
    // emptied the lump directory since the last menu test.
    std::vector<Lump> lumps;
    if (W_CheckNumForName("M_KARN") < 0 || W_CheckNumForName("STCFN033") < 0)
    {
        for (const MenuPicture &p : MenuPictures())
            lumps.push_back({p.name, SolidPicture(p.width, p.height, uint8_t(p.colour))});
        for (int ch = 33; ch <= 95; ++ch)
        {
            char name[9];
            snprintf(name, sizeof(name), "STCFN%.3d", ch);
            lumps.push_back({name, SolidPicture(kGlyphWidth, kGlyphHeight, uint8_t(GlyphColour(ch)))});
        }
        lumps.push_back({"FLOOR4_8", Flat(3)});
    }
    AddGameData(lumps);
    R_InitTextTranslations();
    M_CacheSmallFont();
}

inline uint64_t &FakeMs()
{
    static uint64_t ms = 0;
    return ms;
}
inline uint64_t FakeCounterRead()
{
    return FakeMs();
}
inline uint64_t FakeFrequency()
{
    return 1000;
}
inline uint64_t FakeMilliseconds()
{
    return FakeMs();
}
inline void FakeDelay(uint32_t)
{
}

class MenuTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        SetArgs({"prog"});
        AddMenuData();
        static const CounterSource fake = {FakeCounterRead, FakeFrequency, FakeMilliseconds, FakeDelay};
        FakeMs() = 100000;
        I_SetCounterSource(&fake);
        controls = Controls{};
        system_variables.menu_highlight = 1;
        system_variables.menu_esc_key = 0;
        system_variables.vid_resolution = 1;
        system_variables.vid_gamma = 10;
        system_variables.msg_show = 1;
        system_variables.msg_text_shadows = 0;
        system_variables.dp_menu_shading = 0;
        system_variables.gp_default_skill = 2;
        sfx_volume = 8;
        music_volume = 8;
        game_mode = mode_retail;
        game_mission = mission_karn;
        game_version = version_ultimate;
        runex_episode5 = runex_episode6 = 0;
        net_game = 0;
        test_controls = 0;
        dev_mode = 0;
        NetGameFlags = NetGameFlagsRecord{};
        net_game = 0;
        deathmatch_mode = 0;
        game_state = 3;
        game_action = 0;
        gametic = 0;
        game_skill = 2;
        game_episode = 1;
        game_map = 1;
        message_lock = 0;
        players[0].message = players[0].centre_message = nullptr;
        players[0].message_time = players[0].centre_message_time = 0;
        console_player = 0;
        pointer_mode = 0;
        MenuPointerX = MenuPointerY = 0;
        mouse_event_wait = 0;
        save_page = 0;
        save_entry_active = 0;
        binding_key_capture = binding_mouse_capture = binding_pad_capture = 0;
        message_backdrop = 0;
        M_FreeHeapMessage();
        M_Init();
        for (Menu *page : {&load_menu, &save_menu, &options_menu})
            page->last_item = 0;
        UseRecordingSound();
        ClearRecordedCalls();
    }
    void TearDown() override
    {
        StopRecordingSound();
        menu_open = 0;
        message_shown = 0;
        save_entry_active = 0;
        game_mode = 0;
        game_mission = 0;
        game_version = version_final;
        NetGameFlags = NetGameFlagsRecord{};
        net_game = 0;
        deathmatch_mode = 0;
        game_state = 3;
        I_SetCounterSource(nullptr);
    }

    static InputEvent Key(int32_t key, int32_t typed = 0)
    {
        // The localised key is the lower-case character, 0 beyond 127.
        const int32_t local = key >= 'A' && key <= 'Z' ? key + 32 : key < 128 ? key : 0;
        return InputEvent{ev_keydown, key, local, typed, 0, 0};
    }
    static InputEvent Mouse(int32_t buttons, int32_t dx = 0, int32_t dy = 0)
    {
        return InputEvent{ev_mouse, buttons, dx, dy, 0, 0};
    }
    static int Feed(InputEvent event)
    {
        return M_HandleEvent(&event);
    }
    // One tic: the events, then the ticker; the clock moves on 100 ms.
    static void Tic(std::vector<InputEvent> events = {})
    {
        for (InputEvent &e : events)
            M_HandleEvent(&e);
        M_Tick();
        FakeMs() += 100;
    }
    static std::string Calls()
    {
        std::string calls = recorded_calls;
        ClearRecordedCalls();
        return calls;
    }
};

}  // namespace fixture
