#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/timer.h"
#include "karn/play/tic_command.h"
#include "net/loopback_transport.h"
#include "net/net_client.h"
#include "net/net_query.h"
#include "net/net_server.h"
#include "net/tic_loop.h"
#include "net/udp_transport.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/query_peers.h"
#include "support/run_program.h"
#include "core/system.h"

#include <unistd.h>

namespace {

// A clock that only moves when the test (or a 1 ms sleep) moves it.
constexpr uint64_t kHz = 1000000000ull;
uint64_t fake_now = 0;

uint64_t FakeCounter()
{
    return fake_now;
}
uint64_t FakeFrequency()
{
    return kHz;
}
uint64_t FakeMs()
{
    return fake_now / 1000000;
}
void FakeDelay(uint32_t ms)
{
    fake_now += uint64_t(ms) * 1000000;
}
const CounterSource fake_clock = {FakeCounter, FakeFrequency, FakeMs, FakeDelay};

// What the game's four operations saw.
int built = 0;
int attempts = 0;
TicCommand next_command;
std::vector<TicCommand> run_commands;

void CountEvents()
{
    ++attempts;
}
void Build(TicCommand *command, int)
{
    ++built;
    *command = next_command;
}
void Run(TicCommand *commands, int32_t *)
{
    run_commands.push_back(commands[0]);
}
void Menu()
{
}
const LoopInterface game = {CountEvents, Build, Run, Menu};

class TicLoopTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        // The transports keep their addresses and contexts in the zone.
        fixture::EnsureZone();
        fake_now = 5000 * kHz;
        I_SetCounterSource(&fake_clock);
        D_ResetTicLoop();
            NET_CL_Reset();
        NET_SV_Reset();
        D_RegisterLoopCallbacks(&game);
        built = attempts = 0;
        memset(&next_command, 0, sizeof(next_command));
        run_commands.clear();
        saved_speed = system_variables.game_speed;
        saved_uncapped = system_variables.vid_uncapped_fps;
        system_variables.vid_uncapped_fps = 0;
    }
    void TearDown() override
    {
        NET_CL_Reset();
        NET_SV_Reset();
        I_SetCounterSource(nullptr);
        D_ResetTicLoop();
        system_variables.game_speed = saved_speed;
        system_variables.vid_uncapped_fps = saved_uncapped;
        fixture::SetArgs({"merid_tests"});
    }
    // Fixes the game with these options, then starts the clock as the main loop does.
    static void Start(const std::vector<std::string> &options)
    {
        std::vector<std::string> args = {"merid_tests"};
        args.insert(args.end(), options.begin(), options.end());
        fixture::SetArgs(args);
        GameSettings settings = {};
        D_StartNetGame(&settings);
        I_GetTime();
        last_loop_time = D_GetLoopTime() / ticdup;
    }
    static void AdvanceMs(uint64_t ms) { fake_now += ms * 1000000; }
    int32_t saved_speed = 100;
    int32_t saved_uncapped = 0;
};

TEST_F(TicLoopTest, AStallIsNotCaughtUpBeyondThreeTicsAhead)
{
    Start({});
    AdvanceMs(200);  // 7 tics of time
    TryRunTics();
    EXPECT_EQ(built, 3);
    EXPECT_EQ(built_tics, 3);
    EXPECT_EQ(gametic, 3);
    EXPECT_EQ(run_commands.size(), 3u);
    // Events and the menu run on every attempt, also the one that builds nothing.
    EXPECT_EQ(attempts, 4);
}

TEST_F(TicLoopTest, RunAheadLimitBySyncMode)
{
    struct Case
    {
        std::vector<std::string> options;
        int32_t built_after_a_second;
    } cases[] = {{{}, 3}, {{"-oldsync"}, 5}};
    for (const auto &c : cases)
    {
        D_ResetTicLoop();
        built = 0;
        Start(c.options);
        AdvanceMs(1000);
        D_PumpNetwork();
        EXPECT_EQ(built_tics, c.built_after_a_second) << c.options.size();
        EXPECT_EQ(built, c.built_after_a_second);
        EXPECT_EQ(gametic, 0);
    }
}

