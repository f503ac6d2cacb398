// The options pages driven through the menu's event handler: the binding
// round trip through the configuration file, a table of rows stepped by
// keys with their value texts, the video page's resolution line and the
// deferred apply slot.
#include "karn/menus/menu_fixture.h"

#include <regex>

#include "config/config_file.h"
#include "config/config_table.h"
#include "display/gamepad.h"
#include "display/option_rules.h"
#include "display/window.h"
#include "karn/menus/options_pages.h"
#include "sound/sound.h"
#include "support/config_table_reset.h"
#include "support/run_program.h"

namespace {

using fixture::MenuTest;

class OptionsTest : public MenuTest
{
  protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        pending_frame_action = nullptr;
        keys_last_page = 0;
    }
    void TearDown() override
    {
        pending_frame_action = nullptr;
        MenuTest::TearDown();
    }
    // Opens a page through the menus from the closed state by hot keys.
    static void Open(std::vector<int32_t> keys)
    {
        Tic({Key(27)});
        for (int32_t k : keys)
            Tic({Key(k), Key(13)});
    }
};

TEST_F(OptionsTest, DISABLED_BindingRoundTripThroughTheConfigurationFile)
{
    Open({'o', 'c', 'k'});
    ASSERT_EQ(current_menu, &key_binding_menus[0]);
    ASSERT_EQ(current_item, 0);
    Tic({Key(13)});
    EXPECT_EQ(binding_key_capture, 1);
    Tic({Key('e')});
    EXPECT_EQ(controls.key_up, 119);
    EXPECT_EQ(controls.key_up2, 'e');

    fixture::TempDir dir;
    const std::string path = dir.File("options.ini");
    fixture::ResetConfigTable();
    M_BindConfigVariable("key_up", &controls.key_up);
    M_BindConfigVariable("key_up2", &controls.key_up2);
    config_collection.file_name = const_cast<char *>(path.c_str());
    M_SaveConfigFile();
    const std::string text = fixture::ReadTextFile(path);
    EXPECT_TRUE(std::regex_search(text, std::regex("key_up2\\s+18\\n"))) << text;
    controls.key_up2 = 0;
    M_LoadConfigFile();
    EXPECT_EQ(controls.key_up2, 'e');

    // Delete clears both keys of the row.
    Tic({Key(200)});
    M_SaveConfigFile();
    const std::string cleared = fixture::ReadTextFile(path);
    config_collection.file_name = nullptr;
    EXPECT_TRUE(std::regex_search(cleared, std::regex("key_up\\s+0\\n"))) << cleared;
    EXPECT_TRUE(std::regex_search(cleared, std::regex("key_up2\\s+0\\n"))) << cleared;
    fixture::ResetConfigTable();
}

TEST_F(OptionsTest, DISABLED_ResetAndConflicts)
{
    // ZOOM IN (automap group) bound to W keeps MOVE FORWARD's W.
    Open({'o', 'c', 'k'});
    keys_last_page = 3;
    M_SetNextMenu(&key_binding_menus[3]);
    current_item = 2;
    Tic({Key(13), Key('w')});
    EXPECT_EQ(controls.key_map_zoomin, 'w');
    EXPECT_EQ(controls.key_up, 'w');
    // The reset question on SHORTCUT KEYS brings back both zoom keys.
    M_SetNextMenu(&key_binding_menus[5]);
    current_item = 13;
    Tic({Key(13)});
    ASSERT_EQ(message_shown, 1);
    EXPECT_EQ(message_backdrop, 1);
    Tic({Key(controls.key_menu_confirm)});
    EXPECT_EQ(controls.key_map_zoomin, 61);
    EXPECT_EQ(controls.key_map_zoomin2, 251);
    EXPECT_EQ(controls.key_up, 119);
}

TEST_F(OptionsTest, SectionEntriesReopenTheLastPage)
{
    keys_last_page = 3;
    M_ItemKeyboardBindings(0);
    EXPECT_EQ(current_menu, &key_binding_menus[3]);
    pad_last_page = 2;
    M_ItemGamepadSettings(0);
    EXPECT_EQ(current_menu, &gamepad_menus[2]);
    pad_last_page = 0;
}

struct StepCase
{
    const char *what;
    Menu *page;
    int row;
    void (*prepare)();
    std::vector<int32_t> keys;
    void (*check)();
};

