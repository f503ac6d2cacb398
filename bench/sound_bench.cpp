// Converting one second of 11025 Hz sound to 44.1 kHz stereo by both paths,
// and rendering one 1024-frame buffer of PC-speaker square wave.
#include <benchmark/benchmark.h>

#include <SDL_mixer.h>
#include <cstdlib>
#include <vector>

#include "sound/pcsound.h"
#include "sound/sound.h"
#include "sound/sound_convert.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "zone.h"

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
