// The connection layer shared by the client and the server. All times are
// milliseconds of the network clock; a reliable packet stays at the head of
// its queue, resent every second, until the peer acknowledges it.
#include "net/connection.h"

#include "display/timer.h"
#include "net/net_log.h"
#include "net/packet.h"
#include "net/packet_structs.h"
#include "net/transport.h"
#include "core/zone.h"

// Runs one connection as a state machine that both ends share. NET_Conn_Packet handles incoming
// connection-level packets, and NET_Conn_Run, which has to be called regularly, does the timed
// work: keepalives, resends, timeouts and the closing handshake. Reliable packets wait in a queue
// that NET_Conn_NewReliable fills; Run sends its head, and the matching acknowledgement removes
// it, so they arrive in order, one at a time. Sequence numbers are one byte and wrap from 255 to
// 0.
static int64_t Now()
{
    return int64_t(I_GetTimeMS());
}

static void InitCommon(NetConnection *conn, NetAddress *addr)
{
    conn->disconnect_reason = net_disconnect_local;
    conn->addr = addr;
    // A negative time means never sent, which makes NET_Conn_Run send at once instead of waiting
    // for the interval.
    conn->last_send_time = -1;
    conn->num_retries = 0;
    conn->keepalive_send_time = Now();
    conn->keepalive_recv_time = Now();
    // The old pointer is overwritten, not freed, so a connection that is used again needs
    // NET_Conn_FreeQueue first.
    conn->reliable_packets = nullptr;
    conn->reliable_send_seq = 0;
    conn->reliable_recv_seq = 0;
}

// NET_Conn_Run does nothing in the connecting state; the caller has to set the connected state and
// the protocol once they are agreed.
void NET_Conn_InitClient(NetConnection *conn, NetAddress *addr)
{
    InitCommon(conn, addr);
    conn->state = net_conn_state_connecting;
    conn->protocol = net_protocol_unknown;
}

void NET_Conn_InitServer(NetConnection *conn, NetAddress *addr, int32_t protocol)
{
    InitCommon(conn, addr);
    conn->state = net_conn_state_connected;
    conn->protocol = protocol;
}

void NET_Conn_SendPacket(NetConnection *conn, NetPacket *packet)
{
    // Any packet sent proves to the peer that this end is alive, so it puts off the next
    // keepalive.
    conn->keepalive_send_time = Now();
    conn->addr->module->SendPacket(conn->addr, packet);
}

// Sends an empty packet of the type, or one carrying one byte.
static void SendSmall(NetConnection *conn, uint32_t type, int32_t byte)
{
    NetPacket *packet = NET_NewPacket(10);
    NET_WriteInt16(packet, type);
    // Zero is a real value here, since the acknowledgement after sequence number 255 is 0; a
    // negative argument means no byte.
    if (byte >= 0)
        NET_WriteInt8(packet, uint32_t(byte));
    NET_Conn_SendPacket(conn, packet);
    NET_FreePacket(packet);
}

// The packet returned is already queued and belongs to the queue: the caller appends its contents
// before the next NET_Conn_Run and must not free it.
NetPacket *NET_Conn_NewReliable(NetConnection *conn, uint32_t packet_type)
{
    NetPacket *packet = NET_NewPacket(100);
    NET_WriteInt16(packet, packet_type | net_packet_reliable);
    NET_WriteInt8(packet, conn->reliable_send_seq);

    auto *entry = static_cast<ReliablePacket *>(Z_Malloc(sizeof(ReliablePacket), PU_STATIC, nullptr));
    entry->packet = packet;
    entry->last_send_time = -1;
    entry->seq = conn->reliable_send_seq;
    entry->next = nullptr;
    // Following the address of each link lets an empty queue and a filled one be extended by the
    // same assignment.
    ReliablePacket **end = &conn->reliable_packets;
    while (*end != nullptr)
        end = &(*end)->next;
    *end = entry;

    conn->reliable_send_seq = (conn->reliable_send_seq + 1) % 256;
    return packet;
}

static void FreeHead(NetConnection *conn)
{
    ReliablePacket *head = conn->reliable_packets;
    conn->reliable_packets = head->next;
    NET_FreePacket(head->packet);
    Z_Free(head);
}

void NET_Conn_FreeQueue(NetConnection *conn)
{
    while (conn->reliable_packets != nullptr)
        FreeHead(conn);
}

// ---------------------------------------------------------------- receiving

