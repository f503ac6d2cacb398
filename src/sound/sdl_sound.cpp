// The SDL sound-effect module.
#include "sound/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "patch/patch_strings.h"
#include "sound/sound.h"
#include "sound/sound_convert.h"
#include "string_helpers.h"
#include "system.h"
#include "w_wad/lump_directory.h"
#include "zone.h"

static const int32_t sdl_sound_devices[] = {3, 4, 5, 6, 7, 9};

const SoundModule sound_sdl_module = {
    sdl_sound_devices,
    int32_t(sizeof(sdl_sound_devices) / sizeof(sdl_sound_devices[0])),
    I_SDL_InitSound,
    I_SDL_ShutdownSound,
    I_SDL_GetSfxLumpNum,
    I_SDL_UpdateSound,
    I_SDL_UpdateSoundParams,
    I_SDL_StartSound,
    I_SDL_StopSound,
    I_SDL_SoundIsPlaying,
    I_SDL_PrecacheSounds,
};

// One cache entry: this header and its samples in one allocation.
struct AllocatedSound
{
    SfxInfo *sfx;
    Mix_Chunk chunk;
    int use_count;  // holders; 0 means the entry may be evicted
    int pitch;      // 127 for the converted sound itself
    // The byte length as allocated: the mixer rounds the chunk's own length
    // down to whole frames when it plays it.
    uint32_t length;
    AllocatedSound *prev;
    AllocatedSound *next;
};
static_assert(sizeof(AllocatedSound) % alignof(int16_t) == 0);

constexpr int NORM_PITCH = 127;

// ---------------------------------------------------------------- module state
// The cache list runs from the most recently used (head) to the least (tail);
// cache_size is the sum of the entries' lengths. A channel entry is never
// freed while the channel records it.

static AllocatedSound *cache_head = nullptr;
static AllocatedSound *cache_tail = nullptr;
static int64_t cache_size = 0;
static AllocatedSound *channels_playing[NUM_SDL_CHANNELS];
static bool sound_initialised = false;
static bool use_sfx_prefix = false;
static bool use_src_converter = false;
static MixerSpec mixer_spec;
static bool sounds_precached = false;

// ---------------------------------------------------------------- cache

static void LinkAtHead(AllocatedSound *snd)
{
    snd->prev = nullptr;
    snd->next = cache_head;
    if (cache_head != nullptr)
        cache_head->prev = snd;
    cache_head = snd;
    if (cache_tail == nullptr)
        cache_tail = snd;
}

static void Unlink(AllocatedSound *snd)
{
    if (snd->prev != nullptr)
        snd->prev->next = snd->next;
    else
        cache_head = snd->next;
    if (snd->next != nullptr)
        snd->next->prev = snd->prev;
    else
        cache_tail = snd->prev;
}

static void FreeAllocatedSound(AllocatedSound *snd)
{
    Unlink(snd);
    cache_size -= snd->length;
    free(snd);
}

static void LockAllocatedSound(AllocatedSound *snd)
{
    ++snd->use_count;
    Unlink(snd);
    LinkAtHead(snd);
}

static void UnlockAllocatedSound(AllocatedSound *snd)
{
    if (snd->use_count <= 0)
        I_Error("Sound effect released more times than it was locked...");
    --snd->use_count;
}

// Frees the least recently used unlocked entry; false when every entry is locked.
static bool FreeOldestUnlocked()
{
    for (AllocatedSound *snd = cache_tail; snd != nullptr; snd = snd->prev)
    {
        if (snd->use_count <= 0)
        {
            FreeAllocatedSound(snd);
            return true;
        }
    }
    return false;
}

static void ReserveCacheSpace(uint32_t len)
{
    if (snd_cachesize <= 0)
        return;
    while (cache_size + len > snd_cachesize)
    {
        if (!FreeOldestUnlocked())
            break;
    }
}

