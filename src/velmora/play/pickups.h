// Pickups of the second game: what touching an item gives its toucher, the
// giving operations other modules reuse, and the state actions that bring
// hidden items back.
#pragma once

#include <cstdint>

struct MapObject;
struct Player;

// The pickup of one item by a thing that picks things up.
void P_SpecialThing(MapObject *item, MapObject *toucher);
// 1 when any ammunition was given. A kind above the last one is fatal;
// am_noammo gives nothing.
int32_t P_GiveAmmo(Player *player, int32_t kind, int32_t count);
// 1 when the weapon's item is used up.
int32_t P_AddWeapon(Player *player, int32_t weapon);
// 1 when health was given: up to 100, or 30 while morphed.
int32_t P_AddHealth(Player *player, int32_t amount);
void P_AddKey(Player *player, int32_t key);
// The item of a taken artifact waits to return (deathmatch) or goes.
void P_MakeArtifactDormant(MapObject *item);
// A player message, when messages are shown and the game flow is not
// showing one of its own.
void P_SetPlayerMessage(Player *player, const char *text);

// Called first by every P_SpecialThing when set: a test's watch of the
// touches.
extern void (*pickup_watch)(MapObject *item, MapObject *toucher);
