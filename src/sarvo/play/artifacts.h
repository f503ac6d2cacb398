// The third game's artifacts: using one from a player's inventory, taking
// one out, and the effects other code shares (healing around, blasting
// away, teleporting to a start).
#pragma once
#include <cstdint>

struct MapObject;
struct Player;

// True when one artifact of the type was found and used.
bool P_PlayerUseArtifact(Player *player, int32_t artifact);
// The effect alone; true when the artifact was used up.
bool P_UseArtifact(Player *player, int32_t artifact);
// Takes one artifact out of the inventory slot.
void P_PlayerRemoveArtifact(Player *player, int32_t slot);
// The class's gift to every living player within 255 units; true when
// anyone gained.
bool P_HealAround(Player *player);
// Pushes the victim away from the source.
void P_BlastAway(MapObject *source, MapObject *victim);
// To a random player start.
void P_TeleportToRandomStart(MapObject *victim);
// To a random deathmatch start; to a random player start when the level
// has none.
void P_TeleportToRandomDeathmatchStart(MapObject *victim);
