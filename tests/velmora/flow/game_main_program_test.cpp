// The second game's program from its start-up to the normal quit that ends it
// while its menus, renderer and main loop are still to come: the stage lines
// in order, its own controls in the configuration file, the text-mode start-up
// screen's messages, the demo-name rule, and the main data it refuses.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "support/run_program.h"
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
    return std::string(26, ' ') + "Meridian Velmora 9.1" + std::string(37, ' ') + "\n";
}

}  // namespace

TEST(VelmoraStartup, StagesInOrderThenANormalQuit)
{
    TempDir home;
    std::string ini = home.File("v.ini");
    auto r = RunProgram("merid-velmora", fixture::WithVelmoraGameData({"-nogui", "-config", ini}), NoSearchEnv(home));
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    // The banner comes first of all.
    EXPECT_EQ(r.out.rfind(BannerLine(), 0), 0u) << r.out;
    EXPECT_TRUE(InOrder(r.out, {BannerLine(), "Z_Init: Init zone memory allocation daemon.\n",
                                "M_LoadDefaults: Load system defaults.\n", "\tdefault file: " + ini + "\n",
                                "  saving config in " + ini + "\n", "W_Init: Init WADfiles.\n",
                                "  adding " + fixture::VelmoraTestIwadPath() + "\n",
                                "NET_Init: Init network subsystem.\n", "MN_Init: Init menu system.\n",
                                "R_Init: Init Velmora refresh daemon - [", "]\nP_Init: Init Playloop state.\n",
                                "I_Init: Setting up machine state.\n", "S_Init: Setting up sound.\n",
                                "D_CheckNetGame: Checking network game status.\n", "SB_Init: Loading patches.\n",
                                "AM_Init: Loading automap data.\n"}));
    // A lone game asked for no reduced turning.
    EXPECT_EQ(r.out.find("NOTE: Turning resolution is reduced"), std::string::npos) << r.out;
    // The first game's stages are not this program's.
    EXPECT_EQ(r.out.find("M_Init: Init miscellaneous info."), std::string::npos);
    // The normal quit saved the configuration.
    EXPECT_NE(fixture::ReadTextFile(ini).find("key_arti_tome"), std::string::npos);
}

// With autoload on, the two music archives are added after the main data,
// each by the name found (or, when none is, as given).
TEST(VelmoraStartup, AutoloadAddsTheMusicArchives)
{
    TempDir home;
    std::string ini = home.File("v.ini");
    fixture::WadBuilder(false).Add("H_OPEN").WriteTo(home.File("velmora_mus_remix.wad"));
    auto r = RunProgram("merid-velmora",
                        fixture::WithQuitDemo({"-nogui", "-config", ini, "-iwad", fixture::VelmoraTestIwadPath(),
                                               "-savedir", home.path()}),
                        NoSearchEnv(home));
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(InOrder(r.out, {"W_Init: Init WADfiles.\n", "  adding " + fixture::VelmoraTestIwadPath() + "\n",
                                "  adding " + home.File("velmora_mus_remix.wad") + "\n",
                                "  adding velmora_mus_orig.wad\n", "NET_Init: Init network subsystem.\n"}));
}

// The text-mode start-up screen opens when the configuration asks for it;
// "-debug" keeps it closed and echoes its three progress messages instead.
TEST(VelmoraStartup, DebugEchoesTheStartupScreenMessages)
{
    TempDir home;
    std::string ini = home.File("v.ini");
    fixture::WriteTextFile(ini, "vid_graphical_startup 1\n");
    auto r = RunProgram("merid-velmora", fixture::WithVelmoraGameData({"-nogui", "-config", ini, "-debug"}),
                        NoSearchEnv(home));
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    EXPECT_TRUE(InOrder(r.out, {"NET_Init: Init network subsystem.\n", "Loading graphics\n", "Init game engine.\n",
                                "Checking network game status.\n", "I_Init: Setting up machine state.\n"}));

    // Opened, the screen shows them rather than printing them.
    auto shown = RunProgram("merid-velmora", fixture::WithVelmoraGameData({"-nogui", "-config", ini}),
                            NoSearchEnv(home));
    EXPECT_EQ(shown.exit_code, 0) << shown.out << shown.err;
    EXPECT_EQ(shown.out.find("Loading graphics"), std::string::npos) << shown.out;
    EXPECT_NE(shown.out.find("I_Init: Setting up machine state.\n"), std::string::npos);
}

