#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/timer.h"
#include "karn/flow/tic_command.h"
#include "net/loopback_transport.h"
#include "net/tic_loop.h"
#include "net/udp_transport.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "system.h"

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
        NET_StandinReset();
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

// Joins or hosts with these options over the stand-in network; what it
// returned, printed and called.
struct InitRun
{
    int joined;
    int32_t drone;
    std::string out;
    std::string calls;
};

InitRun Init(const std::vector<std::string> &options)
{
    std::vector<std::string> args = {"merid_tests", "-nogui"};
    args.insert(args.end(), options.begin(), options.end());
    fixture::SetArgs(args);
    ConnectData data = {};
    data.player_class = 2;
    testing::internal::CaptureStdout();
    InitRun run;
    run.joined = D_InitNetGame(&data);
    run.out = testing::internal::GetCapturedStdout();
    run.drone = data.drone;
    run.calls = net_standin_calls;
    return run;
}

// A name look-up that never asks a name server and finds nothing.
int NoHostFound(IPaddress *, const char *, uint16_t)
{
    return -1;
}

const char *const kHostCalls = "NET_SV_Init\n"
                               "NET_SV_AddModule loopback server\n"
                               "NET_SV_AddModule udp\n"
                               "NET_SV_AnnounceToMaster\n"
                               "NET_CL_Connect local server\n"
                               "NET_WaitForGameStart\n";

}  // namespace

// The roles taken from the command line, in the order of their steps.
TEST_F(TicLoopTest, NetworkRolesFromTheCommandLine)
{
    struct Case
    {
        std::vector<std::string> options;
        bool remote_answers, lan_server;
        int joined;
        int32_t drone;
        std::string calls;
        const char *out;
    };
    const std::string connect = "";
    const std::string joined_remote = "NET_WaitForGameStart\n";
    const Case cases[] = {
        // Alone: nothing of the network is touched.
        {{}, false, false, 0, 0, "", ""},
        {{"-drone"}, false, false, 0, 0, "", ""},
        {{"-server"}, false, false, 1, 0, kHostCalls, "D_InitNetGame: Connected to local server\n"},
        // A host never looks at -connect or -autojoin.
        {{"-server", "-connect", "192.0.2.7", "-autojoin"}, true, true, 1, 0, kHostCalls,
         "D_InitNetGame: Connected to local server\n"},
        {{"-privateserver"},
         false,
         false,
         1,
         0,
         "NET_SV_Init\nNET_SV_AddModule loopback server\nNET_SV_AddModule udp\n"
         "NET_CL_Connect local server\nNET_WaitForGameStart\n",
         "D_InitNetGame: Connected to local server\n"},
        {{"-autojoin"},
         true,
         true,
         1,
         0,
         "NET_FindLANServer\nNET_CL_Connect 192.0.2.1\nNET_WaitForGameStart\n",
         "D_InitNetGame: Connected to 192.0.2.1\n"},
        {{"-connect", "192.0.2.7"},
         true,
         false,
         1,
         0,
         connect + "NET_CL_Connect 192.0.2.7\n" + joined_remote,
         "D_InitNetGame: Connected to 192.0.2.7\n"},
        {{"-connect", "192.0.2.7", "-drone"},
         true,
         false,
         1,
         1,
         connect + "NET_CL_Connect drone 192.0.2.7\n" + joined_remote,
         "D_InitNetGame: Connected to 192.0.2.7\n"},
        // -connect overrides the server the search found.
        {{"-autojoin", "-connect", "192.0.2.7"},
         true,
         true,
         1,
         0,
         "NET_FindLANServer\n" + connect + "NET_CL_Connect 192.0.2.7\n" + joined_remote,
         "D_InitNetGame: Connected to 192.0.2.7\n"},
    };
    for (const Case &c : cases)
    {
        std::string what;
        for (const std::string &o : c.options)
            what += o + " ";
        D_ResetTicLoop();
        NET_StandinReset();
        net_standin.remote_answers = c.remote_answers;
        net_standin.lan_server_found = c.lan_server;
        const InitRun run = Init(c.options);
        EXPECT_EQ(run.joined, c.joined) << what;
        EXPECT_EQ(run.drone, c.drone) << what;
        EXPECT_EQ(run.calls, c.calls) << what;
        EXPECT_EQ(run.out, c.out) << what;
        // The address is held while connecting and let go once connected.
        if (c.joined)
        {
            EXPECT_EQ(net_standin.connect_references, 1) << what;
        }
        EXPECT_EQ(net_loop_client_module.ResolveAddress(nullptr)->refcount, 0) << what;
        // The player class of the connect data is the single player's.
        fixture::SetArgs({"merid_tests"});
        GameSettings settings = {};
        D_StartNetGame(&settings);
        EXPECT_EQ(settings.player_classes[0], 2) << what;
    }
    NET_StandinReset();
}

