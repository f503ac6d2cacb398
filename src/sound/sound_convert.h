// Sound lumps (the games' format 3 and canonical RIFF WAVE) and the two
// converters that turn their samples into the mixer's 16-bit stereo frames.
// Pure functions over buffers, so they are tested and measured without a
// sound card.
#pragma once
#include <SDL.h>
#include <cstdint>

// The samples of a lump: 8-bit unsigned or 16-bit signed little-endian mono.
struct SoundSamples
{
    const uint8_t *data;
    uint32_t length;  // bytes
    uint32_t rate;    // Hz, at least SOUND_MIN_LUMP_RATE when parsed OK
    int bits;         // 8 or 16
};

struct MixerSpec
{
    int frequency;
    Uint16 format;
    int channels;
};

enum SoundLumpResult
{
    SOUND_LUMP_OK,
    SOUND_LUMP_REFUSED,    // neither format, or a header that breaks its rules
    SOUND_LUMP_LOW_RATE,   // a valid header with a rate below SOUND_MIN_LUMP_RATE
};

// The lowest sample rate a sound lump may claim. Converting stretches a sound
// by the mixer's rate over its own: a lump claiming 1 Hz would become tens of
// thousands of times its size (seconds of start-up and hundreds of MB).
constexpr uint32_t SOUND_MIN_LUMP_RATE = 1000;

SoundLumpResult I_SDL_ParseSoundLump(const uint8_t *lump, uint32_t length, SoundSamples *out);

// Where a converter puts its frames: returns room for `bytes` bytes (16-bit
// values, 4 per frame), or null when there is none. Called at most once.
using SoundBufferAlloc = int16_t *(*)(void *context, uint32_t bytes);

// The most frames one converted sound may have: its byte length must fit the
// mixer chunk's and the cache's counts.
constexpr int64_t SOUND_MAX_FRAMES = INT32_MAX / 4;

// SDL's converter for whole power-of-two ratios, else the generic expansion
// with its low-pass filter. False when the sound cannot be converted (a rate
// below SOUND_MIN_LUMP_RATE included), for both converters.
bool I_SDL_ConvertSound(const SoundSamples &in, const MixerSpec &mixer, SoundBufferAlloc alloc,
                        void *context);
// libsamplerate's converter of the given type (1 linear, 2 zero-order hold,
// 3 fastest, 4 medium and 5 best sinc), values scaled and clipped to ±32767;
// the clip count is reported under `name`.
bool I_SDL_ConvertSoundSRC(const SoundSamples &in, const MixerSpec &mixer, int type, float scale,
                           const char *name, SoundBufferAlloc alloc, void *context);
// The same conversion without the message: the number of clipped values goes
// to *clipped, for a caller that converts off the main thread and reports it
// later with I_SDL_ReportClipped.
bool I_SDL_ConvertSoundSRCCounted(const SoundSamples &in, const MixerSpec &mixer, int type, float scale,
                                  SoundBufferAlloc alloc, void *context, unsigned *clipped);
// The clip message for a converted sound of `bytes` bytes; nothing when none
// was clipped.
void I_SDL_ReportClipped(const char *name, unsigned clipped, uint32_t bytes);
// Whether libsamplerate's converter `type` at `scale` may clip these samples.
// The linear and zero-order-hold converters only give values between
// neighbouring inputs, so their peak bounds the output; the sinc converters
// may overshoot and are always said to.
bool I_SDL_ConversionMayClip(const SoundSamples &in, int type, float scale);
