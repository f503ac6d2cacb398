// The second game's inventory: artifacts carried in slots, one slot per
// kind with up to 16 of it, the console player's cursor on the bar, and what
// each artifact does when used.
#pragma once
#include <cstdint>

#include "velmora/play/player.h"

struct MapObject;

// Tics of the artifacts' powers.
constexpr int32_t INVULNTICS = 1050;
constexpr int32_t INVISTICS = 2100;
constexpr int32_t WPNLEV2TICS = 1400;
constexpr int32_t INFRATICS = 4200;
constexpr int32_t FLIGHTTICS = 2100;
// A power with more tics than this left refuses another artifact of it.
constexpr int32_t POWER_STILL_ACTIVE = 128;
constexpr int32_t MAX_ARTIFACTS_IN_SLOT = 16;

// 1 when taken, 0 when the player already carries 16 of the kind. item: the
// touched map object, or null.
int32_t P_AddArtifact(Player *player, int32_t kind, MapObject *item);
// Removes one artifact from a slot; an emptied slot closes up.
void P_PlayerRemoveArtifact(Player *player, int32_t slot);
// Uses one artifact of the kind, if carried.
void P_PlayerUseArtifact(Player *player, int32_t kind);
// 1 when the effect happened (the artifact is spent), 0 when it could not
// be used.
int32_t P_UseArtifact(Player *player, int32_t kind);
// The console player's cursor one slot back, wrapping to the last slot.
void P_InventoryCursorBack(Player *player);
