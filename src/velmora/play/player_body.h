// The console player's aimed-monster notice, until the player think that
// owns it lands.
#pragma once
#include <cstdint>

#include "fixed_math.h"

struct MapObject;
struct Player;

// The console player's aimed-monster notice: its text, health, the type's
// hit points and the countdown in tics.
void P_SetCounterNotice(const char *text, int32_t health, int32_t max_health, int32_t tics);
void P_SetCounterNoticeTics(int32_t tics);

// Adds thrust to the player's body along the angle (currents under the
// player), until the player think that owns it lands.
void P_PushPlayer(Player *player, uint32_t angle, fixed_t amount);
