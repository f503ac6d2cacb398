// Transport modules, the addresses they make and the contexts that group
// them. Callers never look inside an address: they compare records by
// identity, count references and ask the address's module to send.
#pragma once
#include <cstddef>
#include <cstdint>

struct NetPacket;
struct NetAddress;

// A transport class, in slot order.
struct NetModule
{
    int (*InitClient)();
    int (*InitServer)();
    void (*SendPacket)(NetAddress *address, NetPacket *packet);
    // 1 when a packet was taken; the receiver owns it, the address belongs
    // to the module (take a reference to keep it).
    int (*RecvPacket)(NetAddress **address, NetPacket **packet);
    void (*AddrToString)(NetAddress *address, char *buffer, int buffer_size);
    void (*FreeAddress)(NetAddress *address);
    NetAddress *(*ResolveAddress)(const char *text);
};

struct NetAddress
{
    NetModule *module;
    int32_t refcount;
    void *handle;  // the module's own record
};

constexpr int kMaxContextModules = 16;

struct NetContext
{
    NetModule *modules[kMaxContextModules];
    int32_t num_modules;
};

// A context of no modules; it lives as long as the program.
NetContext *NET_NewContext();
void NET_AddModule(NetContext *context, NetModule *module);
// Asks the context's modules in order; the first address made gets a
// reference. nullptr when none makes one.
NetAddress *NET_ResolveAddress(NetContext *context, const char *text);
// The first packet any module of the context has, asking in order.
int NET_RecvPacket(NetContext *context, NetAddress **address, NetPacket **packet);
// The module's text of the address, in a buffer shared by every call.
const char *NET_AddrToString(NetAddress *address);
void NET_ReferenceAddress(NetAddress *address);
// Drops a reference; the last one frees the address through its module.
void NET_ReleaseAddress(NetAddress *address);
