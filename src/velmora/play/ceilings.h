// The second game's ceiling movers: lowering and raising ceilings and the
// crushers that run down and up until stopped. Their record and the table
// of active ceilings are the first game's (karn/play/active_ceilings.h).
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/active_ceilings.h"
#include "karn/play/level_data.h"

// Ceiling kinds, stored in saved games. The second game has no silent
// crusher, so its kinds stop at 4.
enum VelmoraCeilingKind : int32_t
{
    CEILING_LOWER_TO_FLOOR = 0,
    CEILING_RAISE_TO_HIGHEST = 1,
    CEILING_LOWER_AND_CRUSH = 2,
    CEILING_CRUSH_AND_RAISE = 3,
    CEILING_FAST_CRUSH_AND_RAISE = 4,
};

constexpr fixed_t CEILSPEED = FRACUNIT;

// Starts a ceiling mover of the kind in every tagged sector without a mover;
// whether one started.
int32_t EV_StartCeiling(Line *line, int32_t kind);
