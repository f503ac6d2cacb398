#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "display/timer.h"
#include "karn/play/tic_command.h"
#include "net/connection.h"
#include "net/loopback_transport.h"
#include "net/net_client.h"
#include "net/net_log.h"
#include "net/net_server.h"
#include "net/packet.h"
#include "net/packet_structs.h"
#include "net/tic_loop.h"
#include "net/transport.h"
#include "net/net_wait_screen.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/net_exchange.h"
#include "support/net_hand_peers.h"
#include "support/run_program.h"

namespace {

using fixture::net_fake_ms;
using fixture::HandPeer;
using fixture::kPeers;
using fixture::SendRaw;
using fixture::server_side;
using fixture::Tic;
using fixture::to_peer;
using fixture::to_server;
using fixture::Datagram;
using fixture::NoFree;
using fixture::NoRecv;
using fixture::NoResolve;
using fixture::peer_address;
using fixture::PeerSideSend;
using fixture::PeerText;
using fixture::server_address;
using fixture::Yes;

int run_count = 0;
void NoEvents()
{
}
void NoRun(TicCommand *, int32_t *)
{
    ++run_count;
}
// What the program's own client builds: a command that differs every tic.
const LoopInterface numbered_game = {NoEvents, fixture::BuildNumberedCommand, NoRun, NoEvents};

void PeerCommand(int tic, uint8_t *command)
{
    memset(command, 0, kTicCommandBytes);
    command[0] = uint8_t(200 - tic);
    command[1] = uint8_t(tic * 5);
    command[3] = uint8_t(tic & 1);
}

class NetServerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        fixture::EnsureZone();
        fixture::UseFakeNetClock(1000);
        fixture::SetArgs({"merid_tests"});
        D_ResetTicLoop();
        D_RegisterLoopCallbacks(&numbered_game);
        NET_CL_Reset();
        NET_SV_Reset();
        net_loop_client_module.InitClient();
        net_loop_server_module.InitServer();
        NET_SV_Init();
        NET_SV_AddModule(&net_loop_server_module);
        NET_SV_AddModule(&server_side);
    }
    void TearDown() override
    {
        NET_CL_Reset();
        NET_SV_Reset();
        for (HandPeer &p : peers)
            NET_Conn_FreeQueue(&p.conn);
        for (Datagram &d : to_server)
            NET_FreePacket(d.packet);
        to_server.clear();
        for (auto &q : to_peer)
        {
            for (NetPacket *p : q)
                NET_FreePacket(p);
            q.clear();
        }
        net_loop_client_module.InitClient();
        net_loop_server_module.InitServer();
        D_ResetTicLoop();
        I_SetCounterSource(nullptr);
    }

    // The program's own client joins its own server over the loopback pair.
    void ConnectOwnClient()
    {
        NetAddress *address = net_loop_client_module.ResolveAddress(nullptr);
        NET_ReferenceAddress(address);
        ConnectData data = {};
        data.max_players = 4;
        ASSERT_EQ(NET_CL_Connect(address, &data), 1);
        NET_ReleaseAddress(address);
    }
    void Step(int ms = 10)
    {
        NET_CL_Run();
        NET_SV_Run();
        for (HandPeer &p : peers)
            if (p.conn.addr != nullptr)
                p.Step();
        net_fake_ms += uint64_t(ms);
    }
    // Lobby, launch and game start for the own client and peers[0..n).
    void StartGame(int n)
    {
        for (int i = 0; i < 300 && !(net_client_received_wait_data && net_client_wait_data.num_players == 1 + n);
             ++i)
            Step();
        ASSERT_EQ(net_client_wait_data.num_players, 1 + n);
        ASSERT_TRUE(net_client_wait_data.is_controller);
        NET_CL_LaunchGame();
        for (int i = 0; i < 300 && net_client_waiting_for_launch; ++i)
            Step();
        ASSERT_EQ(net_client_waiting_for_launch, 0);
        for (int i = 0; i < 300 && !peers[0].launched; ++i)
            Step();
        GameSettings settings = {};
        settings.episode = 1;
        settings.map = 1;
        settings.ticdup = 1;
        D_StartNetGame(&settings);
        for (int i = 0; i < 300 && !peers[0].in_game; ++i)
            Step();
        ASSERT_TRUE(peers[0].in_game);
        ASSERT_EQ(server_state, 2);
    }
    // One tic of play: the own client builds a tic, the peers play theirs.
    void PlayTic(int active_peers)
    {
        // The main loop's step: builds what the time calls for and runs
        // the tics whose commands are all in.
        TryRunTics();
        for (int i = 0; i < active_peers; ++i)
        {
            uint8_t command[kTicCommandBytes];
            PeerCommand(int(peers[i].own.size()), command);
            peers[i].Play(command);
        }
        for (int s = 0; s < 3; ++s)
            Step(10);
    }
    // The own client's tic set t as the tic loop holds it.
    static Tic OwnTic(int t)
    {
        Tic tic = {};
        const TicSet &set = tic_ring[t % kTicRingSize];
        for (int p = 0; p < kMaxNetPlayers; ++p)
        {
            if (!set.in_game[p])
                continue;
            memcpy(tic.data() + p * kTicCommandBytes, set.commands[p], kTicCommandBytes);
            tic[kMaxNetPlayers * kTicCommandBytes + p] = 1;
        }
        return tic;
    }

    HandPeer peers[kPeers];
};

}  // namespace