// The game's own controls are bound before the file is read: a key the file
// lacks keeps its start value, a key the file sets keeps the file's value.
TEST(VelmoraStartup, GameControlsAreBoundBeforeTheFileIsRead)
{
    TempDir home;
    std::string ini = home.File("v.ini");
    fixture::WriteTextFile(ini, "joybtn_flyup 11\nkey_lookup 30\n");
    auto r = RunProgram("merid-velmora", fixture::WithVelmoraGameData({"-nogui", "-config", ini}), NoSearchEnv(home));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::string text = fixture::ReadTextFile(ini);
    struct Case
    {
        const char *line;
    };
    const Case cases[] = {
        {"\njoybtn_flyup                  11\n"},
        {"\nkey_lookup                    30\n"},
        {"\nkey_arti_tome                 14\n"},   // Backspace, as its scan code
        {"\nkey_invleft                   26\n"},   // '['
        {"\nkey_useartifact               28\n"},   // Enter
        {"\nmouseb_useartifact            -1\n"},
        {"\nctrl_noartiskip               0\n"},
        {"\nkey_multi_msgplayer2          21\n"},  // 'y'
    };
    for (const Case &c : cases)
        EXPECT_NE(text.find(c.line), std::string::npos) << c.line << "\n" << text;
}

// "-playdemo" and "-timedemo" add the demo file: ".lmp" added unless the
// name already ends in it, in any case. Each file is empty: the demo ends at
// once, and with it the program (the timed one with its report).
TEST(VelmoraStartup, DemoFileNames)
{
    struct Case
    {
        std::vector<std::string> args;
        const char *file;
    };
    const Case cases[] = {
        {{"-playdemo", "demo1"}, "demo1.lmp"},
        {{"-playdemo", "DEMO1.LMP"}, "DEMO1.LMP"},
        {{"-playdemo", "abc"}, "abc.lmp"},
        {{"-timedemo", "run.Lmp"}, "run.Lmp"},
    };
    for (const Case &c : cases)
    {
        TempDir home;
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-nogui", "-config", home.File("v.ini")});
        fixture::WriteBytes(home.File(c.file), {});
        auto r = RunProgram("merid-velmora", fixture::WithVelmoraGameData(args), NoSearchEnv(home), home.path());
        const bool timed = c.args[0] == "-timedemo";
        EXPECT_EQ(r.exit_code, timed ? 255 : 0) << c.file << r.out << r.err;
        if (timed)
        {
            EXPECT_NE((r.out + r.err).find("Timed 0 gametics in "), std::string::npos) << r.out << r.err;
        }
        EXPECT_TRUE(InOrder(r.out, {std::string("  adding ") + c.file + "\n",
                                    std::string("Playing demo ") + c.file + ".\n",
                                    "NET_Init: Init network subsystem.\n"}))
            << c.file;
    }
}

// Main data the game cannot run on stops it with the fatal error's code and
// the reason.
TEST(VelmoraStartup, RefusedMainData)
{
    TempDir home;
    std::string folder = home.File("folder.wad");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    auto with_marker = [&](const std::string &file, const std::string &lump) {
        return fixture::VelmoraMainData().Add(lump, fixture::SolidPicture(2, 2, 1)).WriteTo(home.File(file));
    };
    auto wrong_game = [](const std::string &description, const std::string &program) {
        return "\nYou are trying to use a " + description +
               " IWAD file with the merid-velmora binary.\nThis isn't going to work.\n"
               "You probably want to use the merid-" +
               program + " binary.";
    };
    fixture::WriteBytes(home.File("short.wad"), {'I', 'W', 'A', 'D', 5, 0, 0, 0});
    struct Case
    {
        const char *name;
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        {"none found", {},
         "Game mode indeterminate. No IWAD was found. Try specifying\n"
         "one with the '-iwad' command line parameter."},
        {"first game's data", {"-iwad", with_marker("karn.wad", "POSSA1")}, wrong_game("Karn Shareware", "karn")},
        {"third game's data", {"-iwad", with_marker("sarvo.wad", "ETTNA1")},
         wrong_game("Sarvo: Beyond Velmora", "sarvo")},
        {"fourth game's data", {"-iwad", with_marker("orbisk.wad", "AGRDA1")}, "You probably want to use the merid-orbisk binary."},
        {"a folder", {"-iwad", folder}, "IWAD file '" + folder + "' couldn't be opened!"},
        {"cut short", {"-iwad", home.File("short.wad")}, "is too short to hold a WAD header"},
        {"missing", {"-iwad", home.File("nothere.wad")}, "IWAD file '" + home.File("nothere.wad") + "' not found!"},
    };
    for (const Case &c : cases)
    {
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"-nogui", "-config", home.File("v.ini")});
        auto r = RunProgram("merid-velmora", args, NoSearchEnv(home), home.path());
        EXPECT_EQ(r.exit_code, 255) << c.name << r.out << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.name << "\n" << r.err;
        // Refused before any later stage.
        EXPECT_EQ(r.out.find("NET_Init"), std::string::npos) << c.name;
    }
}

