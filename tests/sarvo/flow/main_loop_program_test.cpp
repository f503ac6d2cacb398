// The third game's main loop in the running program: with screen wipes on,
// the change from a level to the intermission cross-fades through frames
// that are neither the old screen nor the new one (every presented frame is
// saved by SDL's dummy video driver); and the screen-size key shrinks the
// view, which the next frame's view-size step applies (screenshots under a
// virtual display).
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "program_run.h"
#include "support/png_image.h"
#include "support/room_row.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::TempDir;

bool FileExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Two rooms; player 1 starts at (64, 64) facing east, and the line at
// x = 128 leaves for map 5 (another cluster: its text shows between).
fixture::SarvoLevel ShortExit()
{
    fixture::SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(std::vector<fixture::Room>(2)));
    level.lines[0].special = 74;
    level.lines[0].args = {5, 0, 0, 0, 0};
    level.things.push_back({0, 64, 64, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}});
    return level;
}

// How far the frame is from a screen of one colour: the sum over its
// pixels of the channels' distances.
int64_t DistanceFrom(const fixture::Image &frame, uint32_t colour)
{
    int64_t d = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
        {
            const uint32_t p = frame.At(x, y);
            for (int shift = 0; shift < 24; shift += 8)
                d += std::abs(int(p >> shift & 0xFF) - int(colour >> shift & 0xFF));
        }
    return d;
}

int CountOf(const fixture::Image &frame, uint32_t colour)
{
    int n = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x)
            n += (frame.At(x, y) & 0xFFFFFF) == colour;
    return n;
}

}  // namespace

TEST(SarvoMainLoopProgram, TheLevelCrossFadesIntoTheIntermission)
{
    TempDir home, cwd;
    const std::string iwad = fixture::SarvoMainDataWith(ShortExit()).WriteTo(home.File("wipe.wad"));
    // A made demo walks over the exit line and then stands.
    fixture::Bytes demo = {2, 1, 1, 1, 0};
    demo.resize(19, 0);
    for (int t = 0; t < 400; ++t)
        demo.insert(demo.end(), {uint8_t(t < 40 ? 25 : 0), 0, 0, 0, 0, 0});
    demo.push_back(0x80);
    fixture::WriteTextFile(home.File("wipe.lmp"), std::string(demo.begin(), demo.end()));
    // Frames of 320 x 200 in a window of that size, one a tic.
    fixture::WriteTextFile(home.File("s.ini"), "vid_aspect_ratio_correct 0\nvid_widescreen 0\nvid_diskicon 0\n"
                                               "vid_fullscreen 0\nvid_window_width 320\nvid_window_height 200\n"
                                               "vid_resolution 1\ndp_screen_size 10\nwidget_enable 0\n"
                                               "xhair_draw 0\nvid_truecolor 1\nvid_uncapped_fps 0\n"
                                               "rewind_enable 0\nvid_banners 0\nvid_screenwipe 1\n");
    const uint32_t interpic = fixture::ShownColour(
        fixture::PaletteColour(fixture::LumpData(fixture::SarvoMainData(), "PLAYPAL"), 60));
    fixture::StartedProgram program("merid-sarvo",
                                    {"-nogui", "-nosound", "-config", home.File("s.ini"), "-iwad", iwad,
                                     "-noautoload", "-savedir", home.File("saves"), "-playdemo",
                                     home.File("wipe")},
                                    {{"KARNWADDIR", home.path()},
                                     {"KARNWADPATH", home.path()},
                                     {"HOME", home.path()},
                                     {"SDL_VIDEODRIVER", "dummy"},
                                     {"SDL_VIDEO_DUMMY_SAVE_FRAMES", "1"}},
                                    cwd.path());
    // Each frame as it comes, until the intermission's picture fills one.
    std::vector<fixture::Image> frames;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (program.Running() && std::chrono::steady_clock::now() < deadline)
    {
        char name[64];
        // A frame is whole once the next one is being written.
        snprintf(name, sizeof(name), "/SDL_window1-%08zu.bmp", frames.size() + 2);
        if (!FileExists(cwd.path() + name))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        snprintf(name, sizeof(name), "/SDL_window1-%08zu.bmp", frames.size() + 1);
        frames.push_back(fixture::ReadBmp(cwd.path() + name));
        const fixture::Image &f = frames.back();
        if (f.width == 320 && CountOf(f, interpic) > 320 * 200 * 9 / 10)
            break;
    }
    ASSERT_TRUE(program.Running()) << program.Out() << program.Err();
    program.Signal(SIGTERM);
    const fixture::RunResult r = program.Wait(30);
    ASSERT_GE(frames.size(), 2u) << r.out << r.err;
    ASSERT_GT(CountOf(frames.back(), interpic), 320 * 200 * 9 / 10) << r.out << r.err;
    // Between the level and the picture, the cross-fade's steps: each
    // frame nearer the picture than the one before, from the level's
    // distance down to a sixteenth of it: 31 blends (the last shown twice,
    // as the wipe ends), then the picture itself. Without the wipe the
    // picture would follow a level frame.
    std::vector<int64_t> distance;
    for (const fixture::Image &f : frames)
        if (distance.empty() || DistanceFrom(f, interpic) != distance.back())
            distance.push_back(DistanceFrom(f, interpic));
    size_t first = distance.size() - 1;
    while (first > 0 && distance[first - 1] > distance[first])
        --first;
    const size_t steps = distance.size() - 1 - first;
    EXPECT_GE(steps, 31u);
    EXPECT_LE(steps, 35u);
    ASSERT_GE(steps, 2u);
    EXPECT_GT(distance[first], 16 * distance[distance.size() - 2]) << distance[first];
}

