// Game time in tics scaled by the game speed, the interpolation fraction, and
// the real clocks. The formulas keep the 32-bit wrap of the tic count, but
// every product of a counter value is formed in 128 bits: with a 1 GHz
// counter, counter x speed and elapsed x 1000000 pass 2^64 within hours.
#include "display/timer.h"

#include <SDL.h>

using uint128 = unsigned __int128;

static uint64_t SdlCounter()
{
    return SDL_GetPerformanceCounter();
}
static uint64_t SdlFrequency()
{
    return SDL_GetPerformanceFrequency();
}
static uint64_t SdlMilliseconds()
{
    return SDL_GetTicks64();
}
static void SdlDelay(uint32_t ms)
{
    SDL_Delay(ms);
}

static const CounterSource sdl_source = {SdlCounter, SdlFrequency, SdlMilliseconds, SdlDelay};

// Module state. Each clock takes its zero on first use; a separate "taken"
// mark keeps a zero base (a counter that reads 0) from being taken again.
static CounterSource source = sdl_source;
static uint64_t frequency = 0;
static uint64_t scaled_base = 0;
static bool scaled_base_taken = false;
static uint64_t us_base = 0;
static bool us_base_taken = false;
static uint64_t ms_base = 0;
static bool ms_base_taken = false;

int32_t GameSpeedPercent = 100;
int32_t FractionalTic = 0;

void I_SetCounterSource(const CounterSource *new_source)
{
    source = new_source != nullptr ? *new_source : sdl_source;
    frequency = 0;
    scaled_base = 0;
    scaled_base_taken = false;
    us_base = 0;
    us_base_taken = false;
    ms_base = 0;
    ms_base_taken = false;
    GameSpeedPercent = 100;
    FractionalTic = 0;
}

void I_InitTimer()
{
    frequency = source.read_frequency();
}

static uint64_t Frequency()
{
    if (frequency == 0)
        frequency = source.read_frequency();
    // A source that reports no rate would make every clock divide by zero.
    if (frequency == 0)
        frequency = 1000;
    return frequency;
}

// (raw counter x speed) / 100. The product needs 128 bits; the quotient is at
// most 100 x the counter, which fits in 64 bits for 5 years at 1 GHz.
static uint64_t ScaledCounter(int32_t speed)
{
    return uint64_t(uint128(source.read_counter()) * uint128(uint32_t(speed)) / 100);
}

// Elapsed scaled units to whole milliseconds, in unsigned 64-bit arithmetic.
static uint64_t CounterToMs(uint64_t elapsed)
{
    return uint64_t(uint128(elapsed) * 1000 / Frequency());
}

uint64_t I_GetTimeCounter()
{
    Frequency();
    uint64_t scaled = ScaledCounter(GameSpeedPercent);
    if (!scaled_base_taken)
    {
        scaled_base = scaled;
        scaled_base_taken = true;
        return 0;
    }
    return scaled - scaled_base;
}

int32_t I_GetTime()
{
    uint64_t ms = CounterToMs(I_GetTimeCounter());
    // The tic count wraps in 32 bits after about 17 hours of game time, as it
    // always has; -fwrapv makes the wrap defined.
    int32_t ms32 = int32_t(uint32_t(ms));
    return ms32 * 35 / 1000;
}

void I_UpdateFracTic()
{
    uint64_t ms = CounterToMs(I_GetTimeCounter());
    int64_t product = int64_t(int32_t(uint32_t(ms))) * 35;
    int64_t remainder = product % 1000;
    FractionalTic = int32_t(remainder * 65536 / 1000);
}

uint64_t I_GetTimeUS()
{
    Frequency();
    uint64_t raw = source.read_counter();
    if (!us_base_taken)
    {
        us_base = raw;
        us_base_taken = true;
    }
    return uint64_t(uint128(raw - us_base) * 1000000 / Frequency());
}

uint64_t I_GetTimeMS()
{
    uint64_t now = source.read_milliseconds();
    if (!ms_base_taken)
    {
        ms_base = now;
        ms_base_taken = true;
    }
    return now - ms_base;
}

void I_Sleep(uint32_t ms)
{
    source.delay_ms(ms);
}

void I_WaitBeforeQuit()
{
    I_Sleep(1500);
}

void I_SetGameSpeed(int32_t percent)
{
    if (percent < 3)
        percent = 3;
    if (percent > 10000)
        percent = 10000;

    Frequency();
    uint64_t scaled_old = ScaledCounter(GameSpeedPercent);
    if (!scaled_base_taken)
    {
        scaled_base = scaled_old;
        scaled_base_taken = true;
    }
    uint64_t elapsed_old = scaled_old - scaled_base;

    GameSpeedPercent = percent;

    // The new base may lie "before zero"; unsigned differences stay exact.
    uint64_t scaled_new = ScaledCounter(GameSpeedPercent);
    scaled_base = scaled_new - elapsed_old;
}
