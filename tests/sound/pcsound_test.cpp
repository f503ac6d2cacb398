#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>
#include <string>
#include <vector>

#include "sound/pcsound.h"
#include "sound/sound.h"
#include "sound_fixture.h"

using fixture::Bytes;

namespace {

// The module on the headless driver, with the post-mix effect taken off the
// audio thread so the test renders buffers itself.
class PcSpeaker
{
  public:
    PcSpeaker()
    {
        fixture::HeadlessAudio();
        snd_samplerate = 44100;
        testing::internal::CaptureStdout();
        ok = I_PCS_InitSound(0);
        out = testing::internal::GetCapturedStdout();
        Mix_UnregisterEffect(MIX_CHANNEL_POST, PCSound_SDL_Callback);
    }
    ~PcSpeaker() { I_PCS_ShutdownSound(); }

    // The audio thread may have started a silent tone before the effect
    // came off; the sound begins where it runs out.
    static size_t FirstChange(const std::vector<int16_t> &b, int16_t under)
    {
        size_t f = 0;
        while (2 * f < b.size() && b[2 * f] == under)
            ++f;
        return f;
    }

    std::vector<int16_t> Render(int frames, int16_t under = 0)
    {
        std::vector<int16_t> buffer(size_t(frames) * 2, under);
        PCSound_SDL_Callback(-2, buffer.data(), frames * 4, nullptr);
        return buffer;
    }
    bool ok;
    std::string out;
};

}  // namespace

