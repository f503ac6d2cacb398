// The player think's services that the game flow calls: messages to a
// player and the use of an artifact.
#pragma once
#include <cstdint>

struct Player;

// A message for the player; a priority one (ultimatum) also when messages
// are off or another priority message shows, and locks the message.
void P_SetMessage(Player *player, const char *message, bool ultimatum);
// Uses one artifact of the type from the player's inventory.
bool P_PlayerUseArtifact(Player *player, int32_t artifact);

// One tic of the player: movement, looking, weapons, artifacts.
void P_PlayerThink(Player *player);
