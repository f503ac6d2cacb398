// Zone memory: the allocator for game data. Blocks carry a tag (how long they
// live) and an optional owner slot that is cleared when the block goes away.
#pragma once
#include <cstdint>

enum
{
    PU_STATIC = 1,     // lives until freed explicitly
    PU_FREE = 4,       // a free block
    PU_LEVEL = 5,      // freed when a level is set up anew
    PU_LEVSPEC = 6,    // level specials, freed with PU_LEVEL
    PU_PURGELEVEL = 7, // this tag and above may be purged; an owner is required
    PU_CACHE = 8,      // released lumps
};

constexpr int32_t ZONEID = 0x1D4A11;

struct ZoneBlock
{
    int32_t size;  // bytes of the whole block, header included; a multiple of 8
    void **user;   // owner's slot, or null; holds the data address while allocated
    int32_t tag;
    int32_t id;    // ZONEID while allocated, 0 when free
    ZoneBlock *next;
    ZoneBlock *prev;
};
// Data follows the header directly and must stay 8-byte aligned.
static_assert(sizeof(ZoneBlock) % 8 == 0, "zone block header must keep data 8-byte aligned");

void Z_Init();
void *Z_Malloc(int32_t size, int32_t tag, void **user);
void Z_Free(void *ptr);
void Z_FreeTags(int32_t lowtag, int32_t hightag);
void Z_CheckHeap();

// Tag changes name the calling place in their fatal messages.
void Z_ChangeTagAt(void *ptr, int32_t tag, const char *file, int line);
#define Z_ChangeTag(ptr, tag) Z_ChangeTagAt((ptr), (tag), __FILE__, __LINE__)

// Hands an allocated block to another owner slot (which then holds its data
// address); the old slot is left as it is.
void Z_ChangeUser(void *ptr, void **user);
