// The second game's widgets, automap, visual, status-bar, gameplay,
// compatibility, accessibility and rewind pages in the test process: every
// row stepped by the menu's Left and Right keys from a value at or next to
// an end of its range, and what a row applies at once (the skill page's
// row, the automap's colour table, the key frames, the pending colour
// refresh, the page turns and the remembered pages).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/drawing_fixture.h"
#include "display/events.h"
#include "display/input.h"
#include "display/game_hooks.h"
#include "display/option_rules.h"
#include "game_data/game_folders.h"
#include "config/game_variables.h"
#include "engine/play/rewind_list.h"
#include "support/lump_directory_reset.h"
#include "support/wad_builder.h"
#include "engine/flow/hud_text.h"
#include "velmora/flow/tic_command.h"
#include "velmora/menus/gameplay_pages.h"
#include "velmora/menus/menu_engine.h"
#include "velmora/menus/menu_pages.h"
#include "engine/menus/menu_text.h"
#include "velmora/menus/video_pages.h"
#include "velmora/menus/widgets_pages.h"
#include "velmora/play/play_services.h"
#include "velmora/render/automap.h"

namespace {

// Runs the menu code directly, without a window: a test builds a PagesGuard, writes a starting
// value, places the cursor with OpenOn and sends a key with Press, then reads the result from the
// same globals the game uses. The reference sv names system_variables itself, so a write through
// it is what the menu sees, and the addresses in step_cases point into the live settings. Since
// that state is shared by the whole test process, the guard has to exist before a test writes
// anything, and its destructor puts the old values back. Tests that look at pixels draw through
// DrawPage and count with DrawnPixels.
SystemVariables &sv = system_variables;

// The fixture's palette and colour map (the colour rows rebuild the colour
// tables) and the menu fonts, in a lump directory of their own.
void LoadPageData()
{
    // The directory is emptied first, so lumps from an earlier test cannot answer a lookup, and it
    // is filled before the two init calls, so that they work on the fixture's lumps.
    fixture::EmptyLumpDirectory();
    fixture::WadBuilder wad(false);
    fixture::AddVelmoraMenuFonts(wad);
    fixture::AddGameData(wad.lumps());
    R_InitTextTranslations();
    MN_InitTextFonts();
}

// Puts back what the pages change: the settings, the menu's page, cursor
// and remembered pages, the folder switches, the pending action and the
// automap's colour table.
class PagesGuard
{
  public:
    // The snapshot is taken in the initialiser list and the first part of the body, before the
    // folder paths are redirected and the page data is loaded. A global that a test changes and
    // that is missing here has to be put back by the test itself.
    PagesGuard()
        : variables_(system_variables), page_(current_menu), cursor_(menu_cursor), active_(MenuActive),
          saves_(organize_savefiles), shots_(organize_screenshots), callback_(frame_callback),
          table_(automap_color_table)
    {
        // The default skill row writes the skill page's lastItem, so this field is kept for each
        // page. The destructor writes the values back by index, which relies on the page table
        // keeping its order.
        for (const Menu &page : menu_pages)
            lasts_.push_back(page.lastItem);
        // The size is that of the guard's own array, kRememberedGroups entries; the copy back in
        // the destructor uses the same size.
        memcpy(remembered_, remembered_pages, sizeof(remembered_));
        side_[0] = side_move_speeds[0];
        side_[1] = side_move_speeds[1];
        // The folder rows build their folders in this test's own folder.
        saves_path_ = savegames_path;
        shots_path_ = screenshots_path;
        // A std::string cannot be built from a null pointer, so a folder that is not set yet is
        // held as an empty text.
        save_dir_ = save_dir != nullptr ? save_dir : "";
        shot_dir_ = screenshot_dir != nullptr ? screenshot_dir : "";
        // The two path globals receive a pointer into this string, not a copy, so the string is a
        // member and lives as long as the guard.
        folders_ = folder_.path();
        savegames_path = folders_.c_str();
        screenshots_path = folders_.c_str();
        LoadPageData();
    }
    // Runs before the members are destroyed, so the path globals are moved off folders_ while that
    // string still exists.
    ~PagesGuard()
    {
        // The structure is assigned as a whole and stays at its address, so the pointers in
        // step_cases and in the setting rows remain good.
        system_variables = variables_;
        current_menu = page_;
        menu_cursor = cursor_;
        MenuActive = active_;
        organize_savefiles = saves_;
        organize_screenshots = shots_;
        frame_callback = callback_;
        automap_color_table = table_;
        for (size_t i = 0; i < lasts_.size(); ++i)
            menu_pages[i].lastItem = lasts_[i];
        memcpy(remembered_pages, remembered_, sizeof(remembered_));
        side_move_speeds[0] = side_[0];
        side_move_speeds[1] = side_[1];
        // Putting the number back does not switch the text writers, which are chosen by this call.
        // It has to follow the restoring of system_variables, because it reads the restored font.
        M_SelectWidgetFont(system_variables.widget_font);
        // The folder variables hold the texts they held before (kept where
        // they never move).
        static std::list<std::string> *kept = new std::list<std::string>();
        // A list node stays where it is when more are added, so c_str() stays valid even for a
        // short text stored inside the string object. The list is allocated once and not deleted,
        // so the globals can point into it until the process ends.
        kept->push_back(saves_path_);
        savegames_path = kept->back().c_str();
        kept->push_back(shots_path_);
        screenshots_path = kept->back().c_str();
        // save_dir owns heap memory: whatever text the test left there is freed and a fresh copy
        // of the old one takes its place. Freeing a null pointer does nothing, so an unset folder
        // needs no check.
        free(save_dir);
        save_dir = strdup(save_dir_.c_str());
        free(screenshot_dir);
        screenshot_dir = strdup(shot_dir_.c_str());
    }

