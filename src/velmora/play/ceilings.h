// The second game's ceiling movers: lowering and raising ceilings and the
// crushers that run down and up until stopped. Their record, kinds (no
// silent crusher), step and the table of active ceilings are shared
// (engine/play/active_ceilings.h).
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/active_ceilings.h"
#include "engine/play/level_data.h"

// Starts a ceiling mover of the kind in every tagged sector without a mover;
// whether one started.
int32_t EV_StartCeiling(Line *line, int32_t kind);