TEST_F(TicLoopTest, NetworkStartFailuresAreFatal)
{
    struct Case
    {
        std::vector<std::string> options;
        bool resolve_fails;
        const char *message;
    };
    const Case cases[] = {
        {{"-autojoin"}, false, "No server found on local LAN"},
        {{"-connect", "nowhere.invalid"}, true, "Unable to resolve 'nowhere.invalid'"},
        {{"-connect", "192.0.2.7"}, false, "D_InitNetGame: Failed to connect to 192.0.2.7:\nNo response from server"},
    };
    for (const Case &c : cases)
    {
        EXPECT_EXIT(
            {
                NET_StandinReset();
                if (c.resolve_fails)
                    NET_UDP_SetHostLookup(NoHostFound);
                Init(c.options);
                _exit(0);
            },
            testing::ExitedWithCode(255), c.message)
            << c.message;
    }
    NET_StandinReset();
}

// A connected client's game start: the client forgets its last command,
// asks the server to start, waits for the server's answer and plays with the
// settings the server sent; a connection that drops while it waits is fatal.
TEST_F(TicLoopTest, ConnectedClientPlaysWithTheSettingsTheServerSent)
{
    fixture::SetArgs({"merid_tests", "-dup", "1", "-extratics", "3"});
    net_client_connected = 1;
    net_standin.start_after_runs = 3;
    net_standin.use_sent_settings = 1;
    net_standin.sent_settings.num_players = 3;
    net_standin.sent_settings.consoleplayer = 2;
    net_standin.sent_settings.ticdup = 2;
    net_standin.sent_settings.extratics = 0;
    net_standin.sent_settings.new_sync = 0;
    net_standin.sent_settings.map = 7;
    GameSettings settings = {};
    D_StartNetGame(&settings);
    EXPECT_STREQ(net_standin_calls, "NET_CL_ClearLastSentCommand\nNET_CL_StartGame\n");
    EXPECT_EQ(settings.num_players, 3);
    EXPECT_EQ(settings.consoleplayer, 2);
    EXPECT_EQ(settings.map, 7);
    EXPECT_EQ(local_player, 2);
    EXPECT_EQ(local_in_game[2], 1);
    EXPECT_EQ(local_in_game[3], 0);
    EXPECT_EQ(ticdup, 2);
    EXPECT_EQ(extratics, 0);
    EXPECT_EQ(new_sync, 0);

    // Without settings of its own the server starts the game as asked.
    NET_StandinReset();
    net_client_connected = 1;
    settings = {};
    D_StartNetGame(&settings);
    EXPECT_EQ(settings.extratics, 3);
    EXPECT_EQ(settings.num_players, 1);
    EXPECT_EQ(extratics, 3);

    EXPECT_EXIT(
        {
            fixture::SetArgs({"merid_tests", "-nogui"});
            NET_StandinReset();
            net_client_connected = 1;
            net_standin.start_after_runs = 5;
            net_standin.drop_after_runs = 2;
            GameSettings lost = {};
            D_StartNetGame(&lost);
            _exit(0);
        },
        testing::ExitedWithCode(255), "Lost connection to server");
    NET_StandinReset();
}

// Leaving: the host waits for its clients to go, at most 5 seconds; a
// connected client disconnects; a single player does nothing.
TEST_F(TicLoopTest, LeavingTheNetworkGame)
{
    struct Case
    {
        std::vector<std::string> options;
        int32_t clients;
        bool answer, connected;
        const char *err;
        const char *last_call;
        bool timed_out;
    };
    const Case cases[] = {
        {{}, 0, false, false, "", "", false},
        {{"-connect", "192.0.2.7"}, 0, false, true, "", "NET_CL_Disconnect\n", false},
        {{"-server"}, 3, true, true, "SV: Shutting down server...\n", "NET_SV_DisconnectClients\nNET_CL_Disconnect\n",
         false},
        {{"-server"},
         3,
         false,
         false,
         "SV: Shutting down server...\nSV: Timed out waiting for clients to disconnect.\n",
         "NET_SV_DisconnectClients\n",
         true},
    };
    for (const Case &c : cases)
    {
        D_ResetTicLoop();
        NET_StandinReset();
        net_standin.remote_answers = 1;
        Init(c.options);
        net_standin_calls[0] = '\0';
        net_standin.active_clients = c.clients;
        net_standin.clients_answer = c.answer;
        net_client_connected = c.connected;
        const uint64_t start = fake_now;
        testing::internal::CaptureStderr();
        D_LeaveNetGame();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.err;
        EXPECT_EQ(std::string(net_standin_calls), c.last_call) << c.err;
        EXPECT_EQ(net_standin.active_clients, c.timed_out ? c.clients : 0) << c.err;
        EXPECT_EQ(net_client_connected, 0);
        const uint64_t waited_ms = (fake_now - start) / 1000000;
        if (c.timed_out)
            EXPECT_EQ(waited_ms, 5001u);
        else
            EXPECT_LT(waited_ms, 10u) << c.err;
    }
    NET_StandinReset();
}
