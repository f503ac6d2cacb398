// A lossy network for the network-game tests, preloaded into a program
// (LD_PRELOAD): it takes the place of sendto, so the program's own UDP
// transport runs unchanged while a share of what it sends never leaves.
// Nothing of it is built into the programs.
//
//   MERID_DROP_PERCENT   share of datagrams lost, 0..100 (default 0)
//   MERID_DROP_SEED      seed of the losses (default 1)
//   MERID_DROP_BLACKOUT  "START,LENGTH" in ms from the first datagram sent:
//                        everything sent in that time is lost too
//   MERID_DAMAGE         rules of damaged copies, "RULE;RULE;...": each
//                        "TYPE:EDIT:EDIT..." with TYPE the datagram's
//                        16-bit type word (decimal) and each EDIT one of
//                        "O=V" (byte O becomes V), "O+V" (V added), "O^V"
//                        (xored), "O?" (a byte from O on, chosen by the
//                        seed, xored with a nonzero value) or "+V" (byte
//                        V appended). Every
//                        MERID_DAMAGE_EVERY-th (default 10) datagram of a
//                        type with rules is followed by a copy of it, from
//                        the same socket to the same peer, damaged by the
//                        type's next rule in turn. The copy comes after
//                        the datagram: a receiver then holds every tic the
//                        copy names (or has played it), so a damaged copy
//                        that still reads well-formed shows itself against
//                        what is held.
//   MERID_CHANGE         rules as MERID_DAMAGE's, each applied to every
//                        datagram of its type in place of it (a peer that
//                        sends such values itself)
//   MERID_ZERO_PORT_FROM a port: datagrams received from it read as sent
//                        from port 0 (a forged source no reply can reach)
//
// Built without the sanitizers' allocations in mind: no heap, no stdio.
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>

