// The HUD's time texts.
#include "engine/flow/hud_time.h"

#include <ctime>

#include "core/string_helpers.h"

void HU_FormatTime(char *buffer, size_t size, int32_t tics, int32_t mode)
{
    HU_FormatTimeFraction(buffer, size, tics, mode == 3 || mode == 4, 100);
}

void HU_FormatTimeFraction(char *buffer, size_t size, int32_t tics, bool hundredths, int32_t fraction_steps)
{
    // At 35 tics a second, 2100 tics make a minute and 126000 an hour. 130000 tics give 1 hour, 61
    // - 60 = 1 minute and 3714 - 3660 = 54 seconds.
    const int hours = tics / 126000;
    const int minutes = tics / 2100 - 60 * hours;
    const int seconds = tics / 35 - 60 * (tics / 2100);
    // Adding 17, half of 35 rounded down, rounds to the nearest step. At 100 steps a remainder of
    // 10 tics gives 29 and the largest, 34, gives 97, so nothing carries into the seconds.
    const int fraction = ((tics % 35) * fraction_steps + 17) / 35;
    if (hours > 0)
    {
        if (hundredths)
            M_snprintf(buffer, size, "%02i:%02i:%02i.%02i", hours, minutes, seconds, fraction);
        else
            M_snprintf(buffer, size, "%02i:%02i:%02i", hours, minutes, seconds);
    }
    else
    {
        if (hundredths)
            M_snprintf(buffer, size, "%02i:%02i.%02i", minutes, seconds, fraction);
        else
            M_snprintf(buffer, size, "%02i:%02i", minutes, seconds);
    }
}

void HU_FormatClock(char *buffer, size_t size, int32_t mode, int32_t hour, int32_t minute)
{
    if (mode == 1)
    {
        // Hours 0 and 12 both leave 0 here and are shown as 12, while 13 becomes 1.
        const int32_t twelve = hour % 12;
        M_snprintf(buffer, size, "%d:%02d %s", twelve == 0 ? 12 : twelve, minute, hour < 12 ? "AM" : "PM");
    }
    else if (mode == 2)
        M_snprintf(buffer, size, "%d:%02d", hour, minute);
}

void HU_FormatLocalClock(char *buffer, size_t size, int32_t mode)
{
    if (mode == 0)
        return;
    time_t now = time(nullptr);
    struct tm local;
    // The result goes into this call's own struct, not into a buffer shared with other callers.
    localtime_r(&now, &local);
    HU_FormatClock(buffer, size, mode, local.tm_hour, local.tm_min);
}
