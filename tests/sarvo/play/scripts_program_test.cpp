// The third game's program runs a level's scripts: an open script shows
// its message on the message line at its tic, then waits for another script
// and resumes when that one ends. Every frame is saved by SDL's dummy video
// driver; the message line's text is told by its width in the fixture's
// small font, whose glyphs differ in width from one digit to the next.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "sarvo/flow/message_line.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::TempDir;
using sarvo_message::FileExists;
using sarvo_message::MessageExtent;
using sarvo_message::SmallTextWidth;

TEST(SarvoScriptsProgram, AnOpenScriptShowsItsMessageAtItsTicAndResumesAfterTheScriptItWaitsFor)
{
    TempDir home, cwd;
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    level.behavior = fixture::AssembleScripts("script 1 open\n"
                                              " beginprint\n pushnumber \"THE GATE OPENS AT \"\n printstring\n"
                                              " timer\n printnumber\n endprint\n"
                                              " scriptwaitdirect 2\n"
                                              " beginprint\n pushnumber \"THE WAIT ENDS AT \"\n printstring\n"
                                              " timer\n printnumber\n endprint\n"
                                              " terminate\n"
                                              "script 2 open\n delaydirect 20\n terminate\n");
    fixture::WadBuilder pwad(false);
    fixture::AddSarvoLevel(pwad, "MAP01", level);
    const std::string pwad_path = pwad.WriteTo(home.File("scripts.wad"));
    fixture::WriteTextFile(home.File("s.ini"),
                           fixture::ScreenTestConfig(2, 10) + "vid_truecolor 1\nvid_uncapped_fps 0\nrewind_enable 0\n");
    const std::vector<std::string> args = {"-nogui", "-config", home.File("s.ini"), "-warp", "1", "-iwad",
                                           fixture::SarvoTestIwadPath(), "-file", pwad_path, "-noautoload",
                                           "-savedir", home.File("saves"), "-shotdir", home.File("shots")};
    const std::map<std::string, std::string> env = {{"KARNWADDIR", home.path()},
                                                    {"KARNWADPATH", home.path()},
                                                    {"HOME", home.path()},
                                                    {"SDL_VIDEODRIVER", "dummy"},
                                                    {"SDL_VIDEO_DUMMY_SAVE_FRAMES", "1"}};
    const uint32_t font_colour = sarvo_message::SmallFontColour();
    // Both open scripts wait 35 tics: script 1 prints on the pass of level
    // time 35. Script 2 then delays 20 tics and ends on the pass of level
    // time 56, after script 1 has run in it; script 1 resumes on the next.
    const int first_width = SmallTextWidth("THE GATE OPENS AT 35");
    const int second_width = SmallTextWidth("THE WAIT ENDS AT 57");
    fixture::StartedProgram program("merid-sarvo", args, env, cwd.path());
    std::vector<int> shown;  // the extents of the message line, in frame order, each change once
    int next = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (program.Running() && std::chrono::steady_clock::now() < deadline &&
           (shown.empty() || shown.back() != second_width))
    {
        if (!FileExists(sarvo_message::FramePath(cwd.path(), next + 1)))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        const fixture::Image frame = fixture::ReadBmp(sarvo_message::FramePath(cwd.path(), next));
        ++next;
        if (frame.width != 640)
            continue;
        const int extent = MessageExtent(frame, font_colour);
        if (shown.empty() || shown.back() != extent)
            shown.push_back(extent);
    }
    ASSERT_TRUE(program.Running()) << program.Out() << program.Err();
    program.Signal(SIGTERM);
    const fixture::RunResult r = program.Wait(30);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    // Nothing on the line, then the first message, then the second.
    const std::vector<int> want = {-1, first_width, second_width};
    EXPECT_EQ(shown, want) << r.out;
    // The message line is the only place a script's message shows.
    EXPECT_EQ(r.out.find("THE GATE OPENS"), std::string::npos);
}

}  // namespace
