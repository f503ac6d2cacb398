// The options pages driven through the menu's event handler: the binding
// round trip through the configuration file, a table of rows stepped by
// keys with the value texts the pages then draw, stored values out of
// range, the controller lines, the video page's resolution line and the
// deferred apply slot.
#include "karn/menus/menu_fixture.h"
#include "karn/menus/page_value_fixture.h"

#include <SDL.h>

#include <climits>
#include <cstring>
#include <sstream>

#include "config/config_file.h"
#include "config/controls.h"
#include "karn/flow/tic_command_builder.h"
#include "config/config_table.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "display/option_rules.h"
#include "display/window.h"
#include "karn/flow/sound_control.h"
#include "karn/menus/options_pages.h"
#include "sound/sound.h"
#include "support/args.h"
#include "support/config_table_reset.h"
#include "support/run_program.h"
#include "core/string_helpers.h"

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
    EXPECT_TRUE(fixture::ShowsValue(&key_binding_menus[0], 0, "W OR E", kColourOn, true));
    current_item = 0;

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
    EXPECT_TRUE(fixture::ShowsValue(&key_binding_menus[0], 0, "---", kColourRed, true));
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
    EXPECT_TRUE(fixture::ShowsValue(&key_binding_menus[3], 2, "= OR W", kColourOn, true));
    EXPECT_TRUE(fixture::ShowsValue(&key_binding_menus[0], 0, "W", kColourOn, true));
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
    EXPECT_TRUE(fixture::ShowsValue(&key_binding_menus[3], 2, "= OR NUM+", kColourOn, true));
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
    EXPECT_TRUE(fixture::ShowsValue(&mouse_binding_menu, 1, "MIDDLE OR RIGHT", kColourOn, true));
    EXPECT_TRUE(fixture::ShowsValue(&mouse_binding_menu, 5, "---", kColourRed, true));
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

// A row stepped by keys, then what the page draws on that row: the text and
// its colours.
struct StepCase
{
    const char *what;
    Menu *page;
    int row;
    void (*prepare)();
    std::vector<int32_t> keys;
    void (*check)();
    const char *shown;
    ValueColours colours;
};

