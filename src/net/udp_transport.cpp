// UDP on SDL2_net. Datagrams from anywhere arrive here; each is copied into a
// packet of its own length and given the address record of its sender.
#include "net/udp_transport.h"

#include <SDL_net.h>
#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/arguments.h"
#include "net/packet.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "core/zone.h"

// Opens one UDP socket on demand and moves packets between it and the callers through the module's
// function table. Both initialisers share the socket and its receive packet; whichever runs first
// decides the port, and a later one returns at once. The sender of a received datagram is looked
// up in a table, so one host and port keep the same NetAddress pointer until that record is freed.
// Sending finds the destination through the address's handle, except for the broadcast address,
// which has no record.
constexpr int kReceiveBufferSize = 1500;

// The NetAddress is embedded, so a pointer handed to callers lives exactly as long as its record;
// its handle points back to the record to reach the IP.
struct UdpAddressRecord
{
    IPaddress ip;  // host and port in network order
    NetAddress address;
};

// The socket, once either initialisation opened it; the receive packet
// lives with it.
static UDPsocket udp_socket = nullptr;
static UDPpacket *receive_packet = nullptr;
static int32_t netlib_started = 0;

// Address records in use; emptied entries are nullptr and are reused. The
// table grows by doubling from 16 entries.
static UdpAddressRecord **address_table = nullptr;
static int32_t address_table_size = 0;

static int DefaultLookup(IPaddress *address, const char *host, uint16_t port)
{
    return SDLNet_ResolveHost(address, host, port);
}
static NetHostLookup host_lookup = DefaultLookup;

void NET_UDP_SetHostLookup(NetHostLookup lookup)
{
    host_lookup = lookup != nullptr ? lookup : DefaultLookup;
}

// The port of the server, of broadcasts and of texts that name none.
static int UdpPort()
{
    const int p = M_CheckParmArgs("-port", 1);
    return p > 0 ? atoi(argument_vector.values[p + 1]) : kDefaultUdpPort;
}

// Where a broadcast goes: every machine of the local network, unless the
// environment variable MERID_BROADCAST_ADDRESS names another address (such
// as 127.255.255.255, to keep a search on this machine).
static uint32_t BroadcastHost()
{
    const char *text = getenv("MERID_BROADCAST_ADDRESS");
    in_addr parsed;
    // inet_pton takes only a dotted IPv4 address, so a host name or malformed text falls through
    // to the broadcast default. That constant has all bits set and needs no conversion to network
    // order.
    if (text != nullptr && text[0] != '\0' && inet_pton(AF_INET, text, &parsed) == 1)
        return parsed.s_addr;
    return INADDR_BROADCAST;
}

// ---------------------------------------------------------------- address table

static void GrowTable()
{
    // Sizes run 16, 32, 64 and so on. Records keep their index and the added slots are nullptr, so
    // the old size is the first free index afterwards.
    const int32_t size = address_table_size == 0 ? 16 : address_table_size * 2;
    auto **table = static_cast<UdpAddressRecord **>(Z_Malloc(int32_t(sizeof(UdpAddressRecord *)) * size, PU_STATIC, nullptr));
    for (int32_t i = 0; i < size; ++i)
        table[i] = i < address_table_size ? address_table[i] : nullptr;
    if (address_table != nullptr)
        Z_Free(address_table);
    address_table = table;
    address_table_size = size;
}

static NetAddress *FindAddress(const IPaddress *ip)
{
    // Remembers the first hole but keeps scanning, since the wanted record may sit behind it;
    // stopping early would give one peer two records and break comparison by pointer.
    int32_t empty = -1;
    for (int32_t i = 0; i < address_table_size; ++i)
    {
        UdpAddressRecord *record = address_table[i];
        if (record == nullptr)
        {
            if (empty < 0)
                empty = i;
            continue;
        }
        if (record->ip.host == ip->host && record->ip.port == ip->port)
            return &record->address;
    }
    if (empty < 0)
    {
        // Taken before GrowTable changes the size: a full table of 16 puts the new record at index
        // 16.
        empty = address_table_size;
        GrowTable();
    }
    auto *record = static_cast<UdpAddressRecord *>(Z_Malloc(sizeof(UdpAddressRecord), PU_STATIC, nullptr));
    record->ip = *ip;
    record->address.module = &net_udp_module;
    // A new record has no references. It stays in the table until someone takes a reference and
    // releases it, or NET_UDP_Shutdown clears the table.
    record->address.refcount = 0;
    record->address.handle = record;
    address_table[empty] = record;
    return &record->address;
}

int NET_UDP_AddressTableSize()
{
    // Counts slots, emptied ones included, not the records in use.
    return address_table_size;
}

// ---------------------------------------------------------------- module

static void StartNetlib(const char *function)
{
    if (netlib_started)
        return;
    if (SDLNet_Init() < 0)
        I_Error("%s: Failed to initialize netlib: %s", function, SDLNet_GetError());
    // NET_UDP_Shutdown leaves this set, so opening a socket again does not repeat SDLNet_Init.
    netlib_started = 1;
}

static void MakeReceivePacket()
{
    receive_packet = SDLNet_AllocPacket(kReceiveBufferSize);
    if (receive_packet == nullptr)
        I_Error("NETLIB: out of memory for the receive buffer");
}

static int UdpInitClient()
{
    // An open socket is kept whatever its port, so a program that acts as server and client has to
    // initialise the server first to get the server port.
    if (udp_socket != nullptr)
        return 1;
    StartNetlib("NETLIB_InitClient");
    // Port 0 lets the system pick any free port.
    udp_socket = SDLNet_UDP_Open(0);
    if (udp_socket == nullptr)
        I_Error("NETLIB_InitClient: Unable to open a socket!");
    MakeReceivePacket();
    return 1;
}

