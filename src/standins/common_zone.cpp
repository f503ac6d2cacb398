// Stand-in zone: plain heap blocks that keep the owner slot up to date.
#include "standins/common_zone.h"

#include <cstdlib>

#include "system.h"

namespace {
// Puts a header in front of each heap block so that Z_Free can get from the data pointer back to
// the owner's slot. Z_Malloc writes the block's address into that slot and Z_Free sets it to null,
// so the slot must stay valid as long as the block does.
struct BlockHead
{
    void **user;
    int32_t tag;
    int32_t size;
};
}  // namespace

void *Z_Malloc(int32_t size, int32_t tag, void **user)
{
    if (user == nullptr && tag >= 7)
        I_Error("Z_Malloc: an owner is required for purgable blocks");
    // The memory comes back zeroed; a size of zero or less gives a header with no data behind it.
    auto *head = static_cast<BlockHead *>(calloc(1, sizeof(BlockHead) + (size > 0 ? size : 0)));
    if (head == nullptr)
        I_Error("Z_Malloc: failed on allocation of %i bytes", size);
    head->user = user;
    head->tag = tag;
    head->size = size;
    void *data = head + 1;
    if (user != nullptr)
        *user = data;
    return data;
}

void Z_Free(void *pointer)
{
    if (pointer == nullptr)
        return;
    auto *head = static_cast<BlockHead *>(pointer) - 1;
    if (head->user != nullptr)
        *head->user = nullptr;
    free(head);
}
