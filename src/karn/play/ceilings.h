// The first game's ceiling movers: lowering and raising ceilings and the
// crushers that run down and up until stopped. Their record, step and the
// table of active ceilings are shared with the second game (active_ceilings.h).
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/active_ceilings.h"
#include "engine/play/level_data.h"

// The kind only this game has, stored in saved games after the kinds both
// games have (engine/play/active_ceilings.h).
constexpr int32_t CEILING_SILENT_CRUSH_AND_RAISE = 5;

int32_t EV_StartCeiling(Line *line, int32_t type);
