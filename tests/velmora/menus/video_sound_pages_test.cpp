// The video, display, sound and controls settings pages driven through the
// menu's key handler: every row stepped from the values at its ends and in
// between, with the value it leaves and the deferred apply it stores; the
// scroll row, the binding-page entries, the music device ring with its
// restart, the soundtrack choice over the loaded music sets and the
// messages row's notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "config/controls.h"
#include "config/config_file.h"
#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing_fixture.h"
#include "display/events.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "display/option_rules.h"
#include "display/timer.h"
#include "display/video_options.h"
#include "config/game_variables.h"
#include "sound/sound.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "config/game_controls.h"
#include "velmora/flow/game_input.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/flow/sound_control.h"
#include "velmora/flow/tic_command.h"
#include "velmora/menus/menu_engine.h"
#include "velmora/menus/menu_pages.h"
#include "velmora/menus/sound_controls_pages.h"
#include "engine/menus/menu_text.h"
#include "velmora/menus/video_pages.h"
#include "velmora/play/play_services.h"
#include "velmora/play/level_fixture.h"
#include "velmora/play/player.h"

namespace {

// A reference, not a copy, so that addresses such as &sv.vid_fov in the tables below point at the
// very settings the menu rows change.
SystemVariables &sv = system_variables;

enum Press
{
    LEFT,
    RIGHT,
    ENTER
};

// Reads the key from the current bindings instead of using fixed codes, so the presses follow
// whatever keys the menu controls hold. ENTER is the fall-through case and gives the forward key.
int32_t KeyOf(Press press)
{
    return press == LEFT ? controls.key_menu_left : press == RIGHT ? controls.key_menu_right : controls.key_menu_forward;
}

// The menu open on the page with the cursor on the row, and the key given.
void PressOn(int32_t page, int32_t row, Press press)
{
    // The menu state is set by hand before each press rather than by walking through the menus. A
    // press can leave another page open, as the scroll row and the binding-page rows do, so
    // nothing from the press before may carry over.
    MenuActive = 1;
    info_page = 0;
    menu_message_active = 0;
    pointer_mode = 0;
    current_menu = &menu_pages[page];
    menu_cursor = row;
    // Only a key-down event is sent, with the key as its first value and the rest zero. The
    // handler acts within this call, so the caller can check the setting as soon as PressOn
    // returns.
    InputEvent event = {ev_keydown, KeyOf(press), 0, 0, 0, 0};
    MN_HandleEvent(&event);
}

// The colour tables, a view and a sound curve for the rows that apply at
// once, and no sound device.
void StartPages(const fixture::TempDir &folder)
{
    fixture::SetArgs({"merid-velmora", "-nogui", "-nosound"});
    fixture::AddGameData({{"SNDCURVE", fixture::Bytes(SOUND_CURVE_LENGTH, 100)}});
    // The folder's own characters are handed over as a bare pointer. The TempDir must therefore
    // outlive all use of config_folder, which is why each test declares it ahead of StartPages in
    // the same scope.
    config_folder = const_cast<char *>(folder.path().c_str());
    // With both modules null, the volume, channel and music device rows run their own logic
    // without a device behind them, so the tests can check the variables alone.
    sound_module = nullptr;
    music_module = nullptr;
    R_InitLightTables();

}

// One key press on one row. The pointer lets a single table cover settings that live in different
// globals: sv, game_controls and plain variables.
struct IntCase
{
    int32_t page, row;
    int32_t *variable;
    int32_t start;
    Press press;
    int32_t expected;
    void (*pending)();  // the deferred apply stored, or null
};

}  // namespace

