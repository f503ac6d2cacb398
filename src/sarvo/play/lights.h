// The third game's sector light effects: changes by value, fades, glows,
// flickers and strobes started on the sectors of a tag, and the phased
// lights the level's sector specials add. None of them owns its sector.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"
#include "engine/play/thinker.h"

enum SarvoLightKind : int32_t
{
    LITE_RAISE_BY_VALUE = 0,
    LITE_LOWER_BY_VALUE = 1,
    LITE_CHANGE_TO_VALUE = 2,
    LITE_FADE = 3,
    LITE_GLOW = 4,
    LITE_FLICKER = 5,
    LITE_STROBE = 6,
};

// Saved games write these fields one by one, in this order.
struct LightEffect
{
    Thinker thinker;
    Sector *sector;
    int32_t kind;
    int32_t value1;
    int32_t value2;
    int32_t tics1;
    int32_t tics2;
    int32_t count;
};

struct PhasedLight
{
    Thinker thinker;
    Sector *sector;
    int32_t index;  // 0-63
    int32_t base;
};

// The light offsets of a phased light's 64-tic cycle.
extern const int32_t PhaseTable[64];

// args are a special's five bytes; args[0] is the sector tag. True when a
// sector has the tag (false for an unknown kind).
bool EV_StartLight(const uint8_t *args, int32_t kind);
// A phased light on the sector; index -1 takes the sector's light level.
void P_AddPhasedLight(Sector *sector, int32_t base, int32_t index);

void P_LightThinker(Thinker *thinker);
void P_PhaseThinker(Thinker *thinker);
