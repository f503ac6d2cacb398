// Options rules shared by the three games' pages: setting steps, the
// background shading and the window changes the pages defer.
#include "display/option_rules.h"

#include <SDL.h>

#include <cmath>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/neighbour_services.h"
#include "display/video_options.h"
#include "display/window.h"

int32_t post_glow_effects_active = 0;
int32_t post_blur_effects_active = 0;

int32_t V_StepCandidate(int32_t value, int32_t choice)
{
    if (choice == -1)
        return value;
    return choice == 0 ? value - 1 : value + 1;
}

int32_t V_StepWrap(int32_t value, int32_t choice, int32_t low, int32_t high)
{
    const int32_t v = V_StepCandidate(value, choice);
    return v < low ? high : v > high ? low : v;
}

int32_t V_StepClamp(int32_t value, int32_t choice, int32_t low, int32_t high)
{
    const int32_t v = V_StepCandidate(value, choice);
    return v < low ? low : v > high ? high : v;
}

int32_t V_Toggle(int32_t value)
{
    return value != 0 ? 0 : 1;
}

float V_StepFloat(float value, int32_t choice, float low, float high, float step)
{
    double v = value;
    if (choice == 0)
        v -= step;
    else if (choice != -1)
        v += step;
    v = v < low ? low : v > high ? high : v;
    return float(std::round(v * 1000.0) / 1000.0);
}

int32_t V_StepFrameLimit(int32_t limit, int32_t choice, int32_t step)
{
    if (choice == -1)
        return limit;
    if (choice == 0)
    {
        if (limit == 0)
            return 0;
        limit -= step;
        return limit < 35 ? 0 : limit;
    }
    if (limit > 500)
        return limit;
    limit += step;
    return limit < 35 ? 35 : limit > 500 ? 500 : limit;
}

/* ---------------------------------------------------------------------------
 * Background shading
 * ------------------------------------------------------------------------- */

// Steps of 16 except between levels 6 and 7; level 0's entry is not used.
static const uint32_t shade_factors[13] = {240, 224, 208, 192, 176, 160, 144, 112, 96, 80, 64, 48, 32};

uint32_t V_ShadeFactor(int32_t level)
{
    return level >= 1 && level <= 12 ? shade_factors[level] : 256;
}

void V_ShadeFrame(int32_t level)
{
    if (level <= 0 || level > 12 || FrameBuffer == nullptr)
        return;
    const uint32_t f = shade_factors[level];
    uint32_t *pixel = FrameBuffer;
    uint32_t *const end = FrameBuffer + ScreenArea;
    if (system_variables.vid_truecolor != 0 || palette_colors == nullptr || palette_tables.rgb555 == nullptr)
    {
        // Plain loop of multiplies and shifts: the compiler vectorises it.
        for (; pixel < end; ++pixel)
        {
            const uint32_t c = *pixel;
            const uint32_t r = (((c >> 16) & 0xFF) * f) >> 8;
            const uint32_t g = (((c >> 8) & 0xFF) * f) >> 8;
            const uint32_t b = ((c & 0xFF) * f) >> 8;
            *pixel = 0xFF000000u | r << 16 | g << 8 | b;
        }
        return;
    }
    const uint8_t *const rgb555 = palette_tables.rgb555;
    const uint32_t *const colours = palette_colors;
    for (; pixel < end; ++pixel)
    {
        const uint32_t c = *pixel;
        uint32_t channel[3] = {(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF};
        for (uint32_t &v : channel)
            v = v * f > 0 ? ((v * f + 255) >> 8) + 1 : 0;
        // Shading a white channel gives 256 at most before the shift to five
        // bits, which the mask keeps inside the table.
        const uint32_t index = ((channel[0] >> 3) << 10) | ((channel[1] >> 3) << 5) | (channel[2] >> 3);
        *pixel = colours[rgb555[index & 0x7FFF]] | 0xFF000000u;
    }
}

/* ---------------------------------------------------------------------------
 * Window changes
 * ------------------------------------------------------------------------- */

void I_ApplyExclusiveFullscreen()
{
    vid_fullscreen_exclusive = vid_fullscreen_exclusive != 0 ? 0 : 1;
    if (!vid_fullscreen || ScreenWindow == nullptr)
        return;
    if (vid_fullscreen_exclusive)
    {
        SDL_DisplayMode mode;
        if (SDL_GetCurrentDisplayMode(vid_video_display, &mode) == 0)
            SDL_SetWindowSize(ScreenWindow, mode.w, mode.h);
    }
    SDL_SetWindowFullscreen(ScreenWindow, vid_fullscreen_exclusive ? SDL_WINDOW_FULLSCREEN
                                                                   : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void I_ApplyVsync()
{
    if (ScreenRenderer != nullptr)
        SDL_RenderSetVSync(ScreenRenderer, vid_vsync);
}

void V_UpdatePostEffectFlags()
{
    const SystemVariables &v = system_variables;
    post_glow_effects_active = v.post_overglow || v.post_rgbdrift || v.post_vhsdist;
    post_blur_effects_active =
        v.post_bloom || v.post_filmgrain || v.post_motionblur || v.post_dofblur || v.post_vignette;
}

int32_t V_ShimmerBlocked()
{
    return post_glow_effects_active || post_blur_effects_active;
}
