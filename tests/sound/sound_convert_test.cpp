#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sound/sound_convert.h"
#include "sound_fixture.h"

using fixture::Bytes;

namespace {

struct Output
{
    std::vector<int16_t> values;
    int calls = 0;
};

int16_t *Collect(void *context, uint32_t bytes)
{
    Output *out = static_cast<Output *>(context);
    ++out->calls;
    out->values.assign(bytes / 2, 0x5555);
    return out->values.data();
}

const MixerSpec kMixer44100 = {44100, AUDIO_S16SYS, 2};
const MixerSpec kMixer48000 = {48000, AUDIO_S16SYS, 2};

}  // namespace

// The header rules of both formats, including the bounds that keep a
// corrupt add-on lump from being read past its end.
TEST(SoundLump, HeaderRules)
{
    struct Case
    {
        const char *what;
        Bytes lump;
        SoundLumpResult result;
        uint32_t length;
        uint32_t rate;
        int bits;
    };
    Bytes f3 = fixture::Format3Lump(11025, Bytes(100, 7));
    Bytes count48 = f3;
    fixture::SetLE32(count48, 4, 48);
    Bytes count49 = f3;
    fixture::SetLE32(count49, 4, 49);
    Bytes count_max = f3;
    fixture::SetLE32(count_max, 4, uint32_t(f3.size() - 8));
    Bytes count_over = f3;
    fixture::SetLE32(count_over, 4, uint32_t(f3.size() - 7));
    Bytes count_huge = f3;
    fixture::SetLE32(count_huge, 4, 0xFFFFFFF0u);
    Bytes format4 = f3;
    format4[0] = 4;
    Bytes high_format = f3;
    high_format[1] = 1;
    Bytes rate0 = fixture::Format3Lump(0, Bytes(100, 7));
    Bytes rate1 = fixture::Format3Lump(1, Bytes(100, 7));
    Bytes rate999 = fixture::Format3Lump(999, Bytes(100, 7));
    Bytes rate1000 = fixture::Format3Lump(1000, Bytes(100, 7));

    const Case cases[] = {
        {"format 3", f3, SOUND_LUMP_OK, 100, 11025, 8},
        {"count 48", count48, SOUND_LUMP_REFUSED, 0, 0, 0},
        {"count 49", count49, SOUND_LUMP_OK, 17, 11025, 8},
        {"count = length - 8", count_max, SOUND_LUMP_OK, uint32_t(f3.size() - 40), 11025, 8},
        {"count past the lump", count_over, SOUND_LUMP_REFUSED, 0, 0, 0},
        {"count near 2^32", count_huge, SOUND_LUMP_REFUSED, 0, 0, 0},
        {"format 4", format4, SOUND_LUMP_REFUSED, 0, 0, 0},
        {"format 259", high_format, SOUND_LUMP_REFUSED, 0, 0, 0},
        {"rate 0", rate0, SOUND_LUMP_LOW_RATE, 100, 0, 8},
        {"rate 1", rate1, SOUND_LUMP_LOW_RATE, 100, 1, 8},
        {"rate 999", rate999, SOUND_LUMP_LOW_RATE, 100, 999, 8},
        {"rate 1000", rate1000, SOUND_LUMP_OK, 100, 1000, 8},
        {"7 bytes", Bytes(7, 3), SOUND_LUMP_REFUSED, 0, 0, 0},
        {"wave 8-bit", fixture::WaveLump(22050, 8, 1, Bytes(10, 1)), SOUND_LUMP_OK, 10, 22050, 8},
        {"wave 16-bit", fixture::WaveLump(44100, 16, 1, Bytes(10, 1)), SOUND_LUMP_OK, 10, 44100, 16},
        {"wave data size past the lump", fixture::WaveLump(8000, 8, 1, Bytes(10, 1), 1000), SOUND_LUMP_OK,
         10, 8000, 8},
        {"wave data size short", fixture::WaveLump(8000, 8, 1, Bytes(10, 1), 4), SOUND_LUMP_OK, 4, 8000, 8},
        {"wave stereo", fixture::WaveLump(8000, 8, 2, Bytes(10, 1)), SOUND_LUMP_REFUSED, 0, 0, 0},
        {"wave 24-bit", fixture::WaveLump(8000, 24, 1, Bytes(12, 1)), SOUND_LUMP_REFUSED, 0, 0, 0},
        {"wave fmt size 18", fixture::WaveLump(8000, 8, 1, Bytes(10, 1), -1, 18), SOUND_LUMP_REFUSED, 0, 0,
         0},
        {"wave not PCM", fixture::WaveLump(8000, 8, 1, Bytes(10, 1), -1, 16, 3), SOUND_LUMP_REFUSED, 0, 0, 0},
        {"wave rate 0", fixture::WaveLump(0, 8, 1, Bytes(10, 1)), SOUND_LUMP_LOW_RATE, 10, 0, 8},
        {"wave rate 1", fixture::WaveLump(1, 8, 1, Bytes(10, 1)), SOUND_LUMP_LOW_RATE, 10, 1, 8},
        // 44 bytes is too short for a WAVE lump, and is then no format-3 lump either.
        {"wave of 44 bytes", fixture::WaveLump(8000, 8, 1, Bytes()), SOUND_LUMP_REFUSED, 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        SoundSamples s = {};
        EXPECT_EQ(I_SDL_ParseSoundLump(c.lump.data(), uint32_t(c.lump.size()), &s), c.result) << c.what;
        if (c.result == SOUND_LUMP_REFUSED)
            continue;
        EXPECT_EQ(s.length, c.length) << c.what;
        EXPECT_EQ(s.rate, c.rate) << c.what;
        EXPECT_EQ(s.bits, c.bits) << c.what;
        EXPECT_LE(size_t(s.data - c.lump.data()) + s.length, c.lump.size()) << c.what;
    }
}

// A whole power-of-two ratio goes through SDL's converter: 1000 samples at
// 11025 Hz become 1000 x 44100 / 11025 = 4000 frames (16000 bytes).
TEST(SoundConvert, SdlConverterAtAWholeRatio)
{
    Bytes data = fixture::Ramp8(1000);
    SoundSamples in = {data.data(), 1000, 11025, 8};
    Output out;
    ASSERT_TRUE(I_SDL_ConvertSound(in, kMixer44100, Collect, &out));
    EXPECT_EQ(out.calls, 1);
    ASSERT_EQ(out.values.size(), 8000u);
    bool all_same_stereo = true, any_nonzero = false;
    for (size_t f = 0; f < 4000; ++f)
    {
        all_same_stereo = all_same_stereo && out.values[2 * f] == out.values[2 * f + 1];
        any_nonzero = any_nonzero || out.values[2 * f] != 0;
    }
    EXPECT_TRUE(all_same_stereo);
    EXPECT_TRUE(any_nonzero);
}

// 11025 Hz into 48000 Hz is no whole ratio: the generic expansion, computed
// here from its rules (integer stepping, then the one-pole low-pass).
TEST(SoundConvert, GenericExpansionAndLowPass)
{
    struct Case
    {
        uint32_t rate;
        int bits;
        size_t bytes;
        const MixerSpec *mixer;
    };
    const Case cases[] = {
        {11025, 8, 1000, &kMixer48000},
        {11025, 16, 2000, &kMixer48000},
        {22050, 8, 333, &kMixer48000},
        {48000, 8, 100, &kMixer44100},  // a higher input rate steps over samples
        {11025, 8, 1000, nullptr},      // 3 x 11025: whole, but not a power of two
    };
    const MixerSpec mixer33075 = {33075, AUDIO_S16SYS, 2};
    for (const Case &c : cases)
    {
        const MixerSpec &mixer = c.mixer != nullptr ? *c.mixer : mixer33075;
        Bytes data = fixture::Ramp8(c.bytes);
        SoundSamples in = {data.data(), uint32_t(c.bytes), c.rate, c.bits};
        Output out;
        ASSERT_TRUE(I_SDL_ConvertSound(in, mixer, Collect, &out)) << c.rate;

        int64_t samples = int64_t(c.bytes) / (c.bits / 8);
        int64_t frames = samples * mixer.frequency / c.rate;
        ASSERT_EQ(int64_t(out.values.size()), 2 * frames);
        std::vector<int16_t> expect(size_t(2 * frames));
        int64_t step = samples * 256 / frames;
        for (int64_t i = 0; i < frames; ++i)
        {
            int64_t k = (i * step) >> 8;
            int16_t v = c.bits == 8 ? int16_t(data[size_t(k)] * 257 - 32768)
                                    : int16_t(data[size_t(2 * k)] | (data[size_t(2 * k + 1)] << 8));
            expect[size_t(2 * i)] = expect[size_t(2 * i + 1)] = v;
        }
        float dt = 1.0f / float(mixer.frequency);
        float rc = 1.0f / (3.14f * float(c.rate));
        float alpha = dt / (rc + dt);
        for (size_t k = 2; k < expect.size(); ++k)
            expect[k] = int16_t(float(expect[k - 2]) * (1.0f - alpha) + float(expect[k]) * alpha);
        EXPECT_EQ(out.values, expect) << c.rate << " " << c.bits << " " << mixer.frequency;
    }
}

// libsamplerate gives about samples x ratio frames, the same value on both
// sides, whatever the converter type; loud sounds are clipped and reported.
TEST(SoundConvert, LibsamplerateFramesAndClipping)
{
    Bytes data = fixture::Ramp8(1000);
    SoundSamples in = {data.data(), 1000, 11025, 8};
    for (int type = 1; type <= 5; ++type)
    {
        Output out;
        testing::internal::CaptureStderr();
        ASSERT_TRUE(I_SDL_ConvertSoundSRC(in, kMixer48000, type, 0.65f, "ramp", Collect, &out)) << type;
        std::string err = testing::internal::GetCapturedStderr();
        double expected = 1000.0 * 48000 / 11025;
        double frames = double(out.values.size()) / 2;
        EXPECT_NEAR(frames, expected, 2.0) << type;
        bool same = true;
        for (size_t f = 0; f + 1 < out.values.size(); f += 2)
            same = same && out.values[f] == out.values[f + 1];
        EXPECT_TRUE(same) << type;
        EXPECT_EQ(err.find("clipped"), std::string::npos) << type << err;
    }

    // Full-scale square wave at scale 4: every value but the zero crossings clips.
    Bytes square(400);
    for (size_t i = 0; i < square.size(); ++i)
        square[i] = (i / 50) % 2 ? 255 : 0;
    SoundSamples loud = {square.data(), uint32_t(square.size()), 11025, 8};
    Output out;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(I_SDL_ConvertSoundSRC(loud, kMixer44100, 2, 4.0f, "loud", Collect, &out));
    std::string err = testing::internal::GetCapturedStderr();
    unsigned clipped = 0;
    for (size_t f = 0; f < out.values.size(); f += 2)
    {
        EXPECT_GE(out.values[f], -32767);
        clipped += out.values[f] == 32767 || out.values[f] == -32767;
    }
    char line[128];
    snprintf(line, sizeof(line), "Sound 'loud': clipped %u samples (%0.2f %%)\n", clipped,
             400.0 * clipped / (2.0 * double(out.values.size())));
    EXPECT_EQ(err, line);
    EXPECT_GT(clipped, 1000u);
}

// Rounding: half away from zero, after scaling.
TEST(SoundConvert, LibsamplerateRoundsHalfAwayFromZero)
{
    // Zero-order hold at ratio 1 passes values through: 8-bit 0 is -1.0,
    // 255 is 1.0; with scale 0.5 those become -16383.5 and 16383.5.
    Bytes data = {0, 255, 0, 255};
    SoundSamples in = {data.data(), 4, 44100, 8};
    Output out;
    ASSERT_TRUE(I_SDL_ConvertSoundSRC(in, kMixer44100, 2, 0.5f, "half", Collect, &out));
    ASSERT_GE(out.values.size(), 8u);
    int up = 0, down = 0;
    for (int16_t v : out.values)
    {
        EXPECT_TRUE(v == 16384 || v == -16384) << v;
        up += v == 16384;
        down += v == -16384;
    }
    EXPECT_GT(up, 0);
    EXPECT_GT(down, 0);
}

// Sounds whose conversion would not fit a mixer chunk are refused before
// anything is allocated.
TEST(SoundConvert, OversizedResultsAreRefused)
{
    Bytes data(60000, 1);
    SoundSamples in = {data.data(), 60000, 1, 8};  // 60000 x 192000 frames
    const MixerSpec fast = {192000, AUDIO_S16SYS, 2};
    Output out;
    EXPECT_FALSE(I_SDL_ConvertSound(in, fast, Collect, &out));
    EXPECT_FALSE(I_SDL_ConvertSoundSRC(in, fast, 1, 0.65f, "big", Collect, &out));
    EXPECT_EQ(out.calls, 0);
}

// Whether a conversion may print its clip message: never for the linear and
// zero-order-hold converters when the loudest sample, scaled, stays a unit
// below full scale; always for the sinc converters, which overshoot.
TEST(SoundConvert, ConversionMayClip)
{
    struct Case
    {
        const char *what;
        size_t count;
        size_t loud_at;    // where the one loud sample sits
        uint8_t loud;      // its value; the others are 128
        int type;
        float scale;
        bool may_clip;
    };
    const Case cases[] = {
        {"full range at the default scale", 1000, 500, 0, 1, 0.65f, false},
        {"zero-order hold likewise", 1000, 500, 255, 2, 0.65f, false},
        {"a sinc converter always may", 1000, 500, 128, 3, 0.65f, true},
        {"best sinc", 1000, 500, 128, 5, 0.1f, true},
        // 0 is -1.0 and 255 is 1.0: at scale 1 full scale is reached.
        {"full scale at scale 1", 1000, 999, 0, 1, 1.0f, true},
        {"one step below full scale at scale 1", 1000, 3, 1, 1, 1.0f, false},
        {"in the last partial block", 130, 129, 255, 1, 1.0f, true},
        {"in the first whole block", 130, 0, 255, 1, 1.0f, true},
        {"a negative scale counts by its size", 1000, 10, 0, 1, -1.5f, true},
        {"a quiet sound at a large scale", 1000, 10, 150, 1, 5.0f, false},
        {"a NaN scale", 1000, 10, 128, 1, std::nanf(""), true},
    };
    for (const Case &c : cases)
    {
        Bytes data(c.count, 128);
        data[c.loud_at] = c.loud;
        SoundSamples in = {data.data(), uint32_t(data.size()), 11025, 8};
        EXPECT_EQ(I_SDL_ConversionMayClip(in, c.type, c.scale), c.may_clip) << c.what;
    }
    // 16-bit: -32768 is a little beyond -1.0.
    Bytes wide = {0x00, 0x80, 0x00, 0x00};
    SoundSamples in16 = {wide.data(), 4, 11025, 16};
    EXPECT_FALSE(I_SDL_ConversionMayClip(in16, 1, 0.99f));
    EXPECT_TRUE(I_SDL_ConversionMayClip(in16, 1, 1.0f));
}
