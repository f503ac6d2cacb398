// The SDL sound-effect module: sound lumps converted once to the mixer's
// format, kept in a least-recently-used cache with pitch-shifted copies, and
// played on 32 mixer channels with volume and stereo panning.
#pragma once
#include <cstdint>

#include "sound/sound_modules.h"

constexpr int NUM_SDL_CHANNELS = 32;

bool I_SDL_InitSound(int32_t mission);
void I_SDL_ShutdownSound();
int I_SDL_GetSfxLumpNum(SfxInfo *sfx);
void I_SDL_UpdateSound();
void I_SDL_UpdateSoundParams(int channel, int vol, int sep);
int I_SDL_StartSound(SfxInfo *sfx, int channel, int vol, int sep, int pitch);
void I_SDL_StopSound(int channel);
bool I_SDL_SoundIsPlaying(int channel);
void I_SDL_PrecacheSounds(SfxInfo *sounds, int num_sounds);

// What the cache holds, for the tests and the options pages' statistics.
struct SdlSoundCacheEntry
{
    const SfxInfo *sfx;
    int pitch;
    int lock_count;
    uint32_t length;  // bytes
};
// The entries from most to least recently used; returns how many there are
// (at most `room` are written).
int I_SDL_CacheEntries(SdlSoundCacheEntry *out, int room);
// Sum of the entries' byte lengths.
int64_t I_SDL_CacheSize();
// The samples of the entry channel `channel` plays, or null.
const int16_t *I_SDL_ChannelSamples(int channel, uint32_t *length);
// Stops every channel, empties the cache and lets the next precache run
// again, so that a benchmark can time it more than once.
void I_SDL_ForgetPrecache();
