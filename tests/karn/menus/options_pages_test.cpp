// The options pages driven through the menu's event handler: the binding
// round trip through the configuration file, a table of rows stepped by
// keys with their value texts, the video page's resolution line and the
// deferred apply slot.
#include "karn/menus/menu_fixture.h"

#include <sstream>

#include "config/config_file.h"
#include "config/controls.h"
#include "karn/flow/tic_command_builder.h"
#include "config/config_table.h"
#include "display/gamepad.h"
#include "display/option_rules.h"
#include "display/window.h"
#include "karn/flow/sound_control.h"
#include "karn/menus/options_pages.h"
#include "sound/sound.h"
#include "support/args.h"
#include "support/config_table_reset.h"
#include "support/run_program.h"

namespace {

using fixture::MenuTest;

// True when the configuration text holds the line "NAME<spaces>VALUE".
bool HoldsRow(const std::string &text, const std::string &name, const std::string &value)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
    {
        std::istringstream fields(line);
        std::string key, number, rest;
        if (fields >> key >> number && !(fields >> rest) && key == name && number == value)
            return true;
    }
    return false;
}

class OptionsTest : public MenuTest
{
  protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        frame_callback = nullptr;
        keys_last_page = 0;
    }
    void TearDown() override
    {
        frame_callback = nullptr;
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

TEST_F(OptionsTest, BindingRoundTripThroughTheConfigurationFile)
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
    EXPECT_TRUE(HoldsRow(text, "key_up2", "18")) << text;
    controls.key_up2 = 0;
    M_LoadConfigFile();
    EXPECT_EQ(controls.key_up2, 'e');

    // Delete clears both keys of the row.
    Tic({Key(211)});
    M_SaveConfigFile();
    const std::string cleared = fixture::ReadTextFile(path);
    config_collection.file_name = nullptr;
    EXPECT_TRUE(HoldsRow(cleared, "key_up", "0")) << cleared;
    EXPECT_TRUE(HoldsRow(cleared, "key_up2", "0")) << cleared;
    fixture::ResetConfigTable();
}

