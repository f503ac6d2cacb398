// What the second game's world code reads of a player before the player
// record exists: the player's current body, the weapon in hand, and the
// console player's aimed-monster notice.
#pragma once
#include <cstdint>

struct MapObject;
struct Player;

// The map object the player controls now.
MapObject *P_PlayerBody(const Player *player);
// The ready weapon's number (0 is the staff).
int32_t P_PlayerReadyWeapon(const Player *player);
// The console player's aimed-monster notice: its text, health, the type's
// hit points and the countdown in tics.
void P_SetCounterNotice(const char *text, int32_t health, int32_t max_health, int32_t tics);
void P_SetCounterNoticeTics(int32_t tics);
