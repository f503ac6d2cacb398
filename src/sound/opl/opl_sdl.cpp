// The "SDL" OPL driver. Audio time advances only as the mixer asks for
// samples; callbacks fall due against it, so music stays in step with the
// audio rendered, whatever the wall clock does.
#include "sound/opl/opl_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>

const OplDriver opl_sdl_driver = {
    "SDL",
    OPL_SDL_Init,
    OPL_SDL_Shutdown,
    OPL_SDL_PortRead,
    OPL_SDL_PortWrite,
    OPL_Queue_Push,
    OPL_SDL_ClearCallbacks,
    OPL_SDL_Lock,
    OPL_SDL_Unlock,
    OPL_SDL_SetPaused,
    OPL_SDL_AdjustCallbacks,
};

struct OplCallbackEntry
{
    OplCallback callback;
    void *data;
    uint64_t due;  // microseconds, before the pause offset is added
};

constexpr int kMaxCallbacks = 64;

struct OplCallbackQueue
{
    OplCallbackEntry entries[kMaxCallbacks];
    int count;
};

struct OplTimer
{
    uint32_t rate;
    bool enabled;
    uint8_t value;
    uint64_t expiry;
};

// Module state. The queue mutex guards the queue, the current time and the
// pause offset, and is never held while a callback runs. The driver mutex
// (recursive) is held by the mix callback for the whole pass, rendering and
// callbacks alike, and by every port access, so main-thread writes never
// overlap rendering; Lock/Unlock take it to keep callbacks out.
static std::unique_ptr<Opl3Emulator> chip;
static OplCallbackQueue queue;
static uint64_t current_time;
static std::atomic<int> paused;
static uint64_t pause_offset;
static int mixer_freq;
static Uint16 mixer_format;
static int mixer_channels;
static std::unique_ptr<int16_t[]> mix_buffer;  // one second of stereo frames
static bool opened_mixer;
static SDL_mutex *queue_mutex;
static SDL_mutex *driver_mutex;
static unsigned latched_register;
static OplTimer timer1, timer2;

// ---------------------------------------------------------------------------
// Callback queue: a binary min-heap by due time
// ---------------------------------------------------------------------------

void OPL_Queue_Push(uint64_t delay_us, OplCallback callback, void *data)
{
    if (!queue_mutex)
        return;
    SDL_LockMutex(queue_mutex);
    if (queue.count >= kMaxCallbacks)
    {
        fprintf(stderr, "OPL_Queue_Push: Exceeded maximum callbacks\n");
        SDL_UnlockMutex(queue_mutex);
        return;
    }
    OplCallbackEntry entry{callback, data, current_time + delay_us - pause_offset};
    int i = queue.count++;
    while (i > 0)
    {
        int parent = (i - 1) / 2;
        if (!(entry.due < queue.entries[parent].due))
            break;
        queue.entries[i] = queue.entries[parent];
        i = parent;
    }
    queue.entries[i] = entry;
    SDL_UnlockMutex(queue_mutex);
}

// Takes the earliest entry; the queue mutex is held and the queue not empty.
static OplCallbackEntry QueuePop()
{
    OplCallbackEntry top = queue.entries[0];
    OplCallbackEntry moved = queue.entries[--queue.count];
    int i = 0;
    for (;;)
    {
        int left = 2 * i + 1, right = 2 * i + 2;
        int next;
        if (left < queue.count && queue.entries[left].due < moved.due)
        {
            next = left;
            if (right < queue.count && queue.entries[right].due < queue.entries[left].due)
                next = right;
        }
        else if (right < queue.count && queue.entries[right].due < moved.due)
            next = right;
        else
            break;
        queue.entries[i] = queue.entries[next];
        i = next;
    }
    queue.entries[i] = moved;
    return top;
}

void OPL_SDL_ClearCallbacks()
{
    if (!queue_mutex)
        return;
    SDL_LockMutex(queue_mutex);
    queue.count = 0;
    SDL_UnlockMutex(queue_mutex);
}

void OPL_SDL_SetPaused(int on)
{
    paused = on;
}

// Float to a signed 64-bit count, clamped so that no conversion overflows.
static int64_t ClampToInt64(float v)
{
    if (std::isnan(v))
        return 0;
    if (v >= 9.2e18f)
        return INT64_MAX;
    if (v <= -9.2e18f)
        return INT64_MIN;
    return static_cast<int64_t>(v);
}

