// Converting one second of 11025 Hz sound to 44.1 kHz stereo by both paths,
// precaching a full set of real-size effects against converting them one by
// one, and rendering one 1024-frame buffer of PC-speaker square wave.
#include <benchmark/benchmark.h>

#include <SDL_mixer.h>
#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "karn/flow/sound_control.h"
#include "karn/play/sound_table.h"
#include "sound/sdl_sound.h"
#include "support/sound_effects.h"

#include "sound/pcsound.h"
#include "sound/sound.h"
#include "sound/sound_convert.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

static std::vector<int16_t> output;

static int16_t *Allocate(void *, uint32_t bytes)
{
    output.resize(bytes / 2);
    return output.data();
}

static std::vector<uint8_t> OneSecond()
{
    std::vector<uint8_t> b(11025);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = uint8_t(128 + 100 * ((i / 25) % 2 ? 1 : -1));
    return b;
}

static void BM_ConvertSdl(benchmark::State &state)
{
    std::vector<uint8_t> data = OneSecond();
    SoundSamples in = {data.data(), uint32_t(data.size()), 11025, 8};
    MixerSpec mixer = {44100, AUDIO_S16SYS, 2};
    for (auto _ : state)
    {
        I_SDL_ConvertSound(in, mixer, Allocate, nullptr);
        benchmark::DoNotOptimize(output.data());
    }
}
BENCHMARK(BM_ConvertSdl)->Unit(benchmark::kMicrosecond);

static void BM_ConvertLibsamplerateLinear(benchmark::State &state)
{
    std::vector<uint8_t> data = OneSecond();
    SoundSamples in = {data.data(), uint32_t(data.size()), 11025, 8};
    MixerSpec mixer = {44100, AUDIO_S16SYS, 2};
    for (auto _ : state)
    {
        I_SDL_ConvertSoundSRC(in, mixer, 1, 0.65f, "bench", Allocate, nullptr);
        benchmark::DoNotOptimize(output.data());
    }
}
BENCHMARK(BM_ConvertLibsamplerateLinear)->Unit(benchmark::kMicrosecond);

static double Median(std::vector<double> &times)
{
    std::sort(times.begin(), times.end());
    return times.empty() ? 0 : times[times.size() / 2];
}

static double MsSince(std::chrono::steady_clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

static double ThreadCpuMs()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The first game's named rows, each with an effect of its own (a row with a
// link plays its link's lump, as in the games' data): 113 effects of 0.2 to
// 2 s at 11025 Hz, 124 s in all. The module on the headless driver, with the
// default converter (libsamplerate's linear one at 44100 Hz).
static bool StartWithEffects()
{
    static bool added = [] {
        static fixture::TempDir dir;
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        Z_Init();
        std::vector<std::string> names;
        for (int i = 1; i < NUM_NAMED_SFX; ++i)
            if (sound_table[i].link == nullptr)
                names.push_back(sound_table[i].name);
        fixture::WadBuilder wad(false);
        fixture::AddSoundEffects(wad, names);
        W_AddArchive(wad.WriteTo(dir.File("effects.wad")).c_str());
        W_BuildHashTable();
        return true;
    }();
    snd_samplerate = 44100;
    use_libsamplerate = 1;
    return added && I_SDL_InitSound(0);
}

// The precache prints its dots; the benchmark's table stays readable.
template <class F>
static void Quietly(F f)
{
    fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    close(null);
    f();
    fflush(stdout);
    dup2(saved, 1);
    close(saved);
}

// In turns within each iteration, on the same machine: the effects read and
// converted one after another on the calling thread (what the precache did
// before its workers), then the precache itself: the time start-up waits for
// it (precache_ms, and its processor time on the calling thread,
// precache_cpu_ms), and until every entry is in the cache (complete_ms);
// cores is how many processors the run may use (taskset limits them).
static void BM_PrecacheAgainstOneByOne(benchmark::State &state)
{
    if (!StartWithEffects())
    {
        state.SkipWithError("no audio");
        return;
    }
    MixerSpec mixer;
    Mix_QuerySpec(&mixer.frequency, &mixer.format, &mixer.channels);
    std::vector<double> one_by_one, precache, precache_cpu, complete;
    for (auto _ : state)
    {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < NUM_GAME_SOUNDS; ++i)
        {
            const int lump = I_SDL_GetSfxLumpNum(&sound_table[i]);
            if (lump < 0)
                continue;
            const uint8_t *data = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
            SoundSamples in;
            if (I_SDL_ParseSoundLump(data, uint32_t(W_LumpLength(lump)), &in) == SOUND_LUMP_OK)
                I_SDL_ConvertSoundSRC(in, mixer, 1, 0.65f, "bench", Allocate, nullptr);
            W_ReleaseLumpNum(lump);
        }
        one_by_one.push_back(MsSince(t0));

        I_SDL_ForgetPrecache();
        Quietly([&] {
            const double cpu0 = ThreadCpuMs();
            t0 = std::chrono::steady_clock::now();
            I_SDL_PrecacheSounds(sound_table, NUM_GAME_SOUNDS);
            precache.push_back(MsSince(t0));
            precache_cpu.push_back(ThreadCpuMs() - cpu0);
            benchmark::DoNotOptimize(I_SDL_CacheSize());
            complete.push_back(MsSince(t0));
        });
    }
    const double serial = Median(one_by_one), wait = Median(precache);
    state.counters["one_by_one_ms"] = serial;
    state.counters["precache_ms"] = wait;
    state.counters["precache_cpu_ms"] = Median(precache_cpu);
    state.counters["complete_ms"] = Median(complete);
    state.counters["ratio"] = serial > 0 ? wait / serial : 0;
    cpu_set_t usable;
    state.counters["cores"] = sched_getaffinity(0, sizeof(usable), &usable) == 0 ? CPU_COUNT(&usable) : 0;
    I_SDL_ForgetPrecache();
    I_SDL_ShutdownSound();
}
BENCHMARK(BM_PrecacheAgainstOneByOne)->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(15);

// The 1024-frame buffer, with the effect off the audio thread so only the
// benchmark renders.
static void BM_PcSpeakerBuffer(benchmark::State &state)
{
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    snd_samplerate = 44100;
    if (!I_PCS_InitSound(0))
    {
        state.SkipWithError("no audio");
        return;
    }
    Mix_UnregisterEffect(MIX_CHANNEL_POST, PCSound_SDL_Callback);
    // A long sound of changing tones, started again whenever it runs out.
    static SfxInfo row = [] {
        static fixture::TempDir dir;
        Z_Init();
        fixture::Bytes lump = {0, 0, 0xE8, 0x03};
        for (int i = 0; i < 1000; ++i)
            lump.push_back(uint8_t(1 + i % 127));
        std::string path = fixture::WadBuilder(false).Add("DPBENCH", lump).WriteTo(dir.File("b.wad"));
        W_AddArchive(path.c_str());
        SfxInfo r = {};
        r.lumpnum = W_CheckNumForName("DPBENCH");
        return r;
    }();
    std::vector<int16_t> buffer(2048);
    for (auto _ : state)
    {
        if (!I_PCS_SoundIsPlaying(0))
            I_PCS_StartSound(&row, 0, 127, 128, 127);
        PCSound_SDL_Callback(-2, buffer.data(), int(buffer.size() * 2), nullptr);
        benchmark::DoNotOptimize(buffer.data());
    }
    I_PCS_ShutdownSound();
}
BENCHMARK(BM_PcSpeakerBuffer)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
