// One end of a client-server link over an unreliable transport: keep-alives
// and a silence time-out, reliable packets delivered one at a time and in
// order, and a disconnect that waits for its acknowledgement.
#pragma once
#include <cstdint>

struct NetAddress;
struct NetPacket;

enum NetConnState : int32_t
{
    net_conn_state_connecting = 0,
    net_conn_state_connected = 1,
    net_conn_state_disconnecting = 2,
    net_conn_state_disconnected = 3,
    net_conn_state_disconnected_sleep = 4,  // the remote side asked to go
};

enum NetDisconnectReason : int32_t
{
    net_disconnect_local = 0,
    net_disconnect_remote = 1,
    net_disconnect_timeout = 2,
};

// Milliseconds of the network clock.
constexpr int64_t kConnKeepaliveInterval = 1000;
constexpr int64_t kConnTimeout = 30000;
constexpr int64_t kConnResendInterval = 1000;
constexpr int32_t kConnDisconnectSends = 5;
constexpr int64_t kConnSleepTime = 5000;

struct ReliablePacket
{
    NetPacket *packet;  // its type word carries the reliable bit and sequence
    int64_t last_send_time;  // -1: not sent yet
    uint32_t seq;
    ReliablePacket *next;
};

struct NetConnection
{
    int32_t state;
    int32_t disconnect_reason;
    NetAddress *addr;
    int32_t protocol;
    int64_t last_send_time;  // disconnect sends; the start of the sleep state
    int32_t num_retries;
    int64_t keepalive_send_time;
    int64_t keepalive_recv_time;
    ReliablePacket *reliable_packets;  // oldest first
    uint32_t reliable_send_seq;  // 0..255
    uint32_t reliable_recv_seq;  // 0..255
};

void NET_Conn_InitClient(NetConnection *conn, NetAddress *addr);
void NET_Conn_InitServer(NetConnection *conn, NetAddress *addr, int32_t protocol);
void NET_Conn_SendPacket(NetConnection *conn, NetPacket *packet);
// A packet for the caller to fill; the connection sends it and frees it.
NetPacket *NET_Conn_NewReliable(NetConnection *conn, uint32_t packet_type);
// Offered each packet from the connection's address after its type word;
// 1 when consumed here, 0 when the caller handles it (`*packet_type` then
// has the reliable bit cleared).
int NET_Conn_Packet(NetConnection *conn, NetPacket *packet, uint32_t *packet_type);
void NET_Conn_Run(NetConnection *conn);
void NET_Conn_Disconnect(NetConnection *conn);
// Frees the reliable packets still queued (a connection that ended never
// sends them).
void NET_Conn_FreeQueue(NetConnection *conn);