  private:
    SystemVariables variables_;
    Menu *page_;
    int32_t cursor_, active_, saves_, shots_;
    void (*callback_)();
    int32_t table_;
    std::vector<int32_t> lasts_;
    int32_t remembered_[kRememberedGroups];
    int32_t side_[2];
    fixture::TempDir folder_;
    std::string folders_, saves_path_, shots_path_, save_dir_, shot_dir_;
};

// Sets the menu globals directly instead of going through MN_SetNextMenu, so the page's own
// lastItem does not move the cursor. The row is not checked; the caller has to give one that takes
// the cursor.
void OpenOn(int32_t page, int32_t row)
{
    MenuActive = 1;
    current_menu = &menu_pages[page];
    menu_cursor = row;
}

// Sends one key-down event with no matching key-up and returns the handler's answer, which the
// step test expects to be 1 for a key the menu has used.
int Press(int32_t key)
{
    InputEvent event = {ev_keydown, key, 0, 0, 0, 0};
    return MN_HandleEvent(&event);
}

enum Direction
{
    LEFT,
    RIGHT
};

// One key press: start is written to *variable, the key is sent and expected is compared. A
// wrapping row goes from one end to the other, as widget_scheme does from 4 to 0, and the low end
// need not be zero: rewind_depth goes from 600 to 10. A clamped row stays, as automap_shading does
// at 12. The pointer may also name a global outside the settings structure, such as
// organize_savefiles.
struct StepCase
{
    int32_t page, row;
    int32_t *variable;
    int32_t start;
    Direction key;
    int32_t expected;
};

// Each row from the pages' tables: flips both ways, wraps over both ends,
// clamps stopping at both ends.
const StepCase step_cases[] = {
    // WIDGETS
    {MENU_WIDGETS, 0, &sv.widget_font, 0, RIGHT, 1},
    {MENU_WIDGETS, 0, &sv.widget_font, 1, LEFT, 0},
    {MENU_WIDGETS, 1, &sv.widget_scheme, 4, RIGHT, 0},
    {MENU_WIDGETS, 1, &sv.widget_scheme, 0, RIGHT, 1},
    {MENU_WIDGETS, 1, &sv.widget_scheme, 0, LEFT, 4},
    {MENU_WIDGETS, 2, &sv.widget_location, 1, RIGHT, 0},
    {MENU_WIDGETS, 3, &sv.widget_alignment, 2, RIGHT, 0},
    {MENU_WIDGETS, 3, &sv.widget_alignment, 0, LEFT, 2},
    {MENU_WIDGETS, 4, &sv.widget_kis, 2, RIGHT, 0},
    {MENU_WIDGETS, 5, &sv.widget_kis_format, 3, RIGHT, 0},
    {MENU_WIDGETS, 5, &sv.widget_kis_format, 0, LEFT, 3},
    {MENU_WIDGETS, 6, &sv.widget_kis_items, 0, LEFT, 2},
    {MENU_WIDGETS, 7, &sv.widget_time, 4, RIGHT, 0},
    {MENU_WIDGETS, 8, &sv.widget_totaltime, 0, LEFT, 4},
    {MENU_WIDGETS, 9, &sv.widget_levelname, 0, LEFT, 1},
    {MENU_WIDGETS, 10, &sv.widget_coords, 2, RIGHT, 0},
    {MENU_WIDGETS, 11, &sv.widget_speed, 0, RIGHT, 1},
    {MENU_WIDGETS, 12, &sv.widget_render, 1, RIGHT, 0},
    {MENU_WIDGETS, 13, &sv.widget_health, 4, RIGHT, 0},
    {MENU_WIDGETS, 13, &sv.widget_health, 0, LEFT, 4},
    // AUTOMAP
    {MENU_AUTOMAP, 0, &sv.automap_smooth, 1, RIGHT, 0},
    {MENU_AUTOMAP, 1, &sv.automap_thick, 6, RIGHT, 0},
    {MENU_AUTOMAP, 1, &sv.automap_thick, 0, LEFT, 6},
    {MENU_AUTOMAP, 2, &sv.automap_square, 0, RIGHT, 1},
    {MENU_AUTOMAP, 3, &sv.automap_textured_bg, 1, LEFT, 0},
    {MENU_AUTOMAP, 4, &sv.automap_scroll_bg, 0, RIGHT, 1},
    {MENU_AUTOMAP, 5, &sv.automap_secrets, 2, RIGHT, 0},
    {MENU_AUTOMAP, 5, &sv.automap_secrets, 0, LEFT, 2},
    {MENU_AUTOMAP, 6, &sv.automap_rotate, 1, RIGHT, 0},
    {MENU_AUTOMAP, 7, &sv.automap_overlay, 0, RIGHT, 1},
    {MENU_AUTOMAP, 8, &sv.automap_shading, 12, RIGHT, 12},
    {MENU_AUTOMAP, 8, &sv.automap_shading, 0, LEFT, 0},
    {MENU_AUTOMAP, 8, &sv.automap_shading, 11, RIGHT, 12},
    {MENU_AUTOMAP, 9, &sv.automap_mouse_pan, 1, LEFT, 0},
    {MENU_AUTOMAP, 11, &sv.automap_mini, 0, RIGHT, 1},
    {MENU_AUTOMAP, 12, &sv.automap_mini_size, 7, RIGHT, 7},
    {MENU_AUTOMAP, 12, &sv.automap_mini_size, 1, LEFT, 1},
    {MENU_AUTOMAP, 12, &sv.automap_mini_size, 4, LEFT, 3},
    {MENU_AUTOMAP, 13, &sv.automap_mini_thick, 6, RIGHT, 0},
    {MENU_AUTOMAP, 13, &sv.automap_mini_thick, 0, LEFT, 6},
    {MENU_AUTOMAP, 14, &sv.automap_mini_shading, 12, RIGHT, 13},
    {MENU_AUTOMAP, 14, &sv.automap_mini_shading, 13, RIGHT, 13},
    {MENU_AUTOMAP, 14, &sv.automap_mini_shading, 0, LEFT, 0},
    {MENU_AUTOMAP, 15, &sv.automap_mini_zoom, 0, RIGHT, 1},
    // VISUAL
    {MENU_GAMEPLAY1, 0, &sv.vis_brightmaps, 2, RIGHT, 0},
    {MENU_GAMEPLAY1, 0, &sv.vis_brightmaps, 0, LEFT, 2},
    {MENU_GAMEPLAY1, 1, &sv.vis_translucency, 0, LEFT, 2},
    {MENU_GAMEPLAY1, 2, &sv.vis_fake_contrast, 1, RIGHT, 0},
    {MENU_GAMEPLAY1, 3, &sv.vis_sprite_light, 0, RIGHT, 1},
    {MENU_GAMEPLAY1, 4, &sv.vis_sprite_shadows, 1, LEFT, 0},
    {MENU_GAMEPLAY1, 5, &sv.vis_smooth_palette, 0, RIGHT, 1},
    {MENU_GAMEPLAY1, 7, &sv.vis_invul_sky, 1, RIGHT, 0},
    {MENU_GAMEPLAY1, 8, &sv.vis_linear_sky, 2, RIGHT, 0},
    {MENU_GAMEPLAY1, 9, &sv.vis_flip_corpses, 0, RIGHT, 1},
    {MENU_GAMEPLAY1, 11, &sv.xhair_draw, 7, RIGHT, 0},
    {MENU_GAMEPLAY1, 11, &sv.xhair_draw, 0, LEFT, 7},
    {MENU_GAMEPLAY1, 12, &sv.xhair_color, 3, RIGHT, 0},
    {MENU_GAMEPLAY1, 12, &sv.xhair_color, 0, LEFT, 3},
    // STATUS BAR
    {MENU_GAMEPLAY1 + 1, 0, &sv.st_fullscreen_layout, 1, RIGHT, 0},
    {MENU_GAMEPLAY1 + 1, 1, &sv.st_colored_stbar, 0, RIGHT, 1},
    {MENU_GAMEPLAY1 + 1, 2, &sv.st_ammo_widget, 2, RIGHT, 0},
    {MENU_GAMEPLAY1 + 1, 2, &sv.st_ammo_widget, 0, LEFT, 2},
    {MENU_GAMEPLAY1 + 1, 3, &sv.st_ammo_widget_translucent, 1, RIGHT, 0},
    {MENU_GAMEPLAY1 + 1, 3, &sv.st_ammo_widget_translucent, 0, LEFT, 1},
    {MENU_GAMEPLAY1 + 1, 4, &sv.st_ammo_widget_colors, 3, RIGHT, 0},
    {MENU_GAMEPLAY1 + 1, 6, &sv.aud_z_axis_sfx, 0, RIGHT, 1},
    {MENU_GAMEPLAY1 + 1, 8, &sv.phys_torque, 1, RIGHT, 0},
    {MENU_GAMEPLAY1 + 1, 9, &sv.phys_weapon_alignment, 5, RIGHT, 0},
    {MENU_GAMEPLAY1 + 1, 9, &sv.phys_weapon_alignment, 0, LEFT, 5},
    {MENU_GAMEPLAY1 + 1, 10, &sv.phys_breathing, 0, RIGHT, 1},
    // GAMEPLAY
    {MENU_GAMEPLAY1 + 2, 0, &sv.gp_default_skill, 4, RIGHT, 0},
    {MENU_GAMEPLAY1 + 2, 0, &sv.gp_default_skill, 0, LEFT, 4},
    {MENU_GAMEPLAY1 + 2, 1, &sv.gp_revealed_secrets, 2, RIGHT, 0},
    {MENU_GAMEPLAY1 + 2, 2, &sv.gp_flip_levels, 0, RIGHT, 1},
    {MENU_GAMEPLAY1 + 2, 3, &sv.gp_death_use_action, 0, LEFT, 2},
    {MENU_GAMEPLAY1 + 2, 5, &sv.demo_timer, 3, RIGHT, 0},
    {MENU_GAMEPLAY1 + 2, 5, &sv.demo_timer, 0, LEFT, 3},
    {MENU_GAMEPLAY1 + 2, 6, &sv.demo_timerdir, 0, RIGHT, 1},
    {MENU_GAMEPLAY1 + 2, 7, &sv.demo_bar, 1, RIGHT, 0},
    {MENU_GAMEPLAY1 + 2, 8, &sv.demo_internal, 1, LEFT, 0},
    // COMPATIBILITY-BREAKING
    {MENU_GAMEPLAY4, 0, &sv.compat_pistol_start, 0, RIGHT, 1},
    {MENU_GAMEPLAY4, 1, &sv.compat_blockmap_fix, 1, RIGHT, 0},
    {MENU_GAMEPLAY4, 2, &sv.compat_auto_sr50, 0, LEFT, 1},
    // ACCESSIBILITY
    {MENU_MISC1, 0, &sv.a11y_invul, 0, RIGHT, 1},
    {MENU_MISC1, 1, &sv.a11y_pal_flash, 3, RIGHT, 0},
    {MENU_MISC1, 1, &sv.a11y_pal_flash, 0, LEFT, 3},
    {MENU_MISC1, 2, &sv.a11y_move_bob, 20, RIGHT, 20},
    {MENU_MISC1, 2, &sv.a11y_move_bob, 0, LEFT, 0},
    {MENU_MISC1, 2, &sv.a11y_move_bob, 19, RIGHT, 20},
    {MENU_MISC1, 3, &sv.a11y_weapon_bob, 20, RIGHT, 20},
    {MENU_MISC1, 3, &sv.a11y_weapon_bob, 1, LEFT, 0},
    {MENU_MISC1, 4, &sv.a11y_colorblind, 8, RIGHT, 0},
    {MENU_MISC1, 4, &sv.a11y_colorblind, 0, LEFT, 8},
    {MENU_MISC1, 6, &sv.autoload_wad, 2, RIGHT, 0},
    {MENU_MISC1, 7, &sv.autoload_vqe, 0, LEFT, 2},
    {MENU_MISC1, 8, &organize_savefiles, 0, RIGHT, 1},
    {MENU_MISC1, 9, &organize_screenshots, 1, RIGHT, 0},
    {MENU_MISC1, 11, &sv.menu_highlight, 2, RIGHT, 0},
    {MENU_MISC1, 11, &sv.menu_highlight, 0, LEFT, 2},
    {MENU_MISC1, 12, &sv.menu_esc_key, 1, RIGHT, 0},
    {MENU_MISC1, 13, &sv.menu_cap_fps, 0, RIGHT, 1},
    // REWIND
    {MENU_MISC2, 0, &sv.rewind_enable, 0, RIGHT, 1},
    {MENU_MISC2, 1, &sv.rewind_interval, 600, RIGHT, 1},
    {MENU_MISC2, 1, &sv.rewind_interval, 1, LEFT, 600},
    {MENU_MISC2, 2, &sv.rewind_depth, 600, RIGHT, 10},
    {MENU_MISC2, 2, &sv.rewind_depth, 10, LEFT, 600},
    {MENU_MISC2, 3, &sv.rewind_timeout, 25, RIGHT, 0},
    {MENU_MISC2, 3, &sv.rewind_timeout, 0, LEFT, 25},
    {MENU_MISC2, 8, &sv.show_startup_launcher, 1, RIGHT, 0},
};

}  // namespace

