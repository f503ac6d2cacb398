// Swirling liquid flats, drawn by the games' planes: the flat's texels
// moved through the distortion table of its kind (flat translation -1 to
// -4) for the level time, and the flow the planes add to its position.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

// The swirl kind 1..4 a flat translation selects, or 0 for none (also when
// the distortion tables do not exist).
int32_t R_SwirlKind(int32_t translation);
// The flat's texels swirled for the time: one buffer per kind and flat, so
// that every plane of a frame keeps its own while the parts draw; rebuilt
// when the time moves on.
const uint8_t *R_SwirledFlat(int32_t kind, int32_t flat, int32_t time);
// The flow of a swirling flat of that kind: the whole phase offsets for
// kind 1, a quarter of them for the others.
void R_SwirlFlow(int32_t kind, fixed_t *x, fixed_t *y);
