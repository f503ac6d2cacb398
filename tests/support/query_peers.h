// Peers of the server searches without a network: a transport whose
// addresses are names, which notes every packet sent (with the clock's time)
// and hands back replies that the test queued or that its scripted servers
// and master give, each when its due time on the clock has come. With the
// fake clock of net_exchange.h a search of several seconds runs at once.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "display/timer.h"
#include "net/packet.h"
#include "net/packet_structs.h"
#include "net/transport.h"

namespace fixture {

struct QuerySent
{
    std::string to;  // the address's name, "broadcast" for the broadcast
    uint32_t type;   // the packet's type word
    uint64_t ms;     // the clock when it was sent
};

struct ScriptedServer
{
    std::string name;
    QueryData data;
    uint64_t delay_ms;   // how long its answer takes
    bool on_lan;         // answers the broadcast too
};

struct QueryPeers
{
    static constexpr int kMaxAddresses = 1024;
    static inline NetAddress addresses[kMaxAddresses];
    static inline std::string names[kMaxAddresses];
    static inline int used = 0;
    static inline int freed = 0;
    static inline NetAddress broadcast = {};
    static inline std::vector<QuerySent> sent;
    struct Pending
    {
        uint64_t due;
        int from;
        std::vector<uint8_t> bytes;
    };
    static inline std::deque<Pending> inbox;
    static inline std::vector<ScriptedServer> servers;
    // The master: its name ("" none) and the list it gives.
    static inline std::string master;
    static inline std::vector<std::string> master_list;

    static int Find(const std::string &name, bool create)
    {
        for (int i = 0; i < used; ++i)
            if (names[i] == name)
                return i;
        if (!create || used == kMaxAddresses)
            return -1;
        names[used] = name;
        addresses[used] = {&module, 0, &names[used]};
        return used++;
    }
    static const std::string &NameOf(NetAddress *address)
    {
        static const std::string b = "broadcast";
        return address == &broadcast ? b : *static_cast<std::string *>(address->handle);
    }

    // Queues a datagram from `from`, handed out once the clock reaches `due`.
    static void Deliver(const std::string &from, const std::vector<uint8_t> &bytes, uint64_t due)
    {
        const int index = Find(from, true);
        if (index >= 0)
            inbox.push_back({due, index, bytes});
    }
    static std::vector<uint8_t> Bytes(NetPacket *packet)
    {
        return std::vector<uint8_t>(packet->data, packet->data + packet->len);
    }
    static std::vector<uint8_t> Response(const QueryData &data)
    {
        NetPacket *packet = NET_NewPacket(64);
        NET_WriteInt16(packet, net_packet_query_response);
        NET_PutQueryData(packet, &data);
        std::vector<uint8_t> bytes = Bytes(packet);
        NET_FreePacket(packet);
        return bytes;
    }

    static int InitClient()
    {
        return 1;
    }
    static int InitServer()
    {
        return 1;
    }
    static void SendPacket(NetAddress *address, NetPacket *packet)
    {
        const uint64_t now = I_GetTimeMS();
        const std::string to = NameOf(address);
        const uint32_t type = packet->len >= 2 ? (uint32_t(packet->data[0]) << 8) | packet->data[1] : 0xffffffffu;
        sent.push_back({to, type, now});
        if (type == net_packet_query)
        {
            for (const ScriptedServer &s : servers)
                if (to == s.name || (to == "broadcast" && s.on_lan))
                    Deliver(s.name, Response(s.data), now + s.delay_ms);
        }
        else if (to == master && type == net_master_query)
        {
            NetPacket *list = NET_NewPacket(64);
            NET_WriteInt16(list, net_master_query_response);
            for (const std::string &name : master_list)
                NET_WriteString(list, name.c_str());
            Deliver(master, Bytes(list), now + 1);
            NET_FreePacket(list);
        }
    }
    static int RecvPacket(NetAddress **address, NetPacket **packet)
    {
        const uint64_t now = I_GetTimeMS();
        for (auto it = inbox.begin(); it != inbox.end(); ++it)
        {
            if (it->due > now)
                continue;
            NetPacket *p = NET_NewPacket(int32_t(it->bytes.size() + 1));
            if (!it->bytes.empty())
                memcpy(p->data, it->bytes.data(), it->bytes.size());
            p->len = int32_t(it->bytes.size());
            *packet = p;
            *address = &addresses[it->from];
            inbox.erase(it);
            return 1;
        }
        return 0;
    }
    static void AddrToString(NetAddress *address, char *buffer, int size)
    {
        snprintf(buffer, size_t(size), "%s", NameOf(address).c_str());
    }
    static void FreeAddress(NetAddress *)
    {
        ++freed;
    }
    static NetAddress *ResolveAddress(const char *text)
    {
        if (text == nullptr || text[0] == '\0' || strstr(text, "nowhere") != nullptr)
            return nullptr;
        const int index = Find(text, true);
        return index >= 0 ? &addresses[index] : nullptr;
    }
    static inline NetModule module = {InitClient,   InitServer,  SendPacket,    RecvPacket,
                                      AddrToString, FreeAddress, ResolveAddress};

    // Forgets everything; address records are reused by name.
    static void Reset()
    {
        for (int i = 0; i < used; ++i)
            addresses[i].refcount = 0;
        used = 0;
        freed = 0;
        broadcast = {&module, 1, nullptr};
        sent.clear();
        inbox.clear();
        servers.clear();
        master.clear();
        master_list.clear();
    }
    // References still held on the peers' addresses.
    static int HeldReferences()
    {
        int n = 0;
        for (int i = 0; i < used; ++i)
            n += addresses[i].refcount;
        return n;
    }
};

// A server's answer as the program's own server gives it.
inline QueryData ServerAnswer(const char *description, int32_t players, int32_t mode, int32_t mission)
{
    QueryData data = {};
    snprintf(data.version, sizeof(data.version), "%s", net_long_version);
    data.num_players = players;
    data.max_players = 4;
    data.gamemode = mode;
    data.gamemission = mission;
    snprintf(data.description, sizeof(data.description), "%s", description);
    return data;
}

}  // namespace fixture
