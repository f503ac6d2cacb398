// The graphical start-up screen of the running program on a virtual
// display: its picture fills the game's window in the picture's colours,
// and the progress notches along its bottom grow while the game starts.
// The X server keeps its screen in a file, which the test reads while the
// program starts, until it has seen the notches grow.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/png_image.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"
#include "support/xvfb.h"

namespace {

using fixture::TempDir;

// The 6-bit colour i of the picture's palette is (4i, 2i, 63 - 4i); the
// picture is colour 1 everywhere.
fixture::Bytes StartupPicture()
{
    fixture::Bytes lump(48 + 4 * 38400, 0);
    for (int i = 0; i < 16; ++i)
    {
        lump[size_t(i * 3)] = uint8_t(4 * i);
        lump[size_t(i * 3 + 1)] = uint8_t(2 * i);
        lump[size_t(i * 3 + 2)] = uint8_t(63 - 4 * i);
    }
    for (size_t i = 0; i < 38400; ++i)
        lump[48 + i] = 0xFF;  // plane 0 set: colour 1
    return lump;
}

// Colour i as shown: each 6-bit component times four.
uint32_t Shown(int i)
{
    return uint32_t(16 * i) << 16 | uint32_t(8 * i) << 8 | uint32_t(4 * (63 - 4 * i));
}

// The whole X screen as the server's file holds it now.
fixture::Image Screen(const TempDir &dir)
{
    const char *screen_file = getenv("MERID_XVFB_SCREEN_FILE");
    if (screen_file == nullptr)
        return {};
    const std::string copy = dir.File("screen.xwd");
    fixture::WriteTextFile(copy, "X=0 Y=0 WIDTH=1024 HEIGHT=768\n" + fixture::ReadTextFile(screen_file));
    return fixture::ReadWindowGrab(copy);
}

int CountOf(const fixture::Image &image, uint32_t colour)
{
    int n = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            n += image.At(x, y) == colour;
    return n;
}

}  // namespace

TEST(SarvoStartupScreenProgram, ThePictureShowsAndItsProgressGrows)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    TempDir home, work;
    fixture::WadBuilder data = fixture::SarvoMainData();
    data.Add("STARTUP", StartupPicture());
    const std::string iwad = data.WriteTo(home.File("sarvo.wad"));
    // Mode 2 waits 50 milliseconds a notch: the progress takes its time.
    // No title demos: the title pages wait without them.
    fixture::WriteTextFile(home.File("s.ini"),
                           fixture::ScreenTestConfig(1, 10) + "vid_graphical_startup 2\ndemo_internal 0\n");
    fixture::StartedProgram program(
        "merid-sarvo",
        {"-nogui", "-nosound", "-config", home.File("s.ini"), "-iwad", iwad, "-noautoload", "-savedir",
         home.File("saves")},
        {{"KARNWADDIR", home.path()},
         {"KARNWADPATH", home.path()},
         {"HOME", home.path()},
         {"SDL_VIDEODRIVER", "x11"}},
        home.path());
    // The window is 640 x 400: the picture, 4:3, covers 533 x 400 of it.
    const int picture_area = 533 * 400;
    // The notches' colours 8 and 10, on the picture at its full colours.
    std::vector<int> notch_pixels;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (program.Running() && std::chrono::steady_clock::now() < deadline)
    {
        const fixture::Image screen = Screen(work);
        if (screen.width == 0 || CountOf(screen, Shown(1)) < picture_area * 9 / 10)
        {
            // Not on show yet, fading in, or gone (the game has started).
            if (notch_pixels.size() >= 2)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            continue;
        }
        const int notches = CountOf(screen, Shown(8)) + CountOf(screen, Shown(10));
        if (notches > 0 && (notch_pixels.empty() || notches != notch_pixels.back()))
            notch_pixels.push_back(notches);
        if (notch_pixels.size() >= 3)
            break;
    }
    ASSERT_TRUE(program.Running()) << program.Out() << program.Err();
    program.Signal(SIGTERM);
    const fixture::RunResult result = program.Wait(30);
    ASSERT_GE(notch_pixels.size(), 2u) << result.out << result.err;
    for (size_t i = 1; i < notch_pixels.size(); ++i)
        EXPECT_GT(notch_pixels[i], notch_pixels[i - 1]) << i;
}
