#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "sound/sdl_sound.h"
#include "sound/sound.h"
#include "sound_fixture.h"
#include "support/sound_effects.h"

using fixture::Bytes;

namespace {

// The module started on the headless audio driver with the given settings;
// stopped, and the settings put back, at the end of the test.
class SdlSound
{
  public:
    explicit SdlSound(int rate = 44100, int libsamplerate = 0, int pitchshift = 0, int cachesize = 67108864)
    {
        fixture::HeadlessAudio();
        snd_samplerate = rate;
        use_libsamplerate = libsamplerate;
        snd_pitchshift = pitchshift;
        snd_cachesize = cachesize;
        ok = I_SDL_InitSound(0);
    }
    ~SdlSound()
    {
        I_SDL_ShutdownSound();
        snd_samplerate = 44100;
        use_libsamplerate = 1;
        snd_pitchshift = -1;
        snd_cachesize = 67108864;
    }
    bool ok;
};

std::vector<SdlSoundCacheEntry> Entries()
{
    std::vector<SdlSoundCacheEntry> e(64);
    e.resize(size_t(I_SDL_CacheEntries(e.data(), 64)));
    return e;
}

int CountEntries(const SfxInfo *row)
{
    int n = 0;
    for (const SdlSoundCacheEntry &e : Entries())
        n += e.sfx == row;
    return n;
}

const SdlSoundCacheEntry *EntryOf(const std::vector<SdlSoundCacheEntry> &entries, const SfxInfo *row,
                                  int pitch)
{
    for (const SdlSoundCacheEntry &e : entries)
    {
        if (e.sfx == row && e.pitch == pitch)
            return &e;
    }
    return nullptr;
}

}  // namespace

// The buffer is the largest power of two within the slice: 1024 frames for
// 44100 Hz and 28 ms.
TEST(SdlSound, BufferFrames)
{
    struct Case
    {
        int rate, ms, frames;
    };
    const Case cases[] = {{44100, 28, 1024}, {48000, 28, 1024}, {11025, 28, 256}, {44100, 70, 2048},
                          {8000, 1, 8},      {8000, 0, 1},      {192000, 1000000, 32768}};
    for (const Case &c : cases)
        EXPECT_EQ(I_SoundBufferFrames(c.rate, c.ms), c.frames) << c.rate << " " << c.ms;
}

// With the first game's mission the lump is "ds" and the name (of the link
// when there is one), at most eight characters.
TEST(SdlSound, LumpNames)
{
    fixture::AddSoundData({{"DSPISTOL", fixture::Format3Lump(11025, Bytes(60, 1))},
                           {"DSLONGNA", fixture::Format3Lump(11025, Bytes(60, 1))}});
    SdlSound sound;
    ASSERT_TRUE(sound.ok);
    static SfxInfo pistol = fixture::SoundRow("pistol");
    static SfxInfo linked = fixture::SoundRow("other");
    linked.link = &pistol;
    static SfxInfo longer = fixture::SoundRow("longname");
    static SfxInfo missing = fixture::SoundRow("nosuch");
    EXPECT_EQ(I_SDL_GetSfxLumpNum(&pistol), W_CheckNumForName("DSPISTOL"));
    EXPECT_EQ(I_SDL_GetSfxLumpNum(&linked), W_CheckNumForName("DSPISTOL"));
    EXPECT_EQ(I_SDL_GetSfxLumpNum(&longer), W_CheckNumForName("DSLONGNA"));
    EXPECT_EQ(I_SDL_GetSfxLumpNum(&missing), -1);
}