TEST(VelmoraSettingsPages, EveryRowStepsItsSetting)
{
    for (const StepCase &c : step_cases)
    {
        SCOPED_TRACE("page " + std::to_string(c.page) + " row " + std::to_string(c.row) + " from " +
                     std::to_string(c.start) + (c.key == LEFT ? " left" : " right"));
        // A new guard for each case undoes the setting and its side effects before the next one,
        // so the order of the table does not matter. It is built before the start value is
        // written, or it would save that value as the original.
        PagesGuard guard;
        *c.variable = c.start;
        OpenOn(c.page, c.row);
        EXPECT_EQ(Press(c.key == LEFT ? controls.key_menu_left : controls.key_menu_right), 1);
        EXPECT_EQ(*c.variable, c.expected);
        // Left and Right also turn pages on a scroll row, so this shows that the press landed on a
        // setting row.
        EXPECT_EQ(current_menu, &menu_pages[c.page]);
    }
}

// Enter takes the same single step as Right: the scheme wraps from 4 to 0, while the depth goes
// from 599 to 600 and does not wrap yet.
TEST(VelmoraSettingsPages, EnterStepsForwards)
{
    PagesGuard guard;
    sv.widget_scheme = 4;
    OpenOn(MENU_WIDGETS, 1);
    Press(controls.key_menu_forward);
    EXPECT_EQ(sv.widget_scheme, 0);
    sv.rewind_depth = 599;
    OpenOn(MENU_MISC2, 2);
    Press(controls.key_menu_forward);
    EXPECT_EQ(sv.rewind_depth, 600);
}

