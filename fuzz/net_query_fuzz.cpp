// Fuzzes the replies a search takes: answers to queries, master lists and
// anything else, from the servers asked, the master and strangers, arriving
// whenever the input says. Whatever arrives, the search must end, keep its
// list within its limit, hand its callback only whole answers and give back
// every address it took.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "display/timer.h"
#include "net/net_query.h"
#include "net/packet_structs.h"
#include "net/transport.h"
#include "support/query_peers.h"
#include "core/zone.h"

using fixture::QueryPeers;

static uint64_t fuzz_ms = 0;
static uint32_t fuzz_step = 1;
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
    // Coarser steps than asked keep a search of seconds to a few hundred
    // passes.
    fuzz_ms += uint64_t(ms) * fuzz_step;
}
static const CounterSource fuzz_clock = {Counter, Frequency, Ms, Delay};

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Z_Init();
    I_SetCounterSource(&fuzz_clock);
    I_GetTimeMS();
    NET_QuerySetModule(&QueryPeers::module, &QueryPeers::broadcast);
    net_master_host = "master.test";
    // The listings go nowhere.
    if (freopen("/dev/null", "w", stdout) == nullptr)
        return 1;
    return 0;
}

static void Check(bool ok)
{
    if (!ok)
        __builtin_trap();
}

static int answers = 0;

static void Answer(NetAddress *address, const QueryData *data, int32_t ping, void *)
{
    Check(address != nullptr && address->refcount > 0);
    Check(memchr(data->version, 0, sizeof(data->version)) != nullptr);
    Check(memchr(data->description, 0, sizeof(data->description)) != nullptr);
    Check(ping >= 0);
    ++answers;
    Check(NET_QueryTargetCount() <= kMaxQueryTargets);
}

// The sender of a reply: the master, one of the servers asked, or one of
// many strangers.
static std::string Sender(uint8_t choice, uint8_t more)
{
    if (choice < 32)
        return "master.test:2342";
    if (choice < 96)
        return "10.0.0." + std::to_string(choice & 3);
    return "10.1." + std::to_string(choice & 3) + "." + std::to_string(more);
}

// Byte 0: the search (bits 0-1: 0 the local network, 1 the master's list,
// 2 one address, 3 the search of -autojoin); byte 1: the clock step (20 ms
// and up). Then replies, each a sender byte, a second sender byte, a delay
// byte, a length byte and the bytes. A reply of sender 0xff is a whole
// answer from the sender the second byte names, so that answers are easy
// to reach.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    QueryPeers::Reset();
    fuzz_ms = 10000;
    fuzz_step = 20 + (data[1] & 127);
    answers = 0;
    const uint64_t start = I_GetTimeMS();

    size_t at = 2;
    while (at + 4 <= size)
    {
        const uint8_t who = data[at], more = data[at + 1], delay = data[at + 2];
        const size_t len = data[at + 3];
        at += 4;
        const size_t n = len < size - at ? len : size - at;
        std::vector<uint8_t> bytes(data + at, data + at + n);
        at += n;
        if (who == 0xff)
            bytes = QueryPeers::Response(fixture::ServerAnswer("fuzz", more & 15, more >> 4, more & 7));
        QueryPeers::Deliver(Sender(who == 0xff ? uint8_t(more | 32) : who, more), bytes, start + uint64_t(delay) * 20);
    }

    switch (data[0] & 3)
    {
    case 0:
        NET_LocalSearch();
        break;
    case 1:
        NET_InternetSearch();
        break;
    case 2:
        NET_QueryInit();
        NET_QueryTargetFor(QueryPeers::module.ResolveAddress("10.0.0.1"), true);
        NET_MasterQuery(Answer);
        Check(NET_QueryTargetCount() == 1);
        Check(answers <= 1);
        NET_QueryFree();
        break;
    default:
        if (NetAddress *found = NET_FindLANServer())
        {
            Check(found->refcount == 1);
            NET_ReleaseAddress(found);
        }
        break;
    }
    Check(QueryPeers::HeldReferences() == 0);
    return 0;
}