TEST_F(OptionsTest, RowsSteppedByKeys)
{
    auto &v = system_variables;
    static const StepCase cases[] = {
        {"resolution wraps down from 1X", &video_menus[0], 1, [] { system_variables.vid_resolution = 1; },
         {172}, [] { EXPECT_EQ(system_variables.vid_resolution, 6); }, "6X (1200P)", kColourOrange},
        {"a stored 7 shows CUSTOM", &video_menus[0], 1, [] { system_variables.vid_resolution = 7; }, {}, [] {},
         "CUSTOM", kColourOrange},
        {"a stored 0 shows CUSTOM", &video_menus[0], 1, [] { system_variables.vid_resolution = 0; }, {}, [] {},
         "CUSTOM", kColourOrange},
        {"custom resolution steps up to 1", &video_menus[0], 1, [] { system_variables.vid_resolution = 7; },
         {174}, [] { EXPECT_EQ(system_variables.vid_resolution, 1); }, "1X (200P)", kColourOff},
        {"3X is green", &video_menus[0], 1, [] { system_variables.vid_resolution = 2; }, {174},
         [] { EXPECT_EQ(system_variables.vid_resolution, 3); }, "3X (600P)", kColourOn},
        {"4X is gold", &video_menus[0], 1, [] { system_variables.vid_resolution = 3; }, {174},
         [] { EXPECT_EQ(system_variables.vid_resolution, 4); }, "4X (800P)", kColourGold},
        {"frame limit NONE", &video_menus[0], 5,
         [] { system_variables.vid_uncapped_fps = 1; system_variables.vid_fpslimit = 0; }, {}, [] {}, "NONE",
         kColourRed},
        {"frame limit from none", &video_menus[0], 5,
         [] { system_variables.vid_uncapped_fps = 1; system_variables.vid_fpslimit = 0; }, {174},
         [] { EXPECT_EQ(system_variables.vid_fpslimit, 35); }, "35", kColourOn},
        {"frame limit back to none", &video_menus[0], 5,
         [] { system_variables.vid_uncapped_fps = 1; system_variables.vid_fpslimit = 35; }, {172},
         [] { EXPECT_EQ(system_variables.vid_fpslimit, 0); }, "NONE", kColourRed},
        {"run key steps 10, never above 500", &video_menus[0], 5,
         [] { system_variables.vid_uncapped_fps = 1; system_variables.vid_fpslimit = 495; game_keys[controls.key_speed] = 1; },
         {174, 174}, [] { EXPECT_EQ(system_variables.vid_fpslimit, 500); game_keys[controls.key_speed] = 0; },
         "500", kColourGold},
        {"run key steps 10 from 35", &video_menus[0], 5,
         [] { system_variables.vid_uncapped_fps = 1; system_variables.vid_fpslimit = 35; game_keys[controls.key_speed] = 1; },
         {174}, [] { EXPECT_EQ(system_variables.vid_fpslimit, 45); game_keys[controls.key_speed] = 0; },
         "45", kColourOn},
        {"capped frame rate ignores keys", &video_menus[0], 5,
         [] { system_variables.vid_uncapped_fps = 0; system_variables.vid_fpslimit = 60; }, {174},
         [] { EXPECT_EQ(system_variables.vid_fpslimit, 60); }, "35", kColourOff},
        {"contrast down", &display_options_menu, 6, [] { system_variables.vid_contrast = 0.1234f; }, {172},
         [] { EXPECT_FLOAT_EQ(system_variables.vid_contrast, 0.1f); }, "0.100", kColourGold},
        {"contrast up", &display_options_menu, 6, [] { system_variables.vid_contrast = 0.1234f; }, {174},
         [] { EXPECT_FLOAT_EQ(system_variables.vid_contrast, 0.148f); }, "0.148", kColourGold},
        {"red intensity", &display_options_menu, 7, [] { system_variables.vid_r_intensity = 1.0f; }, {172},
         [] { EXPECT_FLOAT_EQ(system_variables.vid_r_intensity, 0.975f); }, "0.975", kColourRed},
        {"blue intensity", &display_options_menu, 9, [] { system_variables.vid_b_intensity = 2.0f; }, {174},
         [] { EXPECT_FLOAT_EQ(system_variables.vid_b_intensity, 2.0f); }, "2.000", kColourBlue},
        {"saturation", &display_options_menu, 5, [] { system_variables.vid_saturation = 100; }, {174},
         [] { EXPECT_EQ(system_variables.vid_saturation, 101); }, "101%", kColourGrey},
        {"gamma 10 shows OFF", &display_options_menu, 4, [] { system_variables.vid_gamma = 11; }, {172},
         [] { EXPECT_EQ(system_variables.vid_gamma, 10); }, "OFF", kColourPlain},
        {"turn axis down from LEFT X", &gamepad_menus[1], 4, [] { joystick_x_axis = 0; }, {172, 172},
         [] { EXPECT_EQ(joystick_x_axis, -1); }, "OFF", kColourRed},
        {"turn axis up from R TRIGGER", &gamepad_menus[1], 4, [] { joystick_x_axis = 5; }, {174},
         [] { EXPECT_EQ(joystick_x_axis, 6); }, "6", kColourOn},
        {"turn axis stops at 7", &gamepad_menus[1], 4, [] { joystick_x_axis = 5; }, {174, 174, 174},
         [] { EXPECT_EQ(joystick_x_axis, 7); }, "7", kColourOn},
        {"dead zone stops at 100", &gamepad_menus[2], 4, [] { joystick_x_dead_zone = 99; }, {174, 174},
         [] { EXPECT_EQ(joystick_x_dead_zone, 100); }, "100", kColourOn},
        {"field of view stops at 135", &display_options_menu, 0, [] { system_variables.vid_fov = 135; }, {174},
         [] { EXPECT_EQ(system_variables.vid_fov, 135); }, "135", kColourGold},
        {"field of view 90 is dark red", &display_options_menu, 0, [] { system_variables.vid_fov = 91; }, {172},
         [] { EXPECT_EQ(system_variables.vid_fov, 90); }, "90", kColourOff},
        {"stored -1 pitch shift toggles off", &sound_options_menu, 10, [] { snd_pitchshift = -1; }, {174},
         [] { EXPECT_EQ(snd_pitchshift, 0); }, "OFF", kColourRed},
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
        // The gamepad pages draw over the whole frame with the flat.
        const bool backdrop = c.page == &gamepad_menus[1] || c.page == &gamepad_menus[2];
        EXPECT_TRUE(fixture::ShowsValue(c.page, c.row, c.shown, c.colours, backdrop));
        menu_open = 0;
    }
    v.vid_resolution = 1;
    v.vid_uncapped_fps = 0;
    v.vid_fpslimit = 0;
    v.vid_contrast = v.vid_r_intensity = v.vid_b_intensity = 1.0f;
    v.vid_saturation = 100;
    v.vid_gamma = 10;
    v.vid_fov = 90;
    joystick_x_axis = 2;
    joystick_x_dead_zone = 33;
    snd_pitchshift = 0;
}

