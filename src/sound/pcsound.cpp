// The PC-speaker sound-effect module: which lump a sound plays, the one
// voice, and the tones handed to the driver on the audio thread.
#include "sound/pcsound.h"

#include <SDL.h>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "core/file_helpers.h"
#include "patch/patch_strings.h"
#include "sound/sound.h"
#include "core/string_helpers.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Plays one sound at a time by letting the driver pull tones out of a cached lump. Init picks a
// driver and hands it the callback; from then on StartSound sets the read position and count under
// the lock, and the callback uses up one tone per request on the audio thread. The lump outlives
// its last tone and is released by the next start that gets past the early checks. Handles are
// channel numbers, so stop, query and volume calls for another channel than the current one have
// no effect.
static const int32_t pcsound_devices[] = {1};

// Nothing to poll: the position moves on in the callback.
static void I_PCS_UpdateSound()
{
}

// The last slot is the precache hook; lumps are cached here when a sound starts.
const SoundModule sound_pcsound_module = {
    pcsound_devices,
    int32_t(sizeof(pcsound_devices) / sizeof(pcsound_devices[0])),
    I_PCS_InitSound,
    I_PCS_ShutdownSound,
    I_PCS_GetSfxLumpNum,
    I_PCS_UpdateSound,
    I_PCS_UpdateSoundParams,
    I_PCS_StartSound,
    I_PCS_StopSound,
    I_PCS_SoundIsPlaying,
    nullptr,
};

// Indexed by tone number; a zero entry means silence.
static const uint16_t tone_divisors[128] = {
#include "sound/pcsound_tones.inc"
};

// The null name ends the search loop in I_PCS_InitSound.
static const PcSoundDriver pcsound_drivers[] = {
    {"SDL", PCSound_SDL_Init, PCSound_SDL_Shutdown},
    {nullptr, nullptr, nullptr},
};

// ---------------------------------------------------------------- module state
// The held lump, the read position, the tones remaining and the current
// handle are shared with the audio thread and only touched under sound_lock.
// The volume is read there without the lock.

static SDL_mutex *sound_lock = nullptr;
static const uint8_t *current_sound_lump = nullptr;
static int32_t current_sound_lumpnum = -1;
static const uint8_t *current_sound_pos = nullptr;
static int current_sound_remaining = 0;
static int current_sound_handle = 0;
static int32_t sound_mission = 0;
static bool pcs_initialised = false;
static std::atomic<int32_t> pcs_volume{127};
// Non-null only once a driver's Init has succeeded.
static const PcSoundDriver *pcs_driver = nullptr;
int32_t pcsound_sample_rate = 44100;

int I_PCS_ToneFrequency(uint8_t tone)
{
    // A tone byte can reach 255 but the table has 128 entries, and a zero divisor must not reach
    // the division.
    if (tone >= 128 || tone_divisors[tone] == 0)
        return 0;
    // The PC timer's clock over the divisor, rounded down: a divisor of 1000 gives 1193 Hz.
    return 1193181 / tone_divisors[tone];
}

bool I_PCS_LumpValid(const uint8_t *lump, int32_t length, int *tones)
{
    if (length < 4 || lump[0] != 0 || lump[1] != 0)
        return false;
    // The count is little-endian: bytes 0x2C, 0x01 give 300 tones, which need a lump of at least
    // 304 bytes. A count of zero passes.
    int n = lump[2] | (lump[3] << 8);
    if (n > length - 4)
        return false;
    *tones = n;
    return true;
}

int I_PCS_Volume()
{
    return pcs_volume.load(std::memory_order_relaxed);
}

static int ClampVolume(int vol)
{
    return vol < 0 ? 0 : vol > 127 ? 127 : vol;
}

// The defaults come first, so a failed lock or a finished sound still yields 7 ms of silence and
// the driver asks again afterwards.
void I_PCS_Callback(int *duration, int *frequency)
{
    *duration = 7;
    *frequency = 0;
    if (sound_lock == nullptr || SDL_LockMutex(sound_lock) != 0)
        return;
    if (current_sound_lump != nullptr && current_sound_remaining > 0)
    {
        *frequency = I_PCS_ToneFrequency(*current_sound_pos);
        ++current_sound_pos;
        --current_sound_remaining;
    }
    SDL_UnlockMutex(sound_lock);
}

static bool StartDriver(const PcSoundDriver *driver)
{
    if (driver->Init(I_PCS_Callback))
    {
        pcs_driver = driver;
        return true;
    }
    return false;
}

