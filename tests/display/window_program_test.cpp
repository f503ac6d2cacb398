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

}  // namespace
