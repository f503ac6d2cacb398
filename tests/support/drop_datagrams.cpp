// A lossy network for the network-game tests, preloaded into a program
// (LD_PRELOAD): it takes the place of sendto, so the program's own UDP
// transport runs unchanged while a share of what it sends never leaves.
// Nothing of it is built into the programs.
//
//   MERID_DROP_PERCENT   share of datagrams lost, 0..100 (default 0)
//   MERID_DROP_SEED      seed of the losses (default 1)
//   MERID_DROP_BLACKOUT  "START,LENGTH" in ms from the first datagram sent:
//                        everything sent in that time is lost too
//
// Built without the sanitizers' allocations in mind: no heap, no stdio.
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>

namespace {

using SendTo = ssize_t (*)(int, const void *, size_t, int, const struct sockaddr *, socklen_t);

struct Losses
{
    bool ready = false;
    SendTo real = nullptr;
    int percent = 0;
    uint64_t state = 1;
    int64_t blackout_start = -1;
    int64_t blackout_length = 0;
    int64_t first_send = -1;
};
Losses losses;

int64_t NowMs()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void Prepare()
{
    losses.real = reinterpret_cast<SendTo>(dlsym(RTLD_NEXT, "sendto"));
    if (const char *text = getenv("MERID_DROP_PERCENT"))
        losses.percent = atoi(text);
    if (const char *text = getenv("MERID_DROP_SEED"))
        losses.state = strtoull(text, nullptr, 10);
    // The generator stands still at 0.
    losses.state = losses.state * 0x9e3779b97f4a7c15ull + 1;
    if (const char *text = getenv("MERID_DROP_BLACKOUT"))
    {
        char *end = nullptr;
        losses.blackout_start = strtoll(text, &end, 10);
        if (end != nullptr && *end == ',')
            losses.blackout_length = strtoll(end + 1, nullptr, 10);
    }
    losses.ready = true;
}

// xorshift64*: the same seed loses the same turns of sending.
uint32_t NextRandom()
{
    losses.state ^= losses.state >> 12;
    losses.state ^= losses.state << 25;
    losses.state ^= losses.state >> 27;
    return uint32_t((losses.state * 2685821657736338717ull) >> 32);
}

bool Lose()
{
    const int64_t now = NowMs();
    if (losses.first_send < 0)
        losses.first_send = now;
    const int64_t since = now - losses.first_send;
    if (losses.blackout_start >= 0 && since >= losses.blackout_start &&
        since < losses.blackout_start + losses.blackout_length)
        return true;
    return int(NextRandom() % 100) < losses.percent;
}

}  // namespace

extern "C" ssize_t sendto(int socket, const void *buffer, size_t length, int flags, const struct sockaddr *to,
                          socklen_t to_length)
{
    if (!losses.ready)
        Prepare();
    if (Lose())
        return ssize_t(length);  // as if sent: the network lost it
    return losses.real(socket, buffer, length, flags, to, to_length);
}