TEST(VelmoraSettingsPages, TheWidgetsFontSwitchesTheWidgetWritersAtOnce)
{
    PagesGuard guard;
    sv.widget_font = 0;
    // Writing the variable alone leaves the writer pointers as they were, so the call is needed to
    // give the first check a known start.
    M_SelectWidgetFont(0);
    EXPECT_EQ(hud_text_width, MN_SmallTextWidth);
    OpenOn(MENU_WIDGETS, 0);
    Press(controls.key_menu_right);
    EXPECT_EQ(sv.widget_font, 1);
    EXPECT_NE(hud_text_width, MN_SmallTextWidth);
    // The font has two values, so the second step wraps from 1 to 0 and has to bring the small
    // font's width function back.
    Press(controls.key_menu_right);
    EXPECT_EQ(hud_text_width, MN_SmallTextWidth);
}

// Of the combinations reached by a key press here, only overlay 0 with background 1 gives table 1.
// Overlay 1 with background 1, and overlay 0 with background 0, give table 0.
TEST(VelmoraSettingsPages, BackgroundAndOverlayChooseTheAutomapColourTable)
{
    PagesGuard guard;
    // Overlay on: the background style changes, the overlay table stays.
    sv.automap_overlay = 1;
    sv.automap_textured_bg = 0;
    // Set by hand because writing the two settings directly does not choose a table.
    automap_color_table = 0;
    OpenOn(MENU_AUTOMAP, 3);
    Press(controls.key_menu_right);
    EXPECT_EQ(sv.automap_textured_bg, 1);
    EXPECT_EQ(automap_color_table, 0);
    // Overlay off with the textured background: the normal table.
    OpenOn(MENU_AUTOMAP, 7);
    Press(controls.key_menu_right);
    EXPECT_EQ(sv.automap_overlay, 0);
    EXPECT_EQ(automap_color_table, 1);
    // The black background: the overlay's table again.
    OpenOn(MENU_AUTOMAP, 3);
    Press(controls.key_menu_left);
    EXPECT_EQ(automap_color_table, 0);
}