// Precaching prints one dot for every sixth row and loads what exists; a
// second call does nothing. A refused lump is skipped and the rest goes on.
TEST(SdlSound, PrecacheOnce)
{
    fixture::AddSoundData({{"DSPREA", fixture::Format3Lump(11025, Bytes(60, 1))},
                           {"DSPREB", Bytes(20, 9)},
                           {"DSPREC", fixture::Format3Lump(0, Bytes(60, 1))},
                           {"DSPRED", fixture::WaveLump(22050, 16, 1, Bytes(40, 3))}});
    SdlSound sound;
    ASSERT_TRUE(sound.ok);
    static std::vector<SfxInfo> rows(115);
    for (SfxInfo &r : rows)
        r.lumpnum = -1;
    rows[3] = fixture::SoundRow("prea");
    rows[50] = fixture::SoundRow("preb");
    rows[51] = fixture::SoundRow("prec");
    rows[114] = fixture::SoundRow("pred");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    I_SDL_PrecacheSounds(rows.data(), 115);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "I_SDL_PrecacheSounds: Precaching all sound effects - [" + std::string(20, '.') + "]\n");
    EXPECT_NE(err.find("'prec' claims a sample rate of 0 Hz, below 1000; not loaded\n"), std::string::npos) << err;
    EXPECT_EQ(rows[3].lumpnum, W_CheckNumForName("DSPREA"));
    EXPECT_EQ(rows[0].lumpnum, -1);
    EXPECT_EQ(CountEntries(&rows[3]), 1);
    EXPECT_EQ(CountEntries(&rows[50]), 0);
    EXPECT_EQ(CountEntries(&rows[51]), 0);
    EXPECT_EQ(CountEntries(&rows[114]), 1);

    testing::internal::CaptureStdout();
    I_SDL_PrecacheSounds(rows.data(), 115);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Starting the refused sound tries it again, but warns no more.
    testing::internal::CaptureStderr();
    EXPECT_EQ(I_SDL_StartSound(&rows[51], 0, 127, 127, 127), -1);
    EXPECT_EQ(I_SDL_StartSound(&rows[51], 1, 127, 127, 127), -1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// One entry per row and pitch, one lock per channel playing it; a shifted
// copy is odd in length, about (2 - p / 127) times the base, and goes with
// its last channel.
TEST(SdlSound, CacheLocksAndShiftedCopies)
{
    fixture::AddSoundData({{"DSLOCKA", fixture::Format3Lump(11025, fixture::Ramp8(1000))}});
    SdlSound sound(44100, 0, 1);
    ASSERT_TRUE(sound.ok);
    static SfxInfo row = fixture::SoundRow("locka", "DSLOCKA");

    EXPECT_EQ(I_SDL_StartSound(&row, 0, 127, 128, 127), 0);
    EXPECT_EQ(I_SDL_StartSound(&row, 5, 127, 128, 127), 5);
    auto entries = Entries();
    ASSERT_EQ(CountEntries(&row), 1);
    const SdlSoundCacheEntry *base = EntryOf(entries, &row, 127);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->lock_count, 2);
    EXPECT_EQ(base->length, 16000u);

    EXPECT_EQ(I_SDL_StartSound(&row, 7, 100, 128, 100), 7);
    entries = Entries();
    const SdlSoundCacheEntry *copy = EntryOf(entries, &row, 100);
    ASSERT_NE(copy, nullptr);
    uint32_t expect = uint32_t((1.0f + (1.0f - 100 / 127.0f)) * 16000.0f);
    expect += expect % 2 == 0;
    EXPECT_EQ(copy->length, expect);
    EXPECT_EQ(copy->length % 2, 1u);
    EXPECT_NEAR(copy->length / 16000.0, 1.2126, 0.001);
    EXPECT_EQ(copy->lock_count, 1);
    EXPECT_EQ(EntryOf(entries, &row, 127)->lock_count, 2);

    // The copy's values come from the base at k / Ld x Lb.
    uint32_t base_len = 0, copy_len = 0;
    const int16_t *b = I_SDL_ChannelSamples(0, &base_len);
    const int16_t *c = I_SDL_ChannelSamples(7, &copy_len);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(c, nullptr);
    for (uint32_t k = 0; k < copy_len / 2; k += 97)
        EXPECT_EQ(c[k], b[uint32_t(float(k) / float(copy_len) * float(base_len))]) << k;

    I_SDL_StopSound(7);
    EXPECT_EQ(EntryOf(Entries(), &row, 100), nullptr);
    I_SDL_StopSound(0);
    I_SDL_StopSound(5);
    entries = Entries();
    ASSERT_NE(EntryOf(entries, &row, 127), nullptr);
    EXPECT_EQ(EntryOf(entries, &row, 127)->lock_count, 0);
}

