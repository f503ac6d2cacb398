// The third game's program from its start-up into its main loop, ended by
// the demo path: the stage lines in order, the warp by warp number, the
// level a warp loads with its report line (ended by the quit path), the
// scripts read from files, its controls in the configuration file and the
// main data it refuses.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <thread>

#include <map>
#include <string>
#include <vector>

#include "support/config_text.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"

namespace {

using fixture::RunProgram;
using fixture::TempDir;

// An environment in which the game-data search finds nothing by itself.
std::map<std::string, std::string> NoSearchEnv(const TempDir &home)
{
    return {{"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}, {"HOME", home.path()}};
}

// Each text found after the one before it; the first one missing is named.
::testing::AssertionResult InOrder(const std::string &out, const std::vector<std::string> &lines)
{
    size_t pos = 0;
    for (const std::string &line : lines)
    {
        size_t found = out.find(line, pos);
        if (found == std::string::npos)
            return ::testing::AssertionFailure() << "missing, or out of order: [" << line << "] in\n" << out;
        pos = found + line.size();
    }
    return ::testing::AssertionSuccess();
}

std::string BannerLine()
{
    return std::string(26, ' ') + "Meridian Sarvo 9.1" + std::string(37, ' ') + "\n";
}

fixture::RunResult RunSarvo(const TempDir &home, std::vector<std::string> args, const std::string &cwd = "")
{
    args.insert(args.begin(), {"-nogui", "-config", home.File("s.ini")});
    return RunProgram("merid-sarvo", fixture::WithSarvoGameData(args), NoSearchEnv(home), cwd);
}

}  // namespace

TEST(SarvoStartup, StagesInOrderThenTheDemoEndsTheRun)
{
    TempDir home;
    TempDir cwd;
    const std::string ini = home.File("s.ini");
    auto r = RunSarvo(home, {"-debugfile"}, cwd.path());
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_EQ(r.out.rfind(BannerLine(), 0), 0u) << r.out;
    EXPECT_TRUE(InOrder(r.out, {BannerLine(), "Z_Init: Init zone memory allocation daemon.\n",
                                "M_LoadDefaults: Load system defaults.\n", "\tdefault file: " + ini + "\n",
                                "  saving config in " + ini + "\n", "W_Init: Init WADfiles.\n",
                                "  adding " + fixture::SarvoTestIwadPath() + "\n", "Playing demo ",
                                "MN_Init: Init menu system.\n", "CT_Init: Init chat mode data.\n",
                                "S_InitScript: Registering sound lumps info.\n",
                                "SN_InitSequenceScript: Registering sound sequences.\n",
                                "I_Init: Setting up machine state.\n", "NET_Init: Init networking subsystem.\n",
                                "ST_Init: Init startup screen.\n", "R_Init: Init Sarvo refresh daemon - [",
                                "P_Init: Init Playloop state.\n", "D_CheckNetGame: Checking network game status.\n",
                                "SB_Init: Loading patches.\n", "AM_Init: Loading automap data.\n",
                                "\nSarvo: Beyond Velmora\n"}));
    // The zone line has no space before its newline; no warp was asked for.
    EXPECT_EQ(r.out.find("daemon. \n"), std::string::npos);
    EXPECT_EQ(r.out.find("Warp to Map"), std::string::npos);
    // The main loop made the debug file before its first pass.
    struct stat info;
    EXPECT_EQ(stat(cwd.File("debug0.txt").c_str(), &info), 0);
}

TEST(SarvoStartup, WarpByWarpNumber)
{
    struct Case
    {
        std::vector<std::string> args;
        std::string line;  // printed, or (for none) absent
        bool invalid;
    } cases[] = {
        // Warp number 3 belongs to map 5; the default skill 2 prints as 3.
        {{"-warp", "3"}, "Warp to Map 3 (\"" + std::string(fixture::kSarvoMap5Name) + "\":5), Skill 3\n", false},
        {{"-warp", "1", "-skill", "5"}, "Warp to Map 1 (\"" + std::string(fixture::kSarvoMap1Name) + "\":1), Skill 5\n",
         false},
        {{"-warp", "99"}, "", true},
        // A skill alone starts the map whose warp number is 1.
        {{"-skill", "4"}, "Warp to Map 1 (\"" + std::string(fixture::kSarvoMap1Name) + "\":1), Skill 4\n", false},
    };
    for (const Case &c : cases)
    {
        TempDir home;
        auto r = RunSarvo(home, c.args);
        EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
        if (!c.line.empty())
            EXPECT_TRUE(InOrder(r.out, {"AM_Init: Loading automap data.\n", c.line})) << c.args[0];
        else
            EXPECT_EQ(r.out.find("Warp to Map"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("-WARP: Invalid map number.\n") != std::string::npos, c.invalid) << r.out;
    }
}

// With no demo to play, a warp starts a new game on its map at once: the
// level loads before the main loop's first pass (which makes the debug
// file), prints its report line, and a quit signal then ends the program
// as a quit from the game does.
TEST(SarvoStartup, AWarpLoadsItsLevelWithTheReportLine)
{
    TempDir home;
    TempDir cwd;
    const std::vector<std::string> args = {"-nogui", "-config", home.File("s.ini"), "-debugfile", "-warp", "1",
                                           "-iwad", fixture::SarvoTestIwadPath(), "-noautoload", "-savedir",
                                           home.File("saves"), "-shotdir", home.File("shots")};
    fixture::StartedProgram program("merid-sarvo", args, NoSearchEnv(home), cwd.path());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    struct stat info;
    while (stat(cwd.File("debug0.txt").c_str(), &info) != 0 && program.Running() &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(program.Running()) << program.Out() << program.Err();
    program.Signal(SIGTERM);
    const fixture::RunResult r = program.Wait(30);
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(InOrder(r.out, {"AM_Init: Loading automap data.\n",
                                "Warp to Map 1 (\"" + std::string(fixture::kSarvoMap1Name) + "\":1), Skill 3\n",
                                "P_SetupLevel: MAP01 (\"" + std::string(fixture::kSarvoMap1Name) + "\")"}));
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\nP_SetupLevel: MAP01 \\(\"FIRST HALL\"\\), Sarvo format "
                                                    "\\(BSP\\), loaded in [0-9]+ ms\\.\n")))
        << r.out;
    EXPECT_EQ(r.out.find("P_SetupLevel:"), r.out.rfind("P_SetupLevel:")) << r.out;
}

TEST(SarvoStartup, ScriptsFromFiles)
{
    TempDir home;
    TempDir scripts;
    fixture::WriteTextFile(scripts.File("MAPINFO.txt"), "map 2 \"FROM A FILE\" warptrans 7\n");
    // The sound sequences are read from the folder too, before the maps.
    fixture::WriteTextFile(scripts.File("SNDSEQ.txt"), "; none\n");
    // The surface animations are read from the folder too.
    fixture::WriteTextFile(scripts.File("ANIMDEFS.txt"), "; none\n");
    auto r = RunSarvo(home, {"-scripts", scripts.path() + "/", "-warp", "7"});
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Warp to Map 7 (\"FROM A FILE\":2), Skill 3\n"), std::string::npos) << r.out;

    // A folder without the file is the reader's error.
    TempDir empty;
    fixture::WriteTextFile(empty.File("SNDSEQ.txt"), "; none\n");
    auto missing = RunSarvo(home, {"-scripts", empty.path() + "/"});
    EXPECT_EQ(missing.exit_code, 255);
    EXPECT_NE(missing.err.find("Couldn't read file " + empty.path() + "/MAPINFO.txt"), std::string::npos)
        << missing.err;
}

TEST(SarvoStartup, BrokenMapInfoStopsTheStartUp)
{
    TempDir home;
    TempDir scripts;
    fixture::WriteTextFile(scripts.File("MAPINFO.txt"), "map 1 \"ONE\"\n\nnotakeyword\n");
    fixture::WriteTextFile(scripts.File("SNDSEQ.txt"), "; none\n");
    auto r = RunSarvo(home, {"-scripts", scripts.path() + "/"});
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_NE(r.err.find("Script error, \"MAPINFO\" line 3: Bad syntax."), std::string::npos) << r.err;
}

TEST(SarvoStartup, RefusedMainData)
{
    TempDir home;
    struct Case
    {
        const char *what;
        fixture::WadBuilder wad;
        std::string message;
    };
    fixture::WadBuilder karn = fixture::SarvoMainData();
    karn.Add("S_START").Add("POSSA1", fixture::SolidPicture(8, 8, 1)).Add("S_END");
    fixture::WadBuilder velmora = fixture::SarvoMainData();
    velmora.Add("IMPXA1", fixture::SolidPicture(8, 8, 1));
    const fixture::WadBuilder whole = fixture::SarvoMainData();
    fixture::WadBuilder old(true);
    for (const fixture::Lump &lump : whole.lumps())
        if (lump.name != "CLUS1MSG")
            old.Add(lump.name, lump.data);
    fixture::WadBuilder no_fonts(true);
    for (const fixture::Lump &lump : whole.lumps())
        if (lump.name != "FBULA0")
            no_fonts.Add(lump.name, lump.data);
    const Case cases[] = {
        {"the first game's data", karn,
         " IWAD file with the merid-sarvo binary.\nThis isn't going to work.\n"
         "You probably want to use the merid-karn binary."},
        {"the second game's data", velmora, "You probably want to use the merid-velmora binary."},
        {"the first release", old, "You are trying to use the Sarvo v1.0 IWAD."},
        {"no menu cursor", no_fonts, "W_GetNumForName: FBULA0 not found!"},
    };
    for (const Case &c : cases)
    {
        const std::string path = c.wad.WriteTo(home.File("sarvo.wad"));
        auto r = RunProgram("merid-sarvo", {"-nogui", "-iwad", path, "-config", home.File("s.ini"), "-noautoload"},
                            NoSearchEnv(home));
        EXPECT_EQ(r.exit_code, 255) << c.what << r.out;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << "\n" << r.err;
    }
    // With the override the first release's data starts.
    const std::string path = old.WriteTo(home.File("old.wad"));
    auto r = RunProgram("merid-sarvo",
                        {"-nogui", "-v10override", "-iwad", path, "-config", home.File("s.ini"), "-noautoload",
                         "-playdemo", fixture::kQuitDemoLump},
                        NoSearchEnv(home));
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

// The third game binds the second game's extra controls and its own: with no
// configuration file the defaults are written at exit, and the rows it does
// not read survive a load and a save.
TEST(SarvoStartup, ControlBindings)
{
    TempDir home;
    const std::string ini = home.File("s.ini");
    auto first = RunSarvo(home, {});
    ASSERT_EQ(first.exit_code, 0) << first.err;
    const std::string text = fixture::ReadTextFile(ini);
    // Key rows are stored as scan codes: "/" 53, Backspace 14, "\" 43,
    // "0" 11, "9" 10 ... "5" 6.
    const std::map<std::string, std::string> defaults = {
        {"key_jump", "53"},          {"key_jump2", "0"},           {"mouseb_jump", "-1"},
        {"joybtn_jump", "8"},        {"key_arti_all", "14"},       {"key_arti_health", "43"},
        {"key_arti_poisonbag", "11"}, {"key_arti_blastradius", "10"}, {"key_arti_teleport", "9"},
        {"key_arti_teleportother", "8"}, {"key_arti_egg", "7"},   {"key_arti_invulnerability", "6"},
        {"key_arti_servant", "0"},   {"key_arti_incant2", "0"},    {"mouseb_arti_incant2", "-1"},
        {"key_arti_tome", "14"},     {"key_multi_msgplayer8", "25"},
    };
    for (const auto &[name, value] : defaults)
        EXPECT_EQ(fixture::ConfigValue(text, name), value) << name;

    std::string edited = text;
    const std::string row = "key_arti_quartz";
    const size_t at = edited.find(row + " ");
    ASSERT_NE(at, std::string::npos);
    edited.replace(at, edited.find('\n', at) - at, row + " 30");
    fixture::WriteTextFile(ini, edited);
    auto second = RunSarvo(home, {});
    ASSERT_EQ(second.exit_code, 0) << second.err;
    EXPECT_EQ(fixture::ConfigValue(fixture::ReadTextFile(ini), row), "30");
}