// Two players on one server: every tic both hold the same eight commands
// and in-game flags, each its own command in its own slot.
TEST_F(NetServerTest, TwoPlayersHoldTheSameTics)
{
    ConnectOwnClient();
    peers[0].Join(0, "second");
    StartGame(1);
    EXPECT_EQ(local_player, 0);
    EXPECT_EQ(peers[0].consoleplayer, 1);
    for (int t = 0; t < 60; ++t)
        PlayTic(1);
    const int common = std::min<int>(received_tics, int(peers[0].tics.size()));
    ASSERT_GE(common, 50);
    for (int t = 0; t < common; ++t)
    {
        const Tic own = OwnTic(t);
        EXPECT_EQ(own, peers[0].tics[size_t(t)]) << "tic " << t;
        EXPECT_EQ(own[0], uint8_t(t * 3 + 1)) << "tic " << t;
        EXPECT_EQ(own[kTicCommandBytes], uint8_t(200 - t)) << "tic " << t;
        EXPECT_EQ(own[kMaxNetPlayers * kTicCommandBytes + 2], 0) << "tic " << t;
    }
}

// An observer receives every tic of both players and sends none.
TEST_F(NetServerTest, AnObserverSeesThePlayersTics)
{
    ConnectOwnClient();
    peers[0].Join(0, "second");
    peers[1].Join(1, "watcher", true);
    StartGame(1);
    EXPECT_EQ(peers[1].consoleplayer, -1);
    EXPECT_EQ(net_client_wait_data.num_drones, 1);
    for (int t = 0; t < 40; ++t)
    {
        peers[1].own.resize(peers[1].own.size() + 1);  // the drone rebuilds as far as the tics go
        peers[1].Advance();
        PlayTic(1);
    }
    peers[1].Advance();
    const int common = std::min<int>(int(peers[0].tics.size()), int(peers[1].tics.size()));
    ASSERT_GE(common, 30);
    for (int t = 0; t < common; ++t)
        EXPECT_EQ(peers[1].tics[size_t(t)], peers[0].tics[size_t(t)]) << "tic " << t;
}