// Pitches whose copy would be shorter than one frame (254, 255) play the
// base; with pitch shifting off every pitch plays the base.
TEST(SdlSound, PitchesWithoutCopies)
{
    fixture::AddSoundData({{"DSPITCH", fixture::Format3Lump(11025, fixture::Ramp8(500))}});
    static SfxInfo row = fixture::SoundRow("pitch", "DSPITCH");
    for (int shift : {1, 0})
    {
        SdlSound sound(44100, 0, shift);
        ASSERT_TRUE(sound.ok);
        int pitches[] = {254, 255, 127};
        if (shift == 0)
            pitches[2] = 60;
        for (int p : pitches)
        {
            EXPECT_EQ(I_SDL_StartSound(&row, 1, 127, 128, p), 1) << p;
            EXPECT_EQ(CountEntries(&row), 1) << p;
            uint32_t len = 0;
            ASSERT_NE(I_SDL_ChannelSamples(1, &len), nullptr);
            EXPECT_EQ(len, 8000u) << p;
        }
        I_SDL_StopSound(1);
    }
}

// A channel that stopped on its own is released by the update, and a
// shifted copy goes with it.
TEST(SdlSound, UpdateReleasesFinishedChannels)
{
    fixture::AddSoundData({{"DSSHORT", fixture::Format3Lump(11025, Bytes(20, 200))}});
    SdlSound sound(44100, 0, 1);
    ASSERT_TRUE(sound.ok);
    static SfxInfo row = fixture::SoundRow("short", "DSSHORT");
    ASSERT_EQ(I_SDL_StartSound(&row, 3, 127, 128, 90), 3);
    ASSERT_NE(EntryOf(Entries(), &row, 90), nullptr);
    for (int i = 0; i < 400 && I_SDL_SoundIsPlaying(3); ++i)
        SDL_Delay(5);
    ASSERT_FALSE(I_SDL_SoundIsPlaying(3));
    I_SDL_UpdateSound();
    EXPECT_EQ(EntryOf(Entries(), &row, 90), nullptr);
    uint32_t len;
    EXPECT_EQ(I_SDL_ChannelSamples(3, &len), nullptr);
}

// Over the cache limit the least recently used unlocked entry goes first;
// locked entries stay whatever the limit.
TEST(SdlSound, EvictionSkipsLockedEntries)
{
    // Each sound converts to 16000 bytes; the limit holds two.
    fixture::AddSoundData({{"DSEVA", fixture::Format3Lump(11025, fixture::Ramp8(1000))},
                           {"DSEVB", fixture::Format3Lump(11025, fixture::Ramp8(1000))},
                           {"DSEVC", fixture::Format3Lump(11025, fixture::Ramp8(1000))}});
    SdlSound sound(44100, 0, 0, 32000);
    ASSERT_TRUE(sound.ok);
    static SfxInfo a = fixture::SoundRow("eva", "DSEVA");
    static SfxInfo b = fixture::SoundRow("evb", "DSEVB");
    static SfxInfo c = fixture::SoundRow("evc", "DSEVC");
    // Whatever earlier tests left unlocked in the cache goes before these.
    ASSERT_EQ(I_SDL_StartSound(&a, 0, 127, 128, 127), 0);  // a stays locked
    ASSERT_EQ(I_SDL_StartSound(&b, 1, 127, 128, 127), 1);
    I_SDL_StopSound(1);                                     // b unlocked, newer than nothing else
    ASSERT_EQ(I_SDL_StartSound(&c, 2, 127, 128, 127), 2);  // needs room: b goes, a stays
    EXPECT_EQ(CountEntries(&a), 1);
    EXPECT_EQ(CountEntries(&b), 0);
    EXPECT_EQ(CountEntries(&c), 1);
    EXPECT_EQ(I_SDL_CacheSize(), 32000);

    // Everything locked: the new sound is stored beyond the limit.
    ASSERT_EQ(I_SDL_StartSound(&b, 1, 127, 128, 127), 1);
    EXPECT_EQ(I_SDL_CacheSize(), 48000);
    for (int ch : {0, 1, 2})
        I_SDL_StopSound(ch);
}

