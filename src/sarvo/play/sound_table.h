// The numbers of the third game's sound table: 245 rows, row 0 no sound,
// each named by the tag name its scripts use (sound_rows.inc, one row a
// line). Every sound the game starts by number is one of these.
#pragma once
#include <cstdint>

#include "sound/sound_modules.h"

enum SoundNumber : int32_t
{
    sfx_None,
#define SOUND(tag, priority, pitch_variation) sfx_##tag,
#include "sarvo/play/sound_rows.inc"
#undef SOUND
    NUMSFX
};
static_assert(NUMSFX == 245);
static_assert(sfx_PickupWeapon == 46 && sfx_Drip == 95 && sfx_StartupTick == 226,
              "the start-up screen's sounds sit where its steps name them");

// The rows: tag name, priority and pitch variation fixed; the lump names
// come from SNDINFO; the sound layer keeps the use counts and lump numbers.
extern SfxInfo S_sfx[NUMSFX];
