#include <gtest/gtest.h>

#include <cstdint>

#include "display/timer.h"

namespace {

// A 1 GHz counter that starts well after zero (as a real one does) and only
// moves when the test moves it.
constexpr uint64_t kHz = 1000000000ull;
uint64_t fake_now = 0;
uint64_t fake_ms = 0;
uint32_t slept_ms = 0;

uint64_t FakeCounter()
{
    return fake_now;
}
uint64_t FakeFrequency()
{
    return kHz;
}
uint64_t FakeMs()
{
    return fake_ms;
}
void FakeDelay(uint32_t ms)
{
    slept_ms += ms;
}

const CounterSource fake = {FakeCounter, FakeFrequency, FakeMs, FakeDelay};

class TimerTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        fake_now = 12345 * kHz;  // uptime of a few hours
        fake_ms = 777;
        slept_ms = 0;
        I_SetCounterSource(&fake);
    }
    void TearDown() override { I_SetCounterSource(nullptr); }
    static void Advance(double seconds) { fake_now += uint64_t(seconds * double(kHz)); }
};

TEST_F(TimerTest, TicsPerSecondFollowTheSpeed)
{
    struct Case
    {
        int speed;
        int32_t tics_after_one_second;
    } cases[] = {{100, 35}, {200, 70}, {50, 17}, {3, 1}, {10000, 3500}};
    for (const auto &c : cases)
    {
        I_SetCounterSource(&fake);
        I_SetGameSpeed(c.speed);
        EXPECT_EQ(I_GetTime(), 0) << c.speed;
        Advance(1.0);
        EXPECT_EQ(I_GetTime(), c.tics_after_one_second) << c.speed;
    }
}

TEST_F(TimerTest, FirstCallIsZero)
{
    EXPECT_EQ(I_GetTime(), 0);
    EXPECT_EQ(I_GetTimeCounter(), 0u);  // same base, taken by I_GetTime
    Advance(1.0);
    EXPECT_EQ(I_GetTime(), 35);
}

TEST_F(TimerTest, SpeedIsClamped)
{
    struct Case
    {
        int32_t asked, stored;
    } cases[] = {{1, 3}, {-50, 3}, {3, 3}, {100, 100}, {10000, 10000}, {20000, 10000}};
    for (const auto &c : cases)
    {
        I_SetGameSpeed(c.asked);
        EXPECT_EQ(GameSpeedPercent, c.stored) << c.asked;
    }
}

TEST_F(TimerTest, SpeedChangeKeepsTheCurrentTic)
{
    EXPECT_EQ(I_GetTime(), 0);
    Advance(10.0);
    EXPECT_EQ(I_GetTime(), 350);
    I_SetGameSpeed(200);
    EXPECT_EQ(I_GetTime(), 350);
    Advance(1.0);
    EXPECT_EQ(I_GetTime(), 420);
    // Slowing down to a rate whose scaled counter lies below the elapsed time
    // puts the base "before zero"; the count still continues from 420.
    I_SetGameSpeed(3);
    EXPECT_EQ(I_GetTime(), 420);
    Advance(10.0);
    EXPECT_EQ(I_GetTime(), 430);
}

TEST_F(TimerTest, FirstSpeedChangeTakesTheBase)
{
    I_SetGameSpeed(200);
    EXPECT_EQ(I_GetTime(), 0);
    Advance(0.5);
    EXPECT_EQ(I_GetTime(), 35);
}

TEST_F(TimerTest, SixHoursAtOneGigahertz)
{
    // At 1 GHz, 6 hours of counter times 1000000 or times a speed of 10000
    // pass 2^64; the clocks must not wrap.
    EXPECT_EQ(I_GetTime(), 0);
    EXPECT_EQ(I_GetTimeUS(), 0u);
    Advance(6 * 3600.0);
    EXPECT_EQ(I_GetTime(), 6 * 3600 * 35);
    EXPECT_EQ(I_GetTimeUS(), 6ull * 3600 * 1000000);

    // The same at the fastest speed: 600 hours of game time, whose
    // milliseconds wrap in 32 bits exactly as the tic count always has.
    I_SetCounterSource(&fake);
    fake_now = 400000 * kHz;  // days of uptime
    I_SetGameSpeed(10000);
    EXPECT_EQ(I_GetTime(), 0);
    Advance(6 * 3600.0);
    uint64_t ms = 6ull * 3600 * 1000 * 100;
    int32_t expected = int32_t(uint32_t(ms)) * 35 / 1000;
    EXPECT_EQ(I_GetTime(), expected);
}

TEST_F(TimerTest, TicCountWrapsIn32Bits)
{
    EXPECT_EQ(I_GetTime(), 0);
    // 2^31 / 35 ms is the first millisecond count whose product wraps.
    uint64_t ms = (1ull << 31) / 35 + 1;
    fake_now += ms * 1000000;
    EXPECT_EQ(I_GetTime(), int32_t(uint32_t(ms) * 35u) / 1000);
    EXPECT_LT(I_GetTime(), 0);
}

TEST_F(TimerTest, MicrosecondsIgnoreSpeedAndHaveTheirOwnZero)
{
    Advance(2.0);
    EXPECT_EQ(I_GetTime(), 0);
    Advance(3.0);
    EXPECT_EQ(I_GetTimeUS(), 0u);
    I_SetGameSpeed(400);
    Advance(0.25);
    EXPECT_EQ(I_GetTimeUS(), 250000u);
    EXPECT_EQ(I_GetTime(), 105 + 35);  // 3 s at 100 %, then 1 s of game time
}

TEST_F(TimerTest, FractionOfTheTic)
{
    EXPECT_EQ(I_GetTime(), 0);
    // 4 tics are exactly 4000/35 ms only at whole milliseconds; 200 ms is
    // 7 tics, a boundary.
    fake_now += 200 * 1000000ull;
    I_UpdateFracTic();
    EXPECT_EQ(FractionalTic, 0);
    // Each millisecond adds 35/1000 of a tic.
    struct Case
    {
        uint64_t ms;
        int32_t fraction;
    } cases[] = {{1, 35 * 65536 / 1000}, {28, 980 * 65536 / 1000}, {27, 945 * 65536 / 1000}};
    for (const auto &c : cases)
    {
        I_SetCounterSource(&fake);
        I_GetTime();
        fake_now += c.ms * 1000000;
        I_UpdateFracTic();
        EXPECT_EQ(FractionalTic, c.fraction) << c.ms;
    }
    int32_t largest = 0;
    I_SetCounterSource(&fake);
    I_GetTime();
    for (int ms = 0; ms < 2000; ++ms)
    {
        I_UpdateFracTic();
        largest = std::max(largest, FractionalTic);
        fake_now += 1000000;
    }
    // Whole milliseconds give remainders in steps of 5: at most 995/1000.
    EXPECT_EQ(largest, 995 * 65536 / 1000);
    EXPECT_LE(largest, 65470);
}

TEST_F(TimerTest, MillisecondClockAndQuitPause)
{
    EXPECT_EQ(I_GetTimeMS(), 0u);
    fake_ms += 40;
    EXPECT_EQ(I_GetTimeMS(), 40u);
    I_WaitBeforeQuit();
    EXPECT_EQ(slept_ms, 1500u);
}

}  // namespace
