// Floor and ceiling movers of the third game, started by the line specials:
// floors of every kind, stairs, pillars, waggling floors, combined moves
// and ceilings. Arguments are a special's five bytes; argument 1 the tag.
#pragma once
#include <cstdint>

bool EV_StartFloor(uint8_t *args, int32_t kind);
// Stairs always report success; mode 0 normal, 1 synchronised.
bool BuildStairs(uint8_t *args, int32_t direction, int32_t mode);
bool EV_StartPillar(uint8_t *args, int32_t crush);
bool EV_OpenPillar(uint8_t *args);
bool EV_WaggleFloor(int32_t tag, int32_t amplitude, int32_t speed, int32_t phase, int32_t seconds);
bool EV_FloorAndCeilingByValue(uint8_t *args, bool raise);
bool EV_StartCeiling(uint8_t *args, int32_t kind);
bool EV_StopCrushingCeiling(int32_t tag);
bool EV_StopCrushingFloors();
