// The PC-speaker module: the games' PC-speaker lumps (tone numbers held for
// 7 ms each), one sound at a time, and the driver that renders the tones as
// a square wave over the mixer's output.
#pragma once
#include <cstdint>

#include "sound/sound_modules.h"

// Asked by the driver for the next tone: its length in milliseconds and its
// frequency in Hz (0 for silence).
using PcSoundCallback = void (*)(int *duration, int *frequency);

struct PcSoundDriver
{
    const char *name;
    bool (*Init)(PcSoundCallback callback);
    void (*Shutdown)();
};

bool I_PCS_InitSound(int32_t mission);
void I_PCS_ShutdownSound();
int I_PCS_GetSfxLumpNum(SfxInfo *sfx);
void I_PCS_UpdateSoundParams(int handle, int vol, int sep);
int I_PCS_StartSound(SfxInfo *sfx, int channel, int vol, int sep, int pitch);
void I_PCS_StopSound(int handle);
bool I_PCS_SoundIsPlaying(int handle);
void I_PCS_Callback(int *duration, int *frequency);
// The volume the driver renders with, 0..127.
int I_PCS_Volume();

// Frequency of a tone number in Hz; 0 is silence.
int I_PCS_ToneFrequency(uint8_t tone);
// True when the lump holds a valid PC-speaker sound: a zero first word and a
// tone count that fits.
bool I_PCS_LumpValid(const uint8_t *lump, int32_t length, int *tones);

// The rate the driver opens the mixer at (snd_samplerate, bounded).
extern int32_t pcsound_sample_rate;

bool PCSound_SDL_Init(PcSoundCallback callback);
void PCSound_SDL_Shutdown();
// The mixer's post-mix effect: the square wave added to every frame.
void PCSound_SDL_Callback(int channel, void *stream, int len, void *udata);
