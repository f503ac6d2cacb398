// "-loadgame" through the running program: a demo played or timed from a
// saved game starts in the saved world and ends by itself; a save of other
// data says why it does not load and the title pages come up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "karn/flow/game_main.h"
#include "karn/flow/game_ticker.h"
#include "karn/play/save_fixture.h"
#include "karn/render/renderer_maths.h"
#include "core/string_helpers.h"
#include "support/png_image.h"
#include "support/run_program.h"
#include "support/screen_test_data.h"
#include "support/xvfb.h"

namespace {

// Where the save puts the player: elsewhere in the left room than the map's
// start (40, 64) facing east, and hurt.
constexpr int kSavedX = 88, kSavedY = 32, kSavedHealth = 61;
constexpr uint32_t kSavedAngle = ANG90;

// The saves are made in new copies of the test program (the lump directory
// must hold only the program's data, so that texture and flat numbers agree
// with the program's), which find the folder of the first process through
// the environment they inherit.
std::string SaveFolder(const std::string &name)
{
    std::string base;
    if (const char *inherited = getenv("MERID_TEST_LOADGAME_SAVES"))
        base = inherited;
    else
    {
        static fixture::TempDir *dir = new fixture::TempDir();
        setenv("MERID_TEST_LOADGAME_SAVES", dir->path().c_str(), 1);
        base = dir->path();
    }
    const std::string folder = base + "/" + name;
    std::filesystem::create_directories(folder);
    return folder;
}

// Writes slot 0 of `folder`: E1M1 of the screen-test data, loaded from a
// file named `wad_name`, with the player moved, turned and hurt.
void WriteSlot0(const std::string &folder, const std::string &wad_name)
{
    fixture::InFreshLevelProcess([folder, wad_name] {
        fixture::PrepareLevel(fixture::ScreenTestMainData(), mode_shareware, 1, 1, {"merid-karn"}, wad_name);
        G_LoadLevel();
        MapObject *mo = players[0].mo;
        ASSERT_NE(mo, nullptr);
        ASSERT_EQ(mo->x, 40 * FRACUNIT);
        ASSERT_TRUE(P_TeleportMove(mo, kSavedX * FRACUNIT, kSavedY * FRACUNIT));
        mo->angle = kSavedAngle;
        mo->health = players[0].health = kSavedHealth;
        save_dir = M_StringDuplicate((folder + "/").c_str());
        save_slot = 0;
        M_StringCopy(save_description, "moved", sizeof(save_description));
        save_preview_valid = 0;
        save_preview_wanted = 0;
        G_SaveGame();
        EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/karnsav0.sav"));
    });
}

// A first-edition demo of E1M1 at skill 3, one player, `tics` tics in which
// the player does nothing.
fixture::Bytes StandStillDemo(int tics)
{
    fixture::Bytes demo = {109, 2, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0};
    for (int i = 0; i < tics; ++i)
        demo.insert(demo.end(), {0, 0, 0, 0});
    demo.push_back(0x80);
    return demo;
}

struct PlayerAtTic1
{
    bool found = false;
    long long x = 0, y = 0, angle = 0, health = 0;
};

PlayerAtTic1 ReadTic1(const std::string &trace)
{
    PlayerAtTic1 p;
    if (trace.rfind("tic 1 ", 0) != 0)
        return p;
    std::smatch m;
    const std::regex player("\nplayer 0 x=(-?[0-9]+) y=(-?[0-9]+) .* angle=([0-9]+) health=(-?[0-9]+) ");
    if (!std::regex_search(trace, m, player) || trace.find("\ntic 2 ") < size_t(m.position(0)))
        return p;
    p.found = true;
    p.x = std::stoll(m[1]);
    p.y = std::stoll(m[2]);
    p.angle = std::stoll(m[3]);
    p.health = std::stoll(m[4]);
    return p;
}

struct DemoRun
{
    fixture::RunResult result;
    std::string trace;
};

// Runs merid-karn without a window on the screen-test data as "karn.wad",
// with the stand-still demo "d.lmp" in its working folder, traced.
DemoRun RunDemo(const std::vector<std::string> &options)
{
    fixture::TempDir cwd, home, empty;
    fixture::ScreenTestMainData().WriteTo(cwd.File("karn.wad"));
    const fixture::Bytes demo = StandStillDemo(10);
    fixture::WriteTextFile(cwd.File("d.lmp"), std::string(demo.begin(), demo.end()));
    std::vector<std::string> args = {"-nogui",   "-iwad",       "karn.wad",   "-config",           cwd.File("k.ini"),
                                     "-nosound", "-noautoload", "-tracedemo", cwd.File("trace.txt")};
    args.insert(args.end(), options.begin(), options.end());
    const std::map<std::string, std::string> env{
        {"KARNWADDIR", empty.path()}, {"KARNWADPATH", empty.path()}, {"HOME", home.path()}};
    DemoRun run;
    // A demo that never ends is stopped by the time limit and fails here.
    run.result = fixture::RunProgram("merid-karn", args, env, cwd.path(), 60);
    run.trace = fixture::ReadTextFile(cwd.File("trace.txt"));
    return run;
}

}  // namespace