TEST(VelmoraSettingsPages, EveryIntegerRowStepsItsSetting)
{
    // Choice rows wrap: the resolution runs from 1 to 6, so 6 RIGHT gives 1 and 1 LEFT gives 6.
    // Slider rows stop: the field of view stays at 135 on RIGHT and at 70 on LEFT. On/off rows
    // flip with either direction, so mouse_y_invert goes from 0 to 1 on LEFT. ENTER steps as RIGHT
    // does: resolution 2 becomes 3. The exclusive full screen row is expected to keep its 0,
    // because the press only stores the deferred apply. Saturation stores its apply even at an
    // end, where the value does not move.
    const IntCase cases[] = {
        // VIDEO OPTIONS
        {MENU_VIDEO1, 0, &sv.vid_truecolor, 2, RIGHT, 0, M_RebuildRenderingMode},
        {MENU_VIDEO1, 0, &sv.vid_truecolor, 0, LEFT, 2, M_RebuildRenderingMode},
        {MENU_VIDEO1, 0, &sv.vid_truecolor, 0, RIGHT, 1, M_RebuildRenderingMode},
        {MENU_VIDEO1, 1, &sv.vid_resolution, 6, RIGHT, 1, MN_ApplyResolution},
        {MENU_VIDEO1, 1, &sv.vid_resolution, 1, LEFT, 6, MN_ApplyResolution},
        {MENU_VIDEO1, 1, &sv.vid_resolution, 2, ENTER, 3, MN_ApplyResolution},
        {MENU_VIDEO1, 2, &sv.vid_widescreen, 5, RIGHT, 0, MN_ApplyWidescreen},
        {MENU_VIDEO1, 2, &sv.vid_widescreen, 0, LEFT, 5, MN_ApplyWidescreen},
        {MENU_VIDEO1, 2, &sv.vid_widescreen, 2, RIGHT, 3, MN_ApplyWidescreen},
        {MENU_VIDEO1, 3, &vid_fullscreen_exclusive, 0, RIGHT, 0, M_ApplyExclusiveFullscreen},
        {MENU_VIDEO1, 4, &sv.vid_uncapped_fps, 0, RIGHT, 1, nullptr},
        {MENU_VIDEO1, 4, &sv.vid_uncapped_fps, 1, LEFT, 0, nullptr},
        {MENU_VIDEO1, 6, &sv.vid_vsync, 0, RIGHT, 1, nullptr},
        {MENU_VIDEO1, 6, &sv.vid_vsync, 1, LEFT, 0, nullptr},
        {MENU_VIDEO1, 7, &sv.vid_showfps, 0, ENTER, 1, nullptr},
        {MENU_VIDEO1, 8, &sv.vid_smooth_scaling, 1, RIGHT, 0, nullptr},
        {MENU_VIDEO1, 8, &sv.vid_smooth_scaling, 0, LEFT, 1, nullptr},
        // MISCELLANEOUS and the post-processing effects
        {MENU_VIDEO2, 0, &sv.vid_graphical_startup, 2, RIGHT, 0, nullptr},
        {MENU_VIDEO2, 0, &sv.vid_graphical_startup, 0, LEFT, 2, nullptr},
        {MENU_VIDEO2, 1, &sv.vid_screenwipe, 1, RIGHT, 0, nullptr},
        {MENU_VIDEO2, 1, &sv.vid_screenwipe, 0, LEFT, 1, nullptr},
        {MENU_VIDEO2, 2, &sv.vid_enkarn, 2, RIGHT, 0, nullptr},
        {MENU_VIDEO2, 2, &sv.vid_enkarn, 0, LEFT, 2, nullptr},
        {MENU_VIDEO2, 4, &sv.post_homshimmer, 0, RIGHT, 1, nullptr},
        {MENU_VIDEO2, 5, &sv.post_supersample, 6, RIGHT, 0, nullptr},
        {MENU_VIDEO2, 5, &sv.post_supersample, 0, LEFT, 6, nullptr},
        {MENU_VIDEO2, 6, &sv.post_overglow, 0, RIGHT, 1, nullptr},
        {MENU_VIDEO2, 7, &sv.post_bloom, 1, LEFT, 0, nullptr},
        {MENU_VIDEO2, 8, &sv.post_rgbdrift, 2, RIGHT, 0, nullptr},
        {MENU_VIDEO2, 8, &sv.post_rgbdrift, 0, LEFT, 2, nullptr},
        {MENU_VIDEO2, 9, &sv.post_vhsdist, 0, ENTER, 1, nullptr},
        {MENU_VIDEO2, 10, &sv.post_vignette, 4, RIGHT, 0, nullptr},
        {MENU_VIDEO2, 10, &sv.post_vignette, 0, LEFT, 4, nullptr},
        {MENU_VIDEO2, 11, &sv.post_filmgrain, 5, RIGHT, 0, nullptr},
        {MENU_VIDEO2, 11, &sv.post_filmgrain, 0, LEFT, 5, nullptr},
        {MENU_VIDEO2, 12, &sv.post_motionblur, 5, RIGHT, 0, nullptr},
        {MENU_VIDEO2, 12, &sv.post_motionblur, 2, LEFT, 1, nullptr},
        {MENU_VIDEO2, 13, &sv.post_dofblur, 1, RIGHT, 0, nullptr},
        // DISPLAY OPTIONS
        {MENU_DISPLAY, 0, &sv.vid_fov, 135, RIGHT, 135, nullptr},
        {MENU_DISPLAY, 0, &sv.vid_fov, 70, LEFT, 70, nullptr},
        {MENU_DISPLAY, 0, &sv.vid_fov, 90, RIGHT, 91, nullptr},
        {MENU_DISPLAY, 1, &sv.dp_menu_shading, 12, RIGHT, 12, nullptr},
        {MENU_DISPLAY, 1, &sv.dp_menu_shading, 0, LEFT, 0, nullptr},
        {MENU_DISPLAY, 1, &sv.dp_menu_shading, 5, RIGHT, 6, nullptr},
        {MENU_DISPLAY, 2, &sv.dp_level_brightness, 8, RIGHT, 8, nullptr},
        {MENU_DISPLAY, 2, &sv.dp_level_brightness, 1, LEFT, 0, nullptr},
        {MENU_DISPLAY, 4, &sv.vid_gamma, 40, RIGHT, 40, nullptr},
        {MENU_DISPLAY, 4, &sv.vid_gamma, 0, LEFT, 0, nullptr},
        {MENU_DISPLAY, 4, &sv.vid_gamma, 10, RIGHT, 11, nullptr},
        {MENU_DISPLAY, 5, &sv.vid_saturation, 200, RIGHT, 200, MN_ApplyColourSettings},
        {MENU_DISPLAY, 5, &sv.vid_saturation, 0, LEFT, 0, MN_ApplyColourSettings},
        {MENU_DISPLAY, 5, &sv.vid_saturation, 100, LEFT, 99, MN_ApplyColourSettings},
        {MENU_DISPLAY, 12, &sv.msg_text_shadows, 0, RIGHT, 1, nullptr},
        {MENU_DISPLAY, 13, &sv.msg_fade, 3, RIGHT, 0, nullptr},
        {MENU_DISPLAY, 13, &sv.msg_fade, 0, LEFT, 3, nullptr},
        {MENU_DISPLAY, 14, &sv.msg_local_time, 2, RIGHT, 0, nullptr},
        {MENU_DISPLAY, 14, &sv.msg_local_time, 0, LEFT, 2, nullptr},
        // SOUND OPTIONS
        {MENU_SOUND, 0, &sfx_volume, 15, RIGHT, 15, nullptr},
        {MENU_SOUND, 0, &sfx_volume, 0, LEFT, 0, nullptr},
        {MENU_SOUND, 0, &sfx_volume, 5, RIGHT, 6, nullptr},
        {MENU_SOUND, 3, &music_volume, 15, RIGHT, 15, nullptr},
        {MENU_SOUND, 3, &music_volume, 4, LEFT, 3, nullptr},
        {MENU_SOUND, 8, &sv.snd_monosfx, 0, RIGHT, 1, nullptr},
        {MENU_SOUND, 8, &sv.snd_monosfx, 1, LEFT, 0, nullptr},
        {MENU_SOUND, 9, &snd_pitchshift, 1, RIGHT, 0, nullptr},
        {MENU_SOUND, 10, &sv.snd_channels, 16, RIGHT, 16, nullptr},
        {MENU_SOUND, 10, &sv.snd_channels, 2, LEFT, 2, nullptr},
        {MENU_SOUND, 10, &sv.snd_channels, 8, RIGHT, 9, nullptr},
        {MENU_SOUND, 11, &sv.snd_mute_inactive, 0, ENTER, 1, nullptr},
        // CONTROLS CONFIGURATION
        {MENU_CONTROLS, 4, &mouse_sensitivity, 5, RIGHT, 6, nullptr},
        {MENU_CONTROLS, 4, &mouse_sensitivity, 0, LEFT, 0, nullptr},
        {MENU_CONTROLS, 4, &mouse_sensitivity, 255, RIGHT, 255, nullptr},
        {MENU_CONTROLS, 7, &mouse_sensitivity_y, 5, LEFT, 4, nullptr},
        {MENU_CONTROLS, 7, &mouse_sensitivity_y, 255, RIGHT, 255, nullptr},
        {MENU_CONTROLS, 11, &mouse_threshold, 32, RIGHT, 32, nullptr},
        {MENU_CONTROLS, 11, &mouse_threshold, 0, LEFT, 0, nullptr},
        {MENU_CONTROLS, 11, &mouse_threshold, 10, RIGHT, 11, nullptr},
        {MENU_CONTROLS, 12, &sv.mouse_look, 0, RIGHT, 1, nullptr},
        {MENU_CONTROLS, 13, &mouse_novert, 1, RIGHT, 0, nullptr},
        {MENU_CONTROLS, 14, &mouse_y_invert, 0, LEFT, 1, nullptr},
        {MENU_CONTROLS, 16, &game_controls.ctrl_noartiskip, 0, RIGHT, 1, nullptr},
        {MENU_CONTROLS, 16, &game_controls.ctrl_noartiskip, 1, RIGHT, 0, nullptr},
    };
    // The cases overwrite global settings and do not put them back, so the loop runs in a process
    // of its own and leaves the other tests their starting values.
    fixture::InFreshProcess([&] {
        fixture::TempDir folder;
        StartPages(folder);
        fixture::Screen screen(1);
        // The vertical sync row changes its value only while the software renderer is not forced;
        // with this at 1, the row 6 cases of the first page would keep their start value.
        vid_force_software_renderer = 0;
        for (const IntCase &c : cases)
        {
            // The table is long and many rows appear in it more than once, so a failure has to
            // name the page, the row and the start value to be traced to its case.
            SCOPED_TRACE(testing::Message() << "page " << c.page << " row " << c.row << " from " << c.start);
            // The shimmer row refuses to switch while an effect flag is set. Clearing both flags
            // before each press keeps its 0 to 1 case independent of the other effect cases.
            post_glow_effects_active = post_blur_effects_active = 0;
            // Emptied before the press, so a pointer found afterwards was stored by this row, and
            // a null expectation means that the row asked for no deferred apply.
            frame_callback = nullptr;
            *c.variable = c.start;
            PressOn(c.page, c.row, c.press);
            EXPECT_EQ(*c.variable, c.expected);
            // Only the stored pointer is compared. The apply itself is not run here, so the case
            // needs no real change of video mode.
            EXPECT_EQ(frame_callback, c.pending);
            // Stepping a setting must leave its page open; the rows that change pages have tests
            // of their own.
            EXPECT_EQ(current_menu, &menu_pages[c.page]);
        }
        frame_callback = nullptr;
    });
}

