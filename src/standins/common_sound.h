// Stand-in for the sound code's configuration binder until the sound
// subsystem is built; delete with common_sound.cpp.
#pragma once

// Binds the sound and music settings with their defaults.
void I_BindSoundSettings();