TEST(VelmoraSettingsPages, TheDefaultSkillIsWhereTheSkillPageOpens)
{
    PagesGuard guard;
    sv.gp_default_skill = 2;
    OpenOn(MENU_GAMEPLAY1 + 2, 0);
    Press(controls.key_menu_right);
    EXPECT_EQ(sv.gp_default_skill, 3) << "SMITE-MEISTER";
    // The row writes its new value into the skill page's lastItem, and MN_SetNextMenu then places
    // the cursor from there. Rows count from zero, so 3 is the fourth entry.
    EXPECT_EQ(menu_pages[MENU_SKILL].lastItem, 3);
    MN_SetNextMenu(MENU_SKILL);
    EXPECT_EQ(menu_cursor, 3) << "the fourth entry";
}

TEST(VelmoraSettingsPages, AutomaticStrafeFiftyWhileRecordingAloneKeepsTheNormalPair)
{
    PagesGuard guard;
    // PagesGuard does not hold these two globals, so the test keeps them and writes them back at
    // its end. The checks in between are EXPECT ones, which do not leave the test early.
    const int32_t recording = demo_recording, net = net_game;
    demo_recording = 1;
    net_game = 0;
    sv.compat_auto_sr50 = 0;
    OpenOn(MENU_GAMEPLAY4, 2);
    Press(controls.key_menu_right);
    EXPECT_EQ(sv.compat_auto_sr50, 1);
    EXPECT_EQ(side_move_speeds[0], 24);
    EXPECT_EQ(side_move_speeds[1], 40);
    // Outside a demo the forward-move pair.
    demo_recording = 0;
    // The speeds are chosen when the row changes, not when demo_recording does. The setting is
    // already 1, so one press takes it to 0 and the second back to 1, now with no demo being
    // recorded.
    Press(controls.key_menu_right);
    Press(controls.key_menu_right);
    EXPECT_EQ(side_move_speeds[0], 25);
    EXPECT_EQ(side_move_speeds[1], 50);
    demo_recording = recording;
    net_game = net;
}