namespace {

using SendTo = ssize_t (*)(int, const void *, size_t, int, const struct sockaddr *, socklen_t);
using RecvFrom = ssize_t (*)(int, void *, size_t, int, struct sockaddr *, socklen_t *);

constexpr int kMaxRules = 16;
constexpr int kMaxEdits = 8;
constexpr int kMaxDatagram = 1600;

struct Edit
{
    char kind;  // '=', '+', '^', '?' (random), or 'a' (append)
    int offset;
    int value;
};

struct Rule
{
    int type;
    int num_edits;
    Edit edits[kMaxEdits];
};

struct Losses
{
    bool ready = false;
    SendTo real = nullptr;
    int percent = 0;
    uint64_t state = 1;
    int64_t blackout_start = -1;
    int64_t blackout_length = 0;
    int64_t first_send = -1;
    Rule rules[kMaxRules];
    int num_rules = 0;
    int damage_every = 10;
    // Of each type with rules, under its first rule: the datagrams seen and
    // the next of its rules to use.
    int seen_of_rule[kMaxRules] = {};
    int turn_of_rule[kMaxRules] = {};
    int zero_port_from = -1;
    RecvFrom real_recv = nullptr;
    Rule changes[kMaxRules];
    int num_changes = 0;
};
Losses losses;

long ReadNumber(const char **text)
{
    char *end = nullptr;
    const long v = strtol(*text, &end, 10);
    *text = end;
    return v;
}

// "TYPE:EDIT:EDIT;TYPE:EDIT" into the rules.
void ParseRules(const char *text, Rule *rules, int *num_rules)
{
    while (*text != '\0' && *num_rules < kMaxRules)
    {
        Rule &rule = rules[*num_rules];
        rule.type = int(ReadNumber(&text));
        rule.num_edits = 0;
        while (*text == ':' && rule.num_edits < kMaxEdits)
        {
            ++text;
            Edit &edit = rule.edits[rule.num_edits];
            if (*text == '+')
            {
                ++text;
                edit.kind = 'a';
                edit.offset = 0;
                edit.value = int(ReadNumber(&text));
            }
            else
            {
                edit.offset = int(ReadNumber(&text));
                edit.kind = *text;
                if (*text != '\0')
                    ++text;
                edit.value = int(ReadNumber(&text));
            }
            ++rule.num_edits;
        }
        ++*num_rules;
        while (*text != '\0' && *text != ';')
            ++text;
        if (*text == ';')
            ++text;
    }
}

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
    if (const char *text = getenv("MERID_DAMAGE"))
        ParseRules(text, losses.rules, &losses.num_rules);
    if (const char *text = getenv("MERID_CHANGE"))
        ParseRules(text, losses.changes, &losses.num_changes);
    if (const char *text = getenv("MERID_DAMAGE_EVERY"))
        losses.damage_every = atoi(text) > 0 ? atoi(text) : 1;
    if (const char *text = getenv("MERID_ZERO_PORT_FROM"))
        losses.zero_port_from = atoi(text);
    losses.real_recv = reinterpret_cast<RecvFrom>(dlsym(RTLD_NEXT, "recvfrom"));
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

// The datagram edited by the rule into `copy`: its size, 0 when an edit
// falls outside it.
size_t Edited(const Rule &rule, const uint8_t *bytes, size_t length, uint8_t *copy)
{
    size_t size = length;
    for (size_t i = 0; i < length; ++i)
        copy[i] = bytes[i];
    for (int e = 0; e < rule.num_edits; ++e)
    {
        const Edit &edit = rule.edits[e];
        if (edit.kind == 'a')
        {
            copy[size++] = uint8_t(edit.value);
            continue;
        }
        if (edit.offset < 0 || size_t(edit.offset) >= size)
            return 0;
        if (edit.kind == '?')
        {
            const uint32_t r = NextRandom();
            copy[size_t(edit.offset) + r % (size - size_t(edit.offset))] ^= uint8_t(1 + (r >> 16) % 255);
            continue;
        }
        uint8_t &b = copy[edit.offset];
        b = edit.kind == '=' ? uint8_t(edit.value) : edit.kind == '+' ? uint8_t(b + edit.value) : uint8_t(b ^ edit.value);
    }
    return size;
}

// After every damage_every-th datagram of a type that has rules, a copy
// damaged by the type's next rule.
void SendDamaged(int socket, const void *buffer, size_t length, int flags, const struct sockaddr *to,
                 socklen_t to_length)
{
    if (losses.num_rules == 0 || length < 2 || length + kMaxEdits > size_t(kMaxDatagram))
        return;
    const auto *bytes = static_cast<const uint8_t *>(buffer);
    const int type = bytes[0] << 8 | bytes[1];
    int first = -1, count = 0;
    for (int i = 0; i < losses.num_rules; ++i)
    {
        if (losses.rules[i].type != type)
            continue;
        if (first < 0)
            first = i;
        ++count;
    }
    if (first < 0 || ++losses.seen_of_rule[first] % losses.damage_every != 0)
        return;
    const int pick = losses.turn_of_rule[first]++ % count;
    const Rule *rule = nullptr;
    for (int i = 0, n = 0; i < losses.num_rules && rule == nullptr; ++i)
        if (losses.rules[i].type == type && n++ == pick)
            rule = &losses.rules[i];
    uint8_t copy[kMaxDatagram];
    const size_t size = Edited(*rule, bytes, length, copy);
    if (size > 0)
        losses.real(socket, copy, size, flags, to, to_length);
}

// The datagram of its type the peer sends instead, by its change rule;
// nullptr when the type has none.
const Rule *ChangeOf(const void *buffer, size_t length)
{
    if (length < 2 || length + kMaxEdits > size_t(kMaxDatagram))
        return nullptr;
    const auto *bytes = static_cast<const uint8_t *>(buffer);
    const int type = bytes[0] << 8 | bytes[1];
    for (int i = 0; i < losses.num_changes; ++i)
        if (losses.changes[i].type == type)
            return &losses.changes[i];
    return nullptr;
}

}  // namespace

extern "C" ssize_t sendto(int socket, const void *buffer, size_t length, int flags, const struct sockaddr *to,
                          socklen_t to_length)
{
    if (!losses.ready)
        Prepare();
    if (Lose())
        return ssize_t(length);  // as if sent: the network lost it
    uint8_t changed[kMaxDatagram];
    if (const Rule *change = ChangeOf(buffer, length))
    {
        const size_t size = Edited(*change, static_cast<const uint8_t *>(buffer), length, changed);
        if (size > 0)
        {
            const ssize_t sent = losses.real(socket, changed, size, flags, to, to_length);
            if (sent >= 0)
                SendDamaged(socket, changed, size, flags, to, to_length);
            return sent < 0 ? sent : ssize_t(length);
        }
    }
    const ssize_t sent = losses.real(socket, buffer, length, flags, to, to_length);
    if (sent >= 0)
        SendDamaged(socket, buffer, length, flags, to, to_length);
    return sent;
}

extern "C" ssize_t recvfrom(int socket, void *buffer, size_t length, int flags, struct sockaddr *from,
                            socklen_t *from_length)
{
    if (!losses.ready)
        Prepare();
    const ssize_t got = losses.real_recv(socket, buffer, length, flags, from, from_length);
    if (got >= 0 && losses.zero_port_from > 0 && from != nullptr && from->sa_family == AF_INET)
    {
        auto *in = reinterpret_cast<sockaddr_in *>(from);
        if (ntohs(in->sin_port) == losses.zero_port_from)
            in->sin_port = 0;
    }
    return got;
}