void OPL_SDL_AdjustCallbacks(float factor)
{
    if (!queue_mutex)
        return;
    SDL_LockMutex(queue_mutex);
    // Due times are kept without the pause offset, so the remaining wait is
    // measured from now less that offset; measured from now itself, a tempo
    // change after any pause would move every callback by the paused time.
    const uint64_t base = current_time - pause_offset;
    for (int i = 0; i < queue.count; i++)
    {
        int64_t remaining = static_cast<int64_t>(queue.entries[i].due - base);
        float scaled = static_cast<float>(remaining) / factor;
        queue.entries[i].due = base + static_cast<uint64_t>(ClampToInt64(scaled));
    }
    SDL_UnlockMutex(queue_mutex);
}

void OPL_SDL_Lock()
{
    if (driver_mutex)
        SDL_LockMutex(driver_mutex);
}

void OPL_SDL_Unlock()
{
    if (driver_mutex)
        SDL_UnlockMutex(driver_mutex);
}

// ---------------------------------------------------------------------------
// Ports and timers
// ---------------------------------------------------------------------------

static uint64_t Now()
{
    SDL_LockMutex(queue_mutex);
    uint64_t now = current_time;
    SDL_UnlockMutex(queue_mutex);
    return now;
}

static void StartTimer(OplTimer *timer)
{
    timer->expiry = Now() + (256 - timer->value) * 1000000ull / timer->rate;
}

unsigned OPL_SDL_PortRead(int port)
{
    if (port == OPL_REGISTER_PORT_OPL3)
        return 0xFF;
    if (!driver_mutex)
        return 0;
    SDL_LockMutex(driver_mutex);
    uint64_t now = Now();
    unsigned status = 0;
    if (timer1.enabled && now > timer1.expiry)
        status |= 0xC0;
    if (timer2.enabled && now > timer2.expiry)
        status |= 0xA0;
    SDL_UnlockMutex(driver_mutex);
    return status;
}

static void WriteData(unsigned value)
{
    switch (latched_register)
    {
    case 0x02:
        timer1.value = static_cast<uint8_t>(value);
        if (timer1.enabled)
            StartTimer(&timer1);
        break;
    case 0x03:
        timer2.value = static_cast<uint8_t>(value);
        if (timer2.enabled)
            StartTimer(&timer2);
        break;
    case 0x04:
        if (value & 0x80)
        {
            timer1.enabled = false;
            timer2.enabled = false;
            break;
        }
        if (!(value & 0x40))
        {
            timer1.enabled = (value & 0x01) != 0;
            if (timer1.enabled)
                StartTimer(&timer1);
        }
        if (!(value & 0x20))
        {
            timer2.enabled = (value & 0x02) != 0;
            if (timer2.enabled)
                StartTimer(&timer2);
        }
        break;
    default:
        OPL3_WriteRegisterBuffered(chip.get(), static_cast<uint16_t>(latched_register & 0x1FF),
                                   static_cast<uint8_t>(value));
        break;
    }
}

void OPL_SDL_PortWrite(int port, unsigned value)
{
    if (!driver_mutex)
        return;
    SDL_LockMutex(driver_mutex);
    if (port == OPL_REGISTER_PORT)
        latched_register = value & 0x1FF;
    else if (port == OPL_REGISTER_PORT_OPL3)
        latched_register = (value | 0x100) & 0x1FF;
    else if (port == OPL_DATA_PORT)
        WriteData(value & 0xFF);
    SDL_UnlockMutex(driver_mutex);
}

// ---------------------------------------------------------------------------
// Mixing
// ---------------------------------------------------------------------------

static int16_t SaturatingAdd(int16_t a, int16_t b)
{
    int32_t v = int32_t(a) + int32_t(b);
    return static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
}

