// The HUD's time texts both games show: a tic count as a clock of the game,
// and the local time of day.
#pragma once
#include <cstddef>
#include <cstdint>

// mode 3 and 4 add hundredths.
void HU_FormatTime(char *buffer, size_t size, int32_t tics, int32_t mode);
// The same clock with or without a fraction of the second, counted in
// fraction_steps per second (rounded from the tic).
void HU_FormatTimeFraction(char *buffer, size_t size, int32_t tics, bool with_fraction, int32_t fraction_steps);
// The local time of day for msg_local_time: 1 "%d:%02d %s" (hours 1-12,
// "AM" before noon, "PM" from noon), 2 "%d:%02d" (hours 0-23); 0 leaves the
// buffer alone.
void HU_FormatClock(char *buffer, size_t size, int32_t mode, int32_t hour, int32_t minute);
// The same from the computer's local calendar time now.
void HU_FormatLocalClock(char *buffer, size_t size, int32_t mode);