TEST(PcSound, ToneFrequencies)
{
    struct Case
    {
        int tone, hz;
    };
    const Case cases[] = {{0, 0}, {1, 175}, {2, 180}, {64, 1077}, {127, 6665}, {128, 0}, {255, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(I_PCS_ToneFrequency(uint8_t(c.tone)), c.hz) << c.tone;
}

TEST(PcSound, LumpRules)
{
    struct Case
    {
        Bytes lump;
        bool valid;
        int tones;
    };
    const Case cases[] = {
        {fixture::PcSpeakerLump({1, 2, 3}), true, 3},
        {fixture::PcSpeakerLump({}), true, 0},
        {fixture::PcSpeakerLump({1, 2, 3}, 4), false, 0},
        {fixture::PcSpeakerLump({1, 2, 3}, 2), true, 2},
        {Bytes{1, 0, 1, 0, 5}, false, 0},
        {Bytes{0, 1, 1, 0, 5}, false, 0},
        {Bytes{0, 0, 0}, false, 0},
        {Bytes{}, false, 0},
    };
    for (const Case &c : cases)
    {
        int tones = -1;
        EXPECT_EQ(I_PCS_LumpValid(c.lump.data(), int32_t(c.lump.size()), &tones), c.valid);
        if (c.valid)
        {
            EXPECT_EQ(tones, c.tones);
        }
    }
}

// Tone 1 at 44100 Hz: 175 Hz, 308 frames a tone, ±8192 at volume 127 and
// ±4128 at volume 64, added to both sides of what was mixed.
TEST(PcSound, RendersTheSquareWave)
{
    fixture::AddSoundData({{"DPTONE", fixture::PcSpeakerLump({1, 1, 0, 127})}});
    PcSpeaker pc;
    ASSERT_TRUE(pc.ok);
    EXPECT_EQ(pc.out, "Using PC sound driver: 'SDL'.\n");
    SfxInfo row = fixture::SoundRow("tone", "DPTONE");
    EXPECT_EQ(I_PCS_GetSfxLumpNum(&row), W_CheckNumForName("DPTONE"));

    for (int volume : {127, 64})
    {
        int amplitude = volume * 8192 / 127;
        ASSERT_EQ(I_PCS_StartSound(&row, 4, volume, 0, 0), 4);
        EXPECT_TRUE(I_PCS_SoundIsPlaying(4));
        std::vector<int16_t> all = pc.Render(308 * 6, 100);
        size_t start = PcSpeaker::FirstChange(all, 100);
        ASSERT_LT(start, 308u);
        std::vector<int16_t> b(all.begin() + std::ptrdiff_t(2 * start), all.end());
        for (int f = 0; f < 308 * 5; ++f)
        {
            int expect;
            if (f < 616)  // two tones of 175 Hz, one phase
                expect = ((int64_t(f) * 175 * 2 / 44100) % 2) ? -amplitude : amplitude;
            else if (f < 924)  // silence
                expect = 0;
            else if (f < 1232)  // 6665 Hz, the phase starting again
                expect = ((int64_t(f - 924) * 6665 * 2 / 44100) % 2) ? -amplitude : amplitude;
            else
                expect = 0;
            ASSERT_EQ(b[2 * size_t(f)], 100 + expect) << volume << " frame " << f;
            ASSERT_EQ(b[2 * size_t(f) + 1], 100 + expect) << volume << " frame " << f;
        }
        EXPECT_EQ(amplitude, volume == 127 ? 8192 : 4128);
        EXPECT_FALSE(I_PCS_SoundIsPlaying(4));
    }
}

// The square wave saturates instead of wrapping over a loud mix.
TEST(PcSound, AddsWithSaturation)
{
    fixture::AddSoundData({{"DPLOUD", fixture::PcSpeakerLump(Bytes(4, 1))}});
    PcSpeaker pc;
    ASSERT_TRUE(pc.ok);
    SfxInfo row = fixture::SoundRow("loud", "DPLOUD");
    ASSERT_EQ(I_PCS_StartSound(&row, 0, 127, 0, 0), 0);
    std::vector<int16_t> b = pc.Render(320, 30000);
    size_t start = PcSpeaker::FirstChange(b, 30000);
    ASSERT_LT(start, 308u);
    EXPECT_EQ(b[2 * start], 32767);
    EXPECT_EQ(b[2 * start + 1], 32767);
    b = pc.Render(400, -30000);
    // Four tones of 175 Hz keep one phase; t counts frames since it began.
    for (size_t f = 0; f < 400; ++f)
    {
        int64_t t = int64_t(320 - start + f);
        int level = (t * 350 / 44100) % 2 ? -8192 : 8192;
        int expect = -30000 + level < -32768 ? -32768 : -30000 + level;
        ASSERT_EQ(b[2 * f], expect) << f;
    }
    I_PCS_StopSound(0);
}

// One voice: a new sound ends the old; the sounds never played on the
// speaker refuse and leave the playing one alone; a count of 0 is valid but
// silent at once.
TEST(PcSound, OneVoiceAndRefusedSounds)
{
    fixture::AddSoundData({{"DPVOICEA", fixture::PcSpeakerLump(Bytes(10, 5))},
                           {"DPVOICEB", fixture::PcSpeakerLump(Bytes(10, 6))},
                           {"DPSAWIDL", fixture::PcSpeakerLump(Bytes(10, 7))},
                           {"DPEMPTY", fixture::PcSpeakerLump({})},
                           {"DPBROKEN", Bytes{9, 9, 9}}});
    PcSpeaker pc;
    ASSERT_TRUE(pc.ok);
    SfxInfo a = fixture::SoundRow("voicea", "DPVOICEA");
    SfxInfo b = fixture::SoundRow("voiceb", "DPVOICEB");
    SfxInfo saw = fixture::SoundRow("sawidl", "DPSAWIDL");
    SfxInfo empty = fixture::SoundRow("empty", "DPEMPTY");
    SfxInfo broken = fixture::SoundRow("broken", "DPBROKEN");
    SfxInfo none = fixture::SoundRow("none");

    ASSERT_EQ(I_PCS_StartSound(&a, 1, 127, 0, 0), 1);
    ASSERT_EQ(I_PCS_StartSound(&b, 2, 127, 0, 0), 2);
    EXPECT_FALSE(I_PCS_SoundIsPlaying(1));
    EXPECT_TRUE(I_PCS_SoundIsPlaying(2));
    for (const char *name : {"posact", "bgact", "dmact", "dmpain", "popain", "sawidl", "rifle"})
    {
        SfxInfo row = fixture::SoundRow(name, "DPSAWIDL");
        EXPECT_EQ(I_PCS_StartSound(&row, 3, 127, 0, 0), -1) << name;
    }
    EXPECT_EQ(I_PCS_StartSound(&saw, 3, 127, 0, 0), -1);
    EXPECT_TRUE(I_PCS_SoundIsPlaying(2));
    // The tone of sound b (tone 6) is what renders.
    std::vector<int16_t> out = pc.Render(400);
    size_t start = PcSpeaker::FirstChange(out, 0);
    ASSERT_LT(start, 308u);
    EXPECT_EQ(out[2 * start], 8192);

    I_PCS_StopSound(1);  // not the current handle
    EXPECT_TRUE(I_PCS_SoundIsPlaying(2));
    I_PCS_StopSound(2);
    EXPECT_FALSE(I_PCS_SoundIsPlaying(2));

    EXPECT_EQ(I_PCS_StartSound(&empty, 5, 127, 0, 0), 5);
    EXPECT_FALSE(I_PCS_SoundIsPlaying(5));
    EXPECT_EQ(I_PCS_StartSound(&broken, 6, 127, 0, 0), -1);
    EXPECT_EQ(I_PCS_StartSound(&none, 6, 127, 0, 0), -1);
}

TEST(PcSound, UnknownDriverName)
{
    fixture::InFreshProcess([] {
        setenv("PCSOUND_DRIVER", "BEEPER", 1);
        fixture::HeadlessAudio();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(I_PCS_InitSound(0));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Failed to find a working PC sound driver.\n");
    });
}
