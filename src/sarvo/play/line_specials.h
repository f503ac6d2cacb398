// Line specials of the third game: when a thing crossing, using or hitting a
// line fires its special, the one dispatcher through which every world
// action is started, locks, switch textures with their button timers, and
// the table of thing types scripts and specials name.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"

struct MapObject;

// Line flag bits of the third game's format beyond the shared ones.
constexpr uint16_t ML_BLOCKING = 0x0001;

// Script thing types 0-108 to rows of the thing table.
constexpr int32_t SCRIPT_THING_TYPES = 109;
extern const int32_t TranslateThingType[SCRIPT_THING_TYPES];

// Runs the special with its five argument bytes for the line (or none) from
// its side with the activator (or none); true when something was started.
bool P_DoLineSpecial(int32_t special, uint8_t *args, Line *line, int32_t side, MapObject *activator);
