// Doors of the third game: those of a tag, and the one behind a used line.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"

// Kinds: 0 normal, 1 close then open, 2 close, 3 open, 4 raise after a wait.
bool EV_StartDoor(uint8_t *args, int32_t kind);
bool EV_ManualDoor(Line *line);
