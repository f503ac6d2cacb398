// The "improved" weapon bob, the same in both games: the weapon sways in a
// figure of eight whose size eases toward the walking or the running size.
#pragma once
#include "core/fixed_math.h"

// From the level time and the amplitude (scaled by a factor that eases by
// 4096 a call toward 0.5 units walking or 1 unit running), writes the drawn
// x (1 unit plus the bob) and, with set_y, the drawn y (32 units plus the
// bob) of a weapon sprite.
void P_CalcWeaponBob(fixed_t *x, fixed_t *y, bool set_y, fixed_t bob);
