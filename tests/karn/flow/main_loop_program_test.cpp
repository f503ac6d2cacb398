// End to end: how the first game's main loop paces its frames, seen through
// the SDL calls of the real program (the SDL spy preloaded into it).
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/screen_test_data.h"
#include "support/sdl_spy.h"
#include "support/wad_builder.h"

namespace {

// A demo of E1M1 whose player stands still for `tics` tics.
fixture::Bytes StandingDemo(int tics)
{
    fixture::Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < tics; ++i)
        demo.insert(demo.end(), {0, 0, 0, 0});
    demo.push_back(0x80);
    return demo;
}

struct SpiedRun
{
    fixture::RunResult result;
    std::vector<std::string> lines;
};

// Runs the program on the screen-test data with the demo "stand" and the
// options given, with vsync asked for and the frame cap at 35 frames a
// second.
SpiedRun RunSpied(const std::vector<std::string> &options)
{
    fixture::TempDir folder, home, empty;
    fixture::ScreenTestMainData().WriteTo(folder.File("karn.wad"));
    const fixture::Bytes demo = StandingDemo(140);
    fixture::WriteTextFile(folder.File("stand.lmp"), std::string(demo.begin(), demo.end()));
    fixture::WriteTextFile(folder.File("k.ini"), fixture::ScreenTestConfig(1, 10) +
                                                     "vid_uncapped_fps 1\nvid_fpslimit 35\nvid_vsync 1\n");
    std::vector<std::string> args = {"-nogui", "-iwad", "karn.wad", "-config", folder.File("k.ini"),
                                     "-nosound", "-noautoload", "-savedir", folder.File("saves")};
    args.insert(args.end(), options.begin(), options.end());
    const std::string log = folder.File("spy.log");
    SpiedRun run;
    run.result = fixture::RunProgram(
        "merid-karn", args,
        fixture::SdlSpyEnvironment(log, {{"KARNWADDIR", empty.path()}, {"KARNWADPATH", empty.path()},
                                         {"HOME", home.path()}}),
        folder.path(), 120);
    run.lines = fixture::SdlSpyLines(log);
    return run;
}

struct Pace
{
    int presents = 0;
    int sleeps = 0;  // between the first and the last frame presented
    std::vector<std::string> renderers;
};

Pace PaceOf(const std::vector<std::string> &lines)
{
    Pace pace;
    int sleeps_so_far = 0;
    for (const std::string &line : lines)
    {
        if (line == "present")
        {
            ++pace.presents;
            pace.sleeps = sleeps_so_far;
        }
        else if (line.rfind("delay ", 0) == 0 && pace.presents > 0)
            ++sleeps_so_far;
        else if (line.rfind("renderer ", 0) == 0)
            pace.renderers.push_back(line);
    }
    return pace;
}

}  // namespace

// A drawn time demo runs flat out: a frame for every tic, with no sleep
// between frames (neither the 35-frame cap nor a wait for the next tic) and
// a renderer made without vsync. The same demo played normally waits.
TEST(MainLoopProgram, DrawnTimeDemoIsNotHeldToTheFrameCapOrVsync)
{
    const SpiedRun timed = RunSpied({"-timedemo", "stand"});
    EXPECT_EQ(timed.result.exit_code, 255) << timed.result.err;
    EXPECT_NE(timed.result.err.find("Timed 140 gametics in "), std::string::npos) << timed.result.err;
    const Pace t = PaceOf(timed.lines);
    EXPECT_GE(t.presents, 140) << timed.result.out;
    EXPECT_EQ(t.sleeps, 0);
    ASSERT_FALSE(t.renderers.empty());
    for (const std::string &r : t.renderers)
        EXPECT_EQ(std::stoul(r.substr(9)) & SDL_RENDERER_PRESENTVSYNC, 0u) << r;

    const SpiedRun played = RunSpied({"-playdemo", "stand"});
    EXPECT_EQ(played.result.exit_code, 0) << played.result.err;
    // Played back in real time, a frame may cover two tics when the machine
    // is busy, so only the pace is checked here: it waits for its tics.
    const Pace p = PaceOf(played.lines);
    EXPECT_GT(p.presents, 0);
    EXPECT_GT(p.sleeps, 0);
}