static AllocatedSound *AllocateSound(SfxInfo *sfx, uint32_t len)
{
    ReserveCacheSpace(len);
    AllocatedSound *snd;
    for (;;)
    {
        snd = static_cast<AllocatedSound *>(malloc(sizeof(AllocatedSound) + len));
        if (snd != nullptr)
            break;
        if (!FreeOldestUnlocked())
            return nullptr;
    }
    snd->sfx = sfx;
    snd->chunk.allocated = 1;
    snd->chunk.abuf = reinterpret_cast<Uint8 *>(snd + 1);
    snd->chunk.alen = len;
    snd->length = len;
    snd->chunk.volume = MIX_MAX_VOLUME;
    snd->use_count = 0;
    snd->pitch = NORM_PITCH;
    LinkAtHead(snd);
    cache_size += len;
    return snd;
}

static AllocatedSound *GetAllocatedSoundBySfxAndPitch(const SfxInfo *sfx, int pitch)
{
    for (AllocatedSound *snd = cache_head; snd != nullptr; snd = snd->next)
    {
        if (snd->sfx == sfx && snd->pitch == pitch)
            return snd;
    }
    return nullptr;
}

int I_SDL_CacheEntries(SdlSoundCacheEntry *out, int room)
{
    int n = 0;
    for (AllocatedSound *snd = cache_head; snd != nullptr; snd = snd->next, ++n)
    {
        if (n < room)
            out[n] = {snd->sfx, snd->pitch, snd->use_count, snd->length};
    }
    return n;
}

int64_t I_SDL_CacheSize()
{
    return cache_size;
}

const int16_t *I_SDL_ChannelSamples(int channel, uint32_t *length)
{
    if (channel < 0 || channel >= NUM_SDL_CHANNELS || channels_playing[channel] == nullptr)
        return nullptr;
    *length = channels_playing[channel]->length;
    return reinterpret_cast<const int16_t *>(channels_playing[channel]->chunk.abuf);
}

// ---------------------------------------------------------------- loading

struct ConvertTarget
{
    SfxInfo *sfx;
    AllocatedSound *snd;
};

static int16_t *AllocateForConverter(void *context, uint32_t bytes)
{
    ConvertTarget *target = static_cast<ConvertTarget *>(context);
    target->snd = AllocateSound(target->sfx, bytes);
    return target->snd != nullptr ? reinterpret_cast<int16_t *>(target->snd->chunk.abuf) : nullptr;
}

// A refused sound is tried again each time it is started: its warning is
// given the first time only.
static bool FirstRefusalOf(const SfxInfo *sfx)
{
    static std::vector<const SfxInfo *> refused;
    if (std::find(refused.begin(), refused.end(), sfx) != refused.end())
        return false;
    refused.push_back(sfx);
    return true;
}

// Makes the base entry of the row; false when the row has no usable sound.
static bool LoadSound(SfxInfo *sfx)
{
    if (sfx->lumpnum < 0)
        return false;
    int32_t lumpnum = sfx->lumpnum;
    const uint8_t *data = static_cast<const uint8_t *>(W_CacheLumpNum(lumpnum, PU_STATIC));
    uint32_t length = uint32_t(W_LumpLength(lumpnum));

    SoundSamples samples;
    SoundLumpResult parsed = I_SDL_ParseSoundLump(data, length, &samples);
    bool loaded = false;
    if (parsed == SOUND_LUMP_LOW_RATE)
    {
        if (FirstRefusalOf(sfx))
            fprintf(stderr, "LoadSound: sound '%s' claims a sample rate of %u Hz, below %u; not loaded\n",
                    sfx->name, samples.rate, SOUND_MIN_LUMP_RATE);
    }
    else if (parsed == SOUND_LUMP_OK)
    {
        ConvertTarget target = {sfx, nullptr};
        if (use_src_converter)
            loaded = I_SDL_ConvertSoundSRC(samples, mixer_spec, use_libsamplerate, libsamplerate_scale,
                                           sfx->name, AllocateForConverter, &target);
        else
            loaded = I_SDL_ConvertSound(samples, mixer_spec, AllocateForConverter, &target);
        // A converter that gave up after allocating leaves no half-filled entry.
        if (!loaded && target.snd != nullptr)
            FreeAllocatedSound(target.snd);
    }
    // The converted copy is all that is kept; a refused lump is released too,
    // so it does not stay locked in the zone.
    W_ReleaseLumpNum(lumpnum);
    return loaded;
}

