// The second game's demos through its program: a timed playback without
// drawing prints its report, a played demo ends the program after its last
// record, a demo recorded in a window plays back in the time its records
// take, and a demo file that is a FIFO or a folder is refused.
#include <gtest/gtest.h>

#include <regex>
#include <signal.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "support/net_game.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "velmora/flow/program_run.h"

namespace {

using fixture::Bytes;
using fixture::RunProgram;
using fixture::TempDir;

std::map<std::string, std::string> NoSearchEnv(const TempDir &home)
{
    return {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}};
}

// E1M1 at skill 2 for player 1 alone: `tics` records walking forward.
Bytes WalkDemo(int tics)
{
    Bytes demo = {2, 1, 1, 1, 0, 0, 0};
    for (int t = 0; t < tics; ++t)
        demo.insert(demo.end(), {25, 0, 0, 0, 0, 0});
    demo.push_back(0x80);
    return demo;
}

fixture::RunResult RunDemo(const TempDir &home, const std::vector<std::string> &options)
{
    std::vector<std::string> args = options;
    args.insert(args.end(), {"-nogui", "-nosound", "-config", home.File("v.ini")});
    return RunProgram("merid-velmora", fixture::WithVelmoraGameData(args), NoSearchEnv(home), home.path());
}

// The report's numbers: game tics, real tics and the frame rate printed.
struct TimedReport
{
    bool found = false;
    int gametics = 0, realtics = 0;
    double fps = 0;
};

TimedReport ReadReport(const std::string &text)
{
    static const std::regex report("Timed ([0-9]+) gametics in ([0-9]+) realtics.\nAverage fps: ([0-9]+\\.[0-9]{6})");
    std::smatch m;
    TimedReport r;
    if (!std::regex_search(text, m, report))
        return r;
    r.found = true;
    r.gametics = std::stoi(m[1]);
    r.realtics = std::stoi(m[2]);
    r.fps = std::stod(m[3]);
    return r;
}

}  // namespace

// "-timedemo walk -nodraw": the demo of 70 records runs 70 game tics as
// fast as it can and ends the program with the report, the rate being the
// game tics x 35 over the real tics. "-playdemo walk" plays the same demo
// and quits normally after it.
TEST(VelmoraDemosProgram, TimeDemoWithoutDrawingPrintsItsReport)
{
    TempDir home;
    fixture::WriteBytes(home.File("walk.lmp"), WalkDemo(70));

    const fixture::RunResult timed = RunDemo(home, {"-timedemo", "walk", "-nodraw"});
    EXPECT_EQ(timed.exit_code, 255) << timed.out << timed.err;
    EXPECT_NE(timed.out.find("Playing demo walk.lmp.\n"), std::string::npos) << timed.out;
    const TimedReport report = ReadReport(timed.out + timed.err);
    ASSERT_TRUE(report.found) << timed.out << timed.err;
    EXPECT_EQ(report.gametics, 70);
    const double expected = 70.0 * 35.0 / (report.realtics > 0 ? report.realtics : 1);
    EXPECT_NEAR(report.fps, expected, expected * 1e-5);

    const fixture::RunResult played = RunDemo(home, {"-playdemo", "walk"});
    EXPECT_EQ(played.exit_code, 0) << played.out << played.err;
    EXPECT_NE(played.out.find("P_SetupLevel: E1M1,"), std::string::npos) << played.out;
    EXPECT_FALSE(ReadReport(played.out + played.err).found);
}

// "-loadgame" with a slot that holds no save beside a played or timed demo:
// the demo starts its own level and ends by itself, as without the option
// (this game's demos never start from a save).
TEST(VelmoraDemosProgram, ADemoWithAnEmptyLoadSlotPlaysItsOwnLevelAndEnds)
{
    TempDir home;
    fixture::WriteBytes(home.File("walk.lmp"), WalkDemo(35));
    const fixture::RunResult timed = RunDemo(home, {"-loadgame", "5", "-timedemo", "walk", "-nodraw"});
    EXPECT_EQ(timed.exit_code, 255) << timed.out << timed.err;
    const TimedReport report = ReadReport(timed.out + timed.err);
    ASSERT_TRUE(report.found) << timed.out << timed.err;
    EXPECT_EQ(report.gametics, 35);

    const fixture::RunResult played = RunDemo(home, {"-loadgame", "5", "-playdemo", "walk"});
    EXPECT_EQ(played.exit_code, 0) << played.out << played.err;
    EXPECT_NE(played.out.find("P_SetupLevel: E1M1,"), std::string::npos) << played.out;
}