// The value check tells the colour pairs apart: the same text in any other
// pair of the options pages is not what the row shows.
TEST_F(OptionsTest, ValueCheckTellsEveryColourPairApart)
{
    static const ValueColours pairs[] = {kColourOff,   kColourOn,   kColourGold, kColourOrange,
                                         kColourRed,   kColourPlain, kColourBlue, kColourGrey};
    system_variables.vid_fov = 91;
    for (const ValueColours &drawn : {kColourOn})
        for (const ValueColours &other : pairs)
        {
            const bool same = other.base == drawn.base && other.overlay == drawn.overlay;
            EXPECT_EQ(bool(fixture::ShowsValue(&display_options_menu, 0, "91", other)), same)
                << other.base << "/" << other.overlay;
        }
    // And the text itself.
    EXPECT_FALSE(fixture::ShowsValue(&display_options_menu, 0, "92", kColourOn));
    system_variables.vid_fov = 90;
}

// Stored values the tables do not hold: the gamma text shows the table's
// "OFF" row, which is also the correction the colour tables apply to such a
// value; a shading level outside 1..12 is shown as stored and darkens
// nothing. The first step brings each into range.
TEST_F(OptionsTest, StoredValuesOutOfRange)
{
    auto &v = system_variables;
    struct Case
    {
        int row;
        int32_t *variable;
        int32_t stored;
        const char *shown;
        ValueColours colours;
        int32_t key;
        int32_t stepped;
    };
    const Case cases[] = {
        {4, &v.vid_gamma, 41, "OFF", kColourPlain, 174, 40},
        {4, &v.vid_gamma, -1, "OFF", kColourPlain, 174, 0},
        {4, &v.vid_gamma, 1000000, "OFF", kColourPlain, 172, 40},
        {4, &v.vid_gamma, INT32_MIN, "OFF", kColourPlain, 172, 0},
        {4, &v.vid_gamma, INT32_MAX, "OFF", kColourPlain, 174, 40},
        {1, &v.dp_menu_shading, 13, "13", kColourOn, 172, 12},
        {1, &v.dp_menu_shading, -1, "-1", kColourOn, 174, 0},
        {1, &v.dp_menu_shading, 99, "99", kColourOn, 174, 12},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "row " << c.row << " stored " << c.stored);
        *c.variable = c.stored;
        EXPECT_TRUE(fixture::ShowsValue(&display_options_menu, c.row, c.shown, c.colours));
        // The menu over a frame: no darkening at such a level.
        if (c.variable == &v.dp_menu_shading)
        {
            EXPECT_EQ(V_ShadeFactor(c.stored), 256u);
            fixture::Screen screen(1);
            const std::vector<uint32_t> before = screen.pixels;
            V_ShadeFrame(c.stored);
            EXPECT_EQ(screen.pixels, before);
        }
        menu_open = 1;
        M_SetNextMenu(&display_options_menu);
        current_item = int16_t(c.row);
        Tic({Key(c.key)});
        EXPECT_EQ(*c.variable, c.stepped);
        menu_open = 0;
    }
    // The gamma keys of the menu's event handler step a stored value into
    // range as well, with the long text of the row they reach.
    controls.key_menu_gamma = 215;
    for (int32_t stored : {41, 1000000, -7, INT32_MAX, INT32_MIN})
    {
        SCOPED_TRACE(stored);
        v.vid_gamma = stored;
        Feed(Key(215));
        EXPECT_GE(v.vid_gamma, 0);
        EXPECT_LE(v.vid_gamma, 40);
    }
    v.vid_gamma = 10;
    v.dp_menu_shading = 0;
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

