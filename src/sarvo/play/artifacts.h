// The third game's artifacts: using one from a player's inventory.
#pragma once
#include <cstdint>

struct Player;

// True when one artifact of the type was found and used.
bool P_PlayerUseArtifact(Player *player, int32_t artifact);
