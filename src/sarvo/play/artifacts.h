// The third game's artifacts: using one from a player's inventory.
#pragma once
#include <cstdint>

struct Player;

// True when one artifact of the type was found and used.
bool P_PlayerUseArtifact(Player *player, int32_t artifact);
// Takes one artifact out of the inventory slot.
struct MapObject;
void P_PlayerRemoveArtifact(Player *player, int32_t slot);
// To a random deathmatch start; to a random player start when the level
// has none.
void P_TeleportToRandomDeathmatchStart(MapObject *victim);