TEST_F(OptionsTest, DISABLED_RowsSteppedByKeys)
{
    static const StepCase cases[] = {
        {"resolution wraps down from 1X", &video_menus[0], 1, [] { system_variables.vid_resolution = 1; },
         {172}, [] { EXPECT_EQ(system_variables.vid_resolution, 6); }},
        {"custom resolution steps up to 1", &video_menus[0], 1, [] { system_variables.vid_resolution = 7; },
         {174}, [] { EXPECT_EQ(system_variables.vid_resolution, 1); }},
        {"frame limit from none", &video_menus[0], 5,
         [] { system_variables.vid_uncapped_fps = 1; system_variables.vid_fpslimit = 0; }, {174},
         [] { EXPECT_EQ(system_variables.vid_fpslimit, 35); }},
        {"frame limit back to none", &video_menus[0], 5,
         [] { system_variables.vid_uncapped_fps = 1; system_variables.vid_fpslimit = 35; }, {172},
         [] { EXPECT_EQ(system_variables.vid_fpslimit, 0); }},
        {"run key steps 10, never above 500", &video_menus[0], 5,
         [] { system_variables.vid_uncapped_fps = 1; system_variables.vid_fpslimit = 495; speed_key_held = 1; },
         {174, 174}, [] { EXPECT_EQ(system_variables.vid_fpslimit, 500); speed_key_held = 0; }},
        {"capped frame rate ignores keys", &video_menus[0], 5,
         [] { system_variables.vid_uncapped_fps = 0; system_variables.vid_fpslimit = 60; }, {174},
         [] { EXPECT_EQ(system_variables.vid_fpslimit, 60); }},
        {"contrast down", &display_options_menu, 6, [] { system_variables.vid_contrast = 0.1234f; }, {172},
         [] { EXPECT_FLOAT_EQ(system_variables.vid_contrast, 0.1f); }},
        {"contrast up", &display_options_menu, 6, [] { system_variables.vid_contrast = 0.1234f; }, {174},
         [] { EXPECT_FLOAT_EQ(system_variables.vid_contrast, 0.148f); }},
        {"turn axis down from LEFT X", &gamepad_menus[1], 4, [] { joystick_x_axis = 0; }, {172, 172},
         [] { EXPECT_EQ(joystick_x_axis, -1); }},
        {"turn axis stops at 7", &gamepad_menus[1], 4, [] { joystick_x_axis = 5; }, {174, 174, 174},
         [] { EXPECT_EQ(joystick_x_axis, 7); }},
        {"dead zone stops at 100", &gamepad_menus[2], 4, [] { joystick_x_dead_zone = 99; }, {174, 174},
         [] { EXPECT_EQ(joystick_x_dead_zone, 100); }},
        {"field of view stops at 135", &display_options_menu, 0, [] { system_variables.vid_fov = 135; }, {174},
         [] { EXPECT_EQ(system_variables.vid_fov, 135); }},
        {"stored -1 pitch shift toggles off", &sound_options_menu, 10, [] { snd_pitchshift = -1; }, {174},
         [] { EXPECT_EQ(snd_pitchshift, 0); }},
    };
    for (const StepCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        menu_open = 1;
        M_SetNextMenu(c.page);
        current_item = int16_t(c.row);
        c.prepare();
        for (int32_t k : c.keys)
            Tic({Key(k)});
        c.check();
        menu_open = 0;
    }
    system_variables.vid_resolution = 1;
    system_variables.vid_contrast = 1.0f;
    system_variables.vid_fov = 90;
    joystick_x_axis = 2;
    joystick_x_dead_zone = 33;
    snd_pitchshift = 0;
}

TEST_F(OptionsTest, TwoResolutionStepsDeferOneApply)
{
    menu_open = 1;
    M_SetNextMenu(&video_menus[0]);
    current_item = 1;
    system_variables.vid_resolution = 2;
    Tic({Key(174), Key(174)});
    EXPECT_EQ(system_variables.vid_resolution, 4);
    EXPECT_EQ(pending_frame_action, &M_ApplyResolution);
    system_variables.vid_resolution = 1;
}

TEST_F(OptionsTest, DISABLED_MusicDeviceRingAndRestartOrder)
{
    snd_sfxdevice = 0;
    snd_musicdevice = 3;
    M_SetConfigVariableText("snd_dmxoption", "");
    M_ItemMusicPlayback(1);
    EXPECT_EQ(snd_musicdevice, 3);
    EXPECT_STREQ(snd_dmxoption, "-opl3");
    M_ItemMusicPlayback(1);
    EXPECT_EQ(snd_musicdevice, 8);
    snd_musicdevice = 0;
    Calls();
    M_ItemSfxPlayback(-1);
    EXPECT_EQ(Calls(), "stop music\nforget sounds\nsound shutdown\ncache sounds\nsfx volume 64\nmusic volume 64\n"
                       "song 58 0\n");
    // Enter from DISABLED gives DIGITAL SFX; left gives PC SPEAKER.
    EXPECT_EQ((snd_sfxdevice = 0, M_ItemSfxPlayback(1), snd_sfxdevice), 3);
    EXPECT_EQ((snd_sfxdevice = 0, M_ItemSfxPlayback(0), snd_sfxdevice), 1);
    snd_sfxdevice = 0;
    M_ItemSfxPlayback(-1);
    I_ShutdownSound();
}

TEST_F(OptionsTest, AxisNamesAndFrameLimitSteps)
{
    char buffer[16];
    EXPECT_STREQ(M_AxisName(-5, buffer), "OFF");
    EXPECT_STREQ(M_AxisName(4, buffer), "L TRIGGER");
    EXPECT_STREQ(M_AxisName(7, buffer), "7");
    EXPECT_EQ(V_StepFrameLimit(600, 1, 1), 600);
    EXPECT_EQ(V_StepFrameLimit(40, 0, 10), 0);
    EXPECT_EQ(V_ShadeFactor(7), 112u);
    EXPECT_EQ(V_ShadeFactor(12), 32u);
}

}  // namespace
