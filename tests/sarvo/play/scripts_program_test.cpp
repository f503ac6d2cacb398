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

#include "support/png_image.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::TempDir;

bool FileExists(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The width of a text in the small font: each glyph one column less than
// its picture (the next overlaps it), a character without one 5.
int SmallTextWidth(const std::string &text)
{
    int width = 0;
    for (char c : text)
        width += c >= 33 && c <= 91 ? fixture::VelmoraFontGlyphWidth(c) - 1 : 5;
    return width;
}

// The columns (320-unit) from the first to the last showing the small
// font's colour in the message line's rows, or -1 when none does.
int MessageExtent(const fixture::Image &frame, uint32_t font_colour)
{
    int first = -1, last = -1;
    for (int x = 0; x < 320; ++x)
        for (int y = 1; y < 8; ++y)
            if ((frame.At(2 * x, 2 * y) & 0xFFFFFF) == font_colour)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
    return first < 0 ? -1 : last - first;
}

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
    const uint32_t font_colour =
        fixture::ShownColour(fixture::PaletteColour(fixture::LumpData(fixture::SarvoMainData(), "PLAYPAL"),
                                                    fixture::kVelmoraSmallFontColour));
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
        char name[64];
        snprintf(name, sizeof(name), "/SDL_window1-%08d.bmp", next + 1);
        if (!FileExists(cwd.path() + name))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            continue;
        }
        snprintf(name, sizeof(name), "/SDL_window1-%08d.bmp", next);
        const fixture::Image frame = fixture::ReadBmp(cwd.path() + name);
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
