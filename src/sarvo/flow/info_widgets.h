// The third game's HUD widgets as the screens use them: the centred number
// of the intermission's tally.
#pragma once
#include <cstdint>

// The number with the white small font centred on x; numbers at or above
// `limit` are not drawn in full.
void HU_DrawCenteredNumber(int32_t value, int32_t x, int32_t y, int32_t limit);
