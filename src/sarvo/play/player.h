// The third game's players: the standing and running states of each class
// (fighter, cleric, mage, pig).
#pragma once
#include <cstdint>

extern const int32_t PStateNormal[4];
extern const int32_t PStateRun[4];
