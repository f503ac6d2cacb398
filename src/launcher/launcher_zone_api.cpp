// The zone interface of the common code, served in the launcher's program by
// the launcher's own zone (the network code allocates through it). Every
// block the launcher makes is static and has no owner, whatever the caller
// asks for, and a tag change leaves it so.
#include "launcher/launcher_zone.h"
#include "core/system.h"
#include "core/zone.h"

void Z_Init()
{
}

void *Z_Malloc(int32_t size, int32_t, void **)
{
    return NG_ZoneMalloc(size);
}

void Z_Free(void *ptr)
{
    NG_ZoneFree(ptr);
}

void Z_FreeTags(int32_t lowtag, int32_t hightag)
{
    for (int32_t tag = lowtag < 0 ? 0 : lowtag; tag <= hightag && tag < NG_ZONE_TAGS; ++tag)
    {
        if (tag == PU_FREE)
        {
            continue;
        }
        while (NgZoneBlock *block = NG_ZoneListHead(tag))
        {
            NG_ZoneFree(block + 1);
        }
    }
}

void Z_CheckHeap()
{
    for (int32_t tag = 0; tag < NG_ZONE_TAGS; ++tag)
    {
        for (NgZoneBlock *block = NG_ZoneListHead(tag); block != nullptr; block = block->next)
        {
            if (block->next != nullptr && block->next->prev != block)
            {
                I_Error("Z_CheckHeap: next block doesn't have proper back link\n");
            }
        }
    }
}

void Z_ChangeTagAt(void *ptr, int32_t, const char *file, int line)
{
    if (reinterpret_cast<NgZoneBlock *>(ptr)[-1].id != ZONEID)
    {
        I_Error("%s:%i: Z_ChangeTag: block without a ZONEID!", file, line);
    }
}

void Z_ChangeUser(void *ptr, void **user)
{
    NgZoneBlock *block = reinterpret_cast<NgZoneBlock *>(ptr) - 1;
    if (block->id != ZONEID)
    {
        I_Error("Z_ChangeUser: block without a ZONEID!");
    }
    block->user = user;
    if (user != nullptr)
    {
        *user = ptr;
    }
}
