// Switches of the second game: the switch-texture pairs (from SWITCHES or
// the built-in list), the flip of a line's switch textures with its sound,
// and the buttons that flip repeatable switches back.
#pragma once
#include <cstdint>

#include "karn/play/level_data.h"

// Texture positions on a line's front side.
constexpr int32_t SWITCH_UPPER = 0;
constexpr int32_t SWITCH_MIDDLE = 1;
constexpr int32_t SWITCH_LOWER = 2;
// Tics until a button flips back.
constexpr int32_t BUTTON_TICS = 35;

// Texture numbers in pairs {first, second}, ended by -1; a texture at
// position i flips to the one at i xor 1.
extern int32_t *switch_list;
extern int32_t switch_pair_count;

// One repeatable switch waiting to flip back; timer 0 marks a free record.
// Saved games store the running ones.
struct SwitchButton
{
    Line *line;
    int32_t where;  // SWITCH_UPPER, SWITCH_MIDDLE or SWITCH_LOWER
    int32_t texture;  // put back when the timer runs out
    int32_t timer;
    SoundOrigin *sound_origin;
};
extern SwitchButton *buttons;
extern int32_t button_count;

// Builds the switch list and 16 free buttons (start-up).
void P_InitSwitchList();
// Flips the switch textures of the line's front side and plays the switch
// sound; a once-only switch (repeatable 0) clears the line's special.
void P_FlipSwitchTextures(Line *line, int32_t repeatable);
// Takes the first free button record, doubling the list when none is free.
void P_StartSwitchTimer(Line *line, int32_t where, int32_t texture);
// One tic of every running button (the specials' per-tic update).
void P_TickButtons();
// Frees every button record (level set-up).
void P_ClearButtons();
