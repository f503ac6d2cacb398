#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <deque>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "display/timer.h"
#include "karn/flow/tic_command.h"
#include "net/connection.h"
#include "net/loopback_transport.h"
#include "net/net_client.h"
#include "net/net_server.h"
#include "net/packet.h"
#include "net/packet_structs.h"
#include "net/tic_loop.h"
#include "net/transport.h"
#include "net/net_wait_screen.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/net_exchange.h"

namespace {

using fixture::net_fake_ms;

// ------------------------------------------------------------ hand peers
//
// Peers the server sees through a transport of their own: what a peer
// sends goes into the server's inbox marked with the peer's number, what
// the server sends to a peer goes into that peer's inbox.

constexpr int kPeers = 40;

struct Datagram
{
    int from;
    NetPacket *packet;
};
std::deque<Datagram> to_server;
std::deque<NetPacket *> to_peer[kPeers];
NetAddress peer_address[kPeers];    // the peers as the server sees them
NetAddress server_address[kPeers];  // the server as each peer sees it

int Yes()
{
    return 1;
}
void ServerSideSend(NetAddress *address, NetPacket *packet)
{
    to_peer[intptr_t(address->handle)].push_back(NET_PacketDup(packet));
}
int ServerSideRecv(NetAddress **address, NetPacket **packet)
{
    if (to_server.empty())
        return 0;
    *address = &peer_address[to_server.front().from];
    *packet = to_server.front().packet;
    to_server.pop_front();
    return 1;
}
void PeerText(NetAddress *address, char *buffer, int size)
{
    snprintf(buffer, size_t(size), "peer %d", int(intptr_t(address->handle)));
}
void NoFree(NetAddress *)
{
}
NetAddress *NoResolve(const char *)
{
    return nullptr;
}
NetModule server_side = {Yes, Yes, ServerSideSend, ServerSideRecv, PeerText, NoFree, NoResolve};

void PeerSideSend(NetAddress *address, NetPacket *packet)
{
    to_server.push_back({int(intptr_t(address->handle)), NET_PacketDup(packet)});
}
int NoRecv(NetAddress **, NetPacket **)
{
    return 0;
}
NetModule peer_side = {Yes, Yes, PeerSideSend, NoRecv, PeerText, NoFree, NoResolve};

void SendRaw(int from, const std::vector<uint8_t> &bytes)
{
    NetPacket *packet = NET_NewPacket(int32_t(bytes.size()) + 1);
    for (uint8_t b : bytes)
        NET_WriteInt8(packet, b);
    to_server.push_back({from, packet});
}

using Tic = std::array<uint8_t, kMaxNetPlayers * kTicCommandBytes + kMaxNetPlayers>;

// A player or observer written against the protocol, not against the
// program's client: it joins, answers the launch, plays one command per
// step and rebuilds every tic the server relays.
struct HandPeer
{
    int index = 0;
    NetConnection conn = {};
    bool drone = false;
    bool in_game = false;
    bool launched = false;
    int32_t consoleplayer = -1;
    WaitData wait = {};
    bool got_wait = false;
    std::vector<std::string> rejections;
    std::vector<std::string> messages;
    std::map<uint32_t, FullTic> pending;
    uint32_t window_start = 0;
    alignas(4) uint8_t base[kMaxNetPlayers][kTicCommandBytes] = {};
    alignas(4) uint8_t last_sent[kTicCommandBytes] = {};
    std::vector<std::array<uint8_t, kTicCommandBytes>> own;  // by tic
    std::vector<Tic> tics;                                   // as rebuilt
    uint32_t gamemode = 0, gamemission = 0, max_players = 4;

    void Join(int i, const char *name, bool as_drone = false)
    {
        index = i;
        drone = as_drone;
        server_address[i] = {&peer_side, 0, reinterpret_cast<void *>(intptr_t(i))};
        peer_address[i] = {&server_side, 0, reinterpret_cast<void *>(intptr_t(i))};
        NET_Conn_InitClient(&conn, &server_address[i]);
        NetPacket *packet = NET_NewPacket(64);
        NET_WriteInt16(packet, net_packet_syn);
        NET_WriteInt32(packet, net_syn_magic);
        NET_WriteString(packet, net_short_version);
        NET_WriteProtocolList(packet);
        ConnectData data = {};
        data.gamemode = int32_t(gamemode);
        data.gamemission = int32_t(gamemission);
        data.max_players = int32_t(max_players);
        data.drone = drone;
        NET_PutConnectData(packet, &data);
        NET_WriteString(packet, name);
        NET_Conn_SendPacket(&conn, packet);
        NET_FreePacket(packet);
    }

