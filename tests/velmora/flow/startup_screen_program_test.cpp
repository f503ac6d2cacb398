// The second game's text-mode start-up screen as the player sees it: the
// loading picture with the version mark, the progress messages and the bar.
#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

#include "support/png_image.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "support/xvfb.h"

namespace {

// Pixels of exactly that colour in the picture.
int CountColour(const fixture::Image &image, uint32_t colour)
{
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            count += image.At(x, y) == colour;
    return count;
}

}  // namespace

// A black loading picture, so every colour on the screen is the start-up's
// own: red behind the version mark, cyan behind the messages, light green of
// the bar; a paced bar (2) keeps the screen up long enough to be seen.
TEST(VelmoraStartupScreen, ShowsVersionMessagesAndBar)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    fixture::TempDir dir;
    fixture::WadBuilder data = fixture::VelmoraMainData();
    data.Add("LOADING", fixture::Bytes(4000, 0));
    const std::string iwad = data.WriteTo(dir.File("velmora.wad"));
    const std::string ini = dir.File("v.ini");
    fixture::WriteTextFile(ini, "vid_graphical_startup 2\nvid_fullscreen 0\n");
    const std::string shots = dir.File("shots");
    ASSERT_EQ(mkdir(shots.c_str(), 0755), 0);
    const fixture::WindowRun run = fixture::RunInWindow(
        "merid-velmora",
        fixture::WithQuitDemo({"-nogui", "-config", ini, "-iwad", iwad, "-noautoload", "-savedir", dir.path()}),
        {fixture::Pause("1.5"), fixture::GrabScreen()}, shots);
    EXPECT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    ASSERT_EQ(run.shots.size(), 1u) << run.result.err;
    const fixture::Image shot = fixture::ReadWindowGrab(run.shots[0]);
    ASSERT_GT(shot.width, 0);
    EXPECT_GT(CountColour(shot, 0xA80000), 0) << "version mark";
    EXPECT_GT(CountColour(shot, 0x00A8A8), 0) << "messages";
    EXPECT_GT(CountColour(shot, 0x54FE54), 0) << "progress bar";
}
