// Item pickups of the first game: what touching an item gives the player,
// with its message, count, flash and sound, and the gifts of ammunition,
// weapons and powers that the weapon and cheat code share.
#pragma once
#include <cstdint>

#include "karn/play/map_object.h"
#include "karn/play/player.h"

constexpr int32_t BONUSADD = 6;
constexpr int32_t MAX_BONUS_COUNT = 140;

// True when ammunition was given. A kind above 3 (other than 5) is fatal; a
// kind below 0 (a patch file's) gives nothing.
bool P_GiveAmmo(Player *player, int32_t kind, int32_t clips, bool dropped);
// True when the item is to be taken.
bool P_AwardWeapon(Player *player, int32_t weapon, bool dropped);
bool P_GivePower(Player *player, int32_t power);
void P_SpecialThing(MapObject *item, MapObject *toucher);

// The message that a medikit taken at low health shows instead.
extern const char *const MEDIKIT_NEEDED_MESSAGE;
