// Contexts of transport modules and the reference counts of addresses.
#include "net/transport.h"

#include "core/system.h"
#include "core/zone.h"

// The text of the last address asked for; modules get one byte less than
// its size.
static char addr_text[128];

NetContext *NET_NewContext()
{
    auto *context = static_cast<NetContext *>(Z_Malloc(sizeof(NetContext), PU_STATIC, nullptr));
    context->num_modules = 0;
    return context;
}

void NET_AddModule(NetContext *context, NetModule *module)
{
    // The test comes before the store, so with kMaxContextModules at 16 the sixteenth module still
    // fits and the seventeenth ends in I_Error.
    if (context->num_modules >= kMaxContextModules)
        I_Error("NET_AddModule: No more modules for context");
    context->modules[context->num_modules++] = module;
}

NetAddress *NET_ResolveAddress(NetContext *context, const char *text)
{
    for (int32_t i = 0; i < context->num_modules; ++i)
    {
        // Modules are asked in the order they were added, so an earlier one wins when two could
        // resolve the same text.
        NetAddress *address = context->modules[i]->ResolveAddress(text);
        if (address != nullptr)
        {
            NET_ReferenceAddress(address);
            return address;
        }
    }
    return nullptr;
}

int NET_RecvPacket(NetContext *context, NetAddress **address, NetPacket **packet)
{
    for (int32_t i = 0; i < context->num_modules; ++i)
        if (context->modules[i]->RecvPacket(address, packet))
            return 1;
    return 0;
}

const char *NET_AddrToString(NetAddress *address)
{
    // The text lasts only until the next call; a message naming two addresses has to copy the
    // first one.
    address->module->AddrToString(address, addr_text, int(sizeof(addr_text)) - 1);
    return addr_text;
}

void NET_ReferenceAddress(NetAddress *address)
{
    ++address->refcount;
}

void NET_ReleaseAddress(NetAddress *address)
{
    // The count drops before the test, so going from 1 to 0 frees the record and the caller's
    // pointer must not be used again.
    --address->refcount;
    if (address->refcount < 1)
        address->module->FreeAddress(address);
}