// A demo file that is a FIFO or a folder: refused with a message, never
// opened (a FIFO would wait for a writer for ever).
TEST(VelmoraDemosProgram, AFifoOrAFolderIsRefused)
{
    TempDir home;
    ASSERT_EQ(mkfifo(home.File("pipe.lmp").c_str(), 0644), 0);
    ASSERT_EQ(mkdir(home.File("folder.lmp").c_str(), 0755), 0);
    struct Case
    {
        std::vector<std::string> options;
        const char *message;
    };
    const Case cases[] = {
        {{"-playdemo", "pipe"}, "pipe.lmp is not a regular file"},
        {{"-timedemo", "pipe", "-nodraw"}, "pipe.lmp is not a regular file"},
        {{"-playdemo", "folder"}, "folder.lmp is not a regular file"},
    };
    for (const Case &c : cases)
    {
        const fixture::RunResult r = RunDemo(home, c.options);
        EXPECT_EQ(r.exit_code, 255) << c.options[0] << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << r.out << r.err;
    }
}

// Recorded in a window: the player walks forward (w), then the demo-quit key
// ends the recording, whose file the program writes before it ends. The
// file has the header, one record per tic and the end marker; played back
// timed, it runs exactly its recorded tics.
TEST(VelmoraDemosProgram, ARecordingPlaysBackItsTics)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir home;
    const std::string base = home.File("rec");
    velmora_run::Played recorded =
        velmora_run::Play(fixture::VelmoraTestIwadPath(), {"-warp", "1", "1", "-nomouse", "-record", base},
                          {fixture::TakeShot(), fixture::HoldKey("w"), fixture::Pause("0.3"), fixture::HoldKey("q")});
    const fixture::RunResult &result = recorded.run.result;
    EXPECT_EQ(result.exit_code, 255) << result.out << result.err;
    EXPECT_NE((result.out + result.err).find("Demo " + base + ".lmp recorded"), std::string::npos)
        << result.out << result.err;
    const std::string text = fixture::ReadTextFile(base + ".lmp");
    const Bytes file(text.begin(), text.end());
    ASSERT_GT(file.size(), 8u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 7), (Bytes{2, 1, 1, 1, 0, 0, 0}));
    const size_t footer = text.find("PWAD");
    ASSERT_NE(footer, std::string::npos);
    ASSERT_EQ((footer - 1 - 7) % 6, 0u) << footer;
    EXPECT_EQ(file[footer - 1], 0x80);
    const int tics = int(footer - 1 - 7) / 6;
    int forward = 0;
    for (int t = 0; t < tics; ++t)
        forward += file[7 + 6 * size_t(t)] != 0;
    EXPECT_GT(forward, 0) << "the held key walked the player forward";

    const fixture::RunResult timed = RunDemo(home, {"-timedemo", base, "-nodraw"});
    const TimedReport report = ReadReport(timed.out + timed.err);
    ASSERT_TRUE(report.found) << timed.out << timed.err;
    EXPECT_EQ(report.gametics, tics);
}

namespace {

// "-recordfrom 0 NAME": the save of slot 0 is loaded at start-up and the
// recording goes on from it. The first run walks forward on skill 4 and
// saves into slot 0 from the menus; the second starts from that save: its
// view is the saved one, not the level's start, and its demo's header names
// the saved skill (stored 3), episode 1 and map 1.
TEST(VelmoraDemosProgram, RecordFromStartsAtTheLoadedSave)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir saves;
    std::vector<fixture::WindowStep> steps = {fixture::TakeShot()};  // 0: the level's start
    for (int i = 0; i < 4; ++i)
        steps.push_back(fixture::HoldKey("w"));
    steps.push_back(fixture::Pause("0.5"));
    steps.push_back(fixture::TakeShot());  // 1: walked forward, as saved
    // GAME FILES, SAVE GAME, the first slot, a name, saved.
    for (const char *key : {"Escape", "Down", "Down", "Return", "Down", "Return", "Return", "s", "Return"})
    {
        steps.push_back(fixture::PressKey(key));
        steps.push_back(fixture::Pause("0.15"));
    }
    steps.push_back(fixture::Pause("1"));
    const velmora_run::Played saved = velmora_run::Play(
        fixture::VelmoraTestIwadPath(), {"-warp", "1", "1", "-skill", "4", "-nomouse"}, steps, "", saves.path());
    ASSERT_EQ(saved.shots.size(), 2u) << saved.run.result.out << saved.run.result.err;
    struct stat st;
    ASSERT_EQ(stat(saves.File("vlmrsav0.sav").c_str(), &st), 0) << saved.run.result.err;

