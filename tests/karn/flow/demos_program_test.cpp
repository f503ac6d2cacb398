// End to end: demos recorded through the program in a window on a virtual
// display, played back by the program, and their traces compared.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/room_row.h"
#include "support/run_program.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"
#include "support/xvfb.h"

namespace {

// Runs the program without a window on the data and configuration that
// RunScreenTestIn left in the folder (second-edition data).
fixture::RunResult RunHeadless(const std::string &folder, const std::vector<std::string> &options)
{
    fixture::TempDir home, empty;
    std::vector<std::string> args = {"-nogui", "-iwad", "karn2.wad", "-config", folder + "/k.ini",
                                     "-nosound", "-noautoload", "-nodraw"};
    args.insert(args.end(), options.begin(), options.end());
    const std::map<std::string, std::string> env{
        {"KARNWADDIR", empty.path()}, {"KARNWADPATH", empty.path()}, {"HOME", home.path()}};
    return fixture::RunProgram("merid-karn", args, env, folder, 60);
}

// Second-edition data (the first edition leaves out the monster; its view
// border is another flat) whose MAP01 is one room 1536 units long: the
// player at its west end looking east, two monsters that fire homing
// missiles at its east end looking west, far enough away that their
// missiles fly long.
fixture::WadBuilder HomingMissileData()
{
    fixture::LevelData level = fixture::RowOfRooms({fixture::Room{}}, {}, 1536);
    level.things = {{32, 64, 0, 1, 7}, {1500, 32, 180, 66, 7}, {1500, 96, 180, 66, 7}};
    const fixture::WadBuilder first =
        fixture::ScreenTestDataWith(fixture::ScreenTestMainData(), level, {{"GRNROCK", fixture::Flat(4)}});
    fixture::WadBuilder out(true);
    for (const fixture::Lump &l : first.lumps())
        out.Add(l.name == "E1M1" ? "MAP01" : l.name, l.data);
    return out;
}

}  // namespace

// The menu stops the game's time while a demo records: the tics it is open
// are not in the demo, nor in the recording's trace. Opened five times while
// homing missiles fly (whose steering runs on every fourth tic of the game's
// own time, the tics the menu froze left out), the demo still plays back in
// step: the trace of the recording and the trace of the playback are the
// same, tic for tic.
TEST(DemosProgram, DemoRecordedWithTheMenuOpenedPlaysBackInStep)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::TempDir folder;
    std::vector<fixture::WindowStep> steps = {fixture::TakeShot(), fixture::Pause("1.5")};
    for (const char *open_for : {"0.2", "0.3", "0.4", "0.5", "0.3"})
    {
        steps.push_back(fixture::PressKey("Escape"));
        steps.push_back(fixture::Pause(open_for));
        steps.push_back(fixture::PressKey("Escape"));
        steps.push_back(fixture::Pause("0.8"));
    }
    const fixture::WindowRun recording =
        fixture::RunScreenTestIn(folder.path(), HomingMissileData(), fixture::ScreenTestConfig(1, 10),
                                 {"-warp", "1", "-record", "homing", "-tracedemo", folder.File("record.txt")},
                                 steps, "karn2.wad");
    // The recording ends with the program, which says so as it quits.
    ASSERT_NE(recording.result.err.find("Demo homing.lmp recorded"), std::string::npos)
        << recording.result.out << recording.result.err;
    const std::string record_trace = fixture::ReadTextFile(folder.File("record.txt"));
    // Homing missiles flew (thing row 6).
    ASSERT_NE(record_trace.find(" type=6 "), std::string::npos);

    const fixture::RunResult playback =
        RunHeadless(folder.path(), {"-playdemo", "homing", "-tracedemo", folder.File("play.txt")});
    ASSERT_EQ(playback.exit_code, 0) << playback.out << playback.err;
    const fixture::RunResult compared =
        RunHeadless(folder.path(), {"-comparetraces", folder.File("record.txt"), folder.File("play.txt")});
    EXPECT_EQ(compared.exit_code, 0) << compared.out << compared.err;
}