// A copy of the base at another pitch: longer and lower below 127, shorter
// and higher above. The 16-bit values are resampled as one sequence.
static AllocatedSound *PitchShift(AllocatedSound *base, int pitch)
{
    uint32_t base_len = base->length;
    float factor = 1.0f + (1.0f - float(pitch) / 127.0f);
    float want = factor * float(base_len);
    // Pitches 254 and 255 give no room for even one frame: the base plays.
    if (!(want >= 4.0f) || want > float(SOUND_MAX_FRAMES) * 4.0f)
        return nullptr;
    uint32_t dst_len = uint32_t(want);
    if (dst_len % 2 == 0)
        ++dst_len;
    if (dst_len < 4)
        return nullptr;

    AllocatedSound *copy = AllocateSound(base->sfx, dst_len);
    if (copy == nullptr)
        return nullptr;
    copy->pitch = pitch;
    const int16_t *src = reinterpret_cast<const int16_t *>(base->chunk.abuf);
    int16_t *dst = reinterpret_cast<int16_t *>(copy->chunk.abuf);
    uint32_t src_values = base_len / 2;
    uint32_t dst_values = dst_len / 2;
    for (uint32_t k = 0; k < dst_values; ++k)
    {
        uint32_t i = uint32_t(float(k) / float(dst_len) * float(base_len));
        if (i >= src_values)
            i = src_values - 1;
        dst[k] = src[i];
    }
    copy->chunk.abuf[dst_len - 1] = 0;  // the odd byte no value covers
    return copy;
}

// ---------------------------------------------------------------- channels

static void ReleaseSoundOnChannel(int channel)
{
    Mix_HaltChannel(channel);
    AllocatedSound *snd = channels_playing[channel];
    if (snd == nullptr)
        return;
    channels_playing[channel] = nullptr;
    UnlockAllocatedSound(snd);
    // Shifted copies live only while played; the base stays cached.
    if (snd->pitch != NORM_PITCH && snd->use_count <= 0)
        FreeAllocatedSound(snd);
}

static void SetPanning(int channel, int vol, int sep)
{
    int left = (254 - sep) * vol / 127;
    int right = sep * vol / 127;
    left = left < 0 ? 0 : left > 255 ? 255 : left;
    right = right < 0 ? 0 : right > 255 ? 255 : right;
    Mix_SetPanning(channel, Uint8(left), Uint8(right));
}

// ---------------------------------------------------------------- module slots

bool I_SDL_InitSound(int32_t mission)
{
    use_sfx_prefix = mission == 0 || mission == 8;
    for (AllocatedSound *&snd : channels_playing)
        snd = nullptr;

    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
    {
        fprintf(stderr, "Unable to set up sound.\n");
        return false;
    }
    int32_t rate = I_SoundSampleRate();
    int frames = I_SoundBufferFrames(rate, snd_maxslicetime_ms < 1 ? 1 : snd_maxslicetime_ms);
    if (Mix_OpenAudioDevice(rate, AUDIO_S16SYS, 2, frames, nullptr,
                            SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) < 0)
    {
        fprintf(stderr, "Error initialising SDL_mixer: %s\n", Mix_GetError());
        return false;
    }
    use_src_converter = false;
    Mix_QuerySpec(&mixer_spec.frequency, &mixer_spec.format, &mixer_spec.channels);
    if (use_libsamplerate >= 1 && use_libsamplerate <= 5)
        use_src_converter = true;
    else if (use_libsamplerate != 0)
        I_Error("I_SDL_InitSound: Invalid value for use_libsamplerate: %i", use_libsamplerate);

    Mix_AllocateChannels(NUM_SDL_CHANNELS);
    Mix_Resume(-1);
    sound_initialised = true;
    return true;
}