void OPL_SDL_MixCallback(int, void *stream, int length, void *)
{
    if (!driver_mutex || length <= 0)
        return;
    SDL_LockMutex(driver_mutex);
    int16_t *out = static_cast<int16_t *>(stream);
    const uint64_t n = static_cast<uint64_t>(length) / 4;
    const uint64_t freq = static_cast<uint64_t>(mixer_freq);
    uint64_t filled = 0;
    while (filled < n)
    {
        SDL_LockMutex(queue_mutex);
        uint64_t k = n - filled;
        if (!paused && queue.count > 0)
        {
            int64_t until = static_cast<int64_t>(queue.entries[0].due + pause_offset - current_time);
            uint64_t frames = until <= 0 ? 0 : (static_cast<uint64_t>(until) * freq + 999999) / 1000000;
            if (frames < k)
                k = frames;
        }
        SDL_UnlockMutex(queue_mutex);
        if (k > freq)
            k = freq;  // the mix buffer holds one second

        for (uint64_t i = 0; i < k; i++)
        {
            int16_t frame[4];
            OPL3_RenderResampled(chip.get(), frame);
            mix_buffer[2 * i] = frame[0];
            mix_buffer[2 * i + 1] = frame[1];
        }
        int16_t *dest = out + 2 * filled;
        for (uint64_t i = 0; i < 2 * k; i++)
            dest[i] = SaturatingAdd(dest[i], mix_buffer[i]);

        SDL_LockMutex(queue_mutex);
        uint64_t us = k * 1000000 / freq;
        current_time += us;
        if (paused)
            pause_offset += us;
        while (queue.count > 0 && current_time >= queue.entries[0].due + pause_offset)
        {
            OplCallbackEntry entry = QueuePop();
            SDL_UnlockMutex(queue_mutex);
            entry.callback(entry.data);
            SDL_LockMutex(queue_mutex);
        }
        SDL_UnlockMutex(queue_mutex);
        filled += k;
    }
    SDL_UnlockMutex(driver_mutex);
}

// ---------------------------------------------------------------------------
// Init and shutdown
// ---------------------------------------------------------------------------

static int ChunkSize(unsigned rate)
{
    unsigned limit = rate * 100 / 1000;
    int chunk = 1;
    while (static_cast<unsigned>(chunk) * 2 <= limit)
        chunk *= 2;
    return chunk;
}

bool OPL_SDL_Init(unsigned)
{
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0)
    {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0)
        {
            fprintf(stderr, "Unable to set up sound.\n");
            return false;
        }
        unsigned rate = OPL_SampleRate();
        if (Mix_OpenAudioDevice(static_cast<int>(rate), AUDIO_S16LSB, 2, ChunkSize(rate), nullptr,
                                SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) < 0)
        {
            fprintf(stderr, "Error initialising SDL_mixer: %s\n", Mix_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        SDL_PauseAudio(0);
        opened_mixer = true;
    }

    paused = 0;
    pause_offset = 0;
    queue.count = 0;
    current_time = 0;

    Mix_QuerySpec(&mixer_freq, &mixer_format, &mixer_channels);
    if (mixer_format != AUDIO_S16LSB || mixer_channels != 2 || mixer_freq <= 0)
    {
        fprintf(stderr, "OPL_SDL only supports native signed 16-bit LSB, stereo format!\n");
        OPL_SDL_Shutdown();
        return false;
    }

    mix_buffer.reset(new int16_t[static_cast<size_t>(mixer_freq) * 2]);
    chip = std::make_unique<Opl3Emulator>();
    OPL3_Reset(chip.get(), static_cast<uint32_t>(mixer_freq));
    timer1 = {12500, false, 0, 0};
    timer2 = {3125, false, 0, 0};
    latched_register = 0;
    driver_mutex = SDL_CreateMutex();
    queue_mutex = SDL_CreateMutex();
    Mix_RegisterEffect(MIX_CHANNEL_POST, OPL_SDL_MixCallback, nullptr, nullptr);
    return true;
}

void OPL_SDL_Shutdown()
{
    // Unregistering waits for a mix pass under way (it takes the audio
    // lock), so no pass can still be using what is freed below.
    Mix_UnregisterEffect(MIX_CHANNEL_POST, OPL_SDL_MixCallback);
    if (opened_mixer)
    {
        Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        opened_mixer = false;
    }
    queue.count = 0;
    mix_buffer.reset();
    chip.reset();
    if (driver_mutex)
        SDL_DestroyMutex(driver_mutex);
    if (queue_mutex)
        SDL_DestroyMutex(queue_mutex);
    driver_mutex = nullptr;
    queue_mutex = nullptr;
}

Opl3Emulator *OPL_SDL_Chip()
{
    return chip.get();
}
