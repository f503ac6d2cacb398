// The game program on a real (virtual) X display: start-up reaches the main
// loop's entry, opens the window the options ask for and leaves its settings
// in the configuration file.
#include <gtest/gtest.h>

#include <string>

#include "support/config_text.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "support/xvfb.h"

namespace {

TEST(WindowProgram, GeometryOptionOpensThatWindowAndIsRemembered)
{
    if (!fixture::InXvfbChild())
    {
        if (!fixture::XvfbAvailable())
            GTEST_SKIP() << "xvfb-run is not installed";
        EXPECT_EQ(fixture::RunTestUnderXvfb("WindowProgram.GeometryOptionOpensThatWindowAndIsRemembered"), 0);
        return;
    }
    fixture::TempDir dir;
    std::string config = dir.File("x.ini");
    auto r = fixture::RunProgram(
        "merid-karn", fixture::WithTestGameData({"-window", "-geometry", "800x600", "-config", config}),
        {{"SDL_VIDEODRIVER", "x11"}});
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::string text = fixture::ReadTextFile(config);
    EXPECT_EQ(fixture::ConfigValue(text, "vid_fullscreen"), "0");
    EXPECT_EQ(fixture::ConfigValue(text, "vid_window_width"), "800");
    EXPECT_EQ(fixture::ConfigValue(text, "vid_window_height"), "600");
}

// With no saved position the window is centred on its display; one wider
// than half the screen lies wholly on it.
TEST(WindowProgram, FirstStartCentresTheWindowOnTheScreen)
{
    if (!fixture::InXvfbChild())
    {
        if (!fixture::XvfbAvailable())
            GTEST_SKIP() << "xvfb-run is not installed";
        EXPECT_EQ(fixture::RunTestUnderXvfb("WindowProgram.FirstStartCentresTheWindowOnTheScreen", "1280x1024x24"),
                  0);
        return;
    }
    struct Case
    {
        const char *geometry;
        int width, height;
        const char *x, *y;
    };
    const Case cases[] = {
        {"1280x800", 1280, 800, "0", "112"},
        {"640x480", 640, 480, "320", "272"},
    };
    for (const Case &c : cases)
    {
        fixture::TempDir dir;
        std::string config = dir.File("x.ini");
        auto r = fixture::RunProgram("merid-karn",
                                     fixture::WithTestGameData({"-window", "-geometry", c.geometry, "-config", config}),
                                     {{"SDL_VIDEODRIVER", "x11"}});
        ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
        std::string text = fixture::ReadTextFile(config);
        EXPECT_EQ(fixture::ConfigValue(text, "vid_window_width"), std::to_string(c.width)) << c.geometry;
        EXPECT_EQ(fixture::ConfigValue(text, "vid_window_position_x"), c.x) << c.geometry;
        EXPECT_EQ(fixture::ConfigValue(text, "vid_window_position_y"), c.y) << c.geometry;
    }
}

}  // namespace
