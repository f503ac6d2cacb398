// Zone memory: regions taken from the C heap and carved by a roving first-fit
// search that purges cache blocks in its way. Regions are never given back.
#include "core/zone.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/arguments.h"
#include "core/system.h"

struct Zone
{
    int32_t size;         // bytes of the whole region, this record included
    ZoneBlock blocklist;  // list head: never allocated, tag PU_STATIC, user = the zone
    ZoneBlock *rover;     // where the next search starts
};
static_assert(sizeof(Zone) % 8 == 0, "the first block must start 8-byte aligned");

constexpr int32_t HEADER_SIZE = int32_t(sizeof(ZoneBlock));
constexpr int32_t MIN_FRAGMENT = 64;
constexpr int64_t MIB = 1024 * 1024;

// A region's byte count is an int32 (block sizes are int32), so this is the
// largest zone that can exist at all.
constexpr int64_t MAX_ZONE_MIB = INT32_MAX / MIB;

// ----------------------------------------------------------------------------
// Module state. The current zone is the newest region; earlier regions keep
// their blocks, which are freed into their own region's list. The multiplier
// doubles with each region created.

static Zone *mainzone = nullptr;
// Every region created, so that earlier ones stay reachable; at most five
// exist (the multiplier's limit stops a sixth).
static Zone *all_zones[8];
static int32_t zone_count = 0;
static int64_t size_multiplier = 1;
static int32_t zero_on_free = 0;
static int32_t scan_on_free = 0;

static inline void *BlockData(ZoneBlock *block)
{
    return reinterpret_cast<uint8_t *>(block) + HEADER_SIZE;
}

static inline ZoneBlock *DataBlock(void *ptr)
{
    return reinterpret_cast<ZoneBlock *>(static_cast<uint8_t *>(ptr) - HEADER_SIZE);
}

// ----------------------------------------------------------------------------
// Creating a zone

// The "-mb" value, kept inside the int range: the string-to-integer
// conversion of a huge number must not wrap into a small zone.
static int64_t MegabytesOption(int *given)
{
    int p = M_CheckParmArgs("-mb", 1);
    *given = p > 0;
    if (p == 0)
        return 32;
    long long value = strtoll(argument_vector.values[p + 1], nullptr, 10);
    if (value > INT_MAX)
        value = INT_MAX;
    if (value < INT_MIN)
        value = INT_MIN;
    return value;
}

static void NewZone()
{
    int given;
    int64_t base = MegabytesOption(&given);
    int64_t lowest = given ? base : 16;
    int64_t k = size_multiplier;

    int64_t size = base * k;
    int64_t limit = k <= 16 ? lowest * k : (base + 1) * k;

    // A size of less than 1 MiB, or more than an int32 byte count, cannot be
    // had: it ends the search like a failing heap rather than wrapping. The
    // message names the last size tried (the start when none could be).
    Zone *zone = nullptr;
    int64_t tried = size;
    for (; size >= limit && size >= 1 && size <= MAX_ZONE_MIB; --size)
    {
        tried = size;
        zone = static_cast<Zone *>(malloc(size_t(size * MIB)));
        if (zone != nullptr)
            break;
    }
    if (zone == nullptr)
        I_Error("Unable to allocate %lli MiB of RAM for zone", (long long)tried);
    size = tried;

    size_multiplier *= 2;
    printf("  zone memory: %p, %x MiB allocated for zone.\n", (void *)zone, (unsigned)size);

    int32_t bytes = int32_t(size * MIB);
    zone->size = bytes;
    auto *block = reinterpret_cast<ZoneBlock *>(reinterpret_cast<uint8_t *>(zone) + sizeof(Zone));
    zone->blocklist.next = zone->blocklist.prev = block;
    zone->blocklist.user = reinterpret_cast<void **>(zone);
    zone->blocklist.tag = PU_STATIC;
    zone->blocklist.id = 0;
    zone->blocklist.size = 0;
    zone->rover = block;

    block->prev = block->next = &zone->blocklist;
    block->tag = PU_FREE;
    block->id = 0;
    block->user = nullptr;
    block->size = bytes - int32_t(sizeof(Zone));

    mainzone = zone;
    if (zone_count < int32_t(sizeof(all_zones) / sizeof(all_zones[0])))
        all_zones[zone_count++] = zone;
    zero_on_free = M_CheckParm("-zonezero") > 0;
    scan_on_free = M_CheckParm("-zonescan") > 0;
}

void Z_Init()
{
    NewZone();
}

// ----------------------------------------------------------------------------
// Freeing

// Reports words of live static and level blocks that still point into the
// block being freed; it only reports, nothing is changed.
static void ScanForDangling(void *freed, int32_t data_size)
{
    uintptr_t low = reinterpret_cast<uintptr_t>(freed);
    uintptr_t high = low + uintptr_t(data_size);
    for (ZoneBlock *block = mainzone->blocklist.next; block != &mainzone->blocklist;
         block = block->next)
    {
        if (block->tag != PU_STATIC && block->tag != PU_LEVEL && block->tag != PU_LEVSPEC)
            continue;
        int32_t words = (block->size - HEADER_SIZE) / 8;
        auto *data = static_cast<uint8_t *>(BlockData(block));
        for (int32_t i = 0; i < words; ++i)
        {
            uint64_t value;
            memcpy(&value, data + i * 8, 8);
            if (value >= low && value <= high)
            {
                fprintf(stderr, "%p has dangling pointer into freed block %p (%p -> %p)\n",
                        (void *)data, freed, (void *)(data + i * 8), (void *)uintptr_t(value));
            }
        }
    }
}

