// Unlike the first game's lifts: a raise to the next floor as kind 4 and the wait counted in tics.
// The second game's platforms (lifts): the thinker that lowers a floor and
// brings it back, raises it once, or runs it up and down until stopped; the
// start and stop operations; and the table of active platforms.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/active_plats.h"
#include "engine/play/level_data.h"

// The kind only this game has, stored in saved games after the kinds both
// games have (engine/play/active_plats.h).
constexpr int32_t PLAT_RAISE_TO_NEAREST = 4;

constexpr int32_t PLATWAIT_TICS = 105;

// amount: whole units, for kind 2.
int32_t EV_StartPlatform(Line *line, int32_t kind, int32_t amount);
void EV_StopPlatforms(Line *line);
