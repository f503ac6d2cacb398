// The built launcher joins a real game as a player does: a `merid-karn
// -server` on 127.0.0.1 is found by the local network search in the
// launcher's window, clicked, and "Connect" (F10) starts the real game
// program beside the launcher with the client options in its response
// file; that client joins the server as the second player and plays, and
// the file is gone once the game has ended.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// Before the launcher's helpers, whose X headers define common words.
#include "test_room_host.h"

#include "launcher_program.h"
#include "support/run_program.h"
#include "support/xvfb.h"

using fixture::ChildrenOf;
using fixture::FolderEntries;
using fixture::KillChildrenOf;
using fixture::LauncherFolder;
using fixture::LauncherScreen;
using fixture::TempDir;

namespace {

struct Cell
{
    int x = -1, y = -1;
};

Cell FindText(const std::vector<std::string> &rows, const std::string &text)
{
    for (size_t y = 0; y < rows.size(); ++y)
    {
        const size_t at = rows[y].find(text);
        if (at != std::string::npos)
            return {int(at), int(y)};
    }
    return {};
}

}  // namespace

TEST(NetgameProgram, StartsTheGameAsAClientOfAServerFoundOnTheLocalNetwork)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    fixture::TestRoomHost host;
    ASSERT_TRUE(host.Start()) << host.Stop().err;
    const TempDir &dir = host.dir;
    TempDir temp;
    const std::string &server = host.address;
    const std::string &level_file = host.level_file;
    const int port = host.port;

    // The real game program beside the launcher; the game data ("karn2.wad")
    // in its data folder, which the launcher finds and the game reads by name.
    LauncherFolder folder(std::vector<std::string>{});
    ASSERT_EQ(symlink(fixture::ProgramPath("merid-karn").c_str(), folder.File("merid-karn").c_str()), 0);
    const std::string data_folder = fixture::TestIwadPath().substr(0, fixture::TestIwadPath().rfind('/'));
    const std::string trace = dir.File("client.trace");
    fixture::StartedProgram launcher(
        folder.Launcher(),
        {"-game", "karn", "-port", std::to_string(port), "-nogui", "-nodraw", "-nosound", "-nomouse", "-noautoload",
         "-savedir", dir.File("client-saves"), "-file", level_file, "-record", dir.File("client"), "-tracedemo",
         trace},
        folder.Env({{"KARNWADDIR", data_folder},
                    {"TEMP", temp.path()},
                    {"MERID_BROADCAST_ADDRESS", "127.255.255.255"},
                    {"MERID_MASTER_SERVER", host.master.Address()}}),
        dir.path());
    KillChildrenOf game{launcher.pid()};
    LauncherScreen screen;
    ASSERT_TRUE(screen.Find(launcher.pid())) << launcher.Stop().err;

    ASSERT_TRUE(screen.WaitFor("Join a Network Game")) << screen.Text();
    screen.Key("Down");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor("Find server on local network...")) << screen.Text();
    Cell lan = FindText(screen.Read(), "Find server on local network...");
    ASSERT_GE(lan.y, 0) << screen.Text();
    screen.Click(lan.x + 2, lan.y);
    ASSERT_TRUE(screen.WaitFor("Find LAN server")) << screen.Text() << launcher.Err();
    ASSERT_TRUE(screen.WaitFor(server)) << screen.Text() << host.Err();
    const std::vector<std::string> listed = screen.Read();
    const Cell row = FindText(listed, server);
    ASSERT_GE(row.y, 0);
    EXPECT_NE(listed[size_t(row.y)].find("(1/4) Test room"), std::string::npos) << screen.Text();
    screen.Click(row.x + 1, row.y);
    ASSERT_TRUE(screen.WaitForNo("Find LAN server")) << screen.Text();
    const Cell box = FindText(screen.Read(), "Connect to address: ");
    ASSERT_GE(box.y, 0) << screen.Text();
    EXPECT_NE(screen.Read()[size_t(box.y)].find(server), std::string::npos) << screen.Text();

    screen.Key("F10");
    // The launcher starts the real game program beside it with its file.
    const std::string rsp = temp.File("tesselat.rsp");
    std::string options;
    std::vector<pid_t> clients;
    std::string started;
    for (int waited_ms = 0; waited_ms < 30000 && launcher.Running(); waited_ms += 100)
    {
        if (options.empty())
            options = fixture::ReadTextFile(rsp);
        clients = ChildrenOf(launcher.pid());
        // Its command line once the program is loaded in place of the
        // launcher's copy.
        started = clients.empty() ? "" : fixture::ReadTextFile("/proc/" + std::to_string(clients[0]) + "/cmdline");
        if (!options.empty() && started.find("@") != std::string::npos)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_EQ(clients.size(), 1u) << launcher.Err();
    // The launcher's file: the client options, then its own arguments.
    EXPECT_EQ(options.substr(0, options.find('\n')), "-connect " + server) << options;
    EXPECT_NE(options.find("\n-tracedemo\n"), std::string::npos) << options;
    EXPECT_NE(options.find(trace), std::string::npos) << options;
    EXPECT_EQ(started, folder.File("merid-karn") + std::string(1, '\0') + "@" + rsp + std::string(1, '\0'));

    // The client joins the host as the second player and plays (its trace
    // is written while it records).
    bool played = false;
    for (int waited_ms = 0; waited_ms < 40000 && !played && launcher.Running(); waited_ms += 100)
    {
        played = fixture::ReadTextFile(trace).find("\ntic 35 ") != std::string::npos;
        if (!played)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(played) << launcher.Err() << host.Err() << fixture::ReadTextFile(trace).substr(0, 2000);
    EXPECT_NE(fixture::ReadTextFile(trace).find("player 1"), std::string::npos);

    // The game ends; the launcher deletes the file and ends too.
    for (pid_t client : clients)
        kill(client, SIGKILL);
    const fixture::RunResult ended = launcher.Wait(30);
    EXPECT_EQ(ended.exit_code, 0) << ended.err;
    EXPECT_NE(access(rsp.c_str(), F_OK), 0);
    EXPECT_TRUE(FolderEntries(temp.path()).empty());
    host.Stop();
}