int NET_Conn_Packet(NetConnection *conn, NetPacket *packet, uint32_t *packet_type)
{
    // Counted before any checks, so even a repeated or malformed packet holds off the timeout.
    conn->keepalive_recv_time = Now();

    if (*packet_type & net_packet_reliable)
    {
        uint32_t seq;
        if (!NET_ReadInt8(packet, &seq))
        {
            NET_Log("connection: error: reliable packet without a sequence number from %s",
                    NET_AddrToString(conn->addr));
            return 1;
        }
        // If 5 is expected and arrives, the counter moves to 6 and 6 is acknowledged. A repeated 5
        // is answered with 6 again but not handed on, so its contents take effect once.
        const bool expected = seq == conn->reliable_recv_seq;
        if (expected)
            conn->reliable_recv_seq = (conn->reliable_recv_seq + 1) % 256;
        // Acknowledged either way: a repeat means our last acknowledgement
        // was lost.
        SendSmall(conn, net_packet_reliable_ack, int32_t(conn->reliable_recv_seq));
        if (!expected)
        {
            NET_Log("connection: reliable packet %u from %s is not the expected %u; dropped", seq,
                    NET_AddrToString(conn->addr), (conn->reliable_recv_seq + 255) % 256);
            return 1;
        }
        *packet_type &= ~net_packet_reliable;
    }

    // A result of 1 means the packet was dealt with here; 0 leaves it to the caller, with the
    // reliable flag already removed from the type.
    switch (*packet_type)
    {
    case net_packet_keepalive:
        return 1;
    case net_packet_disconnect:
        SendSmall(conn, net_packet_disconnect_ack, -1);
        // The connection lingers instead of ending at once, so that if this acknowledgement is
        // lost, the peer's repeated request is still answered.
        conn->state = net_conn_state_disconnected_sleep;
        conn->last_send_time = Now();
        conn->disconnect_reason = net_disconnect_remote;
        return 1;
    case net_packet_disconnect_ack:
        if (conn->state == net_conn_state_disconnecting)
        {
            conn->state = net_conn_state_disconnected;
            conn->disconnect_reason = net_disconnect_local;
            conn->last_send_time = -1;
        }
        return 1;
    case net_packet_reliable_ack:
    {
        uint32_t next;
        if (!NET_ReadInt8(packet, &next))
        {
            NET_Log("connection: error: reliable acknowledgement without a sequence number from %s",
                    NET_AddrToString(conn->addr));
            return 1;
        }
        // An acknowledgement names the next number expected, so a head numbered 255 is released by
        // 0. Late or repeated ones do not match and are ignored.
        if (conn->reliable_packets != nullptr && next == (conn->reliable_packets->seq + 1) % 256)
            FreeHead(conn);
        return 1;
    }
    default:
        return 0;
    }
}

// ---------------------------------------------------------------- timers

void NET_Conn_Run(NetConnection *conn)
{
    const int64_t now = Now();
    switch (conn->state)
    {
    case net_conn_state_connected:
    {
        if (now - conn->keepalive_recv_time > kConnTimeout)
        {
            conn->state = net_conn_state_disconnected;
            conn->disconnect_reason = net_disconnect_timeout;
            return;
        }
        if (now - conn->keepalive_send_time > kConnKeepaliveInterval)
            SendSmall(conn, net_packet_keepalive, -1);
        ReliablePacket *head = conn->reliable_packets;
        // Later packets wait until the head is acknowledged, which keeps them in order.
        if (head != nullptr && (head->last_send_time < 0 || now - head->last_send_time > kConnResendInterval))
        {
            NET_Conn_SendPacket(conn, head->packet);
            head->last_send_time = now;
        }
        break;
    }
    case net_conn_state_disconnecting:
        if (conn->last_send_time < 0 || now - conn->last_send_time > kConnResendInterval)
        {
            // Checked when the interval after the latest send has passed, so the last request also
            // gets its time to be answered before the connection is given up.
            if (conn->num_retries >= kConnDisconnectSends)
            {
                conn->state = net_conn_state_disconnected;
                conn->disconnect_reason = net_disconnect_local;
                return;
            }
            SendSmall(conn, net_packet_disconnect, -1);
            ++conn->num_retries;
            conn->last_send_time = now;
        }
        break;
    case net_conn_state_disconnected_sleep:
        if (now - conn->last_send_time > kConnSleepTime)
        {
            conn->state = net_conn_state_disconnected;
            conn->disconnect_reason = net_disconnect_remote;
        }
        break;
    default:
        break;
    }
}

// This just starts the closing; NET_Conn_Run sends the requests and must go on being called until
// the state is disconnected. A repeated call returns early, so it does not restart the retries.
void NET_Conn_Disconnect(NetConnection *conn)
{
    if (conn->state == net_conn_state_disconnecting || conn->state == net_conn_state_disconnected ||
        conn->state == net_conn_state_disconnected_sleep)
        return;
    conn->state = net_conn_state_disconnecting;
    conn->disconnect_reason = net_disconnect_local;
    conn->last_send_time = -1;
    conn->num_retries = 0;
}
