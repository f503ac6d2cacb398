// Platforms (lifts): the thinker that lowers a floor and brings it back,
// raises it once, or runs it up and down until stopped; the start and stop
// operations; and the table of active platforms that stopping searches.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/active_plats.h"
#include "karn/play/level_data.h"
#include "karn/play/thinker.h"

// Platform kinds, stored in saved games.
enum PlatType : int32_t
{
    PLAT_PERPETUAL_RAISE = 0,
    PLAT_DOWN_WAIT_UP_STAY = 1,
    PLAT_RAISE_AND_CHANGE = 2,
    PLAT_RAISE_TO_NEAREST_AND_CHANGE = 3,
    PLAT_BLAZE_DWUS = 4,
};

constexpr fixed_t PLATSPEED = FRACUNIT;
constexpr int32_t PLATWAIT = 3;

int32_t EV_StartPlat(Line *line, int32_t type, int32_t amount);
void EV_StopPlats(Line *line);
