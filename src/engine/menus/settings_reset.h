// The part of RESET SETTINGS the second and third games do alike: the
// settings' start values and the full-screen mode they ask for, applied to
// the window again.
#pragma once
#include <cstdint>

// The system variables take their rows' values for the program (a
// CONFIG_FOR_ bit); the window and sound modules' own settings, which have
// no row default in the settings table, take their start values.
void MN_StoreResetDefaults(int32_t program);

// Puts a full-screen window back into the mode the reset settings ask for;
// a windowed or absent window is left as it is.
void MN_ApplyResetFullscreen();
