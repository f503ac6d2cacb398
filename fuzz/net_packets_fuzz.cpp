// Fuzzes what arrives from the network: each datagram is read as every
// packet record and offered to one end of a connection, whose timers run
// between datagrams. Nothing may read past a packet, loop on a count the
// sender chose, or leave a record that indexes past its tables.
#include <cstdint>
#include <cstring>

#include "display/timer.h"
#include "net/connection.h"
#include "net/loopback_transport.h"
#include "net/packet.h"
#include "net/packet_structs.h"
#include "core/zone.h"

static uint64_t fuzz_ms = 0;
static uint64_t Counter()
{
    return fuzz_ms * 1000000;
}
static uint64_t Frequency()
{
    return 1000000000ull;
}
static uint64_t Ms()
{
    return fuzz_ms;
}
static void Delay(uint32_t ms)
{
    fuzz_ms += ms;
}
static const CounterSource fuzz_clock = {Counter, Frequency, Ms, Delay};

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Z_Init();
    I_SetCounterSource(&fuzz_clock);
    return 0;
}

static void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

static bool Terminated(const char *text, size_t size)
{
    return memchr(text, 0, size) != nullptr;
}

// Every reader from just after the type word.
static void ReadRecords(NetPacket *p)
{
    const uint32_t start = p->pos;
    GameSettings settings;
    if (NET_GetGameSettings(p, &settings))
        Check(settings.num_players <= 8 && settings.consoleplayer >= -1 && settings.consoleplayer < 8);
    Check(p->pos <= uint32_t(p->len));
    p->pos = start;
    ConnectData connect;
    NET_GetConnectData(p, &connect);
    p->pos = start;
    WaitData wait;
    if (NET_GetWaitData(p, &wait))
    {
        Check(wait.num_players <= 8);
        for (int i = 0; i < wait.num_players; ++i)
            Check(Terminated(wait.player_names[i], kWaitTextSize) && Terminated(wait.player_addrs[i], kWaitTextSize));
    }
    p->pos = start;
    QueryData query;
    if (NET_GetQueryData(p, &query))
        Check(Terminated(query.version, kQueryTextSize) && Terminated(query.description, kQueryTextSize));
    Check(p->pos <= uint32_t(p->len));
    for (int lowres = 0; lowres < 2; ++lowres)
    {
        // A game-data body: first tic, a count, then that many tics, each
        // read only while bytes remain.
        p->pos = start;
        uint32_t first, count;
        if (NET_ReadInt8(p, &first) && NET_ReadInt8(p, &count))
        {
            FullTic tic;
            for (uint32_t i = 0; i < count && NET_GetFullTic(p, &tic, lowres); ++i)
                NET_ExpandTicNum(1000, first + i);
        }
        Check(p->pos <= uint32_t(p->len));
        p->pos = start;
        TicDiff diff;
        uint8_t base[kTicCommandBytes] = {};
        uint8_t out[kTicCommandBytes];
        if (NET_GetTicDiff(p, &diff, lowres))
            NET_TicDiffApply(base, &diff, out);
    }
    p->pos = start;
    NET_ReadProtocolList(p);
    p->pos = start;
    while (const char *text = NET_ReadSafeString(p))
        Check(text >= reinterpret_cast<const char *>(p->data) &&
              text + strlen(text) < reinterpret_cast<const char *>(p->data) + p->len);
    Check(p->pos == uint32_t(p->len));
}

static void DrainSent()
{
    NetAddress *from;
    NetPacket *sent;
    while (net_loop_server_module.RecvPacket(&from, &sent))
        NET_FreePacket(sent);
}

// Byte 0: bit 0 the connection starts as a server's (else a client's),
// bits 1..3 how many reliable packets it has queued. Then datagrams, each a
// length byte, a clock step byte and the bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    fuzz_ms = 10000;
    net_loop_client_module.InitClient();
    net_loop_server_module.InitServer();
    NetAddress *peer = net_loop_client_module.ResolveAddress(nullptr);
    NetConnection conn;
    if (data[0] & 1)
        NET_Conn_InitServer(&conn, peer, net_protocol_karn_0);
    else
        NET_Conn_InitClient(&conn, peer);
    for (int i = 0; i < ((data[0] >> 1) & 7); ++i)
        NET_WriteString(NET_Conn_NewReliable(&conn, net_packet_console_message), "queued");

    size_t at = 1;
    while (at + 2 <= size)
    {
        const size_t len = data[at];
        fuzz_ms += uint64_t(data[at + 1]) * 50;
        at += 2;
        const size_t n = len < size - at ? len : size - at;
        NetPacket *p = NET_NewPacket(int32_t(n > 0 ? n : 1));
        for (size_t i = 0; i < n; ++i)
            NET_WriteInt8(p, data[at + i]);
        at += n;

        uint32_t type;
        if (NET_ReadInt16(p, &type))
        {
            const uint32_t body = p->pos;
            ReadRecords(p);
            p->pos = body;
            const uint32_t offered = type;
            if (!NET_Conn_Packet(&conn, p, &type))
                Check(type == (offered & ~net_packet_reliable));
            Check(p->pos <= uint32_t(p->len));
        }
        NET_FreePacket(p);
        NET_Conn_Run(&conn);
        Check(conn.reliable_recv_seq < 256 && conn.reliable_send_seq < 256);
        Check(conn.state >= net_conn_state_connecting && conn.state <= net_conn_state_disconnected_sleep);
        DrainSent();
    }
    NET_Conn_FreeQueue(&conn);
    DrainSent();
    return 0;
}