    void Handle(NetPacket *packet)
    {
        uint32_t type;
        if (!NET_ReadInt16(packet, &type) || NET_Conn_Packet(&conn, packet, &type))
            return;
        if (type == net_packet_syn)
        {
            conn.state = net_conn_state_connected;
            conn.protocol = net_protocol_karn_0;
        }
        else if (type == net_packet_rejected)
        {
            const char *text = NET_ReadString(packet);
            rejections.push_back(text != nullptr ? text : "");
        }
        else if (type == net_packet_waiting_data)
            got_wait = NET_GetWaitData(packet, &wait);
        else if (type == net_packet_console_message)
            messages.push_back(NET_ReadString(packet));
        else if (type == net_packet_launch)
        {
            launched = true;
            GameSettings settings = {};
            NetPacket *reply = NET_Conn_NewReliable(&conn, net_packet_game_start);
            NET_PutGameSettings(reply, &settings);
        }
        else if (type == net_packet_game_start)
        {
            GameSettings settings;
            if (NET_GetGameSettings(packet, &settings))
            {
                in_game = true;
                consoleplayer = settings.consoleplayer;
            }
        }
        else if (type == net_packet_game_data)
        {
            uint32_t seq, count;
            if (!NET_ReadInt8(packet, &seq) || !NET_ReadInt8(packet, &count))
                return;
            seq = NET_ExpandTicNum(window_start, seq);
            for (uint32_t i = 0; i < count; ++i)
            {
                FullTic full;
                if (!NET_GetFullTic(packet, &full, 0))
                    return;
                if (seq + i >= window_start)
                    pending[seq + i] = full;
            }
            Advance();
        }
    }

    void Advance()
    {
        while (pending.count(window_start) && window_start < own.size())
        {
            const FullTic &full = pending[window_start];
            Tic tic = {};
            for (int p = 0; p < kMaxNetPlayers; ++p)
            {
                uint8_t *slot = tic.data() + p * kTicCommandBytes;
                if (!drone && p == consoleplayer)
                {
                    memcpy(slot, own[window_start].data(), kTicCommandBytes);
                    tic[kMaxNetPlayers * kTicCommandBytes + p] = 1;
                    continue;
                }
                if (!full.playeringame[p])
                    continue;
                NET_TicDiffApply(base[p], &full.cmds[p], slot);
                memcpy(base[p], slot, kTicCommandBytes);
                tic[kMaxNetPlayers * kTicCommandBytes + p] = 1;
            }
            tics.push_back(tic);
            pending.erase(window_start);
            ++window_start;
        }
    }

    // The peer's command for its next tic, sent with the one before it.
    void Play(const uint8_t *command)
    {
        std::array<uint8_t, kTicCommandBytes> c;
        memcpy(c.data(), command, kTicCommandBytes);
        own.push_back(c);
        const uint32_t tic = uint32_t(own.size() - 1);
        const uint32_t first = tic > 0 ? tic - 1 : 0;
        NetPacket *packet = NET_NewPacket(128);
        NET_WriteInt16(packet, net_packet_game_data);
        NET_WriteInt8(packet, window_start & 0xff);
        NET_WriteInt8(packet, first & 0xff);
        NET_WriteInt8(packet, tic - first + 1);
        alignas(4) uint8_t last[kTicCommandBytes] = {};
        if (first > 0)
            memcpy(last, own[first - 1].data(), kTicCommandBytes);
        for (uint32_t t = first; t <= tic; ++t)
        {
            TicDiff diff;
            NET_TicDiffMake(last, own[t].data(), &diff);
            memcpy(last, own[t].data(), kTicCommandBytes);
            NET_WriteInt16(packet, 0);
            NET_PutTicDiff(packet, &diff, 0);
        }
        NET_Conn_SendPacket(&conn, packet);
        NET_FreePacket(packet);
    }

    void Step()
    {
        while (!to_peer[index].empty())
        {
            NetPacket *packet = to_peer[index].front();
            to_peer[index].pop_front();
            Handle(packet);
            NET_FreePacket(packet);
        }
        NET_Conn_Run(&conn);
    }
};

// What the program's own client builds: a command that differs every tic.
int built_for = 0;
int run_count = 0;
void NoEvents()
{
}
void BuildNumbered(TicCommand *command, int tic)
{
    auto *bytes = reinterpret_cast<uint8_t *>(command);
    bytes[0] = uint8_t(tic * 3 + 1);
    bytes[1] = uint8_t(100 - tic);
    bytes[2] = uint8_t(tic);
    ++built_for;
}
void NoRun(TicCommand *, int32_t *)
{
    ++run_count;
}
const LoopInterface numbered_game = {NoEvents, BuildNumbered, NoRun, NoEvents};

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
