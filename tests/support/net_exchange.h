// Two ends of a connection driven by hand, for the network tests: a client
// that says SYN until the server's reliable reply arrives, a server that
// takes the first SYN and can queue numbered reliable messages, a fake
// millisecond clock, and a transport wrapper that loses a share of what is
// sent (seeded, so every run loses the same packets).
#pragma once
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "display/timer.h"
#include "net/connection.h"
#include "net/packet.h"
#include "net/packet_structs.h"
#include "net/transport.h"

namespace fixture {

// ---------------------------------------------------------------- clock

inline uint64_t net_fake_ms = 0;

inline uint64_t NetFakeCounter()
{
    // Must agree with NetFakeFrequency: at 1000000000 counts a second, one millisecond is 1000000
    // counts.
    return net_fake_ms * 1000000;
}
inline uint64_t NetFakeFrequency()
{
    return 1000000000ull;
}
inline uint64_t NetFakeMs()
{
    return net_fake_ms;
}
// Moves the clock on instead of sleeping, so code that waits returns at once.
inline void NetFakeDelay(uint32_t ms)
{
    net_fake_ms += ms;
}
inline const CounterSource net_fake_clock = {NetFakeCounter, NetFakeFrequency, NetFakeMs, NetFakeDelay};

// Installs the fake clock at `start` ms (the network clock counts from its
// first reading, which this makes).
inline void UseFakeNetClock(uint64_t start)
{
    // The first reading has to happen at 0: the later jump to `start` then counts as time gone by,
    // where a first reading at `start` would make the clock begin at 0.
    net_fake_ms = 0;
    I_SetCounterSource(&net_fake_clock);
    I_GetTimeMS();
    net_fake_ms = start;
}

// ---------------------------------------------------------------- lossy wrapper

// Wraps one loopback end (which has one peer): sends are lost at random,
// what arrives is noted by type.
template <int N> struct LossyEnd
{
    // All state is static because a NetModule's functions get no pointer to an object. `N` gives
    // each end its own copy, so two ends in use together need different numbers.
    static inline NetModule *inner = nullptr;
    static inline NetAddress *inner_peer = nullptr;
    // Stands in for the inner address towards the caller. Its module is this wrapper, so what is
    // sent through `peer.module` passes the loss check too.
    static inline NetAddress peer = {};
    static inline std::mt19937 random{1};
    static inline int loss_percent = 0;
    static inline std::vector<uint32_t> received_types;
    static inline int sent = 0, lost = 0;

    static int InitClient()
    {
        return inner->InitClient();
    }
    static int InitServer()
    {
        return inner->InitServer();
    }
    static void SendPacket(NetAddress *, NetPacket *packet)
    {
        ++sent;
        // The draw is 0 to 99, so 0 percent loses nothing and 100 loses everything. Each send
        // takes one draw, even at 0 percent, so the pattern depends only on the seed and the
        // number of sends.
        if (int(random() % 100) < loss_percent)
        {
            ++lost;
            return;
        }
        // `inner_peer` comes from ResolveAddress or from a packet received, so a server end has to
        // hear from its client before it can send.
        inner->SendPacket(inner_peer, packet);
    }
    static int RecvPacket(NetAddress **address, NetPacket **packet)
    {
        NetAddress *from;
        if (!inner->RecvPacket(&from, packet))
            return 0;
        inner_peer = from;
        *address = &peer;
        // Reads the first two bytes directly, high byte first, and drops the top bit, so 0x8005
        // and 0x0005 are both noted as 5. Shorter packets are passed on without a note.
        if ((*packet)->len >= 2)
            received_types.push_back(((uint32_t((*packet)->data[0]) << 8) | (*packet)->data[1]) & 0x7fff);
        return 1;
    }
    static void AddrToString(NetAddress *, char *buffer, int size)
    {
        snprintf(buffer, size_t(size), "lossy end %d", N);
    }
    // `peer` is a static member, so there is nothing to free.
    static void FreeAddress(NetAddress *)
    {
    }
    static NetAddress *ResolveAddress(const char *text)
    {
        inner_peer = inner->ResolveAddress(text);
        return inner_peer != nullptr ? &peer : nullptr;
    }
    static inline NetModule module = {InitClient,   InitServer,  SendPacket,    RecvPacket,
                                      AddrToString, FreeAddress, ResolveAddress};

    static NetModule *Wrap(NetModule *end, int percent, uint32_t seed)
    {
        inner = end;
        peer = {&module, 0, nullptr};
        // Seeding again makes the losses repeat whatever an earlier test drew from the generator.
        random.seed(seed);
        loss_percent = percent;
        received_types.clear();
        sent = lost = 0;
        return &module;
    }
};

// ---------------------------------------------------------------- the two ends

struct ExchangeEnd
{
    NetContext *context = nullptr;
    NetAddress *peer = nullptr;  // one reference held
    NetConnection conn = {};
    bool has_conn = false;
    // Time of the last SYN in milliseconds; -1 means none was sent yet, so the first is due at
    // once.
    int64_t last_syn = -1;
    std::vector<int> messages;  // numbers of the console messages taken, in order
    int duplicate_syns = 0;
};

inline int64_t NetNow()
{
    return int64_t(I_GetTimeMS());
}

// The client end: the server's address and a connecting connection.
inline void ClientStart(ExchangeEnd *end, NetModule *module, const char *server)
{
    // The module is started and added before the address is looked up, since the lookup goes
    // through the context. No packet leaves here; the first ClientStep sends the SYN.
    end->context = NET_NewContext();
    module->InitClient();
    NET_AddModule(end->context, module);
    end->peer = NET_ResolveAddress(end->context, server);
    NET_Conn_InitClient(&end->conn, end->peer);
    end->has_conn = true;
    end->last_syn = -1;
}

// Leaves the peer and connection unset; ServerStep fills them in when a SYN arrives.
inline void ServerStart(ExchangeEnd *end, NetModule *module)
{
    end->context = NET_NewContext();
    module->InitServer();
    NET_AddModule(end->context, module);
}

// Takes one message packet's number from "message N".
inline void TakeMessage(ExchangeEnd *end, NetPacket *packet)
{
    const char *text = NET_ReadString(packet);
    int n;
    if (text != nullptr && sscanf(text, "message %d", &n) == 1)
        end->messages.push_back(n);
}

// One turn of the client: takes all waiting packets, sends a SYN if one is due, then runs the
// connection. Tests call it again and again, moving the clock between calls.
inline void ClientStep(ExchangeEnd *end)
{
    NetAddress *from;
    NetPacket *packet;
    while (NET_RecvPacket(end->context, &from, &packet))
    {
        uint32_t type;
        // The type is read first because NET_Conn_Packet needs it. When that returns true, the
        // packet gets no further handling here.
        if (from == end->peer && NET_ReadInt16(packet, &type) && end->has_conn &&
            !NET_Conn_Packet(&end->conn, packet, &type))
        {
            // Only the first reply counts: it ends the connecting state, which also stops the SYNs
            // below.
            if (type == net_packet_syn && end->conn.state == net_conn_state_connecting)
            {
                end->conn.state = net_conn_state_connected;
                end->conn.protocol = net_protocol_karn_0;
            }
            else if (type == net_packet_console_message)
            {
                TakeMessage(end, packet);
            }
        }
        NET_FreePacket(packet);
    }
    if (!end->has_conn)
        return;
    // A SYN is not queued as a reliable message, so a lost one is made good by this repeat: after
    // one at 0 ms, the next goes at 1001 ms at the earliest.
    if (end->conn.state == net_conn_state_connecting &&
        (end->last_syn < 0 || NetNow() - end->last_syn > 1000))
    {
        NetPacket *syn = NET_NewPacket(32);
        NET_WriteInt16(syn, net_packet_syn);
        NET_WriteInt32(syn, net_syn_magic);
        NET_WriteString(syn, net_short_version);
        NET_WriteProtocolList(syn);
        ConnectData data = {};
        NET_PutConnectData(syn, &data);
        NET_WriteString(syn, "tester");
        end->peer->module->SendPacket(end->peer, syn);
        NET_FreePacket(syn);
        end->last_syn = NetNow();
    }
    NET_Conn_Run(&end->conn);
}

inline void ServerStep(ExchangeEnd *end)
{
    NetAddress *from;
    NetPacket *packet;
    while (NET_RecvPacket(end->context, &from, &packet))
    {
        // Held until the packet is done with: when the old peer itself sends a new SYN, releasing
        // `end->peer` below could otherwise drop the last reference to `from`.
        NET_ReferenceAddress(from);
        uint32_t type;
        if (NET_ReadInt16(packet, &type))
        {
            if (type == net_packet_syn)
            {
                // A closed connection gives up its queue and its address, so that this same SYN
                // can open a new one.
                if (end->has_conn && end->conn.state == net_conn_state_disconnected)
                {
                    NET_Conn_FreeQueue(&end->conn);
                    NET_ReleaseAddress(end->peer);
                    end->has_conn = false;
                }
                if (end->has_conn)
                {
                    // No second reply is written, since the first is already a reliable message on
                    // the connection.
                    ++end->duplicate_syns;
                }
                else
                {
                    end->peer = from;
                    // This reference belongs to `end->peer` and outlives the loop's own, which is
                    // released below.
                    NET_ReferenceAddress(from);
                    NET_Conn_InitServer(&end->conn, from, net_protocol_karn_0);
                    end->has_conn = true;
                    NetPacket *reply = NET_Conn_NewReliable(&end->conn, net_packet_syn);
                    NET_WriteString(reply, net_short_version);
                    NET_WriteProtocol(reply, net_protocol_karn_0);
                }
            }
            else if (end->has_conn && from == end->peer && !NET_Conn_Packet(&end->conn, packet, &type) &&
                     type == net_packet_console_message)
            {
                TakeMessage(end, packet);
            }
        }
        NET_FreePacket(packet);
        NET_ReleaseAddress(from);
    }
    if (end->has_conn)
        NET_Conn_Run(&end->conn);
}

// Queues `count` numbered console messages on the connection.
inline void QueueMessages(NetConnection *conn, int first, int count)
{
    // With `first` 5 and `count` 3 the texts are "message 5" to "message 7", the form TakeMessage
    // reads back.
    for (int i = first; i < first + count; ++i)
    {
        NetPacket *p = NET_Conn_NewReliable(conn, net_packet_console_message);
        char text[32];
        snprintf(text, sizeof(text), "message %d", i);
        NET_WriteString(p, text);
    }
}

// Clearing both fields makes a second call do nothing. The messages and the SYN count stay for the
// test to check.
inline void EndExchange(ExchangeEnd *end)
{
    if (end->has_conn)
        NET_Conn_FreeQueue(&end->conn);
    if (end->peer != nullptr)
        NET_ReleaseAddress(end->peer);
    end->peer = nullptr;
    end->has_conn = false;
}

}  // namespace fixture
