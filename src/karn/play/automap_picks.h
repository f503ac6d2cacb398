// The walks of the automap cheats that step from one counted thing or
// secret sector to the next, shared by both games (each compiled against
// its own map objects, game_records.h).
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

// kind 0: the counted monsters still alive; 1: the counted items. The first
// such map object after thinker number `last_index` in the thinker list,
// else the first of all; its place in *x, *y. Returns its number, -1 when
// there is none (*x, *y unchanged).
int32_t P_NextCountedThing(int32_t kind, int32_t last_index, fixed_t *x, fixed_t *y);
// The next secret sector (special 9, now or before it was taken) that has
// lines, after sector `last_index` and wrapping round; the start of its
// first line in *x, *y. Returns its number, -1 when there is none.
int32_t P_NextSecretSector(int32_t last_index, fixed_t *x, fixed_t *y);
