// Peers of a server written against the protocol rather than against the
// program's client, each behind a transport of its own, for the network
// tests and the bandwidth benchmark: they join, answer the launch, play one
// command per step and rebuild every tic the server relays.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "net/connection.h"
#include "net/packet.h"
#include "net/packet_structs.h"
#include "net/tic_loop.h"
#include "net/transport.h"

namespace fixture {

// ------------------------------------------------- the own program's commands

// The tic-command builder of the game the program's own client plays in
// these tests (slot 1 of its LoopInterface): its player turns and walks
// differently every tic, so that every tic has changes to send. The first
// byte of tic t is t * 3 + 1.
inline void BuildNumberedCommand(TicCommand *command, int tic)
{
    auto *bytes = reinterpret_cast<uint8_t *>(command);
    bytes[0] = uint8_t(tic * 3 + 1);
    bytes[1] = uint8_t(100 - tic);
    bytes[2] = uint8_t(tic);
    bytes[3] = uint8_t(tic * 7);
}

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
inline std::deque<Datagram> to_server;
inline std::deque<NetPacket *> to_peer[kPeers];
inline NetAddress peer_address[kPeers];    // the peers as the server sees them
inline NetAddress server_address[kPeers];  // the server as each peer sees it

inline int Yes()
{
    return 1;
}
// Bytes of the datagrams each peer sent to the server and received from it.
inline uint64_t peer_bytes_sent[kPeers];
inline uint64_t peer_bytes_received[kPeers];

inline void ServerSideSend(NetAddress *address, NetPacket *packet)
{
    peer_bytes_received[intptr_t(address->handle)] += packet->len;
    to_peer[intptr_t(address->handle)].push_back(NET_PacketDup(packet));
}
inline int ServerSideRecv(NetAddress **address, NetPacket **packet)
{
    if (to_server.empty())
        return 0;
    *address = &peer_address[to_server.front().from];
    *packet = to_server.front().packet;
    to_server.pop_front();
    return 1;
}
inline void PeerText(NetAddress *address, char *buffer, int size)
{
    snprintf(buffer, size_t(size), "peer %d", int(intptr_t(address->handle)));
}
inline void NoFree(NetAddress *)
{
}
inline NetAddress *NoResolve(const char *)
{
    return nullptr;
}
inline NetModule server_side = {Yes, Yes, ServerSideSend, ServerSideRecv, PeerText, NoFree, NoResolve};

inline void PeerSideSend(NetAddress *address, NetPacket *packet)
{
    peer_bytes_sent[intptr_t(address->handle)] += packet->len;
    to_server.push_back({int(intptr_t(address->handle)), NET_PacketDup(packet)});
}
inline int NoRecv(NetAddress **, NetPacket **)
{
    return 0;
}
inline NetModule peer_side = {Yes, Yes, PeerSideSend, NoRecv, PeerText, NoFree, NoResolve};

inline void SendRaw(int from, const std::vector<uint8_t> &bytes)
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
    // How many tics before each new one go with it: the game's setting,
    // from the game start.
    uint32_t extratics = 1;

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
                extratics = uint32_t(settings.extratics);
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

    // The peer's command for its next tic, sent with the `extratics` before it.
    void Play(const uint8_t *command)
    {
        std::array<uint8_t, kTicCommandBytes> c;
        memcpy(c.data(), command, kTicCommandBytes);
        own.push_back(c);
        const uint32_t tic = uint32_t(own.size() - 1);
        const uint32_t first = tic > extratics ? tic - extratics : 0;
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

}  // namespace fixture
