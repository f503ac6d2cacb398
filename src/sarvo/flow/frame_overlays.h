// The third game's frame overlays as tests and the screens meet them: the
// built-in crosshair pictures and the crosshair's colour rule.
#pragma once
#include <cstdint>

struct PatchHeader;

// The built-in 7 x 7 picture of crosshair shape 1..7 (null for another).
const PatchHeader *D_CrosshairPicture(int32_t number);
// The text colour translation of the crosshair by xhair_color: 0 red (9),
// 1 by health (14 from 67, 23 from 34, else 9), 2 21 on a target else 9,
// 3 21 on a target else by health; -1 for another setting.
int32_t D_CrosshairTranslation(int32_t color, int32_t health, bool target);
