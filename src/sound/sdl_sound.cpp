// The SDL sound-effect module.
#include "sound/sdl_sound.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "patch/patch_strings.h"
#include "sound/sound.h"
#include "sound/sound_convert.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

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

// An entry's memory with its header filled in, not yet in the cache list.
static AllocatedSound *NewEntry(SfxInfo *sfx, uint32_t len)
{
    AllocatedSound *snd = static_cast<AllocatedSound *>(malloc(sizeof(AllocatedSound) + len));
    if (snd == nullptr)
        return nullptr;
    snd->sfx = sfx;
    snd->chunk.allocated = 1;
    snd->chunk.abuf = reinterpret_cast<Uint8 *>(snd + 1);
    snd->chunk.alen = len;
    snd->length = len;
    snd->chunk.volume = MIX_MAX_VOLUME;
    snd->use_count = 0;
    snd->pitch = NORM_PITCH;
    return snd;
}

static void InsertEntry(AllocatedSound *snd)
{
    LinkAtHead(snd);
    cache_size += snd->length;
}

static AllocatedSound *AllocateSound(SfxInfo *sfx, uint32_t len)
{
    ReserveCacheSpace(len);
    AllocatedSound *snd;
    for (;;)
    {
        snd = NewEntry(sfx, len);
        if (snd != nullptr)
            break;
        if (!FreeOldestUnlocked())
            return nullptr;
    }
    InsertEntry(snd);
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

static void AdoptPrecachedSounds();

int I_SDL_CacheEntries(SdlSoundCacheEntry *out, int room)
{
    AdoptPrecachedSounds();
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
    AdoptPrecachedSounds();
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

static void WarnLowRate(const SfxInfo *sfx, uint32_t rate)
{
    fprintf(stderr, "LoadSound: sound '%s' claims a sample rate of %u Hz, below %u; not loaded\n", sfx->name, rate,
            SOUND_MIN_LUMP_RATE);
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
            WarnLowRate(sfx, samples.rate);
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

// ---------------------------------------------------------------- precache
// Converting every sound is most of the program's start-up, so the precache
// reads the lumps on the main thread (the lump directory and the zone are
// not shared) and hands the conversions to worker threads. The converted
// entries join the cache list in row order, exactly as one loop of loads
// would have left it: at once when a conversion may print its clip message
// (so messages and dots keep their order), else at the first use of the
// cache, which by then rarely has to wait. When the effects may not all fit
// the cache's limit, they are converted one at a time on the main thread.

struct PrecacheJob
{
    SfxInfo *sfx;
    int row;                      // index in the table, for the dots
    bool warn_low_rate;           // the lump's rate is too low: only a warning
    bool warned;                  // that warning is given (main thread only)
    std::vector<uint8_t> copy;    // the lump's samples; in.data points here
    SoundSamples in;
    // Written by the thread that converts it, read after `done`.
    AllocatedSound *snd;          // the entry, not yet in the cache list
    unsigned clipped;
    bool converted;
    bool out_of_memory;           // load it again on the main thread
    bool done;                    // guarded by the batch's lock
};

// Lives on the heap until adopted, so a worker still running while the
// program exits never touches freed or destroyed state.
struct PrecacheBatch
{
    pid_t owner;                  // a forked copy has none of the workers
    bool use_src;
    int src_type;
    float src_scale;
    MixerSpec mixer;
    std::vector<PrecacheJob> jobs;
    std::atomic<size_t> next{0};  // the next job to claim
    int running = 0;              // workers not yet finished, guarded by lock
    std::mutex lock;
    std::condition_variable changed;
};

// The batch whose entries have not joined the cache yet, or null.
static PrecacheBatch *pending_batch = nullptr;

static int16_t *AllocateForWorker(void *context, uint32_t bytes)
{
    PrecacheJob *job = static_cast<PrecacheJob *>(context);
    job->snd = NewEntry(job->sfx, bytes);
    if (job->snd == nullptr)
        job->out_of_memory = true;
    return job->snd != nullptr ? reinterpret_cast<int16_t *>(job->snd->chunk.abuf) : nullptr;
}

static void ConvertJob(const PrecacheBatch *batch, PrecacheJob *job)
{
    job->snd = nullptr;
    job->clipped = 0;
    job->out_of_memory = false;
    if (batch->use_src)
        job->converted = I_SDL_ConvertSoundSRCCounted(job->in, batch->mixer, batch->src_type, batch->src_scale,
                                                      AllocateForWorker, job, &job->clipped);
    else
        job->converted = I_SDL_ConvertSound(job->in, batch->mixer, AllocateForWorker, job);
    if (!job->converted && job->snd != nullptr)
    {
        free(job->snd);
        job->snd = nullptr;
    }
}

// Claims and converts the next job; false when none is left.
static bool RunOneJob(PrecacheBatch *batch)
{
    size_t i = batch->next.fetch_add(1);
    if (i >= batch->jobs.size())
        return false;
    PrecacheJob &job = batch->jobs[i];
    if (!job.warn_low_rate)
        ConvertJob(batch, &job);
    std::lock_guard<std::mutex> hold(batch->lock);
    job.done = true;
    batch->changed.notify_all();
    return true;
}

static void WorkerMain(PrecacheBatch *batch)
{
    while (RunOneJob(batch))
    {
    }
    std::lock_guard<std::mutex> hold(batch->lock);
    --batch->running;
    batch->changed.notify_all();
}

// One core stays with the main thread, which goes on with the start-up.
static int PrecacheWorkers(size_t jobs)
{
    const unsigned cores = std::thread::hardware_concurrency();
    size_t workers = cores > 1 ? cores - 1 : 1;
    workers = std::min<size_t>({workers, 8, jobs});
    return int(workers);
}

static void StartWorkers(PrecacheBatch *batch)
{
    const int wanted = PrecacheWorkers(batch->jobs.size());
    for (int i = 0; i < wanted; ++i)
    {
        try
        {
            {
                std::lock_guard<std::mutex> hold(batch->lock);
                ++batch->running;
            }
            std::thread(WorkerMain, batch).detach();
        }
        catch (const std::system_error &)
        {
            // Fewer workers, or none: the main thread converts the rest.
            std::lock_guard<std::mutex> hold(batch->lock);
            --batch->running;
            break;
        }
    }
}

// Waits until job i is converted, converting unclaimed ones meanwhile (all
// of them, one after another in row order, when there are no workers).
static void WaitForJob(PrecacheBatch *batch, size_t i)
{
    if (batch->owner != getpid())
    {
        // A forked copy: the workers stayed behind, and what they had not
        // finished at the fork is done here.
        PrecacheJob &job = batch->jobs[i];
        if (!job.done)
        {
            if (!job.warn_low_rate)
                ConvertJob(batch, &job);
            job.done = true;
        }
        return;
    }
    std::unique_lock<std::mutex> hold(batch->lock);
    while (!batch->jobs[i].done)
    {
        if (batch->next.load() < batch->jobs.size())
        {
            hold.unlock();
            RunOneJob(batch);
            hold.lock();
            continue;
        }
        batch->changed.wait(hold);
    }
}

static void WaitForWorkers(PrecacheBatch *batch)
{
    if (batch->owner != getpid())
        return;
    std::unique_lock<std::mutex> hold(batch->lock);
    batch->changed.wait(hold, [batch] { return batch->running == 0; });
}

// The row's entry joins the cache as its load would have made it.
static void AdoptJob(PrecacheBatch *batch, size_t i)
{
    WaitForJob(batch, i);
    PrecacheJob &job = batch->jobs[i];
    if (job.warn_low_rate)
    {
        if (!job.warned)
            WarnLowRate(job.sfx, job.in.rate);
        return;
    }
    if (job.out_of_memory)
    {
        // The main thread may free unlocked entries to make room.
        LoadSound(job.sfx);
        return;
    }
    if (!job.converted)
        return;
    AllocatedSound *snd = job.snd;
    job.snd = nullptr;
    if (batch->use_src)
        I_SDL_ReportClipped(job.sfx->name, job.clipped, snd->length);
    ReserveCacheSpace(snd->length);
    InsertEntry(snd);
}

static void FreeBatch(PrecacheBatch *batch)
{
    // A forked copy leaves the batch alone: a worker may have held its lock
    // at the fork.
    if (batch->owner != getpid())
        return;
    WaitForWorkers(batch);
    for (PrecacheJob &job : batch->jobs)
        free(job.snd);
    delete batch;
}

static void AdoptPrecachedSounds()
{
    PrecacheBatch *batch = pending_batch;
    if (batch == nullptr)
        return;
    pending_batch = nullptr;
    for (size_t i = 0; i < batch->jobs.size(); ++i)
        AdoptJob(batch, i);
    FreeBatch(batch);
}

// Reads the row's lump for the precache: a job when it has samples to
// convert or a warning to give, none when it is refused.
static bool ReadForPrecache(SfxInfo *sfx, int row, PrecacheJob *job)
{
    int32_t lumpnum = sfx->lumpnum;
    const uint8_t *data = static_cast<const uint8_t *>(W_CacheLumpNum(lumpnum, PU_STATIC));
    uint32_t length = uint32_t(W_LumpLength(lumpnum));
    SoundSamples samples;
    SoundLumpResult parsed = I_SDL_ParseSoundLump(data, length, &samples);
    bool wanted = false;
    job->sfx = sfx;
    job->row = row;
    job->warn_low_rate = false;
    job->warned = false;
    job->snd = nullptr;
    job->converted = false;
    job->out_of_memory = false;
    job->done = false;
    if (parsed == SOUND_LUMP_LOW_RATE)
    {
        job->warn_low_rate = FirstRefusalOf(sfx);
        job->in = samples;
        job->in.data = nullptr;
        wanted = job->warn_low_rate;
    }
    else if (parsed == SOUND_LUMP_OK)
    {
        job->copy.assign(samples.data, samples.data + samples.length);
        job->in = samples;
        job->in.data = job->copy.data();
        wanted = true;
    }
    W_ReleaseLumpNum(lumpnum);
    return wanted;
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
    // No worker outlives the module's use; the entries stay cached.
    AdoptPrecachedSounds();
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
    PrecacheBatch *batch = new PrecacheBatch;
    batch->owner = getpid();
    batch->use_src = use_src_converter;
    batch->src_type = use_libsamplerate;
    batch->src_scale = libsamplerate_scale;
    batch->mixer = mixer_spec;
    printf("I_SDL_PrecacheSounds: Precaching all sound effects - [");
    if (!batch->use_src)
    {
        // SDL picks its converters at the first build, in unguarded state:
        // that build happens here, before any worker makes one.
        SDL_AudioCVT first;
        SDL_BuildAudioCVT(&first, AUDIO_U8, 1, 11025, mixer_spec.format, Uint8(mixer_spec.channels),
                          mixer_spec.frequency);
    }
    bool may_clip = false;
    int64_t most_bytes = 0;  // the converted effects' bytes at most
    for (int i = 0; i < num_sounds; ++i)
    {
        sounds[i].lumpnum = I_SDL_GetSfxLumpNum(&sounds[i]);
        if (sounds[i].lumpnum == -1 || GetAllocatedSoundBySfxAndPitch(&sounds[i], NORM_PITCH) != nullptr)
            continue;
        batch->jobs.emplace_back();
        if (!ReadForPrecache(&sounds[i], i, &batch->jobs.back()))
        {
            batch->jobs.pop_back();
            continue;
        }
        const PrecacheJob &job = batch->jobs.back();
        may_clip = may_clip || (batch->use_src && !job.warn_low_rate &&
                                I_SDL_ConversionMayClip(job.in, batch->src_type, batch->src_scale));
        if (!job.warn_low_rate)
            most_bytes += 4 * (int64_t(job.in.length / uint32_t(job.in.bits / 8)) * mixer_spec.frequency /
                                   job.in.rate +
                               mixer_spec.frequency / 4);
    }
    // Converted ahead, every effect is in memory at once before the cache's
    // limit evicts any: when they may not all fit, each is converted and
    // joins the cache in turn, as a loop of loads keeps within the limit.
    const bool one_by_one = snd_cachesize > 0 && most_bytes > snd_cachesize;
    const bool in_order = may_clip || one_by_one;
    if (!one_by_one)
        StartWorkers(batch);

    // The dots, and each row's messages after its dot, as a loop of loads
    // prints them.
    size_t next_job = 0;
    for (int i = 0; i < num_sounds; ++i)
    {
        if (i % 6 == 0)
        {
            printf(".");
            fflush(stdout);
        }
        for (; next_job < batch->jobs.size() && batch->jobs[next_job].row == i; ++next_job)
        {
            PrecacheJob &job = batch->jobs[next_job];
            if (in_order)
                AdoptJob(batch, next_job);
            else if (job.warn_low_rate)
            {
                WarnLowRate(job.sfx, job.in.rate);
                job.warned = true;
            }
        }
    }
    printf("]\n");
    sounds_precached = true;
    if (in_order)
        FreeBatch(batch);
    else
        pending_batch = batch;
}

int I_SDL_StartSound(SfxInfo *sfx, int channel, int vol, int sep, int pitch)
{
    if (!sound_initialised || channel < 0 || channel >= NUM_SDL_CHANNELS)
        return -1;
    AdoptPrecachedSounds();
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

void I_SDL_ForgetPrecache()
{
    AdoptPrecachedSounds();
    for (int i = 0; i < NUM_SDL_CHANNELS; ++i)
    {
        if (channels_playing[i] != nullptr)
            ReleaseSoundOnChannel(i);
    }
    while (FreeOldestUnlocked())
    {
    }
    sounds_precached = false;
}
