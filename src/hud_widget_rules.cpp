// Formats, colours and places the information widgets of both games share.
#include "hud_widget_rules.h"

#include <cmath>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/window.h"
#include "string_helpers.h"

// Turns counts, times, health and movement into the texts, colour numbers and positions of
// on-screen widgets. Table entries marked kProgressColor are resolved by HU_ProgressColor from the
// counts. HU_PreciseTimeText and HU_PreciseTimeX switch layout at the same one-hour limit, so text
// and position agree.
void HU_FormatStatValue(char *buffer, size_t size, int32_t count, int32_t total, int32_t format)
{
    switch (format)
    {
    case 1:
        // A count above the total shows 0, not a negative remainder.
        M_snprintf(buffer, size, "%d", total - count > 0 ? total - count : 0);
        break;
    case 2:
        // The 64-bit product cannot overflow, and the division drops the fraction: 2 of 3 gives
        // 66%.
        M_snprintf(buffer, size, "%d%%", total != 0 ? int32_t(int64_t(count) * 100 / total) : 0);
        break;
    case 3:
        M_snprintf(buffer, size, "%d", count);
        break;
    default:
        M_snprintf(buffer, size, "%d/%d", count, total);
        break;
    }
}

int32_t HU_ProgressColor(int32_t scheme, int32_t count, int32_t total)
{
    switch (scheme)
    {
    case 1:
        // A total of 0 gets the same colour as a finished count.
        return total == 0 ? 12 : count == 0 ? 9 : count < total ? 23 : 12;
    case 2:
        return 29;
    case 3:
        return count < total ? 29 : 20;
    default:
        return count < total ? 23 : 20;
    }
}

int32_t HU_SchemeColor(const int8_t table[16][4], int32_t scheme, int32_t kind, int32_t count, int32_t total)
{
    if (scheme < 1 || scheme > 4 || kind < 0 || kind > 15)
        return -1;
    const int32_t colour = table[kind][scheme - 1];
    return colour == kProgressColor ? HU_ProgressColor(scheme, count, total) : colour;
}

void HU_FormatPreciseTime(char *buffer, size_t size, int32_t tics)
{
    // At 35 tics a second, 2100 tics make a minute and 126000 an hour: 130000 tics print as
    // 01:01:54.29.
    const int hours = tics / 126000;
    const double seconds = double(tics % 2100) / 35.0;
    if (hours > 0)
        M_snprintf(buffer, size, "%02i:%02i:%05.02f", hours, tics / 2100 - hours * 60, seconds);
    else
        M_snprintf(buffer, size, "%02i:%05.02f", tics / 2100, seconds);
}

const char *HU_PreciseTimeText(int32_t tics)
{
    static char text[32];
    static int32_t made_for = -1;
    // The empty-text test covers a first call with -1, the starting value of made_for.
    if (tics != made_for || text[0] == '\0')
    {
        HU_FormatPreciseTime(text, sizeof(text), tics);
        made_for = tics;
    }
    return text;
}

int32_t HU_PreciseTimeX(int32_t tics)
{
    int32_t x = WidescreenDelta + 252;
    if (tics / 126000 == 0)
        x += 20;
    if (system_variables.widget_font == 0)
        x -= 15;
    return x;
}

int32_t HU_TargetHealthColor(int32_t health, int32_t maximum)
{
    // With a maximum of 100, 25 gives 9, 50 gives 23 and 51 gives 12.
    if (int64_t(health) * 4 <= maximum)
        return 9;
    if (int64_t(health) * 2 <= maximum)
        return 23;
    return 12;
}

double HU_MoveSpeed(int32_t dx, int32_t dy, int32_t dz)
{
    // Converts 16.16 fixed point to units per tic; moves of 3 and 4 units give 5, times 35 is 175
    // a second.
    const double x = double(dx) / 65536.0, y = double(dy) / 65536.0, z = double(dz) / 65536.0;
    return std::sqrt(x * x + y * y + z * z) * 35.0;
}

void HU_DrawDemoBar(int32_t tic, int32_t total)
{
    if (total <= 0 || ScreenHeight < 2)
        return;
    int64_t length = int64_t(tic) * ScreenWidth / total;
    if (length > ScreenWidth)
        length = ScreenWidth;
    if (length <= 0)
        return;
    V_DrawHorizontalLine(0, ScreenHeight - 2, int32_t(length), 0xFF000000u);
    V_DrawHorizontalLine(0, ScreenHeight - 1, int32_t(length), 0xFFFFFFFFu);
}
