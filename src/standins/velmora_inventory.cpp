// Stand-in for the second game's inventory until it lands: using an artifact
// does nothing; taking one from a slot lowers its count and empties the slot
// at 0 (the cursor is left alone). A test may watch both. Delete when the
// inventory lands.
#include "velmora/play/player.h"
#include "velmora/play/spawn_services.h"

void (*standin_artifact_used_hook)(Player *player, int32_t kind) = nullptr;

void P_PlayerUseArtifact(Player *player, int32_t kind)
{
    if (standin_artifact_used_hook != nullptr)
        standin_artifact_used_hook(player, kind);
}

void P_PlayerRemoveArtifact(Player *player, int32_t slot)
{
    --player->artifact_count;
    if (--player->inventory[slot].count > 0)
        return;
    player->ready_artifact = 0;
    for (int32_t i = slot; i + 1 < player->inventory_slots; ++i)
        player->inventory[i] = player->inventory[i + 1];
    --player->inventory_slots;
    player->inventory[player->inventory_slots] = InventorySlot{};
}
