// The third game's demos in the running program: a made demo plays the same
// world tic for tic whether played or timed, a recording plays back to the
// world it recorded, broken demo files are refused with a message, and
// "-recordfrom" without a slot's game to load records nothing.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/net_game.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::Bytes;
using fixture::TempDir;

std::map<std::string, std::string> NoSearchEnv(const TempDir &home)
{
    return {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}};
}

// The 19-byte header of MAP01 at skill 2, player 1 alone as the Fighter.
Bytes DemoHeader()
{
    Bytes header = {2, 1, 1, 1, 0};
    header.resize(19, 0);
    return header;
}

// `tics` short-tic records walking forward and turning left by the turn's
// high byte 1 (256 a tic), then the end marker.
Bytes WalkDemo(int tics)
{
    Bytes demo = DemoHeader();
    for (int t = 0; t < tics; ++t)
        demo.insert(demo.end(), {25, 0, 1, 0, 0, 0});
    demo.push_back(0x80);
    return demo;
}

void WriteFile(const std::string &path, const Bytes &bytes)
{
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

std::vector<std::string> HeadlessOptions(const TempDir &home, std::vector<std::string> options)
{
    options.insert(options.end(), {"-nogui", "-nosound", "-nomouse", "-config", home.File("s.ini")});
    return options;
}

fixture::RunResult RunDemo(const TempDir &home, const std::vector<std::string> &options)
{
    return fixture::RunProgram("merid-sarvo", fixture::WithSarvoGameData(HeadlessOptions(home, options)),
                               NoSearchEnv(home), home.path());
}

// The value of `field=` in the trace's line of player 0.
int64_t PlayerField(const std::string &tic, const std::string &field)
{
    const size_t line = tic.find("player 0 ");
    if (line == std::string::npos)
        return INT64_MIN;
    const size_t at = tic.find(" " + field + "=", line);
    if (at == std::string::npos || at > tic.find('\n', line))
        return INT64_MIN;
    return std::stoll(tic.substr(at + field.size() + 2));
}

int TimedTics(const std::string &text)
{
    static const std::regex report("Timed ([0-9]+) gametics in ([0-9]+) realtics.\nAverage fps: [0-9]+\\.[0-9]+");
    std::smatch m;
    return std::regex_search(text, m, report) ? std::stoi(m[1]) : -1;
}

}  // namespace

// "-playdemo walk" plays the 70 records of walk.lmp and quits; the player
// turns 256 << 16 a tic from its start's 90 degrees (0x40000000), so after
// the demo's tic t its angle is 0x40000000 + t x 0x01000000, and it walks
// away from its start. "-timedemo walk -nodraw" plays the same world tic for
// tic and reports the 70 tics.
TEST(SarvoDemosProgram, AMadeDemoPlaysTheSameWorldPlayedAndTimed)
{
    TempDir home;
    WriteFile(home.File("walk.lmp"), WalkDemo(70));
    const std::string played_trace = home.File("played.trace");
    const fixture::RunResult played = RunDemo(home, {"-playdemo", "walk", "-tracedemo", played_trace});
    EXPECT_EQ(played.exit_code, 0) << played.out << played.err;
    const std::vector<std::string> tics = fixture::WholeTics(fixture::ReadTextFile(played_trace));
    ASSERT_GE(tics.size(), 69u) << played.out << played.err;
    for (size_t t = 0; t < 69; ++t)
    {
        ASSERT_EQ(PlayerField(tics[t], "angle"), int64_t(0x40000000u + uint32_t(t + 1) * 0x01000000u))
            << "tic " << t + 1 << "\n"
            << tics[t];
        ASSERT_EQ(PlayerField(tics[t], "forward"), 25) << tics[t];
        ASSERT_EQ(PlayerField(tics[t], "turn"), 256) << tics[t];
    }
    const int64_t x0 = PlayerField(tics[0], "x"), y0 = PlayerField(tics[0], "y");
    const int64_t x1 = PlayerField(tics[68], "x"), y1 = PlayerField(tics[68], "y");
    EXPECT_TRUE(x0 != x1 || y0 != y1) << tics[68];

    const std::string timed_trace = home.File("timed.trace");
    const fixture::RunResult timed = RunDemo(home, {"-timedemo", "walk", "-nodraw", "-tracedemo", timed_trace});
    EXPECT_EQ(TimedTics(timed.out + timed.err), 70) << timed.out << timed.err;
    const std::vector<std::string> again = fixture::WholeTics(fixture::ReadTextFile(timed_trace));
    ASSERT_GE(again.size(), 69u);
    for (size_t t = 0; t < 69; ++t)
        ASSERT_EQ(tics[t], again[t]) << "tic " << t + 1;
}