TEST_F(TicLoopTest, DuplicatedTicsRepeatNeitherChatNorSpecialButtons)
{
    struct Case
    {
        uint8_t buttons;
        uint8_t buttons_second;
    } cases[] = {{uint8_t(BT_SPECIAL | 1), 0}, {BT_ATTACK | BT_USE, BT_ATTACK | BT_USE}};
    for (const auto &c : cases)
    {
        D_ResetTicLoop();
        run_commands.clear();
        Start({"-dup", "2"});
        ASSERT_EQ(ticdup, 2);
        next_command.forward_move = 25;
        next_command.chat_char = 'x';
        next_command.buttons = c.buttons;
        next_command.angle_turn = 640;
        AdvanceMs(58);  // two game tics: one command
        TryRunTics();
        ASSERT_EQ(run_commands.size(), 2u);
        EXPECT_EQ(gametic, 2);
        EXPECT_EQ(run_commands[0].chat_char, 'x');
        EXPECT_EQ(run_commands[0].buttons, c.buttons);
        EXPECT_EQ(run_commands[1].chat_char, 0);
        EXPECT_EQ(run_commands[1].buttons, c.buttons_second);
        EXPECT_EQ(run_commands[1].forward_move, 25);
        EXPECT_EQ(run_commands[1].angle_turn, 640);
    }
}