TEST(VelmoraSettingsPages, TheColourblindFilterRefreshesTheColoursBetweenFrames)
{
    PagesGuard guard;
    // Cleared first, so that the check below can only pass if the row itself has set the callback.
    frame_callback = nullptr;
    sv.a11y_colorblind = 8;
    OpenOn(MENU_MISC1, 4);
    Press(controls.key_menu_right);
    EXPECT_EQ(sv.a11y_colorblind, 0) << "ACHROMATOMALY to NONE";
    // The row leaves the work pending instead of doing it during the key press. No frame runs in
    // this test, so the callback is still there to be read, and the guard puts the earlier one
    // back.
    EXPECT_EQ(frame_callback, MN_ApplyColourSettings);
}

TEST(VelmoraSettingsPages, RewindOffAndOnAgainStartsWithNoKeyFrames)
{
    PagesGuard guard;
    // The frame and its data are handed over to the rewind list by linking them in, so they come
    // from the C heap and the test does not free them. calloc leaves the remaining fields zero, as
    // suits a frame with no neighbours.
    auto *frame = static_cast<KeyFrame *>(calloc(1, sizeof(KeyFrame)));
    frame->kind = KEYFRAME_FULL;
    frame->data = malloc(4);
    frame->size = 4;
    // A list of one: the same frame is both newest and oldest, and count has to agree with that.
    rewind_state.newest = rewind_state.oldest = frame;
    rewind_state.count = 1;
    // Values other than zero, so that the resets to 0 checked below can be seen.
    rewind_state.ring_fill = 3;
    rewind_state.countdown = 5;
    sv.rewind_enable = 1;
    OpenOn(MENU_MISC2, 0);
    Press(controls.key_menu_right);
    EXPECT_EQ(sv.rewind_enable, 0);
    EXPECT_EQ(rewind_state.count, 0);
    EXPECT_EQ(rewind_state.newest, nullptr);
    EXPECT_EQ(rewind_state.ring_fill, 0);
    EXPECT_EQ(rewind_state.countdown, 0);
    // Switching on again must not bring the old frame back: the count stays at 0 until the game
    // adds one.
    Press(controls.key_menu_right);
    EXPECT_EQ(sv.rewind_enable, 1);
    EXPECT_EQ(rewind_state.count, 0);
}