bool I_PCS_InitSound(int32_t mission)
{
    // Set before any driver starts, since the SDL driver opens the mixer at this rate.
    pcsound_sample_rate = I_SoundSampleRate();
    sound_mission = mission;
    pcs_volume.store(127, std::memory_order_relaxed);
    // The lock exists before any driver can call back from the audio thread.
    if (sound_lock == nullptr)
        sound_lock = SDL_CreateMutex();

    // A driver still running from an earlier init is kept.
    if (pcs_driver == nullptr)
    {
        const char *wanted = M_getenv("PCSOUND_DRIVER");
        for (const PcSoundDriver *d = pcsound_drivers; d->name != nullptr; ++d)
        {
            // With PCSOUND_DRIVER set, only the driver of that exact name is tried; an unknown
            // name ends in the failure below.
            if (wanted != nullptr && strcmp(d->name, wanted) != 0)
                continue;
            if (StartDriver(d))
                break;
            if (wanted != nullptr)
            {
                printf("Failed to initialize PC sound driver: %s\n", d->name);
                break;
            }
        }
    }
    if (pcs_driver == nullptr)
    {
        printf("Failed to find a working PC sound driver.\n");
        return false;
    }
    printf("Using PC sound driver: '%s'.\n", pcs_driver->name);
    pcs_initialised = true;
    return true;
}

void I_PCS_ShutdownSound()
{
    if (!pcs_initialised)
        return;
    pcs_driver->Shutdown();
    pcs_driver = nullptr;
    pcs_initialised = false;
}

int I_PCS_GetSfxLumpNum(SfxInfo *sfx)
{
    const char *name = DEH_LookupString(sfx->name);
    char lump_name[9];
    // Room for eight characters: "dp" leaves six for the name. Mission 8 falls back to the "rifle"
    // lump when a sound has none of its own; other missions use the bare name.
    if (sound_mission == 0 || sound_mission == 8)
    {
        M_snprintf(lump_name, sizeof(lump_name), "dp%s", name);
        if (sound_mission == 8 && W_CheckNumForName(lump_name) < 0)
            M_snprintf(lump_name, sizeof(lump_name), "dp%s", DEH_LookupString("rifle"));
    }
    else
    {
        M_StringCopy(lump_name, name, sizeof(lump_name));
    }
    return W_CheckNumForName(lump_name);
}

// Sounds the PC speaker never plays: the originals had none for them.
static bool IsDisabledSound(const SfxInfo *sfx)
{
    // Matched against the table's own name, not the replacement DEH_LookupString may give.
    static const char *const disabled[] = {"posact", "bgact", "dmact", "dmpain",
                                           "popain", "sawidl", "rifle"};
    for (const char *name : disabled)
    {
        if (strcmp(sfx->name, name) == 0)
            return true;
    }
    return false;
}

int I_PCS_StartSound(SfxInfo *sfx, int channel, int vol, int, int)
{
    // A disabled sound returns before the lock, so it doesn't cut off the one playing.
    if (!pcs_initialised || IsDisabledSound(sfx))
        return -1;
    if (SDL_LockMutex(sound_lock) != 0)
        return -1;

    // One voice: whatever played stops here.
    if (current_sound_lump != nullptr)
    {
        // Released under the lock, so the callback can't be reading the lump meanwhile.
        W_ReleaseLumpNum(current_sound_lumpnum);
        current_sound_lump = nullptr;
        current_sound_remaining = 0;
    }
    // Checked after the release: a sound without a lump still silences the previous one.
    if (sfx->lumpnum < 0)
    {
        SDL_UnlockMutex(sound_lock);
        return -1;
    }
    current_sound_lumpnum = sfx->lumpnum;
    current_sound_lump = static_cast<const uint8_t *>(W_CacheLumpNum(sfx->lumpnum, PU_STATIC));
    int tones = 0;
    bool valid = I_PCS_LumpValid(current_sound_lump, W_LumpLength(sfx->lumpnum), &tones);
    if (valid)
    {
        current_sound_remaining = tones;
        // The tones follow the four header bytes.
        current_sound_pos = current_sound_lump + 4;
    }
    pcs_volume.store(ClampVolume(vol), std::memory_order_relaxed);
    // A malformed lump stays held with no tones remaining, so the callback gives silence until the
    // next start releases it.
    if (!valid)
    {
        SDL_UnlockMutex(sound_lock);
        return -1;
    }
    current_sound_handle = channel;
    SDL_UnlockMutex(sound_lock);
    return channel;
}

void I_PCS_StopSound(int handle)
{
    if (!pcs_initialised || SDL_LockMutex(sound_lock) != 0)
        return;
    // Only the count is cleared; the lump stays cached for the next start to release.
    if (handle == current_sound_handle)
        current_sound_remaining = 0;
    SDL_UnlockMutex(sound_lock);
}

bool I_PCS_SoundIsPlaying(int handle)
{
    if (!pcs_initialised || handle != current_sound_handle)
        return false;
    return current_sound_lump != nullptr && current_sound_remaining > 0;
}

void I_PCS_UpdateSoundParams(int handle, int vol, int)
{
    if (pcs_initialised && handle == current_sound_handle)
        pcs_volume.store(ClampVolume(vol), std::memory_order_relaxed);
}
