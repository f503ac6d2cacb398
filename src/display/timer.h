// Game time in tics scaled by the game speed, the interpolation fraction of
// the current tic, the real microsecond and millisecond clocks, and the quit
// pause. All clocks read one counter source, which tests may replace.
#pragma once
#include <cstdint>

// Where the clocks read time: a counter and its rate in ticks per second.
// The default reads SDL's performance counter (1 GHz on this platform) and
// SDL's millisecond ticks.
struct CounterSource
{
    uint64_t (*read_counter)();
    uint64_t (*read_frequency)();
    uint64_t (*read_milliseconds)();
    void (*delay_ms)(uint32_t ms);
};

// Installs a counter source (nullptr restores SDL's) and forgets every clock's
// zero, the frequency and the game speed, as at program start.
void I_SetCounterSource(const CounterSource *source);

uint64_t I_GetTimeCounter();
int32_t I_GetTime();
uint64_t I_GetTimeUS();
// The millisecond clock shared by the tic loop, the network code and the mouse
// motion window: milliseconds since its first reading.
uint64_t I_GetTimeMS();
void I_WaitBeforeQuit();
// Sleeps through the counter source (SDL_Delay by default).
void I_Sleep(uint32_t ms);
void I_SetGameSpeed(int32_t percent);
void I_UpdateFracTic();
// Reads the counter frequency now (the start-up does this after SDL_Init).
void I_InitTimer();

// Game-speed percentage, 3..10000 once set through I_SetGameSpeed.
extern int32_t GameSpeedPercent;
// Fraction of the current tic in 16.16 fixed point, 0..65470.
extern int32_t FractionalTic;
