// The states every game's flow steps through, numbered as the games keep
// them in their variables and demo traces.
#pragma once
#include <cstdint>

constexpr int32_t GS_LEVEL = 0;
constexpr int32_t GS_INTERMISSION = 1;
constexpr int32_t GS_FINALE = 2;
// The title pages and demos between games.
constexpr int32_t GS_TITLE = 3;
