// The third game's program setting up its surface animations and a level's
// specials: a broken ANIMDEFS stops the start-up with the script's error, a
// level whose specials break a limit stops the warp to it, and a level with
// things, specials and an animation plays its tics until the program is
// told to quit.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "support/config_text.h"
#include "support/room_row.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::TempDir;

std::map<std::string, std::string> NoSearchEnv(const TempDir &home)
{
    return {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}};
}

fixture::RunResult RunSarvo(const TempDir &home, std::vector<std::string> args)
{
    args.insert(args.begin(), {"-nogui", "-config", home.File("s.ini")});
    return fixture::RunProgram("merid-sarvo", fixture::WithSarvoGameData(args), NoSearchEnv(home));
}

TEST(SarvoLevelStartProgram, BrokenSurfaceAnimationsStopTheStartUp)
{
    TempDir home;
    const struct
    {
        const char *text;
        const char *message;
    } cases[] = {
        {"flat FLOWA pic 1 tics 3\npic 2 wait 2\n", "Script error, \"ANIMDEFS\" line 2: Bad syntax."},
        {"texture WALL pic 1 tics 3\n", "P_InitFTAnims: AnimDef has framecount < 2."},
        {"flat FLOWA pic one tics 3\n", "SC_GetNumber: Bad numeric constant \"one\".\nScript ANIMDEFS, Line 1"},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.text);
        TempDir scripts;
        fixture::WriteTextFile(scripts.File("MAPINFO.txt"), fixture::SarvoMapInfoText());
        fixture::WriteTextFile(scripts.File("ANIMDEFS.txt"), c.text);
        fixture::WriteTextFile(scripts.File("SNDSEQ.txt"), "; none\n");
        const fixture::RunResult r = RunSarvo(home, {"-scripts", scripts.path() + "/"});
        EXPECT_EQ(r.exit_code, 255) << r.out << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(SarvoLevelStartProgram, TooManyTaggedLinesStopTheWarp)
{
    TempDir home;
    TempDir data;
    fixture::WadBuilder wad = fixture::SarvoMainData();
    std::vector<fixture::Room> rooms(33);
    fixture::SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(rooms));
    level.things.push_back({0, 64, 64, 0, 0, 1, 0x7E7, 0, {}});
    for (size_t i = 0; i < 65; ++i)
    {
        level.lines[i].special = 121;
        level.lines[i].args = {uint8_t(i + 1), 0, 0, 0, 0};
    }
    // The later marker of the name is the one the warp loads.
    fixture::AddSarvoLevel(wad, "MAP01", level);
    const std::string path = wad.WriteTo(data.File("tagged.wad"));
    const fixture::RunResult r = fixture::RunProgram(
        "merid-sarvo", {"-nogui", "-config", home.File("s.ini"), "-iwad", path, "-noautoload", "-warp", "1"},
        NoSearchEnv(home));
    EXPECT_EQ(r.exit_code, 255) << r.out << r.err;
    EXPECT_NE(r.err.find("P_SpawnSpecials: MAX_TAGGED_LINES (64) exceeded."), std::string::npos) << r.err;
}

TEST(SarvoLevelStartProgram, AStormyLevelPlaysUntilTheProgramIsToldToQuit)
{
    // Map 5 (warp 3) has lightning over the hall's sky room, its animated
    // floor and its scrolling wall; the program plays it until SIGTERM.
    TempDir home;
    TempDir cwd;
    const std::vector<std::string> args = {"-nogui", "-config", home.File("s.ini"), "-debugfile", "-warp", "3",
                                           "-iwad", fixture::SarvoTestIwadPath(), "-noautoload", "-savedir",
                                           home.File("saves"), "-shotdir", home.File("shots")};
    fixture::StartedProgram program("merid-sarvo", args, NoSearchEnv(home), cwd.path());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The debug file opens as the main loop starts, after the level is set up.
    struct stat info;
    while (stat(cwd.File("debug0.txt").c_str(), &info) != 0 && program.Running() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(program.Running()) << program.Out() << program.Err();
    program.Signal(SIGTERM);
    const fixture::RunResult r = program.Wait(30);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("P_SetupLevel: MAP05 (\"FAR GALLERY\"), Sarvo format (BSP)"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Unknown type"), std::string::npos) << r.out;
}

}  // namespace