// Lumps in neither format, rows without lumps and channels outside 0..31
// play nothing.
TEST(SdlSound, RefusedAndInvalidStarts)
{
    fixture::AddSoundData({{"DSBAD", Bytes(30, 1)}});
    SdlSound sound;
    ASSERT_TRUE(sound.ok);
    static SfxInfo bad = fixture::SoundRow("bad", "DSBAD");
    static SfxInfo none = fixture::SoundRow("none");
    EXPECT_EQ(I_SDL_StartSound(&bad, 0, 127, 128, 127), -1);
    EXPECT_EQ(I_SDL_StartSound(&none, 0, 127, 128, 127), -1);
    EXPECT_EQ(I_SDL_StartSound(&none, 32, 127, 128, 127), -1);
    EXPECT_EQ(I_SDL_StartSound(&none, -1, 127, 128, 127), -1);
    EXPECT_FALSE(I_SDL_SoundIsPlaying(40));
}

TEST(SdlSound, NotStartedDoesNothing)
{
    static SfxInfo row = fixture::SoundRow("x");
    EXPECT_EQ(I_SDL_StartSound(&row, 0, 127, 128, 127), -1);
    EXPECT_FALSE(I_SDL_SoundIsPlaying(0));
    I_SDL_StopSound(0);
    I_SDL_UpdateSoundParams(0, 127, 128);
}

// An invalid converter choice stops the program after the mixer opened.
TEST(SdlSoundDeathTest, InvalidConverterIsFatal)
{
    fixture::UseFreshProcesses();
    EXPECT_EXIT(
        {
            fixture::HeadlessAudio();
            use_libsamplerate = 9;
            I_SDL_InitSound(0);
        },
        testing::ExitedWithCode(255), "I_SDL_InitSound: Invalid value for use_libsamplerate: 9");
}

