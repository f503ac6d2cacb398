// End to end: the keys that restart or skip a level, pressed in the
// program's window while a demo records or plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"
#include "support/xvfb.h"

namespace {

// The configuration names keys by their keyboard scan codes: "k" and "l".
constexpr int kReloadKey = 0x25;
constexpr int kNextLevelKey = 0x26;

std::string LevelKeysConfig()
{
    return fixture::ScreenTestConfig(1, 10) + "key_reloadlevel " + std::to_string(kReloadKey) +
           "\nkey_nextlevel " + std::to_string(kNextLevelKey) + "\n";
}

// The screen-test level with its player start moved to x.
fixture::LevelData LevelWithStartAt(int16_t x)
{
    fixture::LevelData level = fixture::ScreenTestLevel();
    for (fixture::LevelThing &t : level.things)
        if (t.type == 1)
            t.x = x;
    return level;
}

// The x of the player in the last tic of a demo trace, in map units; -1
// when the trace has none.
int LastPlayerX(const std::string &trace)
{
    const size_t at = trace.rfind("player 0 x=");
    if (at == std::string::npos)
        return -1;
    return std::stoi(trace.substr(at + 11)) >> 16;
}

// How many tics of the trace are a level's first (its level time 1 or less).
int LevelStarts(const std::string &trace)
{
    int count = 0;
    for (size_t at = trace.find("level_time="); at != std::string::npos; at = trace.find("level_time=", at + 1))
        if (std::stoi(trace.substr(at + 11)) <= 1)
            ++count;
    return count;
}

// A demo of the first edition, skill 3, on E1M1, one player: `idle` tics
// standing, a walk forward over the exit line, use pressed and let go
// every other two tics to leave the intermission, then `idle` tics more.
fixture::Bytes TwoLevelDemo(int idle)
{
    fixture::Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    const auto tic = [&demo](int8_t forward, uint8_t buttons) {
        demo.insert(demo.end(), {uint8_t(forward), 0, 0, buttons});
    };
    for (int t = 0; t < idle; ++t)
        tic(0, 0);
    for (int t = 0; t < 10; ++t)
        tic(25, 0);
    for (int t = 0; t < 35 * 20; ++t)
        tic(0, (t / 2) % 2 == 0 ? 2 : 0);
    for (int t = 0; t < idle; ++t)
        tic(0, 0);
    demo.push_back(0x80);
    return demo;
}

}  // namespace

// The next-level key while a demo plays runs the demo on without showing it
// until the player is put on the next level, where it plays on as before:
// pressed in the first seconds of a demo that stands a minute on E1M1
// before walking over the exit, the playback reaches E1M2 (its player start
// at x 40, E1M1's at 127) at once and the program still runs there.
TEST(LevelKeysProgram, NextLevelKeyInDemoPlaybackSkipsToTheNextLevel)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::TempDir folder;
    fixture::LevelData first = LevelWithStartAt(127);
    first.lines[2].special = 52;  // the line between the rooms ends the level
    fixture::WadBuilder data = fixture::ScreenTestDataWith(fixture::ScreenTestMainData(), first);
    fixture::AddLevel(data, "E1M2", LevelWithStartAt(40));
    fixture::WriteBytes(folder.File("skip.lmp"), TwoLevelDemo(35 * 60));
    const std::vector<fixture::WindowStep> steps = {fixture::TakeShot(), fixture::PressKey("l"),
                                                    fixture::Pause("1.5"), fixture::TakeShot()};
    const fixture::WindowRun run = fixture::RunScreenTestIn(
        folder.path(), data, LevelKeysConfig(), {"-playdemo", "skip", "-tracedemo", folder.File("trace.txt")},
        steps);
    ASSERT_EQ(run.shots.size(), 2u) << run.result.out << run.result.err;
    const std::string trace = fixture::ReadTextFile(folder.File("trace.txt"));
    EXPECT_EQ(LevelStarts(trace), 2) << run.result.out << run.result.err;
    EXPECT_EQ(LastPlayerX(trace), 40);
}

// Restarting the level while a demo records that was started on E1M3
// starts E1M3 again, not the first level: after the key, the player stands
// on E1M3's start.
TEST(LevelKeysProgram, ReloadWhileRecordingRestartsTheRecordedLevel)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::TempDir folder;
    fixture::WadBuilder data = fixture::ScreenTestDataWith(fixture::ScreenTestMainData(), LevelWithStartAt(40));
    fixture::AddLevel(data, "E1M3", LevelWithStartAt(72));
    const std::vector<fixture::WindowStep> steps = {
        fixture::TakeShot(), fixture::Pause("0.5"), fixture::PressKey("k"), fixture::Pause("0.5"),
        fixture::TakeShot(), fixture::Pause("0.5")};
    const fixture::WindowRun run = fixture::RunScreenTestIn(
        folder.path(), data, LevelKeysConfig(),
        {"-record", "reload", "-warp", "1", "3", "-tracedemo", folder.File("trace.txt")}, steps);
    ASSERT_NE(run.result.err.find("Demo reload.lmp recorded"), std::string::npos) << run.result.out << run.result.err;
    const std::string trace = fixture::ReadTextFile(folder.File("trace.txt"));
    // The level was started twice: at the warp and at the key.
    EXPECT_EQ(LevelStarts(trace), 2) << run.result.err;
    EXPECT_EQ(LastPlayerX(trace), 72);
}
