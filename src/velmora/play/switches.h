// Switches of the second game: its switch list (the shared list of
// engine/play/switch_list.h from SWITCHES or its two built-in pairs), the flip
// of a line's switch textures with its sound, and the buttons that flip
// repeatable switches back.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"
#include "engine/play/switch_list.h"

// Builds the switch list and 16 free buttons (start-up).
void P_InitSwitchList();
// Flips the switch textures of the line's front side and plays the switch
// sound; a once-only switch (repeatable 0) clears the line's special.
void P_FlipSwitchTextures(Line *line, int32_t repeatable);
// Takes the first free button record, doubling the list when none is free.
void P_StartSwitchTimer(Line *line, int32_t where, int32_t texture);
// One tic of every running button (the specials' per-tic update).
void P_TickButtons();