// "-record rec" on MAP01 records until the quit signal ends the program,
// which writes rec.lmp: the 19-byte header naming the game (skill 2 of the
// default start, episode 1, map 1, player 1 present as the Fighter), 6
// bytes a tic, the end marker. Played back, the world is the recorded one
// after every tic the recording traced.
TEST(SarvoDemosProgram, ARecordingPlaysBackToTheWorldItRecorded)
{
    TempDir home;
    const std::string base = home.File("rec");
    const std::string recorded_trace = home.File("recorded.trace");
    const std::vector<std::string> args = {"-warp", "1", "-record", base, "-tracedemo", recorded_trace,
                                           "-nodraw", "-iwad", fixture::SarvoTestIwadPath(), "-noautoload",
                                           "-savedir", home.File("saves"), "-shotdir", home.File("shots")};
    fixture::StartedProgram program("merid-sarvo", HeadlessOptions(home, args), NoSearchEnv(home), home.path());
    size_t traced = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (program.Running() && traced < 40 && std::chrono::steady_clock::now() < deadline)
    {
        traced = fixture::WholeTics(fixture::ReadTextFile(recorded_trace)).size();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(program.Running()) << program.Out() << program.Err();
    program.Signal(SIGTERM);
    const fixture::RunResult result = program.Wait(30);
    ASSERT_GE(traced, 40u) << result.out << result.err;
    EXPECT_NE((result.out + result.err).find("Demo " + base + ".lmp recorded"), std::string::npos)
        << result.out << result.err;

    const std::string text = fixture::ReadTextFile(base + ".lmp");
    ASSERT_GE(text.size(), 20u);
    const Bytes header(text.begin(), text.begin() + 19);
    EXPECT_EQ(header, DemoHeader());
    EXPECT_EQ(uint8_t(text.back()), 0x80);
    ASSERT_EQ((text.size() - 20) % 6, 0u) << text.size();
    const size_t recorded_tics = (text.size() - 20) / 6;
    ASSERT_GE(recorded_tics, 40u);

    const std::string played_trace = home.File("played.trace");
    const fixture::RunResult played = RunDemo(home, {"-playdemo", base, "-tracedemo", played_trace});
    EXPECT_EQ(played.exit_code, 0) << played.out << played.err;
    const std::vector<std::string> recorded = fixture::WholeTics(fixture::ReadTextFile(recorded_trace));
    const std::vector<std::string> replayed = fixture::WholeTics(fixture::ReadTextFile(played_trace));
    ASSERT_GE(replayed.size(), recorded_tics - 1);
    for (size_t t = 0; t < 40; ++t)
        ASSERT_EQ(recorded[t], replayed[t]) << "tic " << t + 1;
    EXPECT_NE(recorded[39].find("\nmobj "), std::string::npos) << recorded[39];
}

// Damaged demo files: each is refused with its message (the one demo asked
// for ends the program with it), or, when the rules make it an empty or
// shorter demo, ends quietly.
TEST(SarvoDemosProgram, DamagedDemosAreRefusedOrEndQuietly)
{
    struct Case
    {
        const char *name;
        Bytes bytes;
        const char *message;  // null: a normal end
    };
    Bytes bad_class = WalkDemo(3);
    bad_class[4] = 5;
    Bytes bad_second = WalkDemo(3);
    bad_second[5] = 1;
    bad_second[6] = 200;
    Bytes no_player = WalkDemo(3);
    no_player[3] = 0;
    Bytes cut_record = WalkDemo(3);
    cut_record.resize(cut_record.size() - 4);
    const Case cases[] = {
        {"empty", Bytes(12, 0), nullptr},
        {"shortheader", Bytes(15, 1), "G_StartDemoPlayback: demo header is cut short"},
        {"badclass", bad_class, "G_StartDemoPlayback: player 1 has no class 5"},
        {"badsecond", bad_second, "G_StartDemoPlayback: player 2 has no class 200"},
        {"noplayer", no_player, "G_StartDemoPlayback: demo has no first player"},
        {"cutrecord", cut_record, nullptr},
        {"nomarker", Bytes(DemoHeader()), nullptr},
    };
    TempDir home;
    for (const Case &c : cases)
    {
        WriteFile(home.File(std::string(c.name) + ".lmp"), c.bytes);
        const fixture::RunResult r = RunDemo(home, {"-playdemo", c.name});
        if (c.message == nullptr)
        {
            EXPECT_EQ(r.exit_code, 0) << c.name << "\n" << r.out << r.err;
        }
        else
        {
            EXPECT_NE(r.exit_code, 0) << c.name;
            EXPECT_NE((r.out + r.err).find(c.message), std::string::npos) << c.name << "\n" << r.out << r.err;
        }
    }
}

namespace {

// The names of the ".lmp" files in a folder.
std::vector<std::string> DemoFiles(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *dir = opendir(folder.c_str()))
    {
        while (const dirent *entry = readdir(dir))
        {
            const std::string name = entry->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lmp") == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

// "-recordfrom" as the last option, with only the slot after it: nothing is
// recorded, and the program goes on with its other options: "-playdemo
// walk" plays the demo's 70 tics and quits.
TEST(SarvoDemosProgram, RecordFromWithOnlyASlotRecordsNothingAndTheOtherOptionsRun)
{
    TempDir home;
    WriteFile(home.File("walk.lmp"), WalkDemo(70));
    const std::string trace = home.File("walk.trace");
    std::vector<std::string> args =
        fixture::WithSarvoGameData(HeadlessOptions(home, {"-playdemo", "walk", "-tracedemo", trace}));
    args.insert(args.end(), {"-recordfrom", "0"});
    const fixture::RunResult r = fixture::RunProgram("merid-sarvo", args, NoSearchEnv(home), home.path());
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_GE(fixture::WholeTics(fixture::ReadTextFile(trace)).size(), 69u) << r.out << r.err;
    EXPECT_EQ((r.out + r.err).find("recorded"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(DemoFiles(home.path()), std::vector<std::string>{"walk.lmp"});
}

// "-recordfrom 5 NAME" with nothing saved in slot 5: the program says so,
// records nothing and shows the title pages (it runs on until the quit
// signal, which writes no demo).
TEST(SarvoDemosProgram, RecordFromAnEmptySlotRecordsNothing)
{
    TempDir home;
    fixture::WriteTextFile(home.File("s.ini"), "demo_internal 0\n");
    const std::vector<std::string> args = HeadlessOptions(
        home, {"-recordfrom", "5", home.File("never"), "-nodraw", "-iwad", fixture::SarvoTestIwadPath(),
               "-noautoload", "-savedir", home.File("saves")});
    fixture::StartedProgram program("merid-sarvo", args, NoSearchEnv(home), home.path());
    const std::string said = "-recordfrom: slot 5 was not loaded; nothing is recorded";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (program.Running() && program.Err().find(said) == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Still running: the title pages, not an end.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(program.Running());
    program.Signal(SIGTERM);
    const fixture::RunResult r = program.Wait(30);
    EXPECT_NE(r.err.find(said), std::string::npos) << r.out << r.err;
    EXPECT_EQ((r.out + r.err).find("Demo "), std::string::npos) << r.out << r.err;
    EXPECT_EQ(DemoFiles(home.path()), std::vector<std::string>{});
}