TEST_F(OptionsTest, ResetAndConflicts)
{
    // ZOOM IN (automap group) bound to W keeps MOVE FORWARD's W; both of
    // its keys are taken, so W becomes the second.
    Open({'o', 'c', 'k'});
    keys_last_page = 3;
    M_SetNextMenu(&key_binding_menus[3]);
    current_item = 2;
    Tic({Key(13), Key('w')});
    EXPECT_EQ(controls.key_map_zoomin, 61);
    EXPECT_EQ(controls.key_map_zoomin2, 'w');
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

// A mouse row that takes the right button (1) clears it from STRAFE ON,
// whose default it is; MOVE FORWARD keeps its middle button first.
TEST_F(OptionsTest, MouseRowTakesTheRightButton)
{
    const int32_t saved_strafe = controls.mouseb_strafe;
    const int32_t saved_forward2 = controls.mouseb_forward2;
    const int32_t saved_last = LastMouseButton;
    ASSERT_EQ(controls.mouseb_strafe, 1);
    ASSERT_EQ(controls.mouseb_forward, 2);
    menu_open = 1;
    M_SetNextMenu(&mouse_binding_menu);
    current_item = 1;
    Tic({Key(13)});
    ASSERT_EQ(binding_mouse_capture, 1);
    EXPECT_EQ(binding_mouse_row, 1001);
    LastMouseButton = 1;
    // Mouse events are taken only after the wait that follows the last one.
    mouse_event_wait = I_GetTime() - 1;
    Tic({Mouse(2)});
    EXPECT_EQ(binding_mouse_capture, 0);
    EXPECT_EQ(controls.mouseb_forward, 2);
    EXPECT_EQ(controls.mouseb_forward2, 1);
    EXPECT_EQ(controls.mouseb_strafe, -1);
    controls.mouseb_strafe = saved_strafe;
    controls.mouseb_forward2 = saved_forward2;
    LastMouseButton = saved_last;
    mouse_event_wait = 0;
    menu_open = 0;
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

TEST_F(OptionsTest, RowsSteppedByKeys)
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
         [] { system_variables.vid_uncapped_fps = 1; system_variables.vid_fpslimit = 495; game_keys[controls.key_speed] = 1; },
         {174, 174}, [] { EXPECT_EQ(system_variables.vid_fpslimit, 500); game_keys[controls.key_speed] = 0; }},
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

// VIDEO OPTIONS at 2X drawn into the fixture frame: the resolution line is
// written glyph by glyph (5 units a glyph, 4 a space) centred at y 139 in
// translation 34 only while row 1 or 2 is selected, and every value text and
// the footer's page text end at x 272 (320 less the page's x of 48).
TEST_F(OptionsTest, VideoPageResolutionLineAndValueColumn)
{
    const int32_t saved_shading = system_variables.dp_menu_shading;
    system_variables.dp_menu_shading = 0;
    system_variables.vid_resolution = 2;
    const uint32_t background = 0xFF102030u;
    const std::string line = "CURRENT RESOLUTION: 640X400";
    for (int row : {0, 1, 2, 3, 12})
    {
        SCOPED_TRACE(row);
        fixture::Screen screen(2);
        menu_open = 1;
        M_SetNextMenu(&video_menus[0]);
        current_item = int16_t(row);
        for (int i = 0; i < video_menus[0].item_count; ++i)
            video_menus[0].items[i].glow = 0;
        M_DrawMenu();

        // The band of the resolution line, y 139 to 145, pixel by pixel.
        std::vector<uint32_t> want(size_t(640) * 14, background);
        if (row == 1 || row == 2)
        {
            // 25 glyphs and 2 spaces: 133 units wide, so it starts at 160 - 66.
            int x = 94;
            for (char ch : line)
            {
                if (ch == ' ')
                {
                    x += 4;
                    continue;
                }
                const uint32_t colour =
                    palette_colors[text_translations[34][fixture::GlyphColour(ch)]] | 0xFF000000u;
                for (int px = 2 * x; px < 2 * (x + fixture::kGlyphWidth); ++px)
                    for (int py = 0; py < 2 * fixture::kGlyphHeight; ++py)
                        want[size_t(px) * 14 + size_t(py)] = colour;
                x += fixture::kGlyphWidth;
            }
            EXPECT_EQ(x, 94 + 133);
        }
        for (int px = 0; px < 640; ++px)
            for (int py = 0; py < 14; ++py)
                if (screen.At(px, 278 + py) != want[size_t(px) * 14 + size_t(py)])
                {
                    ADD_FAILURE() << "resolution line differs at x " << px << ", y " << 278 + py;
                    px = 640;
                    break;
                }

        // Right end of what is drawn on each value row's band and the footer.
        for (int item : {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 15})
        {
            SCOPED_TRACE(item);
            const int top = 2 * (18 + 9 * item);
            int right = -1;
            for (int px = 320; px < 640; ++px)
                for (int py = top; py < top + 2 * fixture::kGlyphHeight; ++py)
                    if (screen.At(px, py) != background)
                        right = px;
            EXPECT_EQ(right + 1, 2 * 272);
        }
    }
    menu_open = 0;
    system_variables.vid_resolution = 1;
    system_variables.dp_menu_shading = saved_shading;
}

TEST_F(OptionsTest, TwoResolutionStepsDeferOneApply)
{
    menu_open = 1;
    M_SetNextMenu(&video_menus[0]);
    current_item = 1;
    system_variables.vid_resolution = 2;
    Tic({Key(174), Key(174)});
    EXPECT_EQ(system_variables.vid_resolution, 4);
    EXPECT_EQ(frame_callback, &M_ApplyResolution);
    system_variables.vid_resolution = 1;
}

// The restarts run with -nosound, so no real module starts (none caches
// sounds, opens a MIDI port or writes set-up files); the stand-ins record
// every step, and the settings are put back for the tests that follow.
class SoundRestartTest : public OptionsTest
{
  protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        saved_sfx = snd_sfxdevice;
        saved_music = snd_musicdevice;
        saved_option = snd_dmxoption;
        saved_folder = config_folder;
        config_folder = const_cast<char *>(folder.path().c_str());
        sound_module = nullptr;
        music_module = nullptr;
        fixture::SetArgs({"prog", "-nosound"});
    }
    void TearDown() override
    {
        fixture::SetArgs({"prog"});
        snd_sfxdevice = saved_sfx;
        snd_musicdevice = saved_music;
        snd_dmxoption = saved_option;
        config_folder = saved_folder;
        OptionsTest::TearDown();
    }
    fixture::TempDir folder;
    int32_t saved_sfx = 0;
    int32_t saved_music = 0;
    const char *saved_option = nullptr;
    char *saved_folder = nullptr;
};