// The float counterpart of IntCase. It has no field for the deferred apply, because the loop
// derives that from the page: display rows store the colour refresh, the acceleration row stores
// nothing.
struct FloatCase
{
    int32_t page, row;
    float *variable;
    float start;
    Press press;
    float expected;
};

TEST(VelmoraSettingsPages, TheFloatRowsStepByTheirStepsAndStopAtTheirEnds)
{
    // The colour rows step by 0.025, the contrast between 0.1 and 2.0 and the intensities between
    // 0.0 and 2.0. The acceleration steps by 0.1 between 1.0 and 5.0. The starts one step from an
    // end, such as 0.125 LEFT to 0.1 or 1.975 RIGHT to 2.0, check that the last step lands on the
    // end itself.
    const FloatCase cases[] = {
        {MENU_DISPLAY, 6, &sv.vid_contrast, 0.1f, LEFT, 0.1f},
        {MENU_DISPLAY, 6, &sv.vid_contrast, 0.125f, LEFT, 0.1f},
        {MENU_DISPLAY, 6, &sv.vid_contrast, 1.0f, RIGHT, 1.025f},
        {MENU_DISPLAY, 6, &sv.vid_contrast, 2.0f, RIGHT, 2.0f},
        {MENU_DISPLAY, 7, &sv.vid_r_intensity, 0.025f, LEFT, 0.0f},
        {MENU_DISPLAY, 7, &sv.vid_r_intensity, 0.0f, LEFT, 0.0f},
        {MENU_DISPLAY, 8, &sv.vid_g_intensity, 2.0f, RIGHT, 2.0f},
        {MENU_DISPLAY, 8, &sv.vid_g_intensity, 1.0f, LEFT, 0.975f},
        {MENU_DISPLAY, 9, &sv.vid_b_intensity, 1.975f, RIGHT, 2.0f},
        {MENU_CONTROLS, 10, &mouse_acceleration, 5.0f, RIGHT, 5.0f},
        {MENU_CONTROLS, 10, &mouse_acceleration, 1.0f, LEFT, 1.0f},
        {MENU_CONTROLS, 10, &mouse_acceleration, 2.0f, RIGHT, 2.1f},
        {MENU_CONTROLS, 10, &mouse_acceleration, 1.1f, LEFT, 1.0f},
    };
    fixture::InFreshProcess([&] {
        fixture::TempDir folder;
        StartPages(folder);
        for (const FloatCase &c : cases)
        {
            SCOPED_TRACE(testing::Message() << "page " << c.page << " row " << c.row << " from " << c.start);
            frame_callback = nullptr;
            *c.variable = c.start;
            // Read before the press, so it can only be earlier than or equal to the time the row
            // itself sees. With 700 here, the resume time must be 735 or later; the check is a
            // lower bound because the clock may tick during the press.
            const int32_t before = I_GetTime();
            PressOn(c.page, c.row, c.press);
            // Repeated steps of 0.025 or 0.1 have no exact binary form, so 1.1 less 0.1 need not
            // equal 1.0 bit for bit. This comparison allows a few units in the last place.
            EXPECT_FLOAT_EQ(*c.variable, c.expected);
            // This holds for the cases at the ends too: contrast 2.0 pressed RIGHT stays 2.0 and
            // is still expected to store the refresh and push back the shading.
            if (c.page == MENU_DISPLAY)
            {
                // The colour refresh waits for the frame; the shading waits
                // a second.
                EXPECT_EQ(frame_callback, &MN_ApplyColourSettings);
                EXPECT_GE(shade_resume_time, before + 35);
            }
            else
                EXPECT_EQ(frame_callback, nullptr);
        }
        frame_callback = nullptr;
    });
}

