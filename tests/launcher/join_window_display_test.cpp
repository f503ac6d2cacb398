// The join-game window on a virtual X display against a real server: a
// `merid-karn -server` on 127.0.0.1 (registered with the test's master
// server) is found by both searches, clicked as a person would, and
// "Connect" (F10) would hand the client options to the game start; a client
// run with exactly that response file joins the server and plays.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "display/timer.h"
#include "game_data/iwad_table.h"
#include "launcher/join_window.h"
#include "net/net_query.h"
#include "net/udp_transport.h"
#include "launcher/launcher_game.h"
#include "launcher/response_file.h"
#include "launcher/start_game_window.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/xvfb.h"
#include "test_room_host.h"
#include "xdo_screen.h"

using fixture::XdoScreen;

namespace {

struct Cell
{
    int x = -1, y = -1;
};

// The first cell where the text is drawn on the screen.
Cell FindText(const std::string &text)
{
    TXT_DrawDesktop();
    for (int y = 0; y < 25; ++y)
    {
        const size_t at = XdoScreen::Row(y, 0, 80).find(text);
        if (at != std::string::npos)
            return {int(at), y};
    }
    return {};
}

std::string ScreenText()
{
    TXT_DrawDesktop();
    std::string s;
    for (int y = 0; y < 25; ++y)
        s += XdoScreen::Row(y, 0, 80) + "\n";
    return s;
}

// Runs the search window's periodic callback as the main loop does (once a
// millisecond) until the text shows or the search ended; at most 15 s.
bool PollUntilShown(const std::string &text)
{
    for (int step = 0; step < 15000; ++step)
    {
        TxtTable *table = NG_SearchResults();
        if (table == nullptr)
            return false;
        NG_SearchPoll(table);
        if (FindText(text).y >= 0)
            return true;
        if (FindText("No compatible servers found.").y >= 0)
            return false;
        SDL_Delay(1);
    }
    return false;
}

}  // namespace

TEST(NetgameJoinDisplay, BothSearchesFindTheServerAndConnectStartsAClientThatJoins)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::EnsureZone();
    fixture::TestRoomHost host;
    ASSERT_TRUE(host.Start()) << host.Stop().err;
    const fixture::TempDir &dir = host.dir;
    const fixture::TestMaster &master = host.master;
    const int port = host.port;
    const std::string &server = host.address;
    const std::string &level_file = host.level_file;

    // The launcher as started for the first game, its game data (the test
    // data, "karn2.wad") installed; its own arguments go on to the client.
    setenv("MERID_MASTER_SERVER", master.Address().c_str(), 1);
    setenv("MERID_BROADCAST_ADDRESS", "127.255.255.255", 1);
    fixture::SetArgs({"merid-netgame", "-port", std::to_string(port), "-nogui", "-nodraw", "-nosound", "-nomouse",
                      "-noautoload", "-savedir", dir.File("client-saves"), "-file", level_file, "-record",
                      dir.File("client"), "-tracedemo", dir.File("client.trace")});
    NET_QuerySetModule(nullptr, nullptr);
    ng_current_mission = mission_karn;
    ng_iwad_list[0] = &iwads[2];
    ng_iwad_list[1] = nullptr;
    ng_iwad_index = 0;

    XdoScreen screen;
    screen.Open();
    NG_JoinGameWindow(nullptr, nullptr);
    XdoScreen::Settle();

    // The master's list.
    Cell internet = FindText("Find server on Internet...");
    ASSERT_GE(internet.y, 0) << ScreenText();
    screen.Click(internet.x + 2, internet.y);
    ASSERT_NE(FindText("Find Internet server").y, -1) << ScreenText();
    ASSERT_TRUE(PollUntilShown(server)) << ScreenText();
    Cell row = FindText(server);
    std::string line = XdoScreen::Row(row.y, 0, 80);
    EXPECT_NE(line.find("ms "), std::string::npos) << line;
    EXPECT_NE(line.find("(1/4) Test room"), std::string::npos) << line;
    screen.Key("Escape");
    EXPECT_EQ(NG_SearchResults(), nullptr);

    // The local network's answer, then chosen by a click.
    Cell lan = FindText("Find server on local network...");
    ASSERT_GE(lan.y, 0) << ScreenText();
    screen.Click(lan.x + 2, lan.y);
    ASSERT_NE(FindText("Find LAN server").y, -1) << ScreenText();
    ASSERT_TRUE(PollUntilShown(server)) << ScreenText();
    row = FindText(server);
    line = XdoScreen::Row(row.y, 0, 80);
    EXPECT_NE(line.find("(1/4) Test room"), std::string::npos) << line;
    // One row: the server answered each broadcast but is listed once.
    const std::string shown = ScreenText();
    EXPECT_EQ(shown.find(server, shown.find(server) + 1), std::string::npos) << shown;
    screen.Click(row.x + 1, row.y);
    EXPECT_EQ(NG_SearchResults(), nullptr);
    EXPECT_STREQ(ng_server_address, server.c_str());
    Cell box = FindText("Connect to address: ");
    ASSERT_GE(box.y, 0) << ScreenText();
    EXPECT_NE(XdoScreen::Row(box.y, 0, 80).find(server), std::string::npos) << ScreenText();

    // What "Connect" (F10) hands the game start: the client options and the
    // launcher's own arguments. The real start runs the game and ends the
    // launcher; the launcher's program tests show that part.
    ResponseFile *file = NG_OpenResponseFile();
    NG_WriteClientOptions(file);
    NG_WriteOwnArguments(file);
    fclose(file->stream);
    const std::string response = file->path;
    free(file->path);
    free(file);
    struct Remove
    {
        std::string path;
        ~Remove() { unlink(path.c_str()); }
    } remove_response{response};
    const std::string options = fixture::ReadTextFile(response);
    EXPECT_EQ(options, "-connect " + server + "\n-iwad karn2.wad\n-port\n" + std::to_string(port) +
                           "\n-nogui\n-nodraw\n-nosound\n-nomouse\n-noautoload\n-savedir\n" + dir.File("client-saves") +
                           "\n-file\n" + level_file + "\n-record\n" + dir.File("client") + "\n-tracedemo\n" + dir.File("client.trace") + "\n");
    unsetenv("MERID_MASTER_SERVER");
    unsetenv("MERID_BROADCAST_ADDRESS");
    NET_QueryFree();
    NET_UDP_Shutdown();
    screen.Close();

    // The game program with that response file: its game data found by name
    // in the data folder, it joins the host and the game starts.
    const std::string data_folder = fixture::TestIwadPath().substr(0, fixture::TestIwadPath().rfind('/'));
    fixture::StartedProgram client("merid-karn", {"@" + response}, {{"KARNWADDIR", data_folder}}, dir.path());
    bool played = false;
    for (int waited_ms = 0; waited_ms < 30000 && !played && client.Running(); waited_ms += 100)
    {
        played = fixture::ReadTextFile(dir.File("client.trace")).find("\ntic 35 ") != std::string::npos;
        if (!played)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    const fixture::RunResult client_run = client.Stop();
    const fixture::RunResult host_run = host.Stop();
    EXPECT_TRUE(played) << client_run.out << client_run.err << host_run.out << host_run.err;
    EXPECT_NE(fixture::ReadTextFile(dir.File("client.trace")).find("player 1"), std::string::npos);
}