// Played or timed with "-loadgame 0", the demo starts in the world of slot
// 0, not at the map's start, and ends by itself: a played demo quits, a
// timed one ends with its report.
TEST(LoadGameProgram, DemoFromASavedGameStartsInTheSavedWorldAndEnds)
{
    const std::string folder = SaveFolder("demo");
    WriteSlot0(folder, "karn.wad");
    ASSERT_TRUE(std::filesystem::is_regular_file(folder + "/karnsav0.sav"));

    // Without the save the same demo starts at the map's start.
    const DemoRun fresh = RunDemo({"-playdemo", "d"});
    ASSERT_EQ(fresh.result.exit_code, 0) << fresh.result.err;
    const PlayerAtTic1 start = ReadTic1(fresh.trace);
    ASSERT_TRUE(start.found) << fresh.trace.substr(0, 400);
    EXPECT_EQ(start.x, 40LL * FRACUNIT);
    EXPECT_EQ(start.y, 64LL * FRACUNIT);
    EXPECT_EQ(start.health, 100);

    for (const char *option : {"-playdemo", "-timedemo"})
    {
        SCOPED_TRACE(option);
        const DemoRun run = RunDemo({"-savedir", folder, "-loadgame", "0", option, "d", "-nodraw"});
        const PlayerAtTic1 p = ReadTic1(run.trace);
        ASSERT_TRUE(p.found) << "exit " << run.result.exit_code << "\n"
                             << run.result.out.substr(run.result.out.size() > 600 ? run.result.out.size() - 600 : 0)
                             << run.result.err.substr(run.result.err.size() > 600 ? run.result.err.size() - 600 : 0)
                             << run.trace.substr(0, 400);
        EXPECT_EQ(p.x, kSavedX * FRACUNIT);
        EXPECT_EQ(p.y, kSavedY * FRACUNIT);
        EXPECT_EQ(p.angle, kSavedAngle);
        EXPECT_EQ(p.health, kSavedHealth);
        EXPECT_NE(run.trace.find("\ntic 10 "), std::string::npos);
        EXPECT_EQ(run.trace.find("\ntic 11 "), std::string::npos);
        EXPECT_EQ(run.result.err.find("G_LoadGame"), std::string::npos) << run.result.err;
        if (std::string(option) == "-playdemo")
        {
            EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
        }
        else
        {
            // The report ends the program as a notice of the fatal-error path.
            EXPECT_EQ(run.result.exit_code, 255) << run.result.err;
            EXPECT_TRUE(std::regex_search(run.result.err,
                                          std::regex("Timed 10 gametics in [0-9]+ realtics.\nAverage fps: ")))
                << run.result.err;
        }
    }
}

// A slot whose save names another WAD: the program says so once, loads
// nothing, asks nothing, and shows the title page; it quits through the
// menus as ever.
TEST(LoadGameProgram, SaveOfOtherDataSaysWhyAndShowsTheTitle)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const std::string folder = SaveFolder("other");
    WriteSlot0(folder, "other.wad");
    ASSERT_TRUE(std::filesystem::is_regular_file(folder + "/karnsav0.sav"));

    const fixture::WadBuilder data = fixture::ScreenTestMainData();
    const fixture::Bytes playpal = fixture::LumpData(data, "PLAYPAL");
    const fixture::DecodedPicture page = fixture::DecodePicture(fixture::LumpData(data, "TITLEPIC"));
    ASSERT_EQ(page.columns.size(), 320u);
    fixture::Image want = fixture::BlankImage(640, 400);
    for (int x = 0; x < 640; ++x)
        for (int y = 0; y < 400; ++y)
        {
            const int i = page.columns[size_t(x / 2)][size_t(y / 2)];
            want.Set(x, y, fixture::ShownColour(fixture::PaletteColour(playpal, i)));
        }

    fixture::TempDir cwd, home, empty, shots;
    data.WriteTo(cwd.File("karn.wad"));
    fixture::WriteTextFile(cwd.File("k.ini"), fixture::ScreenTestConfig(1, 10));
    const std::vector<std::string> args = {"-nogui",    "-iwad",    "karn.wad",   "-config", cwd.File("k.ini"),
                                           "-nosound",  "-noautoload", "-savedir", folder,    "-shotdir",
                                           shots.path(), "-window",  "-loadgame",  "0"};
    const std::map<std::string, std::string> env{
        {"KARNWADDIR", empty.path()}, {"KARNWADPATH", empty.path()}, {"HOME", home.path()}};
    const fixture::WindowRun run =
        fixture::RunInWindow("merid-karn", args, fixture::ShotsOfAShownFrame(), shots.path(), env, cwd.path());
    ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;

    const std::string message =
        "G_LoadGame: " + folder + "/karnsav0.sav needs the file other.wad, which is not loaded\n";
    const size_t at = run.result.err.find(message);
    EXPECT_NE(at, std::string::npos) << run.result.err;
    EXPECT_EQ(run.result.err.find(message, at + 1), std::string::npos) << run.result.err;
    EXPECT_EQ(run.result.out.find("P_SetupLevel"), std::string::npos) << run.result.out;

    ASSERT_EQ(run.shots.size(), 2u) << run.result.err;
    const fixture::ImageDifference d = fixture::CompareImages(fixture::ReadPng(run.shots[1]), want);
    EXPECT_EQ(d.count, 0) << d.first;
}