// A peer that sends garbage, cut-off packets and absurd counts is ignored;
// the players' game goes on and nothing is allocated for the garbage.
TEST_F(NetServerTest, GarbageFromAPeerIsIgnored)
{
    ConnectOwnClient();
    peers[0].Join(0, "second");
    StartGame(1);
    for (int t = 0; t < 10; ++t)
        PlayTic(1);
    const int active = NET_SV_ActiveClients();
    const std::vector<std::vector<uint8_t>> garbage = {
        {},
        {0x00},
        {0x00, 0x00},                                      // a SYN without its magic
        {0x00, 0x00, 0x56, 0xab, 0xe1, 0x8c},              // no version
        {0x00, 0x00, 0x56, 0xab, 0xe1, 0x8c, 'x', 'y'},    // a version never ended
        {0x00, 0x00, 0x56, 0xab, 0xe1, 0x8c, 'M', 0, 0xff, 0xff},  // a protocol count of 65535
        {0x00, 0x06, 0x01, 0x02, 0xff},                    // game data from a stranger
        {0x80, 0x0f, 0x00},                                // a reliable launch from a stranger
        {0x00, 0x0d},                                      // a query: answered
        {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff},
    };
    peer_address[39] = {&server_side, 0, reinterpret_cast<void *>(intptr_t(39))};
    for (int round = 0; round < 20; ++round)
        for (const std::vector<uint8_t> &g : garbage)
            SendRaw(39, g);
    // And a player who sends a game-data packet claiming 255 tics with
    // the bytes of none, and a resend request for 255 tics it never had.
    SendRaw(0, {0x00, 0x06, 0x00, 0x0a, 0xff});
    SendRaw(0, {0x00, 0x0b, 0x00, 0x00, 0x00, 0x00, 0xff});
    peer_address[0] = {&server_side, peer_address[0].refcount, reinterpret_cast<void *>(intptr_t(0))};
    for (int t = 0; t < 20; ++t)
        PlayTic(1);
    EXPECT_EQ(NET_SV_ActiveClients(), active);
    // The queries were answered and the SYN without a known protocol
    // refused; nothing else went to the stranger.
    std::map<uint32_t, int> answers;
    for (NetPacket *packet : to_peer[39])
    {
        uint32_t type = 0;
        NET_ReadInt16(packet, &type);
        ++answers[type];
    }
    EXPECT_EQ(answers, (std::map<uint32_t, int>{{net_packet_rejected, 20}, {net_packet_query_response, 20}}));
    const int common = std::min<int>(received_tics, int(peers[0].tics.size()));
    ASSERT_GE(common, 25);
    for (int t = 0; t < common; ++t)
        EXPECT_EQ(OwnTic(t), peers[0].tics[size_t(t)]) << "tic " << t;
}