// The heading sits on the blank row below the music slider: its band holds
// the heading alone, and the slider's rows hold the slider and its value
// alone.
TEST_F(OptionsTest, SoundSystemHeadingOverlapsNothing)
{
    EXPECT_TRUE(fixture::ShowsCentred(&sound_options_menu, 72, "SOUND SYSTEM", 23, -1));
    fixture::Screen page(1);
    fixture::DrawPageOnly(&sound_options_menu, -1);
    const std::vector<uint32_t> drawn = page.pixels;
    // The slider and its value alone, on a clear frame.
    fixture::Screen want(1);
    current_menu = &sound_options_menu;
    M_DrawSlider(46, 54, 16, music_volume, 3);
    const std::string value = std::to_string(music_volume);
    M_DrawTextGlow(192, 57, value.c_str(), kNoTranslation, 0, 0);
    int differing = 0;
    for (int x = 0; x < 320; ++x)
        for (int y = 54; y < 72; ++y)
            differing += drawn[size_t(x) * 200 + size_t(y)] != want.At(x, y);
    EXPECT_EQ(differing, 0);
}

TEST_F(SoundRestartTest, MusicDeviceRing)
{
    struct Case
    {
        int32_t device;
        const char *option;
        int32_t choice;
        int32_t next_device;
        const char *next_option;
        const char *shown;  // what MUSIC PLAYBACK then shows
        ValueColours colours;
    };
    static const Case cases[] = {
        {3, "", 1, 3, "-opl3", "OPL3 SYNTH", kColourOn},
        {3, "-opl3", 1, 8, "-opl3", "NATIVE MIDI", kColourOn},
        {3, "", 0, 0, "", "DISABLED", kColourRed},
        {0, "-opl3", 0, 5, "-opl3", "GUS (EMULATED)", kColourOn},
        {0, "-opl3", 1, 3, "", "OPL2 SYNTH", kColourOn},
        {5, "", 1, 0, "", "DISABLED", kColourRed},  // wraps
        {11, "", 0, 8, "", "NATIVE MIDI", kColourOn},
        {8, "", 1, 11, "", "FLUIDSYNTH", kColourOn},
        {3, "-x", 1, 3, "-x", "UNKNOWN", kColourOn},  // an unknown OPL option: no change
        {7, "", 0, 7, "", "UNKNOWN", kColourOn},      // outside the ring: no change
        {8, "", -1, 8, "", "NATIVE MIDI", kColourOn}, // Enter without a direction: no change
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
        EXPECT_TRUE(fixture::ShowsValue(&sound_options_menu, 8, c.shown, c.colours));
    }
}