// The limit is 0 for none or a number from 35 to 500, with nothing between 0 and 35. The row steps
// by 1, or by 10 with the speed key held, and works only while the frame rate is uncapped.
TEST(VelmoraSettingsPages, FramerateLimitSteps)
{
    struct Case
    {
        int32_t uncapped, start;
        Press press;
        // Whether the speed key is held down during the press.
        bool run;
        int32_t expected;
    };
    // From 35, LEFT drops to 0, and from 0, RIGHT jumps to 35. With the speed key, 40 LEFT would
    // be 30, which is below 35 and so becomes 0, and 495 RIGHT would be 505, which is cut to 500.
    // The two cases with uncapped at 0 keep their 100 in both directions.
    const Case cases[] = {
        {1, 35, LEFT, false, 0},    {1, 0, RIGHT, false, 35}, {1, 40, RIGHT, true, 50},  {1, 40, LEFT, true, 0},
        {1, 0, LEFT, false, 0},     {1, 500, RIGHT, false, 500}, {1, 495, RIGHT, true, 500}, {1, 100, LEFT, false, 99},
        {0, 100, RIGHT, false, 100}, {0, 100, LEFT, true, 100},
    };
    fixture::InFreshProcess([&] {
        fixture::TempDir folder;
        StartPages(folder);
        for (const Case &c : cases)
        {
            SCOPED_TRACE(testing::Message() << "from " << c.start << (c.run ? " running" : ""));
            sv.vid_uncapped_fps = c.uncapped;
            sv.vid_fpslimit = c.start;
            // The row reads the held state from the game's key table, not from the menu event. It
            // is written for each case, false included, so a key held in one case is not still
            // down in the next.
            game_key_down[controls.key_speed] = c.run;
            PressOn(MENU_VIDEO1, 5, c.press);
            EXPECT_EQ(sv.vid_fpslimit, c.expected);
        }
        game_key_down[controls.key_speed] = 0;
    });
}

TEST(VelmoraSettingsPages, RowsThatRefuse)
{
    fixture::InFreshProcess([&] {
        fixture::TempDir folder;
        StartPages(folder);
        // No vertical sync to switch with the software renderer.
        vid_force_software_renderer = 1;
        sv.vid_vsync = 0;
        PressOn(MENU_VIDEO1, 6, RIGHT);
        EXPECT_EQ(sv.vid_vsync, 0);
        vid_force_software_renderer = 0;
        // The shimmer stays off while a frame was drawn with film grain.
        sv.post_homshimmer = 0;
        sv.post_filmgrain = 1;
        // Works out the effect flags from the settings, as the drawing of a frame would. The row
        // refuses on these flags, so setting the film grain alone would not be enough here.
        V_UpdatePostEffectFlags();
        PressOn(MENU_VIDEO2, 4, RIGHT);
        EXPECT_EQ(sv.post_homshimmer, 0);
        // The exclusive full screen flips when the frame's deferred slot runs
        // it (windowed: nothing else changes).
        vid_fullscreen = 0;
        vid_fullscreen_exclusive = 0;
        frame_callback = nullptr;
        PressOn(MENU_VIDEO1, 3, ENTER);
        // An assertion that ends the body, since the pointer is called two lines further on and a
        // null one would crash the process instead of reporting a failure.
        ASSERT_EQ(frame_callback, &M_ApplyExclusiveFullscreen);
        // Still 0 right after the press: the row has stored the request and left the setting
        // alone.
        EXPECT_EQ(vid_fullscreen_exclusive, 0);
        // Plays the part of the frame that runs the deferred slot, and the slot is emptied by hand
        // afterwards. Only now may the setting flip.
        frame_callback();
        frame_callback = nullptr;
        EXPECT_EQ(vid_fullscreen_exclusive, 1);
    });
}

TEST(VelmoraSettingsPages, TheResolutionScalesThePointer)
{
    fixture::InFreshProcess([&] {
        fixture::TempDir folder;
        StartPages(folder);
        sv.vid_resolution = 2;
        // The pointer is held in screen pixels, so it is scaled by the new resolution over the old
        // one to stay over the same spot. From 2 to 3, 100 becomes 150, and 51 becomes 76, from
        // 76.5 cut down. The odd value also fixes the order of the arithmetic: dividing first
        // would give 25 times 3, or 75.
        MenuPointerX = 100;
        MenuPointerY = 51;
        PressOn(MENU_VIDEO1, 1, RIGHT);
        EXPECT_EQ(sv.vid_resolution, 3);
        EXPECT_EQ(MenuPointerX, 150);
        EXPECT_EQ(MenuPointerY, 76);
        // 6 to 1 with the wrap: divided by six.
        sv.vid_resolution = 6;
        MenuPointerX = 600;
        MenuPointerY = 300;
        PressOn(MENU_VIDEO1, 1, RIGHT);
        EXPECT_EQ(MenuPointerX, 100);
        EXPECT_EQ(MenuPointerY, 50);
        // The presses left the resolution's apply in the slot; it is dropped unrun, as only the
        // pointer and the setting matter here.
        frame_callback = nullptr;
    });
}

TEST(VelmoraSettingsPages, TheScrollRowTurnsTheVideoPages)
{
    fixture::InFreshProcess([&] {
        fixture::TempDir folder;
        StartPages(folder);
        // With two pages to turn between, forward and back lead to the same place, so all three
        // keys must give the same result from either page.
        for (Press press : {RIGHT, LEFT, ENTER})
        {
            PressOn(MENU_VIDEO1, 14, press);
            EXPECT_EQ(current_menu, &menu_pages[MENU_VIDEO2]);
            // The cursor lands on the other page's own scroll row, so a player who keeps pressing
            // the same key goes back and forth between the pages.
            EXPECT_EQ(menu_cursor, 14);
            PressOn(MENU_VIDEO2, 14, press);
            EXPECT_EQ(current_menu, &menu_pages[MENU_VIDEO1]);
            EXPECT_EQ(menu_cursor, 14);
        }
    });
}

