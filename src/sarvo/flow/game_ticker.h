// The third game's game ticker.
#pragma once
#include <cstdint>

// The game action of a rewind.
constexpr int32_t GA_REWIND = 13;
// The player whose view is drawn.
extern int32_t displayplayer;
