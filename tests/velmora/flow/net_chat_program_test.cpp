// A network game of two of the second game's programs on 127.0.0.1, each
// in its own window on one virtual display: the joining player types a chat
// line, which shows on its own frame while typed and, once sent, on both.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "velmora/flow/program_run.h"

namespace {

using fixture::Image;
using velmora_run::FramePixel;
using velmora_run::Played;
using velmora_run::Shown;

// Two 640 x 400 windows one above the other.
int RunUnderTallScreen(const std::string &test_name)
{
    return fixture::RunTestUnderXvfbWithScreenFile(test_name, "648x848x24");
}

// Whether `text` (capitals) shows in the small font, its glyphs solid blocks
// of known widths overlapping a column, from column `left` on rows
// top..top+6, with no glyph just before or after it.
bool SmallTextAt(const Image &shot, const std::string &text, int left, int top)
{
    const uint32_t colour = Shown(fixture::kVelmoraSmallFontColour);
    int x = left;
    for (char c : text)
    {
        if (c == ' ')
        {
            x += 5;
            continue;
        }
        const int width = fixture::VelmoraFontGlyphWidth(c);
        for (int column = x; column < x + width; ++column)
            if (FramePixel(shot, column, top) != colour || FramePixel(shot, column, top + 6) != colour)
                return false;
        x += width - 1;
    }
    return FramePixel(shot, left - 1, top + 3) != colour && FramePixel(shot, x + 1, top + 3) != colour;
}

// The chat line being typed: the chat font's glyphs side by side (no
// overlap) from (25, 10), then the cursor glyph, the font's '['.
bool ChatLineShown(const Image &shot, const std::string &text)
{
    const uint32_t colour = Shown(fixture::kVelmoraSmallFontColour);
    int x = 25;
    for (char c : text + "[")
        for (int end = x + fixture::VelmoraFontGlyphWidth(c); x < end; ++x)
            if (FramePixel(shot, x, 10) != colour || FramePixel(shot, x, 16) != colour)
                return false;
    return FramePixel(shot, 24, 13) != colour && FramePixel(shot, x, 13) != colour;
}

// The player's message, centred at the top.
bool MessageShown(const Image &shot, const std::string &text)
{
    int width = 0;
    for (char c : text)
        width += c == ' ' ? 5 : fixture::VelmoraFontGlyphWidth(c) - 1;
    return SmallTextAt(shot, text, 160 - width / 2, 1);
}

}  // namespace

// The host (player 1) starts the level for both with -warp; the joiner
// (player 2) presses the chat key "t" and types "hi": its frame shows the
// line being typed, "HI" from (25, 10) with the cursor glyph after it. Enter
// sends it to all: with two players in the game the message is the bare
// text, "HI" centred at the top of both frames.
TEST(VelmoraNetChatProgram, AChatLineTypedOnOneNodeShowsOnBoth)
{
    MERID_RUN_TEST_UNDER_XVFB_THROUGH(RunUnderTallScreen);
    fixture::LevelData level = fixture::TwoRooms();
    for (fixture::LevelSector &sector : level.sectors)
        sector.light = 255;
    level.things[0] = {64, 64, 0, 1, 7};
    level.things.push_back({64, 100, 0, 2, 7});
    fixture::TempDir home;
    const std::string iwad = velmora_run::WriteGameData(home, {{"E1M1", level}});
    const std::string port = std::to_string(fixture::FreeLoopbackPort());
    const std::string config = "vid_window_position_x 1\nmsg_fade 0\n";

    // The host's window below the joiner's; it only shows what comes, grabbed
    // now and then until after the joiner has sent its line and left.
    std::vector<fixture::WindowStep> host_steps = {fixture::Pause("2")};
    for (int i = 0; i < 24; ++i)
        host_steps.insert(host_steps.end(), {fixture::GrabScreen(), fixture::Pause("0.5")});
    Played host;
    std::thread host_thread([&] {
        host = velmora_run::Play(iwad, {"-server", "-nodes", "2", "-port", port, "-warp", "1", "1", "-nomouse"},
                                 host_steps, config + "vid_window_position_y 440\n");
    });
    // Both windows show once the game has begun; the joiner's then takes
    // the keyboard focus again, which the host's driver may have taken.
    const Played joiner = velmora_run::Play(
        iwad, {"-connect", "127.0.0.1:" + port, "-nomouse"},
        {fixture::Pause("1"), fixture::Focus(), fixture::TakeShot(), fixture::PressKey("t"), fixture::PressKey("h"),
         fixture::PressKey("i"), fixture::Pause("0.5"), fixture::GrabScreen(), fixture::PressKey("Return"),
         fixture::Pause("0.5"), fixture::GrabScreen()},
        config + "vid_window_position_y 1\n");
    host_thread.join();

    const fixture::RunResult &j = joiner.run.result, &h = host.run.result;
    const std::string why = "joiner:\n" + j.out + j.err + "\nhost:\n" + h.out + h.err;
    EXPECT_EQ(j.exit_code, 0) << why;
    EXPECT_EQ(h.exit_code, 0) << why;
    ASSERT_EQ(joiner.shots.size(), 3u) << why;
    const Image &typing = joiner.shots[1], &sent = joiner.shots[2];
    ASSERT_EQ(typing.width, 640) << why;
    ASSERT_EQ(sent.width, 640) << why;
    EXPECT_TRUE(ChatLineShown(typing, "HI")) << "the line being typed";
    EXPECT_FALSE(MessageShown(typing, "HI")) << "not sent yet";
    EXPECT_TRUE(MessageShown(sent, "HI")) << "sent: the sender's own frame";
    EXPECT_FALSE(ChatLineShown(sent, "HI")) << "no longer typed";

    int host_showing = 0;
    for (const Image &grab : host.shots)
        host_showing += grab.width == 640 && MessageShown(grab, "HI");
    EXPECT_GE(host_showing, 1) << "the other node's frame; " << host.shots.size() << " grabs\n" << why;
}