// Screen size 10 fills the width above the status bar; each press of the
// size-down key takes a step off the window, which the tiled border flat
// then surrounds.
TEST(SarvoMainLoopProgram, TheScreenSizeKeyShrinksTheView)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::WadBuilder data =
        fixture::SarvoMainDataWith(fixture::SarvoTwoRooms(), {{"F_022", fixture::Bytes(64 * 64, 150)}});
    const char *const pieces[8] = {"bordt", "bordb", "bordl", "bordr", "bordtl", "bordtr", "bordbl", "bordbr"};
    for (int i = 0; i < 8; ++i)
        data.Add(pieces[i], fixture::SolidPicture(i < 2 ? 16 : 4, i == 2 || i == 3 ? 16 : 4, uint8_t(151 + i)));
    TempDir home, shots;
    const std::string iwad = data.WriteTo(home.File("size.wad"));
    fixture::WriteTextFile(home.File("s.ini"),
                           fixture::ScreenTestConfig(1, 10) + "demo_internal 0\nvid_truecolor 1\n");
    std::vector<fixture::WindowStep> steps = fixture::ShotsOfAShownFrame();
    sarvo_run::Append(steps, sarvo_run::Keys({"minus"}));
    steps.push_back(fixture::TakeShot());
    sarvo_run::Append(steps, sarvo_run::Keys({"minus"}));
    steps.push_back(fixture::TakeShot());
    const fixture::WindowRun run = fixture::RunInWindow(
        "merid-sarvo",
        {"-nogui", "-nosound", "-config", home.File("s.ini"), "-iwad", iwad, "-noautoload", "-savedir",
         home.File("saves"), "-shotdir", shots.path(), "-warp", "1"},
        steps, shots.path(), {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}});
    ASSERT_EQ(run.shots.size(), 4u) << run.result.out << run.result.err;
    const uint32_t border = sarvo_run::Shown(150);
    std::vector<int> border_pixels;
    for (size_t i = 1; i < 4; ++i)
    {
        const fixture::Image shot = fixture::ReadPng(run.shots[i]);
        ASSERT_GT(shot.width, 0) << i;
        border_pixels.push_back(CountOf(shot, border));
    }
    // Sizes 9 and 8: smaller windows, more of the border round them.
    EXPECT_EQ(border_pixels[0], 0);
    EXPECT_GT(border_pixels[1], 0);
    EXPECT_GT(border_pixels[2], border_pixels[1]);
}