TEST(VelmoraSettingsPages, TheControlsPageOpensTheRememberedBindingPages)
{
    fixture::InFreshProcess([&] {
        fixture::TempDir folder;
        StartPages(folder);
        // Each pair is a row of the controls page and the group whose entry in remembered_pages
        // that row opens.
        const int32_t rows[3][2] = {{0, GROUP_KEYBOARD}, {1, GROUP_MOUSE}, {2, GROUP_GAMEPAD}};
        // Pages to remember in place of the starting ones, in the order of the rows above. The
        // sums rely on the pages of a group having consecutive numbers.
        const int32_t later[3] = {MENU_KEYS1 + 3, MENU_MOUSEBIND2, MENU_GAMEPAD1 + 2};
        for (int i = 0; i < 3; ++i)
        {
            PressOn(MENU_CONTROLS, rows[i][0], ENTER);
            // The first press is checked against whatever page the group remembers at the start,
            // so the test does not fix that default.
            EXPECT_EQ(current_menu, &menu_pages[remembered_pages[rows[i][1]]]) << "row " << rows[i][0];
            // Changing the entry and pressing again shows that the row looks up the remembered
            // page at each press instead of going to a fixed one. PressOn first returns to the
            // controls page.
            remembered_pages[rows[i][1]] = later[i];
            PressOn(MENU_CONTROLS, rows[i][0], ENTER);
            EXPECT_EQ(current_menu, &menu_pages[later[i]]) << "row " << rows[i][0];
        }
    });
}

TEST(VelmoraSettingsPages, MouseLookOffCentresTheViewThroughTheNextCommand)
{
    fixture::InFreshProcess([&] {
        fixture::TempDir folder;
        StartPages(folder);
        sv.mouse_look = 1;
        // Starts at 0 so that the check after the press can tell whether the row wrote to the
        // player directly.
        players[console_player].centering = 0;
        PressOn(MENU_CONTROLS, 12, RIGHT);
        EXPECT_EQ(sv.mouse_look, 0);
        // Asked through the next command, which the ticker plays: the
        // player's own state is not touched outside a tic.
        EXPECT_EQ(players[console_player].centering, 0);
        TicCommand cmd = {};
        G_BuildTicCommand(&cmd, 0);
        // The low four bits of look_fly carry the look part of the command, and 8 there is the
        // request to centre the view. The mask keeps the upper bits out of the comparison.
        EXPECT_EQ(cmd.look_fly & 0x0F, 0x08);
        PressOn(MENU_CONTROLS, 12, RIGHT);
        EXPECT_EQ(sv.mouse_look, 1);
        // The same command still holds the 8 from the first build, so a 0 now means that the build
        // wrote the look part anew, that the earlier request was used up, and that turning mouse
        // look on asks for no centring.
        G_BuildTicCommand(&cmd, 1);
        EXPECT_EQ(cmd.look_fly & 0x0F, 0);
    });
}

TEST(VelmoraSettingsPages, MessagesRowShowsItsNoticeEvenWhenTurnedOff)
{
    fixture::InFreshProcess([&] {
        fixture::TempDir folder;
        StartPages(folder);
        // Starting from 1 comes first and is the harder case: the press turns messages off, yet
        // its own notice must still reach the player. The second pass starts from 0 and turns them
        // on again.
        for (int32_t start : {1, 0})
        {
            sv.msg_show = start;
            // The row leaves the lock at 1, so it is cleared for each pass, as are the text and
            // its time. What is found after the press then comes from that press.
            message_lock = 0;
            players[console_player].message = nullptr;
            players[console_player].message_tics = 0;
            PressOn(MENU_DISPLAY, 11, ENTER);
            EXPECT_EQ(sv.msg_show, 1 - start);
            ASSERT_NE(players[console_player].message, nullptr);
            EXPECT_STREQ(players[console_player].message, start ? "MESSAGES OFF" : "MESSAGES ON");
            // 140 tics are four seconds at 35 tics a second.
            EXPECT_EQ(players[console_player].message_tics, 140);
            EXPECT_EQ(message_lock, 1);
        }
    });
}

TEST(VelmoraSettingsPages, MusicDeviceRing)
{
    // A stop on the ring is the device together with the option string, since device 3 appears
    // twice and only the option tells the two apart.
    struct Case
    {
        int32_t device;
        const char *option;
        Press press;
        int32_t next_device;
        const char *next_option;
    };
    // To the right the ring runs 0, 3, 3 with -opl3, 8, 11, 5 and back to 0; LEFT walks it the
    // other way. Going left from 8 therefore has to set -opl3 to arrive at the second stop of
    // device 3, while leaving that stop to the right keeps the option. Pairs that are not on the
    // ring, such as 3 with -foo or device 7, stay as they are in either direction tried.
    const Case cases[] = {
        {0, "", RIGHT, 3, ""},          {3, "", RIGHT, 3, "-opl3"},     {3, "-opl3", RIGHT, 8, "-opl3"},
        {8, "", RIGHT, 11, ""},         {11, "", RIGHT, 5, ""},         {5, "", RIGHT, 0, ""},
        {0, "-opl3", LEFT, 5, "-opl3"}, {5, "", LEFT, 11, ""},          {11, "", LEFT, 8, ""},
        {8, "", LEFT, 3, "-opl3"},      {3, "-opl3", LEFT, 3, ""},      {3, "", LEFT, 0, ""},
        {3, "-foo", RIGHT, 3, "-foo"},  {3, "-foo", LEFT, 3, "-foo"},   {7, "", RIGHT, 7, ""},
    };
    fixture::InFreshProcess([&] {
        fixture::TempDir folder;
        StartPages(folder);
        for (const Case &c : cases)
        {
            SCOPED_TRACE(testing::Message() << "device " << c.device << " option \"" << c.option << "\"");
            snd_musicdevice = c.device;
            snd_dmxoption = c.option;
            PressOn(MENU_SOUND, 7, c.press);
            EXPECT_EQ(snd_musicdevice, c.next_device);
            // Compared by content, because the row may store a string of its own rather than the
            // pointer given above.
            EXPECT_STREQ(snd_dmxoption, c.next_option);
        }
        // With the music volume at 0 the restarted music stays paused.
        snd_musicdevice = 0;
        music_volume = 0;
        // Cleared so that the 1 expected below is the work of this press. The step from device 0
        // to 3 restarts the music, and the restart is what looks at the volume.
        music_paused_by_volume = 0;
        PressOn(MENU_SOUND, 7, RIGHT);
        EXPECT_EQ(music_paused_by_volume, 1);
        EXPECT_EQ(music_paused, 1);
        // The next step of the ring restarts the music again, now with a volume above 0, so both
        // pause flags must be taken back.
        music_volume = 8;
        PressOn(MENU_SOUND, 7, RIGHT);
        EXPECT_EQ(music_paused_by_volume, 0);
        EXPECT_EQ(music_paused, 0);
    });
}

