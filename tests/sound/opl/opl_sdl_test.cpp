// The mixer's OPL driver under the dummy audio driver. Each case runs in a
// fresh copy of the test program with the audio device paused after start-up
// and the post-mix callback called directly, so audio time is the test's.
#include "sound/opl/opl_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "support/fresh_process.h"

namespace {

// Starts the driver through the layer and stops the audio thread's passes.
void StartDriver()
{
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    unsetenv("OPL_DRIVER");
    OPL_SetSampleRate(44100);
    testing::internal::CaptureStdout();
    ASSERT_EQ(OPL_Init(0x388), OPL_CHIP_OPL3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "OPL_Init: Using driver 'SDL'.\n");
    for (SDL_AudioDeviceID id = 1; id < 16; id++)
        if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING)
            SDL_PauseAudioDevice(id, 1);
}

// One direct mix pass of `frames` stereo frames over silence.
std::vector<int16_t> Mix(int frames)
{
    std::vector<int16_t> buffer(static_cast<size_t>(frames) * 2);
    OPL_SDL_MixCallback(MIX_CHANNEL_POST, buffer.data(), frames * 4, nullptr);
    return buffer;
}

struct Counter
{
    int runs = 0;
    uint64_t frames_at_run = 0;
};

void Count(void *data)
{
    Counter *c = static_cast<Counter *>(data);
    c->runs++;
    c->frames_at_run = OPL_SDL_Chip()->queue.frame_counter;
}

TEST(OplSdlDriver, CallbackQueue)
{
    fixture::InFreshProcess([] {
        StartDriver();
        // Delay 0 runs before any frame of the next pass is rendered.
        Counter zero;
        uint64_t frames_before = OPL_SDL_Chip()->queue.frame_counter;
        OPL_Queue_Push(0, Count, &zero);
        Mix(256);
        EXPECT_EQ(zero.runs, 1);
        EXPECT_EQ(zero.frames_at_run, frames_before);
        EXPECT_GT(OPL_SDL_Chip()->queue.frame_counter, frames_before);

        // 64 are kept, the 65th is dropped with its message.
        Counter many;
        testing::internal::CaptureStderr();
        for (int i = 0; i < 65; i++)
            OPL_Queue_Push(1000 + i, Count, &many);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "OPL_Queue_Push: Exceeded maximum callbacks\n");
        Mix(4410);
        EXPECT_EQ(many.runs, 64);

        // A 2 s pause keeps a callback 10 ms from due 10 ms from due.
        Counter later;
        OPL_Queue_Push(10000, Count, &later);
        OPL_SDL_SetPaused(1);
        for (int i = 0; i < 20; i++)
            Mix(4410);
        EXPECT_EQ(later.runs, 0);
        OPL_SDL_SetPaused(0);
        Mix(397);  // 9 ms
        EXPECT_EQ(later.runs, 0);
        Mix(53);  // past 10 ms
        EXPECT_EQ(later.runs, 1);

        // A tempo factor of 2 halves the remaining wait.
        Counter faster;
        OPL_Queue_Push(20000, Count, &faster);
        OPL_SDL_AdjustCallbacks(2.0f);
        Mix(450);  // 10.2 ms
        EXPECT_EQ(faster.runs, 1);
        OPL_Shutdown();
    });
}

TEST(OplSdlDriver, TimersAndPorts)
{
    fixture::InFreshProcess([] {
        StartDriver();
        OPL_SetRegister(0x04, 0x80);
        OPL_SetRegister(0x02, 0xFF);
        OPL_SetRegister(0x04, 0x21);
        EXPECT_EQ(OPL_SDL_PortRead(OPL_REGISTER_PORT), 0u);
        Mix(3);  // 68 us
        EXPECT_EQ(OPL_SDL_PortRead(OPL_REGISTER_PORT), 0u);
        Mix(1);  // 90 us
        EXPECT_EQ(OPL_SDL_PortRead(OPL_REGISTER_PORT), 0xC0u);
        EXPECT_EQ(OPL_SDL_PortRead(OPL_REGISTER_PORT_OPL3), 0xFFu);
        OPL_SetRegister(0x04, 0x80);
        EXPECT_EQ(OPL_SDL_PortRead(OPL_REGISTER_PORT), 0u);

        // The timer registers stay in the driver; bank 1's reach the chip.
        Opl3WriteQueue &q = OPL_SDL_Chip()->queue;
        struct Case
        {
            int reg;
            bool reaches_chip;
        };
        const Case cases[] = {{0x02, false}, {0x03, false}, {0x04, false},
                              {0x102, true}, {0x103, true}, {0x104, true}, {0x20, true}};
        for (const Case &c : cases)
        {
            uint32_t before = q.write_position;
            OPL_SetRegister(c.reg, 0x01);
            EXPECT_EQ(q.write_position != before, c.reaches_chip) << std::hex << c.reg;
            if (c.reaches_chip)
            {
                EXPECT_EQ(q.entries[before].reg, (c.reg & 0x1FF) | 0x200);
            }
        }
        // Shutdown takes its post-mix effect away again.
        OPL_Shutdown();
        EXPECT_EQ(OPL_SDL_Chip(), nullptr);
        EXPECT_EQ(Mix_UnregisterEffect(MIX_CHANNEL_POST, OPL_SDL_MixCallback), 0);
    });
}

TEST(OplSdlDriver, RendersTheChipIntoTheMix)
{
    fixture::InFreshProcess([] {
        StartDriver();
        const int writes[][2] = {{0x20, 0x01}, {0x23, 0x01}, {0x40, 0x3F}, {0x43, 0x00}, {0x63, 0xF0},
                                 {0xE0, 0x01}, {0xA0, 0x44}, {0xB0, 0x32}};
        for (const auto &w : writes)
            OPL_SetRegister(w[0], w[1]);
        std::vector<int16_t> buffer(2 * 4410, 30000);  // what the mixer already holds
        OPL_SDL_MixCallback(MIX_CHANNEL_POST, buffer.data(), 4410 * 4, nullptr);
        int saturated = 0, below = 0;
        for (int16_t s : buffer)
        {
            saturated += s == 32767;
            below += s < 30000;
        }
        EXPECT_GT(saturated, 100);  // saturating addition, no wrap-around
        EXPECT_GT(below, 100);
        OPL_Shutdown();
    });
}

}  // namespace
