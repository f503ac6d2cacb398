// Platforms of the third game.
#pragma once
#include <cstdint>

// Kinds: 0 perpetual, 1 down-wait-up, 2 down by value, 3 up-wait-down, 4 up
// by value.
bool EV_StartPlat(uint8_t *args, int32_t kind);
void EV_HaltPlat(int32_t tag);