void I_SDL_ShutdownSound()
{
    if (!sound_initialised)
        return;
    // The channels stop with the mixer; their entries go back to the cache
    // unlocked, so a later start finds them consistent.
    for (int i = 0; i < NUM_SDL_CHANNELS; ++i)
        ReleaseSoundOnChannel(i);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sound_initialised = false;
}

int I_SDL_GetSfxLumpNum(SfxInfo *sfx)
{
    const SfxInfo *named = sfx->link != nullptr ? sfx->link : sfx;
    const char *name = DEH_LookupString(named->name);
    char lump_name[9];
    if (use_sfx_prefix)
        M_snprintf(lump_name, sizeof(lump_name), "ds%s", name);
    else
        M_StringCopy(lump_name, name, sizeof(lump_name));
    return W_CheckNumForName(lump_name);
}

void I_SDL_PrecacheSounds(SfxInfo *sounds, int num_sounds)
{
    if (sounds_precached)
        return;
    printf("I_SDL_PrecacheSounds: Precaching all sound effects - [");
    for (int i = 0; i < num_sounds; ++i)
    {
        if (i % 6 == 0)
        {
            printf(".");
            fflush(stdout);
        }
        sounds[i].lumpnum = I_SDL_GetSfxLumpNum(&sounds[i]);
        if (sounds[i].lumpnum != -1 && GetAllocatedSoundBySfxAndPitch(&sounds[i], NORM_PITCH) == nullptr)
            LoadSound(&sounds[i]);
    }
    printf("]\n");
    sounds_precached = true;
}

int I_SDL_StartSound(SfxInfo *sfx, int channel, int vol, int sep, int pitch)
{
    if (!sound_initialised || channel < 0 || channel >= NUM_SDL_CHANNELS)
        return -1;
    ReleaseSoundOnChannel(channel);

    AllocatedSound *base = GetAllocatedSoundBySfxAndPitch(sfx, NORM_PITCH);
    if (base == nullptr)
    {
        if (!LoadSound(sfx))
            return -1;
        base = GetAllocatedSoundBySfxAndPitch(sfx, NORM_PITCH);
        if (base == nullptr)
            return -1;
    }
    LockAllocatedSound(base);

    AllocatedSound *snd = GetAllocatedSoundBySfxAndPitch(sfx, pitch);
    if (snd == nullptr)
    {
        snd = base;
        if (snd_pitchshift != 0)
        {
            AllocatedSound *copy = PitchShift(base, pitch);
            if (copy != nullptr)
                snd = copy;
        }
    }
    if (snd != base)
    {
        LockAllocatedSound(snd);
        UnlockAllocatedSound(base);
    }

    SetPanning(channel, vol, sep);
    Mix_PlayChannel(channel, &snd->chunk, 0);
    channels_playing[channel] = snd;
    return channel;
}

void I_SDL_StopSound(int channel)
{
    if (!sound_initialised || channel < 0 || channel >= NUM_SDL_CHANNELS)
        return;
    ReleaseSoundOnChannel(channel);
}

bool I_SDL_SoundIsPlaying(int channel)
{
    if (!sound_initialised || channel < 0 || channel >= NUM_SDL_CHANNELS)
        return false;
    return Mix_Playing(channel) != 0;
}

void I_SDL_UpdateSound()
{
    for (int i = 0; i < NUM_SDL_CHANNELS; ++i)
    {
        if (channels_playing[i] != nullptr && (!sound_initialised || !Mix_Playing(i)))
            ReleaseSoundOnChannel(i);
    }
}

void I_SDL_UpdateSoundParams(int channel, int vol, int sep)
{
    if (!sound_initialised || channel < 0 || channel >= NUM_SDL_CHANNELS)
        return;
    SetPanning(channel, vol, sep);
}