TEST_F(SoundRestartTest, SfxDeviceCycleAndRestartOrder)
{
    struct Case
    {
        int32_t device;
        int32_t choice;
        int32_t next;
        const char *shown;  // what SFX PLAYBACK then shows
        ValueColours colours;
    };
    static const Case cases[] = {
        {0, 1, 3, "DIGITAL SFX", kColourOn},  // Enter from DISABLED
        {0, 0, 1, "PC SPEAKER", kColourOn},   // left from DISABLED
        {1, 0, 3, "DIGITAL SFX", kColourOn}, {3, 0, 0, "DISABLED", kColourRed},
        {3, 1, 1, "PC SPEAKER", kColourOn},  {1, 1, 0, "DISABLED", kColourRed},
        {2, 1, 0, "DISABLED", kColourRed},   {2, 0, 0, "DISABLED", kColourRed},
        {3, -1, 3, "DIGITAL SFX", kColourOn},  // no direction: unchanged, still restarted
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
        EXPECT_TRUE(fixture::ShowsValue(&sound_options_menu, 7, c.shown, c.colours));
    }
    // A device number the cycle does not know shows "UNKNOWN" in green.
    snd_sfxdevice = 2;
    EXPECT_TRUE(fixture::ShowsValue(&sound_options_menu, 7, "UNKNOWN", kColourOn));
    // A stored volume above 15 is clamped before the restart, not fatal.
    sfx_volume = 20;
    music_volume = 16;
    M_ItemSfxPlayback(-1);
    EXPECT_EQ(sfx_effects_volume, 120);
    EXPECT_EQ(sfx_volume, 15);
    EXPECT_EQ(music_volume, 15);
}

// Volumes above the sliders' 15 (or below 0) come only from the
// configuration file. Both restarts hold them to 0..15 first, so neither
// stops the program on a volume of 16 or more (16 x 8 is above 127).
TEST_F(SoundRestartTest, StoredVolumesOutOfRangeAreHeldBeforeARestart)
{
    struct Case
    {
        bool sfx_row;  // SFX PLAYBACK, else MUSIC PLAYBACK
        int32_t sfx, music;
        int32_t held_sfx, held_music;
    };
    const Case cases[] = {
        {true, 20, 16, 15, 15},   {true, -3, 99, 0, 15},  {true, 15, 0, 15, 0},
        {false, 16, 20, 15, 15},  {false, 99, -1, 15, 0}, {false, 7, 15, 7, 15},
        {true, INT32_MAX, INT32_MIN, 15, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.sfx_row << " " << c.sfx << " " << c.music);
        sfx_volume = c.sfx;
        music_volume = c.music;
        sfx_effects_volume = 64;
        testing::internal::CaptureStderr();
        if (c.sfx_row)
            M_ItemSfxPlayback(-1);
        else
            M_ItemMusicPlayback(-1);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(sfx_volume, c.held_sfx);
        EXPECT_EQ(music_volume, c.held_music);
        // Only the effects restart sets the effects volume again.
        EXPECT_EQ(sfx_effects_volume, c.sfx_row ? c.held_sfx * 8 : 64);
    }
    sfx_volume = music_volume = 8;
    sfx_effects_volume = 64;
}

