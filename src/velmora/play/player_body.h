// The console player's aimed-monster notice, until the player think that
// owns it lands.
#pragma once
#include <cstdint>

struct MapObject;
struct Player;

// The console player's aimed-monster notice: its text, health, the type's
// hit points and the countdown in tics.
void P_SetCounterNotice(const char *text, int32_t health, int32_t max_health, int32_t tics);
void P_SetCounterNoticeTics(int32_t tics);