    const std::string base = saves.File("from");
    const velmora_run::Played recorded =
        velmora_run::Play(fixture::VelmoraTestIwadPath(), {"-nomouse", "-recordfrom", "0", base},
                          {fixture::Pause("0.5"), fixture::TakeShot(), fixture::HoldKey("q")}, "", saves.path());
    const fixture::RunResult &result = recorded.run.result;
    EXPECT_EQ(result.err.find("G_LoadGame: "), std::string::npos) << result.err;
    EXPECT_NE((result.out + result.err).find("Demo " + base + ".lmp recorded"), std::string::npos)
        << result.out << result.err;
    ASSERT_EQ(recorded.shots.size(), 1u);
    // The view (above the status bar) is the saved one.
    const fixture::Image &start = saved.shots[0], &walked = saved.shots[1], &loaded = recorded.shots[0];
    ASSERT_EQ(loaded.width, walked.width);
    ASSERT_EQ(loaded.height, walked.height);
    int unlike_walked = 0, unlike_start = 0;
    for (int y = 0; y < loaded.height * 150 / 200; ++y)
        for (int x = 0; x < loaded.width; ++x)
        {
            unlike_walked += loaded.At(x, y) != walked.At(x, y);
            unlike_start += loaded.At(x, y) != start.At(x, y);
        }
    EXPECT_EQ(unlike_walked, 0);
    EXPECT_GT(unlike_start, 0) << "the walk changed the view";
    const std::string text = fixture::ReadTextFile(base + ".lmp");
    ASSERT_GT(text.size(), 7u);
    EXPECT_EQ(Bytes(text.begin(), text.begin() + 7), (Bytes{3, 1, 1, 1, 0, 0, 0}));
}

}  // namespace

// A recording ended by the quit signal (as the window's close and the
// menu's quit end the program) is written: the program says so, and the
// file plays back. "-tracedemo" traces the world after each tic of the
// recording and of its timed playback, and the two traces are the same tic
// for tic. Headless, without drawing; the recording is stopped once its
// trace holds 70 tics, whatever the time that took.
TEST(VelmoraDemosProgram, ARecordingEndedByTheQuitSignalIsWrittenAndTracesLikeItsPlayback)
{
    TempDir home;
    const std::string base = home.File("quit");
    const std::string recorded_trace = home.File("recorded.trace");
    std::vector<std::string> args = {"-warp",     "1",   "1",   "-record", base, "-tracedemo", recorded_trace,
                                     "-nodraw",   "-nomouse", "-nogui", "-nosound", "-config", home.File("v.ini")};
    fixture::StartedProgram program("merid-velmora", fixture::WithVelmoraGameData(args), NoSearchEnv(home),
                                    home.path());
    size_t traced = 0;
    for (int waited = 0; waited < 600 && program.Running() && traced < 70; ++waited)
    {
        traced = fixture::WholeTics(fixture::ReadTextFile(recorded_trace)).size();
        usleep(100000);
    }
    program.Signal(SIGTERM);
    const fixture::RunResult result = program.Wait(30);
    ASSERT_GE(traced, 70u) << result.out << result.err;
    EXPECT_NE((result.out + result.err).find("Demo " + base + ".lmp recorded"), std::string::npos)
        << result.out << result.err;
    const std::string text = fixture::ReadTextFile(base + ".lmp");
    const size_t footer = text.find("PWAD");
    ASSERT_NE(footer, std::string::npos) << text.size();
    ASSERT_EQ((footer - 1 - 7) % 6, 0u) << footer;
    const int tics = int(footer - 1 - 7) / 6;
    ASSERT_GE(tics, 70);

    const std::string played_trace = home.File("played.trace");
    const fixture::RunResult timed = RunDemo(home, {"-timedemo", base, "-nodraw", "-tracedemo", played_trace});
    const TimedReport report = ReadReport(timed.out + timed.err);
    ASSERT_TRUE(report.found) << timed.out << timed.err;
    EXPECT_EQ(report.gametics, tics);
    const std::vector<std::string> recorded = fixture::WholeTics(fixture::ReadTextFile(recorded_trace));
    const std::vector<std::string> played = fixture::WholeTics(fixture::ReadTextFile(played_trace));
    ASSERT_GE(recorded.size(), 70u);
    ASSERT_GE(played.size(), 70u);
    for (size_t t = 0; t < 70; ++t)
        ASSERT_EQ(recorded[t], played[t]) << "tic " << t;
    // The trace names the player and the world's objects.
    EXPECT_NE(recorded[69].find("player 0 x="), std::string::npos) << recorded[69];
    EXPECT_NE(recorded[69].find("\nmobj "), std::string::npos) << recorded[69];
}