// "DETECTED CONTROLLER:" and the line below it on all three gamepad pages;
// a name from the device is cut where it would leave the 320-unit screen
// (fixture glyphs are 5 wide, a space 4). No controller is open in the
// tests, so a name is drawn in translation 11.
TEST_F(OptionsTest, DetectedControllerLines)
{
    char saved_name[sizeof(ControllerName)];
    memcpy(saved_name, ControllerName, sizeof(saved_name));
    const int32_t saved_enable = gamepad_enable;
    ASSERT_EQ(I_ControllerOpen(), 0);
    struct Case
    {
        int32_t enable;
        std::string name;   // ControllerName
        std::string shown;  // the line at y 157
        int32_t translation;
    };
    const Case cases[] = {
        {0, "NOT CONNECTED", "GAMEPAD DISABLED", 11},
        {0, std::string(100, 'W'), "GAMEPAD DISABLED", 11},
        {1, "NOT CONNECTED", "NOT CONNECTED", 11},
        {1, "", "NOT CONNECTED", 11},
        {1, "Pad X", "Pad X", 11},
        // 64 glyphs fill the screen exactly; the 65th is cut.
        {1, std::string(64, 'W'), std::string(64, 'W'), 11},
        {1, std::string(65, 'W'), std::string(64, 'W'), 11},
        {1, std::string(127, 'W'), std::string(64, 'W'), 11},
        // "PAD " is 19 units: 60 more glyphs fit (319), the 61st would not.
        {1, "pad " + std::string(90, 'x'), "pad " + std::string(60, 'x'), 11},
    };
    for (Menu &page : gamepad_menus)
        for (const Case &c : cases)
        {
            SCOPED_TRACE(testing::Message() << &page - gamepad_menus << " " << c.enable << " " << c.name);
            gamepad_enable = c.enable;
            M_StringCopy(ControllerName, c.name.c_str(), sizeof(ControllerName));
            EXPECT_TRUE(fixture::ShowsCentred(&page, 148, "DETECTED CONTROLLER:", 23, -1, true));
            EXPECT_TRUE(fixture::ShowsCentred(&page, 157, c.shown.c_str(), c.translation, -1, true));
            // The device's name itself is left as it came.
            EXPECT_EQ(std::string(ControllerName), c.name.substr(0, sizeof(ControllerName) - 1));
        }
    memcpy(ControllerName, saved_name, sizeof(saved_name));
    gamepad_enable = saved_enable;
}

// With a controller open (a virtual one) its name is drawn in green (12),
// and cut at the screen edge all the same.
TEST_F(OptionsTest, OpenControllerNameIsGreen)
{
    char saved_name[sizeof(ControllerName)];
    memcpy(saved_name, ControllerName, sizeof(saved_name));
    const int32_t saved_enable = gamepad_enable, saved_index = joystick_index;
    const char *saved_guid = joystick_guid;
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0);
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    gamepad_enable = 1;
    joystick_guid = "";
    joystick_index = -1;
    testing::internal::CaptureStdout();
    I_InitJoystick();
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(I_ControllerOpen(), 1);
    const std::string name = ControllerName;
    EXPECT_NE(name, "NOT CONNECTED");
    EXPECT_TRUE(fixture::ShowsCentred(&gamepad_menus[1], 157, name.c_str(), 12, -1, true));
    M_StringCopy(ControllerName, std::string(100, 'W').c_str(), sizeof(ControllerName));
    EXPECT_TRUE(fixture::ShowsCentred(&gamepad_menus[1], 157, std::string(64, 'W').c_str(), 12, -1, true));
    gamepad_enable = 0;
    EXPECT_TRUE(fixture::ShowsCentred(&gamepad_menus[1], 157, "GAMEPAD DISABLED", 11, -1, true));
    I_CloseGamepad();
    I_CloseJoystick();
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    memcpy(ControllerName, saved_name, sizeof(saved_name));
    gamepad_enable = saved_enable;
    joystick_index = saved_index;
    joystick_guid = saved_guid;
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
    // Stored values at the ends of the integer range step without overflow.
    EXPECT_EQ(V_StepWrap(INT32_MIN, 0, 1, 6), 6);
    EXPECT_EQ(V_StepWrap(INT32_MAX, 1, 1, 6), 1);
    EXPECT_EQ(V_StepClamp(INT32_MIN, 0, 0, 40), 0);
    EXPECT_EQ(V_StepClamp(INT32_MAX, 1, 0, 40), 40);
    EXPECT_EQ(V_StepClamp(INT32_MAX, 0, 0, 40), 40);
    EXPECT_EQ(V_StepFrameLimit(INT32_MIN, 0, 10), 0);
    EXPECT_EQ(V_StepFrameLimit(INT32_MIN, 1, 10), 35);
    EXPECT_EQ(V_StepFrameLimit(INT32_MAX, 1, 10), INT32_MAX);
    EXPECT_EQ(V_StepFrameLimit(INT32_MAX, 0, 10), INT32_MAX - 10);
}

}  // namespace
