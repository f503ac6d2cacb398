// The launcher's zone memory.
#include "launcher/launcher_zone.h"

#include <cstdlib>

#include "core/system.h"
#include "core/zone.h"

// Hands out heap memory with a header before each block and links the live blocks into one list
// per tag. NG_ZoneMalloc puts a new block at the head of the static list; NG_ZoneFree steps back
// to the header, checks its id and unlinks it. If malloc fails, cached blocks are freed and the
// request is tried once more. A block's tag must name the list it is in, because Unlink uses it to
// move the head.
static NgZoneBlock *tag_lists[NG_ZONE_TAGS];

static NgZoneBlock *BlockOf(void *ptr)
{
    return reinterpret_cast<NgZoneBlock *>(static_cast<uint8_t *>(ptr) - sizeof(NgZoneBlock));
}

NgZoneBlock *NG_ZoneListHead(int32_t tag)
{
    return tag >= 0 && tag < NG_ZONE_TAGS ? tag_lists[tag] : nullptr;
}

static void Unlink(NgZoneBlock *block)
{
    // Both neighbours are checked before any link is changed.
    if (block->prev != nullptr && block->prev->next != block)
    {
        I_Error("Z_RemoveBlock: Doubly-linked list corrupted!");
    }
    if (block->next != nullptr && block->next->prev != block)
    {
        I_Error("Z_RemoveBlock: Doubly-linked list corrupted!");
    }
    // No predecessor means the block is its list's head, which moves on to the next block or to
    // null.
    if (block->prev == nullptr)
    {
        if (block->tag >= 0 && block->tag < NG_ZONE_TAGS)
        {
            tag_lists[block->tag] = block->next;
        }
    }
    else
    {
        block->prev->next = block->next;
    }
    if (block->next != nullptr)
    {
        block->next->prev = block->prev;
    }
}

void NG_ZoneFree(void *ptr)
{
    if (ptr == nullptr)
    {
        return;
    }
    NgZoneBlock *block = BlockOf(ptr);
    if (block->id != ZONEID)
    {
        I_Error("Z_Free: freed a pointer without ZONEID");
    }
    if (block->tag != PU_FREE && block->user != nullptr)
    {
        *block->user = nullptr;
    }
    Unlink(block);
    block->id = 0;
    free(block);
}

// Frees purgeable blocks from the oldest on until `wanted` bytes are free.
static void PurgeCache(size_t wanted)
{
    NgZoneBlock *oldest = tag_lists[PU_CACHE];
    while (oldest != nullptr && oldest->next != nullptr)
    {
        oldest = oldest->next;
    }
    size_t freed = 0;
    while (oldest != nullptr && freed < wanted)
    {
        // Read before the free, because the link lies in the header that is freed with the block.
        NgZoneBlock *newer = oldest->prev;
        freed += size_t(oldest->size) + sizeof(NgZoneBlock);
        NG_ZoneFree(reinterpret_cast<uint8_t *>(oldest) + sizeof(NgZoneBlock));
        oldest = newer;
    }
}

void *NG_ZoneMalloc(int32_t size)
{
    // A negative size counts as zero, leaving just the header.
    const size_t bytes = size_t(size < 0 ? 0 : size) + sizeof(NgZoneBlock);
    auto *block = static_cast<NgZoneBlock *>(malloc(bytes));
    if (block == nullptr)
    {
        if (tag_lists[PU_CACHE] == nullptr)
        {
            I_Error("Z_Malloc: failed on allocation of %i bytes", size);
        }
        PurgeCache(bytes);
        // Can still fail, as the freed bytes need not be contiguous.
        block = static_cast<NgZoneBlock *>(malloc(bytes));
        if (block == nullptr)
        {
            I_Error("Z_Malloc: failed on allocation of %i bytes", size);
        }
    }
    block->id = ZONEID;
    block->tag = PU_STATIC;
    block->size = size;
    block->user = nullptr;
    block->prev = nullptr;
    block->next = tag_lists[PU_STATIC];
    if (block->next != nullptr)
    {
        block->next->prev = block;
    }
    tag_lists[PU_STATIC] = block;
    return reinterpret_cast<uint8_t *>(block) + sizeof(NgZoneBlock);
}