static int UdpInitServer()
{
    if (udp_socket != nullptr)
        return 1;
    StartNetlib("NETLIB_InitServer");
    const int port = UdpPort();
    udp_socket = SDLNet_UDP_Open(uint16_t(port));
    if (udp_socket == nullptr)
        I_Error("NETLIB_InitServer: Unable to bind to port %i", port);
    MakeReceivePacket();
    return 1;
}

static void UdpSendPacket(NetAddress *address, NetPacket *packet)
{
    // The datagram lives only for this call and borrows the packet's data; ownership of the packet
    // does not change.
    UDPpacket datagram = {};
    // This test must come before the handle is used, because the broadcast address has a null
    // handle.
    if (address == &net_udp_broadcast_address)
    {
        datagram.address.host = BroadcastHost();
        SDLNet_Write16(uint16_t(UdpPort()), &datagram.address.port);
    }
    else
    {
        datagram.address = static_cast<UdpAddressRecord *>(address->handle)->ip;
    }
    // Channel -1 makes SDL_net send to the address in the datagram instead of to a bound channel.
    datagram.channel = -1;
    datagram.data = packet->data;
    datagram.len = packet->len;
    datagram.maxlen = packet->alloced;
    // SDLNet_UDP_Send returns the number of destinations reached, so 0 means failure.
    if (udp_socket == nullptr || !SDLNet_UDP_Send(udp_socket, -1, &datagram))
        I_Error("NETLIB_SendPacket: Error transmitting packet: %s", SDLNet_GetError());
}

static int UdpRecvPacket(NetAddress **address, NetPacket **packet)
{
    // Polling before either initialiser has run simply reports no packet.
    if (udp_socket == nullptr)
        return 0;
    for (;;)
    {
        const int result = SDLNet_UDP_Recv(udp_socket, receive_packet);
        if (result == 0)
            return 0;
        if (result > 0)
            break;
        // A failed receive (an error queued by an earlier send) is skipped.
    }
    const int len = receive_packet->len;
    // An empty datagram still yields a packet, with len 0 and a nonzero size asked for its buffer.
    NetPacket *p = NET_NewPacket(len > 0 ? len : 256);
    if (len > 0)
        memcpy(p->data, receive_packet->data, size_t(len));
    p->len = len;
    *packet = p;
    *address = FindAddress(&receive_packet->address);
    return 1;
}

static void UdpAddrToString(NetAddress *address, char *buffer, int size)
{
    IPaddress ip;
    if (address == &net_udp_broadcast_address)
    {
        ip.host = BroadcastHost();
        SDLNet_Write16(uint16_t(UdpPort()), &ip.port);
    }
    else
    {
        ip = static_cast<UdpAddressRecord *>(address->handle)->ip;
    }
    // The host is kept in network order, so its bytes in memory already stand in dotted order on
    // any machine.
    const auto *host = reinterpret_cast<const uint8_t *>(&ip.host);
    snprintf(buffer, size_t(size), "%i.%i.%i.%i", host[0], host[1], host[2], host[3]);
    const int port = SDLNet_Read16(&ip.port);
    if (port != kDefaultUdpPort)
    {
        const size_t used = strlen(buffer);
        snprintf(buffer + used, size_t(size) - used, ":%i", port);
    }
}

static void UdpFreeAddress(NetAddress *address)
{
    for (int32_t i = 0; i < address_table_size; ++i)
    {
        // Matches by pointer, so an address that is not in the table, such as the broadcast one,
        // reaches the I_Error below.
        if (address_table[i] != nullptr && &address_table[i]->address == address)
        {
            Z_Free(address_table[i]);
            // The slot becomes a hole for FindAddress to reuse; other records do not move.
            address_table[i] = nullptr;
            return;
        }
    }
    I_Error("NETLIB_FreeAddress: Attempted to remove an unused address!");
}

static NetAddress *UdpResolveAddress(const char *text)
{
    if (text == nullptr)
        return nullptr;
    char host[256];
    M_StringCopy(host, text, sizeof(host));
    int port = UdpPort();
    char *colon = strchr(host, ':');
    if (colon != nullptr)
    {
        *colon = '\0';
        port = atoi(colon + 1);
    }
    IPaddress ip;
    if (host_lookup(&ip, host, uint16_t(port)) != 0)
    {
        SDLNet_SetError("failed to get host from '%s'", host);
        return nullptr;
    }
    // The reference count is left alone here; NET_ResolveAddress takes the reference for its
    // caller.
    return FindAddress(&ip);
}

// Entries are positional and must follow the slot order of NetModule.
NetModule net_udp_module = {
    UdpInitClient,   UdpInitServer,  UdpSendPacket,     UdpRecvPacket,
    UdpAddrToString, UdpFreeAddress, UdpResolveAddress,
};

NetAddress net_udp_broadcast_address = {&net_udp_module, 1, nullptr};

// Frees records whatever their reference count, so every table address handed out earlier is
// invalid afterwards. Clearing the pointers is what lets the next initialiser open a new socket.
void NET_UDP_Shutdown()
{
    if (udp_socket != nullptr)
        SDLNet_UDP_Close(udp_socket);
    udp_socket = nullptr;
    if (receive_packet != nullptr)
        SDLNet_FreePacket(receive_packet);
    receive_packet = nullptr;
    for (int32_t i = 0; i < address_table_size; ++i)
        if (address_table[i] != nullptr)
            Z_Free(address_table[i]);
    if (address_table != nullptr)
        Z_Free(address_table);
    address_table = nullptr;
    address_table_size = 0;
}