void Z_Free(void *ptr)
{
    ZoneBlock *block = DataBlock(ptr);
    if (block->id != ZONEID)
        I_Error("Z_Free: freed a pointer without ZONEID");

    if (block->tag != PU_FREE && block->user != nullptr)
        *block->user = nullptr;

    block->tag = PU_FREE;
    block->id = 0;
    block->user = nullptr;

    if (zero_on_free)
        memset(ptr, 0, size_t(block->size - HEADER_SIZE));
    if (scan_on_free)
        ScanForDangling(ptr, block->size - HEADER_SIZE);

    ZoneBlock *other = block->prev;
    if (other->tag == PU_FREE)
    {
        other->size += block->size;
        other->next = block->next;
        other->next->prev = other;
        if (block == mainzone->rover)
            mainzone->rover = other;
        block = other;
    }

    other = block->next;
    if (other->tag == PU_FREE)
    {
        block->size += other->size;
        block->next = other->next;
        block->next->prev = block;
        if (other == mainzone->rover)
            mainzone->rover = block;
    }
}

// ----------------------------------------------------------------------------
// Allocation

void *Z_Malloc(int32_t size, int32_t tag, void **user)
{
    // A request whose rounded size plus header leaves the int32 range can
    // never be had; it must not wrap into a small block.
    int64_t needed = ((int64_t(size) + 7) & ~int64_t(7)) + HEADER_SIZE;
    if (size < 0 || needed > INT32_MAX)
        I_Error("Z_Malloc: failed on allocation of %i bytes", size);

    ZoneBlock *base = mainzone->rover;
    if (base->prev->tag == PU_FREE)
        base = base->prev;
    ZoneBlock *rover = base;
    ZoneBlock *start = base->prev;

    do
    {
        if (rover == start)
        {
            // A full circle without room: continue in a new, larger zone.
            NewZone();
            base = rover = mainzone->rover;
            start = base->prev;
        }
        if (rover->tag == PU_FREE)
        {
            rover = rover->next;
        }
        else if (rover->tag >= PU_PURGELEVEL)
        {
            ZoneBlock *before = base->prev;
            Z_Free(BlockData(rover));
            base = before->next;
            rover = base->next;
        }
        else
        {
            base = rover = rover->next;
        }
    } while (base->tag != PU_FREE || base->size < needed);

    int32_t extra = base->size - int32_t(needed);
    if (extra > MIN_FRAGMENT)
    {
        auto *split = reinterpret_cast<ZoneBlock *>(reinterpret_cast<uint8_t *>(base) + needed);
        split->size = extra;
        split->tag = PU_FREE;
        split->user = nullptr;
        split->id = 0;
        split->prev = base;
        split->next = base->next;
        split->next->prev = split;
        base->next = split;
        base->size = int32_t(needed);
    }

    if (user == nullptr && tag >= PU_PURGELEVEL)
        I_Error("Z_Malloc: an owner is required for purgable blocks");

    base->user = user;
    base->tag = tag;
    void *result = BlockData(base);
    if (user != nullptr)
        *user = result;
    mainzone->rover = base->next;
    base->id = ZONEID;
    return result;
}

// ----------------------------------------------------------------------------
// Level sweep, heap check, tag and owner changes

void Z_FreeTags(int32_t lowtag, int32_t hightag)
{
    ZoneBlock *next;
    for (ZoneBlock *block = mainzone->blocklist.next; block != &mainzone->blocklist; block = next)
    {
        next = block->next;
        if (block->tag == PU_FREE || block->tag < lowtag || block->tag > hightag)
            continue;
        // Freeing merges with free neighbours, so the walk continues after
        // whichever block now holds this one's place.
        ZoneBlock *before = block->prev;
        Z_Free(BlockData(block));
        ZoneBlock *merged = before->tag == PU_FREE ? before : block;
        next = merged->next;
    }
}

void Z_CheckHeap()
{
    for (ZoneBlock *block = mainzone->blocklist.next;; block = block->next)
    {
        if (block->next == &mainzone->blocklist)
            break;
        if (reinterpret_cast<uint8_t *>(block) + block->size !=
            reinterpret_cast<uint8_t *>(block->next))
            I_Error("Z_CheckHeap: block size does not touch the next block\n");
        if (block->next->prev != block)
            I_Error("Z_CheckHeap: next block doesn't have proper back link\n");
        if (block->tag == PU_FREE && block->next->tag == PU_FREE)
            I_Error("Z_CheckHeap: two consecutive free blocks\n");
    }
}

void Z_ChangeTagAt(void *ptr, int32_t tag, const char *file, int line)
{
    ZoneBlock *block = DataBlock(ptr);
    if (block->id != ZONEID)
        I_Error("%s:%i: Z_ChangeTag: block without a ZONEID!", file, line);
    if (tag >= PU_PURGELEVEL && block->user == nullptr)
        I_Error("%s:%i: Z_ChangeTag: an owner is required for purgable blocks", file, line);
    block->tag = tag;
}

void Z_ChangeUser(void *ptr, void **user)
{
    ZoneBlock *block = DataBlock(ptr);
    if (block->id != ZONEID)
        I_Error("Z_ChangeUser: block without a ZONEID!");
    block->user = user;
    if (user != nullptr)
        *user = ptr;
}
