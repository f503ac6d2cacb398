// The menu fonts' text writers as the third game's overlays use them.
#pragma once
#include <cstdint>

void MN_DrawSmallText(const char *text, int32_t x, int32_t y, int32_t translation);
int32_t MN_SmallTextWidth(const char *text);
// The small-font rules in the yellow font (the message line's writer).
void MN_DrawYellowText(const char *text, int32_t x, int32_t y);