// "-cdrom" keeps the configuration in the game's own folder in the home.
TEST(VelmoraStartup, CdromFolder)
{
    TempDir home;
    auto r = RunProgram("merid-velmora", fixture::WithVelmoraGameData({"-nogui", "-cdrom"}), NoSearchEnv(home));
    ASSERT_EQ(r.exit_code, 0) << r.out << r.err;
    std::string folder = home.path() + "/velmora.cd/";
    EXPECT_TRUE(InOrder(r.out, {"Using " + folder + " for configuration and saves\n",
                                "M_LoadDefaults: Load system defaults.\n",
                                "  saving config in " + folder + "merid-velmora.ini\n"}));
    EXPECT_NE(fixture::ReadTextFile(folder + "merid-velmora.ini").find("key_flyup"), std::string::npos);
}

// A host and a player who joins it over UDP on 127.0.0.1 start the game by
// themselves (-nodes 2) and exchange its settings: the host records an old
// format demo, so the game runs with reduced turning, and the joiner, who did
// not ask for it, is told so by the settings it takes back.
TEST(VelmoraStartup, NetworkGameSettingsAreExchanged)
{
    TempDir home;
    // The recording host starts the level at once: it needs player 2's
    // start too.
    fixture::LevelData level = fixture::TwoRooms();
    level.things.push_back({96, 64, 0, 2, 7});
    fixture::WadBuilder starts(false);
    fixture::AddLevel(starts, "E1M1", level);
    const std::string starts_file = starts.WriteTo(home.File("starts.wad"));
    const std::string port = std::to_string(fixture::FreeLoopbackPort());
    std::vector<std::string> host = fixture::WithVelmoraGameData(
        {"-nogui", "-nosound", "-config", home.File("host.ini"), "-server", "-privateserver", "-nodes", "2", "-port",
         port, "-record", home.File("host"), "-file", starts_file});
    std::vector<std::string> joiner = fixture::WithVelmoraGameData(
        {"-nogui", "-nosound", "-config", home.File("joiner.ini"), "-connect", "127.0.0.1:" + port, "-file",
         starts_file});

    fixture::RunResult host_run, joiner_run;
    std::thread host_thread(
        [&] { host_run = RunProgram("merid-velmora", host, NoSearchEnv(home), home.path(), 30); });
    std::thread joiner_thread(
        [&] { joiner_run = RunProgram("merid-velmora", joiner, NoSearchEnv(home), home.path(), 30); });
    host_thread.join();
    joiner_thread.join();

    const std::string why = "host:\n" + host_run.out + host_run.err + "\njoiner:\n" + joiner_run.out + joiner_run.err;
    // The joiner's demo ends at once and with it its program; the host's
    // recording ends when the joiner leaves, and the host with the file
    // written.
    EXPECT_EQ(host_run.exit_code, 255) << why;
    EXPECT_NE((host_run.out + host_run.err).find("Demo " + home.File("host") + ".lmp recorded"), std::string::npos)
        << why;
    EXPECT_EQ(joiner_run.exit_code, 0) << why;
    const std::string note =
        "NOTE: Turning resolution is reduced; this is probably because there is a client recording a Vanilla demo.\n";
    EXPECT_TRUE(InOrder(host_run.out, {"NET_Init: Init network subsystem.\n",
                                       "D_InitNetGame: Connected to local server",
                                       "D_CheckNetGame: Checking network game status.\n", note}))
        << why;
    EXPECT_TRUE(InOrder(joiner_run.out, {"NET_Init: Init network subsystem.\n",
                                         "D_InitNetGame: Connected to 127.0.0.1:" + port,
                                         "D_CheckNetGame: Checking network game status.\n", note}))
        << why;
}
