#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "config/config_file.h"
#include "config/config_startup.h"
#include "config/config_table.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "display/video_options.h"
#include "display/window.h"
#include "support/config_text.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

namespace {

TEST(DisplaySettings, TheFileHoldsTheDisplaySettings)
{
    fixture::TempDir dir;
    std::string path = dir.File("x.ini");
    auto r = fixture::RunProgram("merid-karn", fixture::WithTestGameData({"-nogui", "-config", path}));
    ASSERT_EQ(r.exit_code, 0) << r.err;
    std::string text = fixture::ReadTextFile(path);
    struct Case
    {
        const char *name, *value;
    } cases[] = {
        {"vid_fullscreen", "1"},          {"vid_window_width", "640"},
        {"vid_window_height", "480"},
        {"vid_screen_scaler_api", "\"direct3d11\""},
        {"vid_video_driver", "\"\""},     {"vid_max_scaling_buffer_pixels", "16000000"},
        {"vid_resize_delay", "35"},       {"mouse_grab", "1"},
        {"mouse_threshold", "10"},        {"vanilla_keyboard_mapping", "1"},
        {"gamepad_enable", "0"},          {"joystick_index", "-1"},
        {"joystick_x_dead_zone", "33"},
        // The menus' start-up moves the old default stick layout to the analog one.
        {"joystick_strafe_axis", "0"},
        {"joystick_physical_button0", "0"}, {"joystick_physical_button10", "10"},
        {"vid_resolution", "2"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fixture::ConfigValue(text, c.name), c.value) << c.name;
}

TEST(DisplaySettings, ValuesReadFromTheFileAreClampedAtStartUp)
{
    D_BindGameVariables();
    fixture::TempDir dir;
    std::string path = dir.File("x.ini");
    fixture::WriteTextFile(path,
                           "vid_resolution 99\nvid_window_width -5\nvid_window_height 0\n"
                           "vid_fullscreen 0\nvid_startup_delay -1\nvid_video_display 7\n"
                           "joystick_x_dead_zone 2000000000\nmouse_acceleration 3.5\n");
    // The frame's size below is that of the plain 4:3 frame.
    vid_widescreen = 0;
    config_collection.file_name = path.data();
    M_LoadConfigFile();
    config_collection.file_name = nullptr;
    // Held by the configuration layer to the largest custom resolution and
    // to the dead zone's full range.
    EXPECT_EQ(vid_resolution, 15);
    EXPECT_EQ(joystick_x_dead_zone, 100);
    EXPECT_FLOAT_EQ(mouse_acceleration, 3.5f);

    I_InitGraphics();
    EXPECT_EQ(vid_resolution, 15);
    EXPECT_EQ(vid_window_width, 1);
    EXPECT_EQ(vid_window_height, 1);
    EXPECT_EQ(vid_startup_delay, 0);
    EXPECT_EQ(vid_video_display, 0);  // the dummy driver has one display
    ASSERT_NE(FrameSurface, nullptr);
    EXPECT_EQ(FrameSurface->w, 3000);
    EXPECT_EQ(FrameSurface->h, 4800);
    // A dead zone of the full range only ever gives 0.
    EXPECT_EQ(I_ApplyDeadZone(32767, joystick_x_dead_zone), 0);
    I_ShutdownGraphics();
}

}  // namespace