// Played on the disk driver, the sound reaches the output; separation 0
// puts it all on the left.
TEST(SdlSound, PlaysOnTheDiskDriver)
{
    fixture::InFreshProcess([] {
        fixture::TempDir dir;
        std::string out = dir.File("out.raw");
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", out.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "1", 1);
        fixture::AddSoundData({{"DSDISK", fixture::Format3Lump(11025, fixture::Ramp8(4000))}});
        snd_samplerate = 44100;
        use_libsamplerate = 0;
        ASSERT_TRUE(I_SDL_InitSound(0));
        ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
        static SfxInfo row = fixture::SoundRow("disk", "DSDISK");
        ASSERT_EQ(I_SDL_StartSound(&row, 0, 127, 0, 127), 0);
        for (int i = 0; i < 400 && I_SDL_SoundIsPlaying(0); ++i)
            SDL_Delay(5);
        I_SDL_ShutdownSound();

        FILE *f = fopen(out.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        std::vector<int16_t> frames(1 << 20);
        size_t n = fread(frames.data(), 4, frames.size() / 2, f);
        fclose(f);
        size_t left = 0, right = 0;
        for (size_t i = 0; i < n; ++i)
        {
            left += frames[2 * i] != 0;
            right += frames[2 * i + 1] != 0;
        }
        EXPECT_GT(left, 1000u);
        EXPECT_EQ(right, 0u);
    });
}

// ---------------------------------------------------------------- precache
// The precache converts on worker threads and lets the entries join the
// cache later; what it leaves must be what loading the rows one after
// another makes: the samples the conversion rules give, the cache order and
// evictions of loads in row order, and the clip messages in row order.

namespace {

constexpr int kPrecacheEffects = 24;

// The rules of the libsamplerate conversion, carried out here: floats in,
// libsamplerate's own resampling, scaled and rounded half away from zero,
// clipped to +-32767, each value on both sides.
std::vector<int16_t> ExpectedSrc(const Bytes &s, int mixer_rate, int type, float scale, unsigned *clipped)
{
    static const int kinds[] = {0, SRC_LINEAR, SRC_ZERO_ORDER_HOLD, SRC_SINC_FASTEST, SRC_SINC_MEDIUM_QUALITY,
                                SRC_SINC_BEST_QUALITY};
    std::vector<float> in(s.size());
    for (size_t i = 0; i < s.size(); ++i)
        in[i] = float(s[i]) / 127.5f - 1.0f;
    const double ratio = double(mixer_rate) / 11025.0;
    std::vector<float> out(size_t(double(s.size()) * ratio + double(mixer_rate / 4)));
    SRC_DATA d = {};
    d.data_in = in.data();
    d.input_frames = long(in.size());
    d.data_out = out.data();
    d.output_frames = long(out.size());
    d.src_ratio = ratio;
    EXPECT_EQ(src_simple(&d, kinds[type], 1), 0);
    std::vector<int16_t> values;
    *clipped = 0;
    for (long k = 0; k < d.output_frames_gen; ++k)
    {
        float f = scale * out[size_t(k)] * 32767.0f;
        f = std::trunc(f < 0 ? f - 0.5f : f + 0.5f);
        int v = f < -32767.0f ? -32767 : f > 32767.0f ? 32767 : int(f);
        *clipped += f < -32767.0f || f > 32767.0f;
        values.push_back(int16_t(v));
        values.push_back(int16_t(v));
    }
    return values;
}

// SDL's converter at a whole power-of-two ratio: 8-bit mono to the mixer's
// 16-bit stereo, the first 4 x frames bytes of its result.
std::vector<int16_t> ExpectedSdl(const Bytes &s, int mixer_rate)
{
    SDL_AudioCVT cvt;
    EXPECT_GE(SDL_BuildAudioCVT(&cvt, AUDIO_U8, 1, 11025, AUDIO_S16SYS, 2, mixer_rate), 0);
    std::vector<uint8_t> buffer(s.size() * size_t(cvt.len_mult));
    memcpy(buffer.data(), s.data(), s.size());
    cvt.buf = buffer.data();
    cvt.len = int(s.size());
    EXPECT_EQ(SDL_ConvertAudio(&cvt), 0);
    const size_t frames = s.size() * size_t(mixer_rate) / 11025;
    std::vector<int16_t> values(2 * frames);
    memcpy(values.data(), buffer.data(), 4 * frames);
    return values;
}

// The generic expansion: integer stepping, then the one-pole low-pass.
std::vector<int16_t> ExpectedGeneric(const Bytes &s, int mixer_rate)
{
    const int64_t samples = int64_t(s.size()), frames = samples * mixer_rate / 11025;
    const int64_t step = samples * 256 / frames;
    std::vector<int16_t> v(size_t(2 * frames));
    for (int64_t i = 0; i < frames; ++i)
        v[size_t(2 * i)] = v[size_t(2 * i + 1)] = int16_t(s[size_t((i * step) >> 8)] * 257 - 32768);
    const float dt = 1.0f / float(mixer_rate), rc = 1.0f / (3.14f * 11025.0f), alpha = dt / (rc + dt);
    for (size_t k = 2; k < v.size(); ++k)
        v[k] = int16_t(float(v[k - 2]) * (1.0f - alpha) + float(v[k]) * alpha);
    return v;
}

struct PrecacheCase
{
    const char *what;
    int mixer_rate;
    int libsamplerate;  // 0: SDL's converter
    float scale;
    int cache_size;
};

void CheckPrecache(const PrecacheCase &c)
{
    std::vector<std::string> names;
    for (int i = 0; i < kPrecacheEffects; ++i)
    {
        char name[8];
        snprintf(name, sizeof(name), "fx%03d", i);
        names.push_back(name);
    }
    fixture::WadBuilder wad(false);
    fixture::AddSoundEffects(wad, names);
    fixture::AddSoundData(wad.lumps());
    libsamplerate_scale = c.scale;
    SdlSound sound(c.mixer_rate, c.libsamplerate, 0, c.cache_size);
    ASSERT_TRUE(sound.ok);
    // Row 0 stays without a sound, as in the games' tables.
    static std::vector<SfxInfo> rows(kPrecacheEffects + 1);
    for (int i = 0; i < kPrecacheEffects; ++i)
        rows[size_t(i) + 1] = fixture::SoundRow(names[size_t(i)].c_str());
    rows[0] = fixture::SoundRow("none");

    std::vector<std::vector<int16_t>> expect(rows.size());
    std::string expect_err;
    for (int i = 0; i < kPrecacheEffects; ++i)
    {
        const Bytes s = fixture::EffectSamples(i, fixture::EffectSampleCount(i));
        std::vector<int16_t> &e = expect[size_t(i) + 1];
        unsigned clipped = 0;
        if (c.libsamplerate != 0)
            e = ExpectedSrc(s, c.mixer_rate, c.libsamplerate, c.scale, &clipped);
        else
            e = c.mixer_rate % 11025 == 0 ? ExpectedSdl(s, c.mixer_rate) : ExpectedGeneric(s, c.mixer_rate);
        if (clipped > 0)
        {
            char line[96];
            snprintf(line, sizeof(line), "Sound '%s': clipped %u samples (%0.2f %%)\n", names[size_t(i)].c_str(),
                     clipped, 400.0 * clipped / (2.0 * double(e.size())));
            expect_err += line;
        }
    }
    // Loads in row order, each evicting from the least recently used end
    // until it fits the limit.
    std::vector<size_t> kept;
    int64_t size = 0;
    for (size_t r = 1; r < rows.size(); ++r)
    {
        const int64_t bytes = int64_t(expect[r].size()) * 2;
        while (c.cache_size > 0 && !kept.empty() && size + bytes > c.cache_size)
        {
            size -= int64_t(expect[kept.front()].size()) * 2;
            kept.erase(kept.begin());
        }
        kept.push_back(r);
        size += bytes;
    }

    // The loud case clips and the small cache evicts, or they test nothing.
    EXPECT_EQ(expect_err.empty(), c.scale < 1.0f) << c.what;
    EXPECT_EQ(kept.size() < size_t(kPrecacheEffects), c.cache_size < (1 << 24)) << c.what;

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    I_SDL_PrecacheSounds(rows.data(), int(rows.size()));
    const std::string out = testing::internal::GetCapturedStdout();
    // The entries, and the messages of a conversion that waited, are all in.
    const std::vector<SdlSoundCacheEntry> entries = Entries();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), expect_err) << c.what;
    EXPECT_EQ(out, "I_SDL_PrecacheSounds: Precaching all sound effects - [.....]\n") << c.what;

    // Most recently loaded first.
    ASSERT_EQ(entries.size(), kept.size()) << c.what;
    for (size_t k = 0; k < kept.size(); ++k)
    {
        const SdlSoundCacheEntry &e = entries[kept.size() - 1 - k];
        EXPECT_EQ(e.sfx, &rows[kept[k]]) << c.what << " entry " << k;
        EXPECT_EQ(e.pitch, 127);
        EXPECT_EQ(e.lock_count, 0);
        EXPECT_EQ(e.length, expect[kept[k]].size() * 2) << c.what << " row " << kept[k];
    }
    EXPECT_EQ(I_SDL_CacheSize(), size) << c.what;

    // Every row plays the samples its conversion gives.
    for (size_t r = 1; r < rows.size(); ++r)
    {
        ASSERT_EQ(I_SDL_StartSound(&rows[r], 0, 127, 127, 127), 0) << c.what << " row " << r;
        uint32_t length = 0;
        const int16_t *samples = I_SDL_ChannelSamples(0, &length);
        ASSERT_NE(samples, nullptr);
        ASSERT_EQ(length, expect[r].size() * 2) << c.what << " row " << r;
        EXPECT_TRUE(std::equal(expect[r].begin(), expect[r].end(), samples)) << c.what << " row " << r;
        I_SDL_StopSound(0);
    }
}

}  // namespace

// Each case in a fresh process: precaching happens once per run.
TEST(SdlSound, PrecacheGivesTheConvertedSamplesInRowOrder)
{
    const PrecacheCase cases[] = {
        {"libsamplerate linear, the defaults", 44100, 1, 0.65f, 67108864},
        {"libsamplerate zero-order hold at 48000 Hz", 48000, 2, 0.65f, 67108864},
        {"SDL's converter at 4 x", 44100, 0, 0.65f, 67108864},
        {"generic expansion at 48000 Hz", 48000, 0, 0.65f, 67108864},
        {"fastest sinc, which may overshoot", 44100, 3, 0.65f, 67108864},
        {"linear and loud enough to clip", 44100, 1, 1.6f, 67108864},
        {"a cache of 1 MiB", 44100, 1, 0.65f, 1 << 20},
    };
    for (const PrecacheCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::InFreshProcess([&c] { CheckPrecache(c); });
    }
}
