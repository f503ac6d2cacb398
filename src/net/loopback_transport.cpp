// Two queues of 16 slots join the loopback ends; one slot always stays free
// so that a full queue differs from an empty one, and a packet sent into a
// full queue is lost, as on a real network.
#include "net/loopback_transport.h"

#include "net/packet.h"
#include "core/string_helpers.h"
#include "core/system.h"

constexpr int kQueueSize = 16;

struct PacketQueue
{
    NetPacket *packets[kQueueSize];
    int head;  // next slot to take
    int tail;  // next slot to fill
};

// client_queue carries packets to the server, server_queue to the client.
static PacketQueue client_queue;
static PacketQueue server_queue;

// The fixed addresses: a packet seen by the client end comes from the
// server's address, whose replies go back through the client end.
static NetAddress server_end_address = {&net_loop_client_module, 0, nullptr};
static NetAddress client_end_address = {&net_loop_server_module, 0, nullptr};

static void QueueEmpty(PacketQueue *queue)
{
    while (queue->head != queue->tail)
    {
        NET_FreePacket(queue->packets[queue->head]);
        queue->head = (queue->head + 1) % kQueueSize;
    }
    queue->head = queue->tail = 0;
}

static void QueuePush(PacketQueue *queue, const NetPacket *packet)
{
    NetPacket *copy = NET_PacketDup(packet);
    const int next = (queue->tail + 1) % kQueueSize;
    if (next == queue->head)
    {
        NET_FreePacket(copy);
        return;
    }
    queue->packets[queue->tail] = copy;
    queue->tail = next;
}

static NetPacket *QueuePop(PacketQueue *queue)
{
    if (queue->head == queue->tail)
        return nullptr;
    NetPacket *packet = queue->packets[queue->head];
    queue->head = (queue->head + 1) % kQueueSize;
    return packet;
}

// ---------------------------------------------------------------- client end

static int ClientInitClient()
{
    QueueEmpty(&server_queue);
    return 1;
}

static int ClientInitServer()
{
    I_Error("NET_CL_InitServer: attempted to initialize client pipe end as a server!");
}

static void ClientSendPacket(NetAddress *, NetPacket *packet)
{
    QueuePush(&client_queue, packet);
}

static int ClientRecvPacket(NetAddress **address, NetPacket **packet)
{
    NetPacket *p = QueuePop(&server_queue);
    if (p == nullptr)
        return 0;
    *packet = p;
    *address = &server_end_address;
    return 1;
}

static void ClientAddrToString(NetAddress *, char *buffer, int size)
{
    M_StringCopy(buffer, "local server", size_t(size));
}

static void FreeFixedAddress(NetAddress *)
{
}

static NetAddress *ClientResolveAddress(const char *text)
{
    return text == nullptr ? &server_end_address : nullptr;
}

NetModule net_loop_client_module = {
    ClientInitClient,   ClientInitServer, ClientSendPacket,     ClientRecvPacket,
    ClientAddrToString, FreeFixedAddress, ClientResolveAddress,
};

// ---------------------------------------------------------------- server end

static int ServerInitClient()
{
    I_Error("NET_SV_InitClient: attempted to initialize server pipe end as a client!");
}

static int ServerInitServer()
{
    QueueEmpty(&client_queue);
    return 1;
}

static void ServerSendPacket(NetAddress *, NetPacket *packet)
{
    QueuePush(&server_queue, packet);
}

static int ServerRecvPacket(NetAddress **address, NetPacket **packet)
{
    NetPacket *p = QueuePop(&client_queue);
    if (p == nullptr)
        return 0;
    *packet = p;
    *address = &client_end_address;
    return 1;
}

static void ServerAddrToString(NetAddress *, char *buffer, int size)
{
    M_StringCopy(buffer, "local client", size_t(size));
}

static NetAddress *ServerResolveAddress(const char *text)
{
    return text == nullptr ? &client_end_address : nullptr;
}

NetModule net_loop_server_module = {
    ServerInitClient,   ServerInitServer, ServerSendPacket,     ServerRecvPacket,
    ServerAddrToString, FreeFixedAddress, ServerResolveAddress,
};
