// The launcher's zone memory: blocks from the C heap, each behind a header,
// kept in one list per tag, newest first. The launcher makes only static
// blocks; the list of purgeable blocks is what a refused request frees.
#pragma once
#include <cstddef>
#include <cstdint>

struct NgZoneBlock
{
    int32_t id;    // ZONEID for a live block
    int32_t tag;
    int32_t size;  // bytes asked for
    void **user;   // cleared when the block goes; none for the launcher's blocks
    NgZoneBlock *prev;
    NgZoneBlock *next;
};

constexpr int NG_ZONE_TAGS = 9;  // tags 0 to 8; 8 is the purgeable cache

void *NG_ZoneMalloc(int32_t size);
void NG_ZoneFree(void *ptr);
// The newest block of a tag's list, or null when the list is empty.
NgZoneBlock *NG_ZoneListHead(int32_t tag);