TEST(VelmoraSettingsPages, SoundtrackOverTheLoadedSets)
{
    struct Case
    {
        int32_t remix, classic, start;
        Press press;
        int32_t expected;
    };
    // The setting is 0 for off, 1 for the remix and 2 for the classic set, and the ring holds 0
    // and the sets that are loaded. With both, RIGHT goes 0, 1, 2, 0. With the classic set alone,
    // RIGHT from 0 skips 1 and gives 2. With neither, even a start of 1 is left alone.
    const Case cases[] = {
        {0, 0, 0, RIGHT, 0}, {0, 0, 1, LEFT, 1},                                            // no set: nothing
        {0, 1, 0, RIGHT, 2}, {0, 1, 2, RIGHT, 0}, {0, 1, 0, LEFT, 2}, {0, 1, 2, LEFT, 0},   // the classic set only
        {1, 0, 0, RIGHT, 1}, {1, 0, 1, RIGHT, 0}, {1, 0, 0, LEFT, 1}, {1, 0, 1, LEFT, 0},   // the remix only
        {1, 1, 0, RIGHT, 1}, {1, 1, 1, RIGHT, 2}, {1, 1, 2, RIGHT, 0},                      // both
        {1, 1, 0, LEFT, 2},  {1, 1, 2, LEFT, 1},  {1, 1, 1, LEFT, 0},
    };
    fixture::InFreshProcess([&] {
        fixture::TempDir folder;
        StartPages(folder);
        for (const Case &c : cases)
        {
            SCOPED_TRACE(testing::Message() << "remix " << c.remix << " classic " << c.classic << " from " << c.start);
            remix_music_present = c.remix;
            classic_music_present = c.classic;
            sv.snd_remaster_ost = c.start;
            game_state = GS_TITLE;
            // A value that is no song's number, so the check can tell a restarted title song from
            // no restart at all: in the two cases without a set it must still be -1.
            current_song = -1;
            PressOn(MENU_SOUND, 13, c.press);
            EXPECT_EQ(sv.snd_remaster_ost, c.expected);
            // The title's song starts again from the chosen set.
            EXPECT_EQ(current_song, c.remix || c.classic ? TITLE_SONG_NUMBER : -1);
        }
        // In a level: its song, looping.
        remix_music_present = 1;
        game_state = GS_LEVEL;
        game_episode = 2;
        game_map = 3;
        PressOn(MENU_SOUND, 13, RIGHT);
        // Songs are numbered from 0 with nine maps to an episode: episode 1 map 1 gives 0, and
        // episode 2 map 3 gives 11.
        EXPECT_EQ(current_song, 2 * 9 + 3 - 10);
        EXPECT_EQ(current_song_looping, 1);
        // Each further press changes the setting again, and the song that restarts is picked by
        // the game state at that moment, so the state is set just before it.
        game_state = GS_INTERMISSION;
        PressOn(MENU_SOUND, 13, RIGHT);
        EXPECT_EQ(current_song, INTERMISSION_SONG_NUMBER);
        game_state = GS_FINALE;
        PressOn(MENU_SOUND, 13, RIGHT);
        EXPECT_EQ(current_song, FINALE_SONG_NUMBER);
    });
}

namespace {

// A setting given a value directly, without a key press, and the text its row must then show.
struct ShownCase
{
    int32_t page, row;
    int32_t *variable;
    int32_t value;
    const char *text;
};

// The advance of a small-font text as the fixture's glyphs give it (lower
// case drawn as upper case).
int SmallWidth(const std::string &text)
{
    int width = 0;
    for (char c : text)
    {
        // Needed for texts such as "3x", whose lower-case letter is drawn with the upper-case
        // glyph and so takes that glyph's width.
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        // Characters from 33 to 91 have a glyph and advance one column less than its width, so
        // neighbours share a column. Anything else, such as a space, advances 5. In "1X (200P)"
        // that is eight glyph advances plus 5.
        width += c >= 33 && c <= 91 ? fixture::VelmoraFontGlyphWidth(c) - 1 : 5;
    }
    return width;
}

// The columns of the row's text that end at 320 - x: the first and the last
// column drawn right of `from` (-1 when none).
std::pair<int, int> ValueColumns(fixture::Screen &screen, int y, int from, uint32_t background)
{
    int first = -1, last = -1;
    // Looks along a single line of pixels. The first hit is kept and the last one keeps moving, so
    // gaps between and inside the letters do not matter.
    for (int x = from; x < 320; ++x)
        if (screen.At(x, y) != background)
        {
            if (first < 0)
                first = x;
            last = x;
        }
    return {first, last};
}

}  // namespace