TEST(VelmoraSettingsPages, TheScreenshotRowsKeepTheirTwoLevelsApart)
{
    PagesGuard guard;
    sv.screenshots_format = "bmp";
    // Both levels start at their upper ends, so a step shows which one was touched: PNG wraps from
    // 10 to 0, JPEG from 100 to 1.
    sv.screenshots_png_compression = 10;
    sv.screenshots_jpg_quality = 100;
    OpenOn(MENU_MISC2, 6);
    Press(controls.key_menu_right);
    EXPECT_EQ(sv.screenshots_jpg_quality, 1) << "any text but png is JPEG";
    EXPECT_EQ(sv.screenshots_png_compression, 10);
    OpenOn(MENU_MISC2, 5);
    // Left takes the unknown "bmp" to "png", and from there the row alternates between "jpg" and
    // "png".
    Press(controls.key_menu_left);
    EXPECT_STREQ(sv.screenshots_format, "png");
    Press(controls.key_menu_left);
    EXPECT_STREQ(sv.screenshots_format, "jpg");
    Press(controls.key_menu_left);
    EXPECT_STREQ(sv.screenshots_format, "png");
    OpenOn(MENU_MISC2, 6);
    Press(controls.key_menu_right);
    EXPECT_EQ(sv.screenshots_png_compression, 0);
    EXPECT_EQ(sv.screenshots_jpg_quality, 1);
    // Applying only brings a stored value back by the same wrap.
    sv.screenshots_png_compression = 11;
    // The argument -1 applies the level without stepping it. With the format at "png", 11 lies
    // past the top and becomes 0, and the stored -1 lies below the bottom and becomes 10.
    MN_ScreenshotLevelItem(-1);
    EXPECT_EQ(sv.screenshots_png_compression, 0);
    sv.screenshots_png_compression = -1;
    MN_ScreenshotLevelItem(-1);
    EXPECT_EQ(sv.screenshots_png_compression, 10);
}

struct TextCase
{
    const SettingRow *row;
    int32_t value;
    const char *text;
};

TEST(VelmoraSettingsPages, ValueTexts)
{
    PagesGuard guard;
    // Includes values outside a row's range: automap_rows[1] ends at 6 and automap_rows[12] begins
    // at 1, so 7 and 0 must give "UNKNOWN". The bobbing rows show five percent a step, so 1 gives
    // "5%" and 20 gives "100%", with a word of its own for 0.
    const TextCase cases[] = {
        {&accessibility_rows[2], 0, "OFF"},
        {&accessibility_rows[2], 1, "5%"},
        {&accessibility_rows[2], 20, "100%"},
        {&rewind_rows[3], 0, "NO LIMIT"},
        {&rewind_rows[3], 25, "25"},
        {&rewind_rows[1], 600, "600"},
        {&automap_rows[1], 7, "UNKNOWN"},
        {&automap_rows[1], 6, "AUTO"},
        {&automap_rows[12], 0, "UNKNOWN"},
        {&automap_rows[12], 7, "BIGGEST"},
        {&automap_rows[14], 13, "13"},
        {&widgets_rows[2], 1, "TOP"},
        {&widgets_rows[7], 4, "AUTOMAP / CS"},
        {&gameplay_rows[0], 3, "SMITE-MEISTER"},
        {&gameplay_rows[6], 1, "BACKWARD"},
        {&visual_rows[11], 7, "DOT"},
        {&status_bar_rows[6], 1, "X/Y/Z"},
        {&accessibility_rows[4], 8, "ACHROMATOMALY"},
        {&accessibility_rows[12], 1, "GO BACK"},
    };
    for (const TextCase &c : cases)
    {
        *c.row->variable = c.value;
        // The returned text may lie in this buffer, so it is compared before the buffer goes out
        // of scope.
        char buffer[32];
        EXPECT_STREQ(MN_SettingText(*c.row, buffer, sizeof(buffer)), c.text) << c.text;
    }
}

TEST(VelmoraSettingsPages, TheGameplayGroupTurnsOnItsScrollRowAndIsRememberedByItsDrawer)
{
    PagesGuard guard;
    // Row 13 is the scroll row on the gameplay pages. The cursor stays on it over a page turn, so
    // repeated presses go on through the group, and Enter turns forwards as Right does.
    OpenOn(MENU_GAMEPLAY1, 13);
    Press(controls.key_menu_left);
    EXPECT_EQ(current_menu, &menu_pages[MENU_GAMEPLAY4]) << "1/4 to 4/4";
    EXPECT_EQ(menu_cursor, 13);
    Press(controls.key_menu_right);
    EXPECT_EQ(current_menu, &menu_pages[MENU_GAMEPLAY1]);
    EXPECT_EQ(menu_cursor, 13);
    Press(controls.key_menu_forward);
    EXPECT_EQ(current_menu, &menu_pages[MENU_GAMEPLAY1 + 1]);

    // The misc group: the other page whatever the key.
    OpenOn(MENU_MISC1, 15);
    Press(controls.key_menu_left);
    EXPECT_EQ(current_menu, &menu_pages[MENU_MISC2]);
    EXPECT_EQ(menu_cursor, 15);
    Press(controls.key_menu_left);
    EXPECT_EQ(current_menu, &menu_pages[MENU_MISC1]);
    EXPECT_EQ(menu_cursor, 15);
}

namespace {

// Pixels of the drawn page, not the background, inside the box.
int DrawnPixels(fixture::Screen &screen, int x0, int y0, int x1, int y1)
{
    int count = 0;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x)
            count += screen.At(x, y) != 0xFF102030u;
    return count;
}