TEST_F(SoundRestartTest, MusicDeviceRing)
{
    struct Case
    {
        int32_t device;
        const char *option;
        int32_t choice;
        int32_t next_device;
        const char *next_option;
    };
    static const Case cases[] = {
        {3, "", 1, 3, "-opl3"},       // OPL2 SYNTH right: OPL3 SYNTH
        {3, "-opl3", 1, 8, "-opl3"},  // OPL3 SYNTH right: NATIVE MIDI
        {3, "", 0, 0, ""},            // OPL2 SYNTH left: DISABLED
        {0, "-opl3", 0, 5, "-opl3"},  // DISABLED left: GUS (EMULATED)
        {0, "-opl3", 1, 3, ""},       // DISABLED right: OPL2 SYNTH
        {5, "", 1, 0, ""},            // GUS (EMULATED) right wraps to DISABLED
        {11, "", 0, 8, ""},           // FLUIDSYNTH left: NATIVE MIDI
        {3, "-x", 1, 3, "-x"},        // UNKNOWN OPL option: no change
        {7, "", 0, 7, ""},            // outside the ring: no change
        {8, "", -1, 8, ""},           // Enter without a direction: no change
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.device << " '" << c.option << "' " << c.choice);
        S_StopMusic();
        snd_musicdevice = 8;
        S_StartSong(58, 0);
        snd_musicdevice = c.device;
        snd_dmxoption = c.option;
        M_ItemMusicPlayback(c.choice);
        EXPECT_EQ(snd_musicdevice, c.next_device);
        EXPECT_STREQ(snd_dmxoption, c.next_option);
        // The title song starts again, once, whatever the choice did (as its
        // OPL row on the OPL devices).
        const int32_t song = c.next_device == 2 || c.next_device == 3 ? 61 : 58;
        EXPECT_EQ(playing_song, &music_table[song]);
        EXPECT_EQ(current_music_number, song);
        EXPECT_EQ(current_music_looping, 0);
    }
}

TEST_F(SoundRestartTest, SfxDeviceCycleAndRestartOrder)
{
    struct Case
    {
        int32_t device;
        int32_t choice;
        int32_t next;
    };
    static const Case cases[] = {
        {0, 1, 3},   // Enter from DISABLED: DIGITAL SFX
        {0, 0, 1},   // left from DISABLED: PC SPEAKER
        {1, 0, 3}, {3, 0, 0}, {3, 1, 1}, {1, 1, 0}, {2, 1, 0}, {2, 0, 0},
        {3, -1, 3},  // no direction: unchanged, still restarted
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.device << " " << c.choice);
        snd_sfxdevice = c.device;
        S_StopMusic();
        snd_musicdevice = 8;
        S_StartSong(60, 1);
        sound_module = &fixture::RecordingSoundModule();
        S_StartObjectSound(nullptr, 1);
        ASSERT_EQ(sound_channels[0].sound, &sound_table[1]);
        testing::internal::CaptureStderr();
        M_ItemSfxPlayback(c.choice);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(snd_sfxdevice, c.next);
        // The channels and the rows' lumps are forgotten, the effects volume
        // set again and the song started again; the sound system starts once.
        EXPECT_EQ(sound_channels[0].sound, nullptr);
        EXPECT_EQ(sound_table[1].lumpnum, -1);
        EXPECT_EQ(sfx_effects_volume, 64);
        EXPECT_EQ(playing_song, &music_table[60]);
        EXPECT_EQ(current_music_looping, 1);
        const std::string line = "I_InitSound: SDL audio driver is";
        ASSERT_NE(err.find(line), std::string::npos) << err;
        EXPECT_EQ(err.find(line, err.find(line) + 1), std::string::npos) << err;
    }
    // A stored volume above 15 is clamped before the restart, not fatal.
    sfx_volume = 20;
    music_volume = 16;
    M_ItemSfxPlayback(-1);
    EXPECT_EQ(sfx_effects_volume, 120);
    EXPECT_EQ(sfx_volume, 15);
    EXPECT_EQ(music_volume, 15);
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
