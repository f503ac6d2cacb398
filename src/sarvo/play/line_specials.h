// The third game's line specials: how a thing sets off a line, and the one
// dispatcher through which every world action is started.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"

struct MapObject;

// Activation kinds.
enum LineActivation : int32_t
{
    SPAC_CROSS = 0,
    SPAC_USE = 1,
    SPAC_MCROSS = 2,
    SPAC_IMPACT = 3,
    SPAC_PUSH = 4,
    SPAC_PCROSS = 5,
};

// Runs the special with its five argument bytes for the line (or none) from
// its side with the activator (or none); true when something was started.
bool P_DoLineSpecial(int32_t special, uint8_t *args, Line *line, int32_t side, MapObject *activator);
// Fires the line's special when the thing may trigger it that way; true when
// the line was triggered, whatever the special did.
bool P_TriggerLine(Line *line, MapObject *thing, int32_t side, int32_t activation);
