// Line specials of the third game: when a thing crossing, using or hitting a
// line fires its special, the one dispatcher through which every world
// action is started, locks, switch textures with their button timers, and
// the table of thing types scripts and specials name.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"

struct MapObject;

// Line flag bits of the third game's format beyond the shared ones: the
// activation kind in bits 10-12.
constexpr uint16_t ML_BLOCKING = 0x0001;
constexpr uint16_t ML_SECRET = 0x0020;
constexpr uint16_t ML_REPEAT_SPECIAL = 0x0200;
constexpr int ML_SPAC_SHIFT = 10;
constexpr uint16_t ML_SPAC_MASK = 0x1C00;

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

// Locks 1-11 and the names their keys are asked for by.
constexpr int32_t NUM_LOCKS = 11;
extern const char *const LockNames[NUM_LOCKS];

// Script thing types 0-108 to rows of the thing table.
constexpr int32_t SCRIPT_THING_TYPES = 109;
extern const int32_t TranslateThingType[SCRIPT_THING_TYPES];

// Runs the special with its five argument bytes for the line (or none) from
// its side with the activator (or none); true when something was started.
bool P_DoLineSpecial(int32_t special, uint8_t *args, Line *line, int32_t side, MapObject *activator);

// Fires the line's special when the thing may trigger it that way; true when
// the line was triggered, whatever the special did.
bool P_TriggerLine(Line *line, MapObject *thing, int32_t side, int32_t activation);
// The switch change of a used or hit line, back after 35 tics when repeatable.
void P_SwapSwitchTexture(Line *line, bool repeatable);
// Place 0 upper, 1 middle, 2 lower texture of the line's front side.
void P_AddButton(Line *line, int32_t place, int32_t texture);
