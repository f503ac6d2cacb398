// The PC-speaker driver over the SDL mixer: a post-mix effect that renders
// the module's tones as a square wave on top of everything else mixed.
#include <SDL.h>
#include <SDL_mixer.h>
#include <cstdio>

#include "sound/pcsound.h"
#include "sound/sound.h"

// ---------------------------------------------------------------- driver state
// Written by Init on the main thread before the effect is registered; after
// that only the audio thread touches the tone state.

static PcSoundCallback tone_callback = nullptr;
static int current_freq = 0;
static int64_t phase_offset = 0;  // frames since the current frequency began
static int current_remaining = 0;  // frames left of the current tone
static int mixing_freq = 0;
static Uint16 mixing_format = 0;
static int mixing_channels = 0;
static bool sdl_was_initialised = false;

static int16_t SaturatingAdd(int16_t a, int32_t b)
{
    int32_t sum = a + b;
    return int16_t(sum > 32767 ? 32767 : sum < -32768 ? -32768 : sum);
}

void PCSound_SDL_Callback(int, void *stream, int len, void *)
{
    int16_t *out = static_cast<int16_t *>(stream);
    int frames = len / 4;
    int volume = I_PCS_Volume();
    for (int i = 0; i < frames; ++i)
    {
        while (current_remaining == 0)
        {
            int duration = 0;
            int freq = 0;
            tone_callback(&duration, &freq);
            if (freq != current_freq)
            {
                current_freq = freq;
                phase_offset = 0;
            }
            current_remaining = int(int64_t(mixing_freq) * duration / 1000);
            // A tone shorter than one frame still takes one, so the loop ends.
            if (current_remaining <= 0)
                current_remaining = 1;
            volume = I_PCS_Volume();
        }

        int32_t sample = 0;
        if (current_freq != 0)
        {
            int64_t half_periods = phase_offset * current_freq * 2 / mixing_freq;
            int32_t level = (half_periods & 1) ? -volume : volume;
            sample = level * 8192 / 127;
            ++phase_offset;
        }
        --current_remaining;
        // Added with saturation: a loud mix must not wrap into clicks.
        out[2 * i] = SaturatingAdd(out[2 * i], sample);
        out[2 * i + 1] = SaturatingAdd(out[2 * i + 1], sample);
    }
}

bool PCSound_SDL_Init(PcSoundCallback callback)
{
    int freq;
    Uint16 format;
    int channels;
    if (Mix_QuerySpec(&freq, &format, &channels) == 0)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
        {
            fprintf(stderr, "Unable to set up sound.\n");
            return false;
        }
        int frames = I_SoundBufferFrames(pcsound_sample_rate, 70);
        if (Mix_OpenAudioDevice(pcsound_sample_rate, AUDIO_S16SYS, 2, frames, nullptr,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) < 0)
        {
            fprintf(stderr, "Error initializing SDL_mixer: %s\n", Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudio(0);
        sdl_was_initialised = true;
    }

    Mix_QuerySpec(&mixing_freq, &mixing_format, &mixing_channels);
    if (mixing_format != AUDIO_S16SYS || mixing_channels != 2)
    {
        fprintf(stderr, "PCSound_SDL only supports native signed 16-bit LSB, stereo format!\n");
        if (sdl_was_initialised)
        {
            Mix_CloseAudio();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            sdl_was_initialised = false;
        }
        return false;
    }
    tone_callback = callback;
    current_freq = 0;
    current_remaining = 0;
    Mix_RegisterEffect(MIX_CHANNEL_POST, PCSound_SDL_Callback, nullptr, nullptr);
    return true;
}

void PCSound_SDL_Shutdown()
{
    // The effect goes first, so the audio thread never asks a stopped module
    // for tones when the mixer stays open for others.
    Mix_UnregisterEffect(MIX_CHANNEL_POST, PCSound_SDL_Callback);
    if (sdl_was_initialised)
    {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdl_was_initialised = false;
    }
}
