// Stand-in for the sound code's configuration binder until the sound
// subsystem is built; delete with common_sound.cpp.
#pragma once
#include <cstdint>

// Settings the OPL music module reads.
extern int32_t snd_samplerate;
extern const char *snd_dmxoption;
extern int32_t opl_io_port;

// Binds the sound and music settings with their defaults.
void I_BindSoundSettings();

// Starts the sound and music modules; the stand-in starts none.
void I_InitSound();
// 1 when a sound-effect module is running (none in the stand-in).
int I_SoundModuleActive();
// 1 when the running module finds the sound's lumps.
int I_SoundLumpPresent(const char *name);
