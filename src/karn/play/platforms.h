// Unlike the second game's lifts: a fast lift as kind 4 and the wait counted in seconds.
// Platforms (lifts): the thinker that lowers a floor and brings it back,
// raises it once, or runs it up and down until stopped; the start and stop
// operations; and the table of active platforms that stopping searches.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/active_plats.h"
#include "engine/play/level_data.h"

// The kind only this game has, stored in saved games after the kinds both
// games have (engine/play/active_plats.h).
constexpr int32_t PLAT_BLAZE_DWUS = 4;

constexpr int32_t PLATWAIT = 3;

int32_t EV_StartPlat(Line *line, int32_t type, int32_t amount);
void EV_StopPlats(Line *line);
