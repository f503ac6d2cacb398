// Switches and line activation of the second game: the lines a player (or a
// blocked monster) uses and the lines a shot hits.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"

struct MapObject;

// 1 when the use trace should stop at this line, 0 when the line is ignored.
int32_t P_ActivateUsedLine(MapObject *user, Line *line);
void P_ActivateShotLine(MapObject *shooter, Line *line);
// The donut: each tagged sector without a mover sinks to the floor of the
// sector beyond the ring around it while the ring rises to the same height.
// 1 when a tagged sector without a mover was found.
int32_t EV_DoDonut(Line *line);