TEST_F(TicLoopTest, StartOptions)
{
    struct Case
    {
        std::vector<std::string> options;
        int32_t extratics, ticdup, new_sync;
    } cases[] = {
        {{}, 1, 1, 1},
        {{"-extratics", "3", "-dup", "3"}, 3, 3, 1},
        {{"-extratics", "500"}, 127, 1, 1},
        {{"-extratics", "-4", "-oldsync"}, 0, 1, 0},
    };
    for (const auto &c : cases)
    {
        std::vector<std::string> args = {"merid_tests"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        fixture::SetArgs(args);
        GameSettings settings = {};
        settings.consoleplayer = 3;
        D_StartNetGame(&settings);
        EXPECT_EQ(settings.extratics, c.extratics);
        EXPECT_EQ(settings.ticdup, c.ticdup);
        EXPECT_EQ(settings.new_sync, c.new_sync);
        EXPECT_EQ(settings.num_players, 1);
        EXPECT_EQ(settings.consoleplayer, 0);
        EXPECT_EQ(ticdup, c.ticdup);
        EXPECT_EQ(local_in_game[0], 1);
        EXPECT_EQ(local_in_game[1], 0);
    }
}

TEST_F(TicLoopTest, DupZeroIsFatal)
{
    EXPECT_EXIT(
        {
            fixture::SetArgs({"merid_tests", "-nogui", "-dup", "0"});
            GameSettings settings = {};
            D_StartNetGame(&settings);
            _exit(0);
        },
        testing::ExitedWithCode(255), "D_StartNetGame: invalid ticdup value \\(0\\)");
}

TEST_F(TicLoopTest, TicsASecondFollowTheGameSpeed)
{
    struct Case
    {
        int32_t speed;
        double tics;
    } cases[] = {{100, 35}, {200, 70}, {50, 17.5}};
    for (const auto &c : cases)
    {
        D_ResetTicLoop();
        run_commands.clear();
        I_SetCounterSource(&fake_clock);
        system_variables.game_speed = c.speed;
        Start({});
        // Frames drawn back to back: the loop waits (1 ms sleeps move the
        // clock) until each tic is due.
        uint64_t start = fake_now;
        while (gametic < 70)
            TryRunTics();
        double seconds = double(fake_now - start) / double(kHz);
        EXPECT_NEAR(70.0 / seconds, double(c.tics), 1.0) << c.speed;
    }
}

TEST_F(TicLoopTest, GameSpeedIsClampedAndWrittenBack)
{
    struct Case
    {
        int32_t configured, kept;
    } cases[] = {{2, 3}, {-50, 3}, {3, 3}, {250, 250}, {20000, 10000}};
    for (const auto &c : cases)
    {
        system_variables.game_speed = c.configured;
        Start({});
        EXPECT_EQ(system_variables.game_speed, c.kept) << c.configured;
        EXPECT_EQ(GameSpeedPercent, c.kept);
    }
}

TEST_F(TicLoopTest, LostServerInAPlayersGamePrintsOneLine)
{
    testing::internal::CaptureStdout();
    D_StoreReceivedTic(nullptr, nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Disconnected from server.\n");
    EXPECT_EQ(received_tics, 0);
}

TEST_F(TicLoopTest, ReceivedTicsFillEverySlotButTheLocalOne)
{
    TicCommand commands[8] = {};
    int32_t in_game[8] = {1, 1, 1, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i)
        commands[i].forward_move = int8_t(10 + i);
    tic_ring[0].commands[0][0] = 99;
    local_player = 0;
    D_StoreReceivedTic(commands, in_game);
    EXPECT_EQ(received_tics, 1);
    EXPECT_EQ(tic_ring[0].commands[0][0], 99);
    EXPECT_EQ(tic_ring[0].commands[1][0], 11);
    EXPECT_EQ(tic_ring[0].in_game[2], 1);
    EXPECT_EQ(tic_ring[0].in_game[3], 0);
}

}  // namespace

namespace {

// Joins or hosts with these options; what it returned, printed and called
// of the stand-in searches.
struct InitRun
{
    int joined;
    int32_t drone;
    std::string out;
};


InitRun Init(const std::vector<std::string> &options)
{
    // A host's UDP side takes a port nobody else uses.
    std::vector<std::string> args = {"merid_tests", "-nogui", "-port", std::to_string(fixture::FreeLoopbackPort())};
    args.insert(args.end(), options.begin(), options.end());
    fixture::SetArgs(args);
    ConnectData data = {};
    data.player_class = 2;
    data.max_players = 4;
    testing::internal::CaptureStdout();
    InitRun run;
    run.joined = D_InitNetGame(&data);
    run.out = testing::internal::GetCapturedStdout();
    run.drone = data.drone;
    return run;
}

// A name look-up that never asks a name server and finds nothing.
int NoHostFound(IPaddress *, const char *, uint16_t)
{
    return -1;
}

// Settings the program's own server accepts for the fixture's game data
// (mode and mission 0 of the connect data).
GameSettings PlayableSettings()
{
    GameSettings settings = {};
    settings.episode = 1;
    settings.map = 1;
    return settings;
}

void ForgetNetwork()
{
    NET_CL_Reset();
    NET_SV_Reset();
    NET_QuerySetModule(nullptr, nullptr);
    // Empties both loopback queues.
    net_loop_client_module.InitClient();
    net_loop_server_module.InitServer();
}

}  // namespace

// The roles taken from the command line: a host serves itself through the
// loopback pair and plays with the settings its own server sent back.
TEST_F(TicLoopTest, NetworkRolesFromTheCommandLine)
{
    struct Case
    {
        std::vector<std::string> options;
        int joined;
        const char *out;
    };
    const Case cases[] = {
        // Alone: nothing of the network is touched.
        {{}, 0, ""},
        {{"-drone"}, 0, ""},
        {{"-server", "-nodes", "1"}, 1, "D_InitNetGame: Connected to local server\n"},
        // A host never looks at -connect or -autojoin.
        {{"-server", "-nodes", "1", "-connect", "127.0.0.1:1", "-autojoin"}, 1,
         "D_InitNetGame: Connected to local server\n"},
        {{"-privateserver", "-nodes", "1"}, 1, "D_InitNetGame: Connected to local server\n"},
    };
    for (const Case &c : cases)
    {
        std::string what;
        for (const std::string &o : c.options)
            what += o + " ";
        D_ResetTicLoop();
        ForgetNetwork();
        const InitRun run = Init(c.options);
        EXPECT_EQ(run.joined, c.joined) << what;
        EXPECT_EQ(run.drone, 0) << what;
        EXPECT_EQ(run.out, c.out) << what;
        EXPECT_EQ(net_client_connected, c.joined) << what;
        // The client holds the one reference to its server's address.
        EXPECT_EQ(net_loop_client_module.ResolveAddress(nullptr)->refcount, c.joined) << what;
        // The player class of the connect data is the player's, alone or
        // through the server.
        fixture::SetArgs({"merid_tests"});
        GameSettings settings = PlayableSettings();
        D_StartNetGame(&settings);
        EXPECT_EQ(settings.player_classes[0], 2) << what;
        EXPECT_EQ(settings.num_players, 1) << what;
        EXPECT_EQ(settings.consoleplayer, 0) << what;
        if (c.joined)
        {
            EXPECT_EQ(server_state, 2) << what;
            D_LeaveNetGame();
            EXPECT_EQ(NET_SV_ActiveClients(), 0) << what;
            EXPECT_EQ(net_client_connected, 0) << what;
        }
    }
    ForgetNetwork();
}

TEST_F(TicLoopTest, NetworkStartFailuresAreFatal)
{
    struct Case
    {
        std::vector<std::string> options;
        bool resolve_fails;
        bool lan_server;
        std::string message;
    };
    const std::string found = "127.0.0.1:" + std::to_string(fixture::FreeLoopbackPort());
    const std::string named = "127.0.0.1:" + std::to_string(fixture::FreeLoopbackPort());
    const Case cases[] = {
        {{"-autojoin"}, false, false, "No server found on local LAN"},
        {{"-connect", "nowhere.invalid"}, true, false, "Unable to resolve 'nowhere.invalid'"},
        {{"-connect", named}, false, false, "D_InitNetGame: Failed to connect to " + named + ":\nNo response from server"},
        {{"-autojoin"}, false, true, "D_InitNetGame: Failed to connect to " + found + ":\nNo response from server"},
        // -connect overrides the server the search found.
        {{"-autojoin", "-connect", named, "-drone"}, false, true,
         "D_InitNetGame: Failed to connect to " + named + ":\nNo response from server"},
    };
    for (const Case &c : cases)
    {
        EXPECT_EXIT(
            {
                ForgetNetwork();
                if (c.resolve_fails)
                    NET_UDP_SetHostLookup(NoHostFound);
                // The search goes to peers without a network; with one
                // on the local network, it answers the broadcast.
                fixture::QueryPeers::Reset();
                NET_QuerySetModule(&fixture::QueryPeers::module, &fixture::QueryPeers::broadcast);
                if (c.lan_server)
                    fixture::QueryPeers::servers.push_back(
                        {found, fixture::ServerAnswer("lan", 1, 2, 0), 3, true});
                Init(c.options);
                _exit(0);
            },
            testing::ExitedWithCode(255), c.message)
            << c.message;
    }
    ForgetNetwork();
}

// A connected client's game start: it asks its server to start, waits for
// the server's answer and plays with the settings the server sent; a server
// that goes silent while it waits is fatal.
TEST_F(TicLoopTest, ConnectedClientPlaysWithTheSettingsTheServerSent)
{
    Init({"-server", "-nodes", "1"});
    fixture::SetArgs({"merid_tests", "-dup", "2", "-extratics", "3", "-oldsync"});
    GameSettings settings = PlayableSettings();
    settings.map = 7;
    D_StartNetGame(&settings);
    EXPECT_EQ(settings.num_players, 1);
    EXPECT_EQ(settings.consoleplayer, 0);
    EXPECT_EQ(settings.map, 7);
    EXPECT_EQ(local_player, 0);
    EXPECT_EQ(local_in_game[0], 1);
    EXPECT_EQ(local_in_game[1], 0);
    EXPECT_EQ(ticdup, 2);
    EXPECT_EQ(extratics, 3);
    EXPECT_EQ(new_sync, 0);
    D_LeaveNetGame();
    ForgetNetwork();

    EXPECT_EXIT(
        {
            D_ResetTicLoop();
            Init({"-server", "-nodes", "1"});
            // The server forgets every client and answers nothing more.
            NET_SV_Reset();
            fixture::SetArgs({"merid_tests", "-nogui"});
            GameSettings lost = PlayableSettings();
            D_StartNetGame(&lost);
            _exit(0);
        },
        testing::ExitedWithCode(255), "Lost connection to server");
    ForgetNetwork();
}

// Leaving: the host waits for its clients to go; a single player does
// nothing.
TEST_F(TicLoopTest, LeavingTheNetworkGame)
{
    testing::internal::CaptureStderr();
    D_LeaveNetGame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    Init({"-server", "-nodes", "1"});
    EXPECT_EQ(NET_SV_ActiveClients(), 1);
    const uint64_t start = fake_now;
    testing::internal::CaptureStderr();
    D_LeaveNetGame();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "SV: Shutting down server...\n");
    EXPECT_EQ(NET_SV_ActiveClients(), 0);
    EXPECT_EQ(net_client_connected, 0);
    EXPECT_LT((fake_now - start) / 1000000, 5000u);
    ForgetNetwork();
}
