// The first game's ceiling movers: lowering and raising ceilings and the
// crushers that run down and up until stopped. Their record and the table of
// active ceilings are shared with the second game (active_ceilings.h).
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/active_ceilings.h"
#include "karn/play/level_data.h"
#include "karn/play/thinker.h"

// Ceiling kinds, stored in saved games.
enum CeilingType : int32_t
{
    CEILING_LOWER_TO_FLOOR = 0,
    CEILING_RAISE_TO_HIGHEST = 1,
    CEILING_LOWER_AND_CRUSH = 2,
    CEILING_CRUSH_AND_RAISE = 3,
    CEILING_FAST_CRUSH_AND_RAISE = 4,
    CEILING_SILENT_CRUSH_AND_RAISE = 5,
};

constexpr fixed_t CEILSPEED = FRACUNIT;

int32_t EV_StartCeiling(Line *line, int32_t type);