void DrawPage(fixture::Screen &screen, int32_t page, int32_t row)
{
    // The whole picture is refilled before each drawing, so nothing from the page before can be
    // counted.
    std::fill(screen.pixels.begin(), screen.pixels.end(), 0xFF102030u);
    OpenOn(page, row);
    MN_DrawMenu();
}

}  // namespace

TEST(VelmoraSettingsPages, TheGameplayFeaturesRowReopensThePageDrawnLast)
{
    PagesGuard guard;
    fixture::Screen screen(1);
    sv.dp_menu_shading = 0;
    // Drawing is what records the page as the group's last one; OpenOn alone does not. The menu
    // then moves to OPTIONS, so the check shows the item handler choosing the page and not the
    // page simply having stayed open.
    DrawPage(screen, MENU_GAMEPLAY1 + 1, 0);
    MN_SetNextMenu(MENU_OPTIONS);
    MN_GameplayFeaturesItem(0);
    EXPECT_EQ(current_menu, &menu_pages[MENU_GAMEPLAY1 + 1]) << "STATUS BAR again";
    DrawPage(screen, MENU_MISC2, 0);
    MN_SetNextMenu(MENU_OPTIONS);
    MN_MiscFeaturesItem(0);
    EXPECT_EQ(current_menu, &menu_pages[MENU_MISC2]);
}

TEST(VelmoraSettingsPages, TheAccessibilityFooterGivesWayToTheFileRowsHints)
{
    PagesGuard guard;
    fixture::Screen screen(1);
    // The empty areas have to keep the fill colour, since DrawnPixels counts any other colour as
    // drawn.
    sv.dp_menu_shading = 0;
    sv.a11y_colorblind = 0;
    // "PAGE 1/2" ends at x 288 on row y 170; no hint line reaches past x 270.
    for (int32_t row : {0, 1, 2, 3, 4, 6, 7, 8, 9, 11, 12, 13, 15})
    {
        SCOPED_TRACE(row);
        DrawPage(screen, MENU_MISC1, row);
        // The box holds only the end of the footer, to the right of the longest hint, so a hint on
        // the same line is not taken for it.
        const bool footer = DrawnPixels(screen, 272, 170, 288, 177) > 0;
        // The footer is missing on rows 6 to 9, whose hints need its line, and present on the
        // other rows visited.
        EXPECT_EQ(footer, row < 6 || row > 9);
    }
    // The colorblind row's hint at y 160: none for NONE, the plain name for
    // a filter.
    DrawPage(screen, MENU_MISC1, 4);
    EXPECT_EQ(DrawnPixels(screen, 0, 160, 319, 167), 0);
    sv.a11y_colorblind = 8;
    DrawPage(screen, MENU_MISC1, 4);
    EXPECT_GT(DrawnPixels(screen, 0, 160, 319, 167), 0);
}

TEST(VelmoraSettingsPages, OrganizedSaveFilesGoToAFolderNamedAfterTheDataFileOfTheMaps)
{
    PagesGuard guard;
    // An added data file with a map: the saves' sub-folder is named after it.
    fixture::TempDir data;
    fixture::WadBuilder levels(false);
    levels.Add("E1M1", fixture::Bytes{});
    levels.Add("THINGS", fixture::Bytes{});
    const std::string path = levels.WriteTo(data.File("mylevels.wad"));
    // An ASSERT, because the folder names checked below depend on this file having been added.
    ASSERT_NE(W_AddArchive(path.c_str()), nullptr);
    // Lookups by name go through the hash table, so it is rebuilt once the new lumps are in.
    W_BuildHashTable();
    organize_savefiles = 0;
    // The switch was written directly, so the folder has to be built by hand. Its text without a
    // sub-folder is copied into base, because the row replaces save_dir.
    D_MakeSaveFolder();
    const std::string base = save_dir;
    OpenOn(MENU_MISC1, 8);
    Press(controls.key_menu_right);
    EXPECT_EQ(organize_savefiles, 1);
    EXPECT_EQ(std::string(save_dir), base + "mylevels.wad/");
    // Checks that the folder exists on disk and that the row has done more than change the text.
    struct stat info;
    EXPECT_TRUE(stat(save_dir, &info) == 0 && S_ISDIR(info.st_mode));
    Press(controls.key_menu_right);
    EXPECT_EQ(std::string(save_dir), base);
    // The screenshots' row the same way.
    organize_screenshots = 0;
    OpenOn(MENU_MISC1, 9);
    Press(controls.key_menu_right);
    EXPECT_EQ(organize_screenshots, 1);
    // No base text was taken for the screenshots, so only the sub-folder's name is looked for.
    EXPECT_NE(std::string(screenshot_dir).find("mylevels.wad/"), std::string::npos);
}
