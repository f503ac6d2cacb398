// Fuzzes the datagrams a game in progress receives from its peers' own
// addresses: the program's client and its server over the loopback pair,
// and a second player written against the protocol. Each datagram goes to
// the server as from that player, or to the client as from its server;
// between datagrams both players play. Whatever the datagrams held, the
// game must go on: while the connections stand, clean play afterwards
// brings the client new tics (one bad acknowledgement or tic number must
// not stall the relay), and no tic names a player outside the game.
#include <cstdint>
#include <cstring>

#include "display/timer.h"
#include "net/loopback_transport.h"
#include "net/net_client.h"
#include "net/net_server.h"
#include "net/packet.h"
#include "net/packet_structs.h"
#include "net/tic_loop.h"
#include "net/transport.h"
#include "support/args.h"
#include "support/net_exchange.h"
#include "support/net_hand_peers.h"
#include "core/system.h"
#include "core/zone.h"

using fixture::HandPeer;
using fixture::net_fake_ms;

static void NoEvents()
{
}
static void NoRun(TicCommand *, int32_t *)
{
}
static const LoopInterface game = {NoEvents, fixture::BuildNumberedCommand, NoRun, NoEvents};

static void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Z_Init();
    return 0;
}

static HandPeer peer;

static void Step()
{
    NET_CL_Run();
    NET_SV_Run();
    if (peer.conn.addr != nullptr)
        peer.Step();
    net_fake_ms += 10;
}

static void PlayTic()
{
    TryRunTics();
    uint8_t command[kTicCommandBytes] = {};
    command[0] = uint8_t(peer.own.size() * 5);
    peer.Play(command);
    for (int s = 0; s < 3; ++s)
        Step();
}

static void FreeQueues()
{
    for (fixture::Datagram &d : fixture::to_server)
        NET_FreePacket(d.packet);
    fixture::to_server.clear();
    for (auto &q : fixture::to_peer)
    {
        for (NetPacket *p : q)
            NET_FreePacket(p);
        q.clear();
    }
}

// Only this program and the peer (players 0 and 1) are in any tic.
static void CheckTicsInGame()
{
    for (const TicSet &set : tic_ring)
        for (int p = 2; p < kMaxNetPlayers; ++p)
            Check(set.in_game[p] == 0);
}

// Then datagrams, each a byte whose bit 0 sends it to the client (else to
// the server), a length byte and the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fixture::UseFakeNetClock(1000);
    fixture::SetArgs({"net_game_fuzz"});
    D_ResetTicLoop();
    D_RegisterLoopCallbacks(&game);
    NET_CL_Reset();
    NET_SV_Reset();
    peer = HandPeer();
    net_loop_client_module.InitClient();
    net_loop_server_module.InitServer();
    NET_SV_Init();
    NET_SV_AddModule(&net_loop_server_module);
    NET_SV_AddModule(&fixture::server_side);

    NetAddress *address = net_loop_client_module.ResolveAddress(nullptr);
    NET_ReferenceAddress(address);
    ConnectData connect = {};
    connect.max_players = 4;
    Check(NET_CL_Connect(address, &connect) == 1);
    NET_ReleaseAddress(address);
    peer.Join(0, "second");
    for (int i = 0; i < 300 && !(net_client_received_wait_data && net_client_wait_data.num_players == 2); ++i)
        Step();
    NET_CL_LaunchGame();
    for (int i = 0; i < 300 && !peer.launched; ++i)
        Step();
    GameSettings settings = {};
    settings.episode = 1;
    settings.map = 1;
    settings.ticdup = 1;
    D_StartNetGame(&settings);
    for (int i = 0; i < 300 && !peer.in_game; ++i)
        Step();
    Check(server_state == 2 && peer.in_game);
    for (int t = 0; t < 20; ++t)
        PlayTic();

    NetAddress *to_client = net_loop_server_module.ResolveAddress(nullptr);
    size_t at = 0;
    while (at + 2 <= size)
    {
        const bool for_client = data[at] & 1;
        const size_t len = data[at + 1];
        at += 2;
        const size_t n = len < size - at ? len : size - at;
        NetPacket *p = NET_NewPacket(int32_t(n > 0 ? n : 1));
        for (size_t i = 0; i < n; ++i)
            NET_WriteInt8(p, data[at + i]);
        at += n;
        if (for_client)
        {
            net_loop_server_module.SendPacket(to_client, p);
            NET_FreePacket(p);
        }
        else
        {
            fixture::to_server.push_back({0, p});
        }
        PlayTic();
        CheckTicsInGame();
    }

    // Clean play: while both are still connected, tics keep coming.
    const int32_t before = received_tics;
    for (int t = 0; t < 60; ++t)
        PlayTic();
    CheckTicsInGame();
    if (net_client_connected && server_state == 2 && NET_SV_ActiveClients() == 2 &&
        peer.conn.state == net_conn_state_connected)
        Check(received_tics > before);

    NET_CL_Reset();
    NET_SV_Reset();
    NET_Conn_FreeQueue(&peer.conn);
    FreeQueues();
    net_loop_client_module.InitClient();
    net_loop_server_module.InitServer();
    D_ResetTicLoop();
    I_SetCounterSource(nullptr);
    return 0;
}
