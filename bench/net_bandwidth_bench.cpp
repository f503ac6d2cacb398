// What a network game costs on the wire: the program's own client joins its
// own server over the loopback pair, and the other players (up to eight in
// all) join it as peers that speak the protocol, each behind a transport of
// its own that counts the bytes of every datagram. The game runs at 35 tics
// a second of a simulated clock, every player's command changing every tic;
// the counters are the bytes each remote player sends and receives per
// second of play (goal: at most 2 KB/s per player in all). Each size runs
// with the game setting extratics at 1 (each tic goes again with the next
// one) and at 0 (each tic goes once).
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "display/timer.h"
#include "net/connection.h"
#include "net/loopback_transport.h"
#include "net/net_client.h"
#include "net/net_server.h"
#include "net/packet.h"
#include "net/packet_structs.h"
#include "net/tic_loop.h"
#include "support/args.h"
#include "support/fresh_process.h"
#include "support/net_exchange.h"
#include "support/net_hand_peers.h"

namespace {

using fixture::HandPeer;
using fixture::net_fake_ms;

HandPeer peers[fixture::kPeers];
int remote_players = 0;

void NoEvents()
{
}
void NoRun(TicCommand *, int32_t *)
{
}
const LoopInterface moving_game = {NoEvents, fixture::BuildNumberedCommand, NoRun, NoEvents};

void PeerCommand(int peer, int tic, uint8_t *command)
{
    memset(command, 0, kTicCommandBytes);
    command[0] = uint8_t(200 - tic + peer);
    command[1] = uint8_t(tic * 5);
    command[2] = uint8_t(tic * 11 + peer);
    command[3] = uint8_t(tic + peer);
    command[5] = uint8_t(tic & 1);
}

void Step(int ms)
{
    NET_CL_Run();
    NET_SV_Run();
    for (int i = 0; i < remote_players; ++i)
        peers[i].Step();
    net_fake_ms += uint64_t(ms);
}

void Forget()
{
    NET_CL_Reset();
    NET_SV_Reset();
    for (HandPeer &p : peers)
    {
        NET_Conn_FreeQueue(&p.conn);
        p = HandPeer();
    }
    for (fixture::Datagram &d : fixture::to_server)
        NET_FreePacket(d.packet);
    fixture::to_server.clear();
    for (auto &q : fixture::to_peer)
    {
        for (NetPacket *p : q)
            NET_FreePacket(p);
        q.clear();
    }
    net_loop_client_module.InitClient();
    net_loop_server_module.InitServer();
    D_ResetTicLoop();
}

// The lobby, the launch and the game start of the own client and the peers,
// the game started with "-extratics" `extra`.
bool StartGame(int players, int extra)
{
    fixture::EnsureZone();
    fixture::UseFakeNetClock(1000);
    fixture::SetArgs({"net_bandwidth_bench", "-extratics", std::to_string(extra)});
    Forget();
    D_RegisterLoopCallbacks(&moving_game);
    NET_SV_Init();
    NET_SV_AddModule(&net_loop_server_module);
    NET_SV_AddModule(&fixture::server_side);
    NetAddress *address = net_loop_client_module.ResolveAddress(nullptr);
    NET_ReferenceAddress(address);
    ConnectData data = {};
    data.max_players = kMaxNetPlayers;
    const int connected = NET_CL_Connect(address, &data);
    NET_ReleaseAddress(address);
    if (!connected)
        return false;
    remote_players = players - 1;
    for (int i = 0; i < remote_players; ++i)
    {
        peers[i].max_players = kMaxNetPlayers;
        char name[16];
        snprintf(name, sizeof(name), "peer%d", i);
        peers[i].Join(i, name);
    }
    for (int i = 0; i < 500 && !(net_client_received_wait_data && net_client_wait_data.num_players == players); ++i)
        Step(10);
    if (net_client_wait_data.num_players != players)
        return false;
    NET_CL_LaunchGame();
    for (int i = 0; i < 500 && net_client_waiting_for_launch; ++i)
        Step(10);
    GameSettings settings = {};
    settings.episode = 1;
    settings.map = 1;
    settings.ticdup = 1;
    D_StartNetGame(&settings);
    for (int i = 0; i < 500 && !(remote_players == 0 || peers[remote_players - 1].in_game); ++i)
        Step(10);
    last_loop_time = D_GetLoopTime();
    return server_state == 2 && extratics == extra;
}

void BM_NetworkGameBandwidth(benchmark::State &state)
{
    const int players = int(state.range(0));
    const int extra = int(state.range(1));
    if (!StartGame(players, extra))
    {
        state.SkipWithError("the game did not start");
        Forget();
        return;
    }
    for (int i = 0; i < remote_players; ++i)
        fixture::peer_bytes_sent[i] = fixture::peer_bytes_received[i] = 0;
    const uint64_t start_ms = net_fake_ms;
    int64_t tics = 0;
    for (auto _ : state)
    {
        // One tic of 1000/35 ms: the own program's frame, the peers'
        // commands, and the rest of the tic's time in three polls.
        const uint64_t tic_end = start_ms + uint64_t((tics + 1) * 1000 / 35);
        TryRunTics();
        for (int i = 0; i < remote_players; ++i)
        {
            uint8_t command[kTicCommandBytes];
            PeerCommand(i, int(peers[i].own.size()), command);
            peers[i].Play(command);
        }
        for (int s = 0; s < 3; ++s)
        {
            const uint64_t left = tic_end > net_fake_ms ? tic_end - net_fake_ms : 0;
            Step(int(s == 2 ? left : left / 3));
        }
        ++tics;
    }
    const double seconds = double(net_fake_ms - start_ms) / 1000.0;
    uint64_t sent = 0, received = 0;
    for (int i = 0; i < remote_players; ++i)
    {
        sent += fixture::peer_bytes_sent[i];
        received += fixture::peer_bytes_received[i];
    }
    const double per_player = remote_players > 0 ? double(remote_players) * seconds : 1.0;
    state.counters["sent_B/s"] = double(sent) / per_player;
    state.counters["received_B/s"] = double(received) / per_player;
    state.counters["total_B/s"] = double(sent + received) / per_player;
    // The own client got every tic through the game: none was lost.
    state.counters["tics_run"] = double(gametic);
    state.counters["tics_played"] = double(tics);
    Forget();
}

}  // namespace

// 3,500 tics: 100 seconds of play, for 2, 4 and 8 players, with every tic
// sent once more with the next (extratics 1, the default) and sent once
// (extratics 0).
BENCHMARK(BM_NetworkGameBandwidth)
    ->ArgsProduct({{2, 4, 8}, {1, 0}})
    ->ArgNames({"players", "extratics"})
    ->Iterations(3500)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
