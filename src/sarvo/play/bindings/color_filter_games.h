// What each keyword of a COLLIGHT game filter ("*", "KARN2", "KARN", "QRN",
// "CALVORIA", "CALV", "VELMORA", "VLMR", "SARVO", "QVN") names in the
// program the coloured-light reader is compiled into: -1 every data set, -2
// none, else the mission it must be. The third game takes "*" and its own two.
#pragma once
#include <cstdint>

inline constexpr int32_t kColorKeywordMissions[10] = {-1, -2, -2, -2, -2, -2, -2, -2, -1, -1};
