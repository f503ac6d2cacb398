// A network game of two of the third game's programs on 127.0.0.1, each in
// its own window on one virtual display: the joining player types a chat
// line, which shows on its own frame while typed and, once sent, on the
// other player's message line.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

#include "sarvo/flow/program_run.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"
#include "support/xvfb.h"

namespace {

using fixture::Image;
using sarvo_run::FramePixel;
using sarvo_run::Shown;

// Two 640 x 400 windows one above the other.
int RunUnderTallScreen(const std::string &test_name)
{
    return fixture::RunTestUnderXvfbWithScreenFile(test_name, "648x848x24");
}

int SmallTextWidth(const std::string &text)
{
    int width = 0;
    for (char c : text)
        width += c >= 33 && c <= 91 ? fixture::VelmoraFontGlyphWidth(c) - 1 : 5;
    return width;
}

// The columns from the first to the last of the small font's colour on the
// message line (rows 1 to 7), or -1 when it shows none.
int MessageExtent(const Image &shot)
{
    const uint32_t colour = Shown(fixture::kVelmoraSmallFontColour);
    int first = -1, last = -1;
    for (int x = 0; x < 320; ++x)
        for (int y = 1; y < 8; ++y)
            if (FramePixel(shot, x, y) == colour)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
    return first < 0 ? -1 : last - first;
}

// The chat line being typed: the chat font's glyphs side by side from
// (25, 10), then the cursor glyph, the font's '['; nothing just before.
bool ChatLineShown(const Image &shot, const std::string &text)
{
    const uint32_t colour = Shown(fixture::kVelmoraSmallFontColour);
    int x = 25;
    for (char c : text + "[")
        for (int end = x + fixture::VelmoraFontGlyphWidth(c); x < end; ++x)
            if (FramePixel(shot, x, 10) != colour || FramePixel(shot, x, 16) != colour)
                return false;
    return FramePixel(shot, 24, 13) != colour;
}

struct Node
{
    fixture::WindowRun run;
    std::vector<Image> grabs;
};

// The program in a window on `iwad` with `options` and the steps; its
// own configuration, saves and screenshots.
Node Play(const std::string &iwad, const std::vector<std::string> &options,
          const std::vector<fixture::WindowStep> &steps, const std::string &more_config)
{
    fixture::TempDir home, shots;
    const std::string ini = home.File("s.ini");
    fixture::WriteTextFile(ini, fixture::ScreenTestConfig(1, 10) + "demo_internal 0\nvid_window_position_x 1\n" +
                                    "msg_fade 0\nvid_graphical_startup 0\n" + more_config);
    std::vector<std::string> args = {"-nogui",  "-nosound",         "-nomouse",  "-config", ini,         "-iwad", iwad,
                                     "-noautoload", "-savedir", home.File("saves"), "-shotdir", shots.path()};
    args.insert(args.end(), options.begin(), options.end());
    Node node;
    node.run = fixture::RunInWindow("merid-sarvo", args, steps, shots.path(),
                                    {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}});
    for (const std::string &shot : node.run.shots)
    {
        const bool grab = shot.size() > 4 && shot.compare(shot.size() - 4, 4, ".xwd") == 0;
        node.grabs.push_back(grab ? fixture::ReadWindowGrab(shot) : fixture::ReadPng(shot));
    }
    return node;
}

}  // namespace

// The host (player 1) starts the first map for both with -warp; the joiner
// (player 2) presses the chat key "t" and types "hi": its frame shows the
// line being typed, "HI" from (25, 10) with the cursor glyph after it.
// Enter sends it to all: the other player's message line shows "HI" (two
// players: no colour prefix); the sender's own message line stays empty,
// and the typed line is gone.
TEST(SarvoNetChatProgram, AChatLineTypedOnOneNodeShowsOnTheOther)
{
    MERID_RUN_TEST_UNDER_XVFB_THROUGH(RunUnderTallScreen);
    fixture::TempDir folder;
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    for (fixture::LevelSector &sector : level.geometry.sectors)
        sector.light = 255;
    fixture::SarvoThing second = level.things[0];
    second.y = int16_t(second.y + 36);
    second.type = 2;
    level.things.push_back(second);
    const std::string iwad = fixture::SarvoMainDataWith(level).WriteTo(folder.File("sarvo.wad"));
    const std::string port = std::to_string(fixture::FreeLoopbackPort());

    // The host's window below the joiner's; it only shows what comes,
    // grabbed now and then until after the joiner has sent its line and
    // left.
    std::vector<fixture::WindowStep> host_steps = {fixture::Pause("2")};
    for (int i = 0; i < 24; ++i)
        host_steps.insert(host_steps.end(), {fixture::GrabScreen(), fixture::Pause("0.5")});
    Node host;
    std::thread host_thread([&] {
        host = Play(iwad, {"-server", "-nodes", "2", "-port", port, "-warp", "1"}, host_steps,
                    "vid_window_position_y 440\n");
    });
    // The joiner's window shows once the game has begun; it then takes the
    // keyboard focus again, which the host's driver may have taken.
    const Node joiner = Play(iwad, {"-connect", "127.0.0.1:" + port},
                             {fixture::Pause("1"), fixture::Focus(), fixture::TakeShot(), fixture::PressKey("t"),
                              fixture::PressKey("h"), fixture::PressKey("i"), fixture::Pause("0.5"),
                              fixture::GrabScreen(), fixture::PressKey("Return"), fixture::Pause("0.5"),
                              fixture::GrabScreen()},
                             "vid_window_position_y 1\n");
    host_thread.join();

    const fixture::RunResult &j = joiner.run.result, &h = host.run.result;
    const std::string why = "joiner:\n" + j.out + j.err + "\nhost:\n" + h.out + h.err;
    EXPECT_EQ(j.exit_code, 0) << why;
    EXPECT_EQ(h.exit_code, 0) << why;
    ASSERT_EQ(joiner.grabs.size(), 3u) << why;
    const Image &typing = joiner.grabs[1], &sent = joiner.grabs[2];
    ASSERT_EQ(typing.width, 640) << why;
    ASSERT_EQ(sent.width, 640) << why;
    EXPECT_TRUE(ChatLineShown(typing, "HI")) << "the line being typed";
    EXPECT_EQ(MessageExtent(typing), -1) << "not sent yet";
    EXPECT_FALSE(ChatLineShown(sent, "HI")) << "no longer typed";
    EXPECT_EQ(MessageExtent(sent), -1) << "not shown to its sender";

    int host_showing = 0;
    for (const Image &grab : host.grabs)
        host_showing += grab.width == 640 && MessageExtent(grab) == SmallTextWidth("HI");
    EXPECT_GE(host_showing, 1) << "the other node's frame; " << host.grabs.size() << " grabs\n" << why;
}