// Damaged game data from the player's own address, each ahead of the
// player's real tic: an acknowledgement of tics the server never sent (one
// byte that, taken, would stop the relay for good), a count of none, a
// count one short of the tics that follow, a flag that makes the rest read
// as other fields, the packet turned into a disconnect, and a well-formed
// packet whose copy of the tic before (which the server holds) is not the
// one sent, with a new tic after it no truer. Each is dropped whole: the
// player stays, and both hold the same tics as they play on.
TEST_F(NetServerTest, DamagedGameDataFromAPlayerIsDroppedWhole)
{
    fixture::TempDir dir;
    const std::string log = dir.File("server.log");
    fixture::SetArgs({"merid_tests", "-netlog", log});
    NET_StartDebugLog();
    ConnectOwnClient();
    peers[0].Join(0, "second");
    StartGame(1);
    for (int t = 0; t < 10; ++t)
        PlayTic(1);
    for (int t = 0; t < 40; ++t)
    {
        const uint8_t ack = uint8_t(peers[0].window_start + 100);
        const uint8_t tic = uint8_t(peers[0].own.size());
        switch (t % 6)
        {
        case 0:
            SendRaw(0, {0x00, 0x06, ack, tic, 0x01, 0x00, 0x00, 0x00});
            break;
        case 1:
            SendRaw(0, {0x00, 0x06, uint8_t(peers[0].window_start), tic, 0x00});
            break;
        case 2:
            SendRaw(0, {0x00, 0x06, uint8_t(peers[0].window_start), tic, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
            break;
        case 3:
            SendRaw(0, {0x00, 0x06, uint8_t(peers[0].window_start), tic, 0x01, 0x00, 0x00, 0x10});
            break;
        case 4:
            SendRaw(0, {0x00, 0x08, uint8_t(peers[0].window_start), tic, 0x01, 0x00, 0x00, 0x00});
            break;
        default:
            // The player's last tic had forward move 200 - (tic - 1); this
            // copy says 201 - tic, and the next tic's forward move 7.
            SendRaw(0, {0x00, 0x06, uint8_t(peers[0].window_start), uint8_t(tic - 1), 0x02, 0x00, 0x00, 0x01,
                        uint8_t(201 - tic), 0x00, 0x00, 0x01, 0x07});
            break;
        }
        PlayTic(1);
    }
    NET_CloseDebugLog();
    EXPECT_EQ(NET_SV_ActiveClients(), 2);
    const int common = std::min<int>(received_tics, int(peers[0].tics.size()));
    ASSERT_GE(common, 40);
    for (int t = 0; t < common; ++t)
    {
        EXPECT_EQ(OwnTic(t), peers[0].tics[size_t(t)]) << "tic " << t;
        EXPECT_EQ(OwnTic(t)[kTicCommandBytes], uint8_t(200 - t)) << "tic " << t;
    }
    const std::string text = fixture::ReadTextFile(log);
    for (const char *line : {"server: error: acknowledgement ", "server: error: game data of 0 tics; dropped",
                             "server: error: game data with 3 bytes after its fields; dropped",
                             "server: error: failed to read tic 0 of 1; dropped",
                             "server: error: tic 14 for player 1 differs from the copy held; dropped",
                             "connection: error: packet of type 8 from peer 0 with 6 bytes too many; dropped"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

// SYNs from forty addresses: the players' places and the sixteen slots
// fill, the rest are turned away with "Server is full!".
TEST_F(NetServerTest, AFloodOfSynsFillsOnlyTheFreePlaces)
{
    ConnectOwnClient();
    for (int i = 0; i < kPeers; ++i)
        peers[i].Join(i, "crowd", i >= 3);
    for (int i = 0; i < 150; ++i)
        Step();
    EXPECT_EQ(NET_SV_ActiveClients(), 16);
    EXPECT_EQ(net_client_wait_data.num_players, 4);
    EXPECT_EQ(net_client_wait_data.num_drones, 12);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(peers[i].rejections.empty()) << i;
    for (int i = 15; i < kPeers; ++i)
        EXPECT_EQ(peers[i].rejections, std::vector<std::string>{"Server is full!"}) << i;
}

// A player who falls silent is dropped after 30 seconds; the others are
// told and play on alone.
TEST_F(NetServerTest, ALostPlayerIsRemovedAndTheOthersPlayOn)
{
    ConnectOwnClient();
    peers[0].Join(0, "second");
    StartGame(1);
    for (int t = 0; t < 10; ++t)
        PlayTic(1);
    testing::internal::CaptureStdout();
    // The peer says nothing more.
    NET_Conn_FreeQueue(&peers[0].conn);
    peers[0].conn.addr = nullptr;
    for (int i = 0; i < 400 && NET_SV_ActiveClients() > 1; ++i)
    {
        TryRunTics();
        for (int s = 0; s < 10; ++s)
            Step(10);
    }
    EXPECT_EQ(NET_SV_ActiveClients(), 1);
    const int before = received_tics;
    for (int t = 0; t < 30; ++t)
        PlayTic(0);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Client 'second' timed out and disconnected"), std::string::npos) << out;
    EXPECT_NE(out.find("Message from server:\nClient 'second' timed out and disconnected\n"), std::string::npos)
        << out;
    EXPECT_GE(received_tics, before + 20);
    // A lone player's server relays up to ten tics ahead of its commands.
    const int last = std::min(received_tics, built_tics) - 1;
    EXPECT_EQ(OwnTic(last)[kMaxNetPlayers * kTicCommandBytes + 1], 0);
    EXPECT_EQ(OwnTic(last)[kMaxNetPlayers * kTicCommandBytes + 0], 1);
    EXPECT_GT(run_count, 0);
}

// A player who leaves is out of the game from the same tic for everyone
// who stays: the server holds a command of the leaver's for some tics that
// not every other player has been sent yet, and each of them gets those
// tics with it. Here the third player's tic 10 reaches the server, the
// server relays tic 10 to the second player at once, and the third player
// leaves before the own client's tic 10 can be built (it waits for the
// second player's command).
TEST_F(NetServerTest, APlayerWhoLeavesIsOutFromTheSameTicForEveryoneWhoStays)
{
    ConnectOwnClient();
    peers[0].Join(0, "second");
    peers[1].Join(1, "third");
    StartGame(2);
    for (int t = 0; t < 10; ++t)
        PlayTic(2);
    // The own client and the third player play tic 10; the second player
    // does not yet.
    TryRunTics();
    uint8_t command[kTicCommandBytes];
    PeerCommand(int(peers[1].own.size()), command);
    peers[1].Play(command);
    for (int s = 0; s < 3; ++s)
        Step(10);
    // The third player leaves.
    NET_Conn_Disconnect(&peers[1].conn);
    for (int i = 0; i < 1000 && NET_SV_ActiveClients() > 2; ++i)
        Step(10);
    ASSERT_EQ(NET_SV_ActiveClients(), 2);
    for (int t = 0; t < 20; ++t)
        PlayTic(1);
    const int common = std::min<int>(received_tics, int(peers[0].tics.size()));
    ASSERT_GE(common, 20);
    const int third_in = kMaxNetPlayers * kTicCommandBytes + 2;
    for (int t = 0; t < common; ++t)
        EXPECT_EQ(OwnTic(t), peers[0].tics[size_t(t)]) << "tic " << t;
    // The third player's last tic is its tic 10, for both who stay.
    EXPECT_EQ(peers[0].tics[10][third_in], 1);
    EXPECT_EQ(OwnTic(10)[third_in], 1);
    EXPECT_EQ(OwnTic(11)[third_in], 0);
}

// Joining is refused with the texts players see.
TEST_F(NetServerTest, RefusalsCarryTheirReasons)
{
    ConnectOwnClient();
    peers[0].gamemission = 6;
    peers[0].Join(0, "other game");
    peers[1].max_players = 2;
    peers[1].Join(1, "second");
    peers[2].Join(2, "third");
    for (int i = 0; i < 20; ++i)
        Step();
    ASSERT_EQ(peers[0].rejections.size(), 1u);
    EXPECT_EQ(peers[0].rejections[0].rfind("Game mismatch: server is ", 0), 0u) << peers[0].rejections[0];
    EXPECT_TRUE(peers[1].rejections.empty());
    EXPECT_TRUE(peers[2].rejections.empty());
    // A launch from a player who is not the controller changes nothing.
    NET_Conn_NewReliable(&peers[1].conn, net_packet_launch);
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_EQ(server_state, 0);
    EXPECT_EQ(net_client_waiting_for_launch, 1);
}

namespace {

// The program's client talking to a server written by hand in the test:
// what the client sends lands in to_server, what the test sends it waits in
// to_peer[0].
int ClientSideRecv(NetAddress **address, NetPacket **packet)
{
    if (to_peer[0].empty())
        return 0;
    *address = &server_address[0];
    *packet = to_peer[0].front();
    to_peer[0].pop_front();
    return 1;
}
NetModule client_side = {Yes, Yes, PeerSideSend, ClientSideRecv, PeerText, NoFree, NoResolve};

NetPacket *Packet(uint32_t type)
{
    NetPacket *packet = NET_NewPacket(64);
    NET_WriteInt16(packet, type);
    return packet;
}

}  // namespace

// The client checks what the server sends: a report with a name too long
// for the server to have written is dropped whole, and garbage of every
// type changes nothing.
TEST_F(NetServerTest, TheClientChecksWhatTheServerSends)
{
    NET_SV_Reset();
    server_address[0] = {&client_side, 0, nullptr};
    // The connection is answered from inside the client's connect loop.
    to_peer[0].push_back([] {
        NetPacket *reply = Packet(net_packet_syn | net_packet_reliable);
        NET_WriteInt8(reply, 0);
        NET_WriteString(reply, net_short_version);
        NET_WriteProtocol(reply, net_protocol_karn_0);
        return reply;
    }());
    ConnectData data = {};
    NET_ReferenceAddress(&server_address[0]);
    ASSERT_EQ(NET_CL_Connect(&server_address[0], &data), 1);
    NET_ReleaseAddress(&server_address[0]);

    // A 30-character name: dropped. 29 characters: taken.
    for (int length : {30, 29})
    {
        NetPacket *packet = Packet(net_packet_waiting_data);
        NET_WriteInt8(packet, 1);
        NET_WriteInt8(packet, 0);
        NET_WriteInt8(packet, 0);
        NET_WriteInt8(packet, 4);
        NET_WriteInt8(packet, 1);
        NET_WriteInt8(packet, 0);
        NET_WriteString(packet, std::string(size_t(length), 'n').c_str());
        NET_WriteString(packet, "local client");
        uint8_t digest[20] = {};
        NET_WriteSHA1Sum(packet, digest);
        NET_WriteSHA1Sum(packet, digest);
        NET_WriteInt8(packet, 0);
        to_peer[0].push_back(packet);
        NET_CL_Run();
        EXPECT_EQ(net_client_received_wait_data, length == 29 ? 1 : 0) << length;
    }
    EXPECT_EQ(std::string(net_client_wait_data.player_names[0]), std::string(29, 'n'));

    // Every type cut off after each of its first bytes, and bytes that
    // claim more than is there (all but the disconnect, which is obeyed
    // whatever follows it).
    std::mt19937 random(5);
    for (uint32_t type = 0; type < 20; ++type)
    {
        if (type == net_packet_disconnect)
            continue;
        for (int cut = 0; cut < 40; ++cut)
        {
            NetPacket *packet = Packet(type);
            for (int i = 0; i < cut; ++i)
                NET_WriteInt8(packet, random() & 0xff);
            to_peer[0].push_back(packet);
        }
        NET_CL_Run();
    }
    EXPECT_EQ(net_client_connected, 1);
    EXPECT_EQ(std::string(net_client_wait_data.player_names[0]), std::string(29, 'n'));
    for (Datagram &d : to_server)
        NET_FreePacket(d.packet);
    to_server.clear();
}

// With -nodes 3 the controlling player's program launches the game by
// itself once two players and one observer are in.
TEST_F(NetServerTest, TheControllerLaunchesWhenTheNodesAreIn)
{
    ConnectOwnClient();
    peers[0].Join(0, "second");
    peers[1].Join(1, "watcher", true);
    fixture::SetArgs({"merid_tests", "-nodes", "3"});
    NET_WaitForGameStart();
    EXPECT_EQ(net_client_waiting_for_launch, 0);
    EXPECT_EQ(server_state, 1);
    EXPECT_EQ(net_client_wait_data.num_players, 2);
    EXPECT_EQ(net_client_wait_data.num_drones, 1);
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_TRUE(peers[0].launched);
    EXPECT_TRUE(peers[1].launched);
}

// A player whose SYN reply was lost says SYN again after the controller
// launched the game: it is in the game already, so the server neither
// refuses it nor lets it in twice, and the reply that is resent lets it
// join the game that starts.
TEST_F(NetServerTest, ARepeatedSynAfterTheLaunchIsNotRefused)
{
    ConnectOwnClient();
    peers[0].Join(0, "second");
    // The server takes the SYN; its reply is lost.
    for (int i = 0; i < 200 && !(net_client_received_wait_data && net_client_wait_data.num_players == 2); ++i)
    {
        NET_CL_Run();
        NET_SV_Run();
        for (NetPacket *p : to_peer[0])
            NET_FreePacket(p);
        to_peer[0].clear();
        net_fake_ms += 10;
    }
    ASSERT_EQ(net_client_wait_data.num_players, 2);
    NET_CL_LaunchGame();
    for (int i = 0; i < 50 && server_state != 1; ++i)
    {
        NET_CL_Run();
        NET_SV_Run();
        for (NetPacket *p : to_peer[0])
            NET_FreePacket(p);
        to_peer[0].clear();
        net_fake_ms += 10;
    }
    ASSERT_EQ(server_state, 1);
    // The second SYN, a second later.
    net_fake_ms += 1000;
    peers[0].Join(0, "second");
    for (int i = 0; i < 300 && !peers[0].launched; ++i)
        Step();
    EXPECT_TRUE(peers[0].rejections.empty()) << peers[0].rejections[0];
    EXPECT_EQ(peers[0].conn.state, net_conn_state_connected);
    EXPECT_TRUE(peers[0].launched);
    EXPECT_EQ(NET_SV_ActiveClients(), 2);
}

// Tics that arrive in the same batch as the game start (the start was lost
// once and came again behind them) reach the tic loop only once it knows its
// own player: the other player's command is in its slot, in the game.
TEST_F(NetServerTest, TicsThatComeWithTheGameStartKeepTheOtherPlayersCommands)
{
    NET_SV_Reset();
    server_address[0] = {&client_side, 0, nullptr};
    to_peer[0].push_back([] {
        NetPacket *reply = Packet(net_packet_syn | net_packet_reliable);
        NET_WriteInt8(reply, 0);
        NET_WriteString(reply, net_short_version);
        NET_WriteProtocol(reply, net_protocol_karn_0);
        return reply;
    }());
    ConnectData data = {};
    NET_ReferenceAddress(&server_address[0]);
    ASSERT_EQ(NET_CL_Connect(&server_address[0], &data), 1);
    NET_ReleaseAddress(&server_address[0]);
    NetPacket *launch = Packet(net_packet_launch | net_packet_reliable);
    NET_WriteInt8(launch, 1);
    NET_WriteInt8(launch, 2);
    to_peer[0].push_back(launch);
    NET_CL_Run();
    ASSERT_EQ(net_client_waiting_for_launch, 0);

    // The game start, and the first two tics with player 0's commands.
    GameSettings started = {};
    started.num_players = 2;
    started.consoleplayer = 1;
    started.ticdup = 1;
    started.extratics = 1;
    started.new_sync = 1;
    started.episode = 1;
    started.map = 1;
    NetPacket *start = Packet(net_packet_game_start | net_packet_reliable);
    NET_WriteInt8(start, 2);
    NET_PutGameSettings(start, &started);
    to_peer[0].push_back(start);
    NetPacket *tics = Packet(net_packet_game_data);
    NET_WriteInt8(tics, 0);
    NET_WriteInt8(tics, 2);
    alignas(4) uint8_t before[kTicCommandBytes] = {};
    alignas(4) uint8_t command[kTicCommandBytes] = {};
    for (int t = 0; t < 2; ++t)
    {
        FullTic full = {};
        full.seq = uint32_t(t);
        full.playeringame[0] = 1;
        command[0] = uint8_t(10 + t);
        NET_TicDiffMake(before, command, &full.cmds[0]);
        memcpy(before, command, kTicCommandBytes);
        NET_PutFullTic(tics, &full, 0);
    }
    to_peer[0].push_back(tics);

    GameSettings settings = {};
    settings.ticdup = 1;
    D_StartNetGame(&settings);
    EXPECT_EQ(local_player, 1);
    NET_CL_Run();
    ASSERT_EQ(received_tics, 2);
    for (int t = 0; t < 2; ++t)
    {
        EXPECT_EQ(tic_ring[t].in_game[0], 1) << "tic " << t;
        EXPECT_EQ(tic_ring[t].commands[0][0], uint8_t(10 + t)) << "tic " << t;
    }
    for (Datagram &d : to_server)
        NET_FreePacket(d.packet);
    to_server.clear();
}

// The client takes from the server only what a server sends: a game start
// asking for 255 extra tics (which would wrap the count byte of what the
// client sends) gives it the most there can be, 127; tics naming a player
// outside the game (bits 0x11) or this client's own place, or leaving
// bytes after their fields, are dropped whole, as is a well-formed packet
// whose copy of a tic the client holds is not the one sent (with a new tic
// after it no truer); the real tics that follow them are the ones the tic
// loop gets.
TEST_F(NetServerTest, TheClientDropsTicsNoServerSends)
{
    NET_SV_Reset();
    server_address[0] = {&client_side, 0, nullptr};
    to_peer[0].push_back([] {
        NetPacket *reply = Packet(net_packet_syn | net_packet_reliable);
        NET_WriteInt8(reply, 0);
        NET_WriteString(reply, net_short_version);
        NET_WriteProtocol(reply, net_protocol_karn_0);
        return reply;
    }());
    ConnectData data = {};
    NET_ReferenceAddress(&server_address[0]);
    ASSERT_EQ(NET_CL_Connect(&server_address[0], &data), 1);
    NET_ReleaseAddress(&server_address[0]);
    NetPacket *launch = Packet(net_packet_launch | net_packet_reliable);
    NET_WriteInt8(launch, 1);
    NET_WriteInt8(launch, 2);
    to_peer[0].push_back(launch);
    NET_CL_Run();
    ASSERT_EQ(net_client_waiting_for_launch, 0);

    GameSettings started = {};
    started.num_players = 2;
    started.consoleplayer = 1;
    started.ticdup = 1;
    started.extratics = 255;
    started.new_sync = 1;
    started.episode = 1;
    started.map = 1;
    NetPacket *start = Packet(net_packet_game_start | net_packet_reliable);
    NET_WriteInt8(start, 2);
    NET_PutGameSettings(start, &started);
    to_peer[0].push_back(start);
    // Tics 0 and 1, each first as damaged copies, then as sent.
    alignas(4) uint8_t before[kTicCommandBytes] = {};
    FullTic previous = {};
    for (int t = 0; t < 2; ++t)
    {
        alignas(4) uint8_t command[kTicCommandBytes] = {};
        command[0] = uint8_t(10 + t);
        FullTic real = {};
        real.playeringame[0] = 1;
        NET_TicDiffMake(before, command, &real.cmds[0]);
        memcpy(before, command, kTicCommandBytes);
        if (t == 1)
        {
            FullTic changed = previous, next = real;
            changed.cmds[0].cmd[0] = 50;
            next.cmds[0].cmd[0] = 60;
            NetPacket *tics = Packet(net_packet_game_data);
            NET_WriteInt8(tics, 0);
            NET_WriteInt8(tics, 2);
            NET_PutFullTic(tics, &changed, 0);
            NET_PutFullTic(tics, &next, 0);
            to_peer[0].push_back(tics);
        }
        previous = real;
        FullTic outside = real, own = real;
        outside.playeringame[4] = 1;
        own.playeringame[0] = 0;
        own.playeringame[1] = 1;
        own.cmds[1] = real.cmds[0];
        own.cmds[1].cmd[0] = 99;
        for (int copy = 0; copy < 4; ++copy)
        {
            NetPacket *tics = Packet(net_packet_game_data);
            NET_WriteInt8(tics, uint32_t(t));
            NET_WriteInt8(tics, 1);
            NET_PutFullTic(tics, copy == 0 ? &outside : copy == 1 ? &own : &real, 0);
            if (copy == 2)
                NET_WriteInt8(tics, 0);  // a byte after the fields
            to_peer[0].push_back(tics);
        }
    }

    fixture::TempDir dir;
    const std::string log = dir.File("client.log");
    fixture::SetArgs({"merid_tests", "-netlog", log});
    NET_StartDebugLog();
    GameSettings settings = {};
    settings.ticdup = 1;
    D_StartNetGame(&settings);
    EXPECT_EQ(settings.extratics, 127);
    EXPECT_EQ(extratics, 127);
    NET_CL_Run();
    NET_CloseDebugLog();
    ASSERT_EQ(received_tics, 2);
    for (int t = 0; t < 2; ++t)
    {
        EXPECT_EQ(tic_ring[t].in_game[0], 1) << "tic " << t;
        EXPECT_EQ(tic_ring[t].in_game[4], 0) << "tic " << t;
        EXPECT_EQ(tic_ring[t].commands[0][0], uint8_t(10 + t)) << "tic " << t;
    }
    const std::string text = fixture::ReadTextFile(log);
    for (const char *line : {"client: error: extratics=255; 127 taken",
                             "client: error: tic 0 names players 0x11, not of the game's 0x01; dropped",
                             "client: error: tic 1 names players 0x02, not of the game's 0x01; dropped",
                             "client: error: game data with 1 bytes after its fields; dropped",
                             "client: error: tic 0 differs from the copy held; dropped"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    for (Datagram &d : to_server)
        NET_FreePacket(d.packet);
    to_server.clear();
}

// A player who stops reading what the server sends, then falls silent: a
// second later the server calls it a deadlock, asks for the tics it lacks
// and sends again the tics the player never acknowledged.
TEST_F(NetServerTest, ASilentPlayerIsAskedForItsTicsAndSentWhatItDidNotAcknowledge)
{
    fixture::TempDir dir;
    const std::string log = dir.File("server.log");
    fixture::SetArgs({"merid_tests", "-netlog", log});
    NET_StartDebugLog();
    ConnectOwnClient();
    peers[0].Join(0, "second");
    StartGame(1);
    for (int t = 0; t < 10; ++t)
        PlayTic(1);
    // Five tics more of its own, without reading a packet: what the server
    // sends it meanwhile stays unacknowledged.
    for (int t = 0; t < 5; ++t)
    {
        TryRunTics();
        uint8_t command[kTicCommandBytes];
        PeerCommand(int(peers[0].own.size()), command);
        peers[0].Play(command);
        NET_CL_Run();
        NET_SV_Run();
        net_fake_ms += 30;
    }
    // Then silence for a little more than a second.
    for (int i = 0; i < 60; ++i)
    {
        TryRunTics();
        NET_CL_Run();
        NET_SV_Run();
        net_fake_ms += 20;
    }
    NET_CloseDebugLog();
    const std::string text = fixture::ReadTextFile(log);
    EXPECT_NE(text.find(" - deadlock?"), std::string::npos) << text;
    EXPECT_NE(text.find("server: deadlock: sending resend request for "), std::string::npos) << text;
    EXPECT_NE(text.find("server: also resending tics "), std::string::npos) << text;
    EXPECT_NE(text.find(" to break deadlock"), std::string::npos) << text;
}
