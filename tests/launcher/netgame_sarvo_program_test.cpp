// The built launcher hosts a game of the third game as a player does: the
// class and the port chosen in its start-game window, "Start" (F10) runs
// the real merid-sarvo beside it as the server with them; a second
// merid-sarvo of another class joins, and both play the same game.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

// Before the launcher's helpers, whose X headers define common words.
#include "support/net_game.h"
#include "support/sarvo_data.h"

#include "launcher_program.h"
#include "support/run_program.h"
#include "support/xvfb.h"

using fixture::ChildrenOf;
using fixture::FolderEntries;
using fixture::KillChildrenOf;
using fixture::LauncherFolder;
using fixture::LauncherScreen;
using fixture::TempDir;
using fixture::WholeTics;

namespace {

int Traced(const TempDir &dir, const std::string &name)
{
    return int(WholeTics(fixture::ReadTextFile(dir.File(name + ".trace"))).size());
}

}  // namespace

TEST(NetgameProgram, HostsTheThirdGameWithTheClassChosenInItsWindow)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    TempDir dir, temp;
    const std::string port = std::to_string(fixture::FreeLoopbackPort());
    // The game data ("sarvo.wad") in its data folder, which the launcher
    // finds and the game reads by name.
    const std::string iwad = fixture::SarvoTestIwadPath();
    const std::string data_folder = iwad.substr(0, iwad.rfind('/'));
    LauncherFolder folder(std::vector<std::string>{});
    ASSERT_EQ(symlink(fixture::ProgramPath("merid-sarvo").c_str(), folder.File("merid-sarvo").c_str()), 0);
    fixture::WriteTextFile(dir.File("host.ini"), "demo_internal 0\n");
    fixture::WriteTextFile(dir.File("joiner.ini"), "demo_internal 0\n");

    // The launcher's own arguments go on to the game: a headless server
    // that starts once two players are in, recording and tracing.
    fixture::StartedProgram launcher(
        folder.Launcher(),
        {"-game", "sarvo", "-nodes", "2", "-nogui", "-nodraw", "-nosound", "-nomouse", "-noautoload", "-config",
         dir.File("host.ini"), "-savedir", dir.File("host-saves"), "-netlog", dir.File("host.log"), "-record",
         dir.File("host"), "-tracedemo", dir.File("host.trace")},
        folder.Env({{"KARNWADDIR", data_folder}, {"KARNWADPATH", data_folder}, {"HOME", dir.path()},
                    {"TEMP", temp.path()}}),
        dir.path());
    KillChildrenOf game{launcher.pid()};
    LauncherScreen screen;
    ASSERT_TRUE(screen.Find(launcher.pid())) << launcher.Stop().err;

    ASSERT_TRUE(screen.WaitFor("Start a Network Game")) << screen.Text();
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor("Start multiplayer game")) << screen.Text();
    ASSERT_TRUE(screen.WaitFor(" Character class Fighter ")) << screen.Text();
    // The class: the third of the list, the Mage.
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor(" Cleric ")) << screen.Text();
    screen.Key("Down");
    screen.Key("Down");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor(" Character class Mage ")) << screen.Text();
    // The port: the row below the monster options, typed into its box.
    for (int i = 0; i < 8; ++i)
        screen.Key("Down");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor(" UDP port        _")) << screen.Text();
    screen.Type(port);
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor(" UDP port        " + port + " ")) << screen.Text();

    screen.Key("F10");
    // The launcher's file holds the class and the port; the real program
    // beside it starts as the server with it and its own client joins.
    const std::string rsp = temp.File("tesselat.rsp");
    std::string options;
    bool hosting = false;
    for (int waited_ms = 0; waited_ms < 30000 && !hosting && launcher.Running(); waited_ms += 100)
    {
        if (options.empty())
            options = fixture::ReadTextFile(rsp);
        hosting = fixture::ReadTextFile(dir.File("host.log")).find("client: connected successfully") !=
                  std::string::npos;
        if (!hosting)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(hosting) << launcher.Err() << options;
    EXPECT_EQ(options.substr(0, options.find("\n-nodes\n")),
              "-iwad sarvo.wad\n-skill 3\n-class 2\n-warp 1\n-server\n-port " + port + "\n-game\nsarvo")
        << options;
    EXPECT_EQ(ChildrenOf(launcher.pid()).size(), 1u);

    // A second player, a Cleric, joins the launcher's server.
    fixture::StartedProgram joiner(
        "merid-sarvo",
        {"-nogui", "-nodraw", "-nosound", "-nomouse", "-iwad", iwad, "-noautoload", "-config", dir.File("joiner.ini"),
         "-savedir", dir.File("joiner-saves"), "-connect", "127.0.0.1:" + port, "-class", "1", "-record",
         dir.File("joiner"), "-tracedemo", dir.File("joiner.trace")},
        {{"KARNWADDIR", dir.path()}, {"KARNWADPATH", dir.path()}, {"HOME", dir.path()}}, dir.path());
    bool played = false;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (!played && joiner.Running() && launcher.Running() && std::chrono::steady_clock::now() < until)
    {
        played = Traced(dir, "host") >= 141 && Traced(dir, "joiner") >= 141;
        if (!played)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The quit signal ends both games (each writes its demo); the launcher
    // then deletes its file and ends too.
    for (pid_t child : ChildrenOf(launcher.pid()))
        kill(child, SIGTERM);
    joiner.Signal(SIGTERM);
    const fixture::RunResult j = joiner.Wait(30);
    const fixture::RunResult ended = launcher.Wait(30);
    const std::string why = "launcher:\n" + ended.out + ended.err + "\njoiner:\n" + j.out + j.err;
    ASSERT_TRUE(played) << why;
    EXPECT_EQ(ended.exit_code, 0) << why;
    EXPECT_NE(access(rsp.c_str(), F_OK), 0);
    EXPECT_TRUE(FolderEntries(temp.path()).empty());

    // Both demos: skill 2, episode 1, map 1, flags, the host's Mage (2),
    // the joiner present as a Cleric (1), six empty slots; then the same
    // commands of both players for every tic.
    const std::string host_demo = fixture::ReadTextFile(dir.File("host.lmp"));
    const std::string joiner_demo = fixture::ReadTextFile(dir.File("joiner.lmp"));
    const size_t length = 19 + 140 * 2 * 6;
    ASSERT_GE(host_demo.size(), length) << why;
    ASSERT_GE(joiner_demo.size(), length) << why;
    EXPECT_EQ(host_demo.substr(0, 19), std::string("\x02\x01\x01\x01\x02\x01\x01", 7) + std::string(12, '\0'));
    EXPECT_TRUE(host_demo.substr(0, length) == joiner_demo.substr(0, length)) << "the demos differ";
    const std::vector<std::string> host_tics = WholeTics(fixture::ReadTextFile(dir.File("host.trace")));
    const std::vector<std::string> joiner_tics = WholeTics(fixture::ReadTextFile(dir.File("joiner.trace")));
    for (size_t t = 0; t < 140; ++t)
        ASSERT_EQ(host_tics[t], joiner_tics[t]) << "tic " << t;
}