TEST(VelmoraSettingsPages, TheDrawersShowEveryValueEndingAtTheRightMargin)
{
    // Some values read differently from what their number suggests. mouse_novert is shown
    // inverted, 1 as "OFF"; gamma 10 is "OFF" while 0 and 40 are numbers; resolution 7 is
    // "CUSTOM", although the keys only step from 1 to 6. The soundtrack row is driven here through
    // the presence flag instead of its setting, since it shows "N/A" when neither set is loaded.
    const ShownCase cases[] = {
        {MENU_VIDEO1, 0, &sv.vid_truecolor, 0, "ORIGINAL"},
        {MENU_VIDEO1, 0, &sv.vid_truecolor, 1, "INTERPOLATED"},
        {MENU_VIDEO1, 0, &sv.vid_truecolor, 2, "TRUECOLOR"},
        {MENU_VIDEO1, 1, &sv.vid_resolution, 1, "1X (200P)"},
        {MENU_VIDEO1, 1, &sv.vid_resolution, 6, "6X (1200P)"},
        {MENU_VIDEO1, 1, &sv.vid_resolution, 7, "CUSTOM"},
        {MENU_VIDEO1, 2, &sv.vid_widescreen, 0, "OFF"},
        {MENU_VIDEO1, 2, &sv.vid_widescreen, 1, "MATCH SCREEN"},
        {MENU_VIDEO1, 2, &sv.vid_widescreen, 4, "21:9"},
        {MENU_VIDEO1, 2, &sv.vid_widescreen, 5, "32:9"},
        {MENU_VIDEO1, 3, &vid_fullscreen_exclusive, 1, "ON"},
        {MENU_VIDEO1, 4, &sv.vid_uncapped_fps, 0, "OFF"},
        {MENU_VIDEO1, 7, &sv.vid_showfps, 1, "ON"},
        {MENU_VIDEO1, 8, &sv.vid_smooth_scaling, 1, "SMOOTH"},
        {MENU_VIDEO1, 8, &sv.vid_smooth_scaling, 0, "SHARP"},
        {MENU_VIDEO2, 0, &sv.vid_graphical_startup, 1, "FAST"},
        {MENU_VIDEO2, 0, &sv.vid_graphical_startup, 2, "SLOW"},
        {MENU_VIDEO2, 1, &sv.vid_screenwipe, 1, "CROSSFADE"},
        {MENU_VIDEO2, 1, &sv.vid_screenwipe, 0, "OFF"},
        {MENU_VIDEO2, 2, &sv.vid_enkarn, 0, "NEVER"},
        {MENU_VIDEO2, 2, &sv.vid_enkarn, 1, "ALWAYS"},
        {MENU_VIDEO2, 2, &sv.vid_enkarn, 2, "PWAD ONLY"},
        {MENU_VIDEO2, 4, &sv.post_homshimmer, 1, "ON"},
        {MENU_VIDEO2, 5, &sv.post_supersample, 0, "NONE"},
        {MENU_VIDEO2, 5, &sv.post_supersample, 3, "3x"},
        {MENU_VIDEO2, 8, &sv.post_rgbdrift, 1, "SUBTLE"},
        {MENU_VIDEO2, 8, &sv.post_rgbdrift, 2, "STRONG"},
        {MENU_VIDEO2, 10, &sv.post_vignette, 2, "SOFT"},
        {MENU_VIDEO2, 10, &sv.post_vignette, 4, "DARK"},
        {MENU_VIDEO2, 11, &sv.post_filmgrain, 3, "MEDIUM"},
        {MENU_VIDEO2, 11, &sv.post_filmgrain, 5, "NIGHTMARE"},
        {MENU_VIDEO2, 12, &sv.post_motionblur, 4, "HEAVY"},
        {MENU_VIDEO2, 12, &sv.post_motionblur, 5, "GHOST"},
        {MENU_VIDEO2, 13, &sv.post_dofblur, 1, "ON"},
        {MENU_DISPLAY, 0, &sv.vid_fov, 135, "135"},
        {MENU_DISPLAY, 1, &sv.dp_menu_shading, 0, "OFF"},
        {MENU_DISPLAY, 1, &sv.dp_menu_shading, 12, "12"},
        {MENU_DISPLAY, 2, &sv.dp_level_brightness, 8, "8"},
        {MENU_DISPLAY, 4, &sv.vid_gamma, 0, "0.50"},
        {MENU_DISPLAY, 4, &sv.vid_gamma, 10, "OFF"},
        {MENU_DISPLAY, 4, &sv.vid_gamma, 40, "5.0"},
        {MENU_DISPLAY, 5, &sv.vid_saturation, 150, "150%"},
        {MENU_DISPLAY, 11, &sv.msg_show, 0, "OFF"},
        {MENU_DISPLAY, 13, &sv.msg_fade, 1, "SLOW"},
        {MENU_DISPLAY, 13, &sv.msg_fade, 2, "NORMAL"},
        {MENU_DISPLAY, 13, &sv.msg_fade, 3, "FAST"},
        {MENU_DISPLAY, 14, &sv.msg_local_time, 1, "12-HOUR FORMAT"},
        {MENU_DISPLAY, 14, &sv.msg_local_time, 2, "24-HOUR FORMAT"},
        {MENU_SOUND, 8, &sv.snd_monosfx, 1, "MONO"},
        {MENU_SOUND, 8, &sv.snd_monosfx, 0, "STEREO"},
        {MENU_SOUND, 9, &snd_pitchshift, 1, "ON"},
        {MENU_SOUND, 10, &sv.snd_channels, 16, "16"},
        {MENU_SOUND, 11, &sv.snd_mute_inactive, 0, "OFF"},
        {MENU_SOUND, 13, &remix_music_present, 0, "N/A"},
        {MENU_CONTROLS, 11, &mouse_threshold, 32, "32"},
        {MENU_CONTROLS, 12, &sv.mouse_look, 1, "ON"},
        {MENU_CONTROLS, 13, &mouse_novert, 1, "OFF"},
        {MENU_CONTROLS, 13, &mouse_novert, 0, "ON"},
        {MENU_CONTROLS, 14, &mouse_y_invert, 1, "ON"},
        {MENU_CONTROLS, 16, &game_controls.ctrl_noartiskip, 1, "ON"},
    };
    fixture::InFreshProcess([&] {
        fixture::SetArgs({"merid-velmora", "-nogui"});
        // The drawers need real fonts and colour tables, so this test loads the fixture's main
        // data instead of calling StartPages. The archive has to be added before the tables and
        // fonts that are read from it.
        fixture::AddVelmoraArchive(fixture::VelmoraMainData());
        R_InitColormaps();
        I_InitColorTables();
        MN_InitTextFonts();
        const uint32_t background = 0xFF102030u;
        fixture::Screen screen(1, 0, background);
        MenuActive = 1;
        // Part of the soundtrack's "N/A" case: that entry clears only the remix flag, so the
        // classic one must already be 0.
        classic_music_present = 0;
        vid_force_software_renderer = 0;
        post_glow_effects_active = post_blur_effects_active = 0;
        for (const ShownCase &c : cases)
        {
            SCOPED_TRACE(c.text);
            // Saved and put back after the checks, so a value set for one row cannot change what a
            // later case or the special cases below start from.
            const int32_t old = *c.variable;
            *c.variable = c.value;
            // Wiped for each case; otherwise a longer text left by the case before would be
            // counted as part of this one.
            std::fill(screen.pixels.begin(), screen.pixels.end(), background);
            current_menu = &menu_pages[c.page];
            // No row has the number -1, so the page is drawn with none of its rows selected.
            menu_cursor = -1;
            current_menu->drawer();
            const Menu &page = menu_pages[c.page];
            // The right margin mirrors the left one: a page at x 40 would have its values end at
            // column 280.
            const int right = 320 - page.x;
            const int width = SmallWidth(c.text);
            // Rows are 10 pixels apart, and the 3 moves the sampled line down into the letters.
            // The scan starts three columns left of the expected start, so a text that is too wide
            // is noticed while the row's label further left stays out.
            const auto columns = ValueColumns(screen, page.y + c.row * 10 + 3, right - width - 3, background);
            EXPECT_EQ(columns.first, right - width);
            // The last column is the margin itself, not one before it. A final glyph 8 wide
            // advances 7, so it starts at the margin less 7 and its eighth column falls on the
            // margin.
            EXPECT_EQ(columns.second, right);
            *c.variable = old;
        }
        // Each setting through its own rule: the frame-rate limit "35" while
        // capped, "NONE" for no limit, else its number; vertical sync "N/A"
        // with the software renderer; the shimmer "N/A" after a frame with
        // an effect; the colour floats with three decimals, the
        // acceleration with one.
        struct Special
        {
            void (*set)();
            int32_t page, row;
            const char *text;
        };
        // Unlike the cases above, these are not undone, so their order matters. The vertical sync
        // "ON" entry has to release the software renderer that the entry before it forced. Device
        // 5 is drawn while the option is still "-x" and must show its own name, since the option
        // counts only for device 3. A limit of 200 reads "35" while the frame rate is capped.
        const Special specials[] = {
            {[] { sv.vid_uncapped_fps = 0, sv.vid_fpslimit = 200; }, MENU_VIDEO1, 5, "35"},
            {[] { sv.vid_uncapped_fps = 1, sv.vid_fpslimit = 0; }, MENU_VIDEO1, 5, "NONE"},
            {[] { sv.vid_uncapped_fps = 1, sv.vid_fpslimit = 144; }, MENU_VIDEO1, 5, "144"},
            {[] { vid_force_software_renderer = 1; }, MENU_VIDEO1, 6, "N/A"},
            {[] { vid_force_software_renderer = 0, sv.vid_vsync = 1; }, MENU_VIDEO1, 6, "ON"},
            {[] { post_blur_effects_active = 1; }, MENU_VIDEO2, 4, "N/A"},
            {[] { sv.vid_contrast = 0.1f; }, MENU_DISPLAY, 6, "0.100"},
            {[] { sv.vid_r_intensity = 1.025f; }, MENU_DISPLAY, 7, "1.025"},
            {[] { sv.vid_b_intensity = 0.0f; }, MENU_DISPLAY, 9, "0.000"},
            {[] { mouse_acceleration = 2.1f; }, MENU_CONTROLS, 10, "2.1"},
            {[] { mouse_acceleration = 5.0f; }, MENU_CONTROLS, 10, "5.0"},
            {[] { snd_musicdevice = 3, snd_dmxoption = ""; }, MENU_SOUND, 7, "OPL2 SYNTH"},
            {[] { snd_musicdevice = 3, snd_dmxoption = "-opl3"; }, MENU_SOUND, 7, "OPL3 SYNTH"},
            {[] { snd_musicdevice = 3, snd_dmxoption = "-x"; }, MENU_SOUND, 7, "UNKNOWN"},
            {[] { snd_musicdevice = 5; }, MENU_SOUND, 7, "GUS (EMULATED)"},
            {[] { snd_musicdevice = 8; }, MENU_SOUND, 7, "NATIVE MIDI"},
            {[] { snd_musicdevice = 11; }, MENU_SOUND, 7, "FLUIDSYNTH"},
            {[] { snd_musicdevice = 0; }, MENU_SOUND, 7, "DISABLED"},
            {[] { snd_musicdevice = 4; }, MENU_SOUND, 7, "UNKNOWN"},
            {[] { classic_music_present = 1, sv.snd_remaster_ost = 2; }, MENU_SOUND, 13, "ORIGINAL"},
            {[] { classic_music_present = 1, sv.snd_remaster_ost = 1; }, MENU_SOUND, 13, "REMIX"},
            {[] { classic_music_present = 1, sv.snd_remaster_ost = 0; }, MENU_SOUND, 13, "OFF"},
        };
        for (const Special &c : specials)
        {
            SCOPED_TRACE(c.text);
            c.set();
            std::fill(screen.pixels.begin(), screen.pixels.end(), background);
            current_menu = &menu_pages[c.page];
            menu_cursor = -1;
            current_menu->drawer();
            const Menu &page = menu_pages[c.page];
            const int right = 320 - page.x;
            const int width = SmallWidth(c.text);
            // The same measurement as for the integer rows, so a number with decimals or a fixed
            // word such as "N/A" must also end exactly at the margin.
            const auto columns = ValueColumns(screen, page.y + c.row * 10 + 3, right - width - 3, background);
            EXPECT_EQ(columns.first, right - width);
            EXPECT_EQ(columns.second, right);
        }
    });
}
