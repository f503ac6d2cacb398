// Options rules shared by the three games' pages: setting steps, the
// background shading and the window changes the pages defer.
#include "display/option_rules.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <SDL.h>

#include <cmath>
#include <cstring>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/events.h"
#include "display/gamepad.h"
#include "display/neighbour_services.h"
#include "display/video_options.h"
#include "display/window.h"
#include "game_data/game_folders.h"
#include "config/game_variables.h"
#include "w_wad/lump_directory.h"

int32_t post_glow_effects_active = 0;
int32_t post_blur_effects_active = 0;

int32_t V_StepCandidate(int32_t value, int32_t choice)
{
    if (choice == -1)
        return value;
    // A stored value at the end of the integer range stays there: it lies
    // outside every range the steps bring it into anyway.
    if (choice == 0)
        return value == INT32_MIN ? value : value - 1;
    return value == INT32_MAX ? value : value + 1;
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
    // Worked out in 64 bits: a stored limit may be any number.
    int64_t next = limit;
    if (choice == 0)
    {
        if (limit == 0)
            return 0;
        next -= step;
        return next < 35 ? 0 : int32_t(next);
    }
    if (limit > 500)
        return limit;
    next += step;
    return next < 35 ? 35 : next > 500 ? 500 : int32_t(next);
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
#ifdef __SSE2__
        // Four pixels at a time: each byte widened to 16 bits, multiplied
        // (a product below 65536), shifted and packed back; the same
        // numbers as the loop below, which finishes the last few pixels.
        const __m128i zero = _mm_setzero_si128();
        const __m128i factor = _mm_set1_epi16(int16_t(f));
        const __m128i alpha = _mm_set1_epi32(int32_t(0xFF000000u));
        for (; end - pixel >= 4; pixel += 4)
        {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixel));
            const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), factor), 8);
            const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), factor), 8);
            _mm_storeu_si128(reinterpret_cast<__m128i *>(pixel), _mm_or_si128(_mm_packus_epi16(low, high), alpha));
        }
#endif
        // Red and blue share one multiply: f is below 256, so each product
        // stays inside its own 16 bits and the shifted results are exact.
        for (; pixel < end; ++pixel)
        {
            const uint32_t c = *pixel;
            const uint32_t rb = (((c & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
            const uint32_t g = (((c & 0x0000FF00u) * f) >> 8) & 0x0000FF00u;
            *pixel = 0xFF000000u | rb | g;
        }
        return;
    }
    // The five bits each shaded channel gives, worked out once a frame for
    // the 256 channel values; a white channel shades to 225 at most, so
    // every entry stays within five bits.
    uint16_t red[256], green[256], blue[256];
    for (uint32_t v = 0; v < 256; ++v)
    {
        const uint32_t shaded = v * f > 0 ? ((v * f + 255) >> 8) + 1 : 0;
        red[v] = uint16_t((shaded >> 3) << 10);
        green[v] = uint16_t((shaded >> 3) << 5);
        blue[v] = uint16_t(shaded >> 3);
    }
    const uint8_t *const rgb555 = palette_tables.rgb555;
    const uint32_t *const colours = palette_colors;
    for (; pixel < end; ++pixel)
    {
        const uint32_t c = *pixel;
        const uint32_t index = red[(c >> 16) & 0xFF] | green[(c >> 8) & 0xFF] | blue[c & 0xFF];
        *pixel = colours[rgb555[index & 0x7FFF]] | 0xFF000000u;
    }
}

/* ---------------------------------------------------------------------------
 * Rendering mode, the shared settings routines and binding captures
 * ------------------------------------------------------------------------- */

void M_RebuildRenderingMode()
{
    R_InitColormaps();
    R_InitLightTables();
    R_ApplyViewSize();
    P_SegLengths(1);
}

/* ---------------------------------------------------------------------------
 * Rewind, screenshots and folders
 * ------------------------------------------------------------------------- */

void M_ItemEnableRewind(int32_t)
{
    const int32_t was_on = system_variables.rewind_enable != 0;
    system_variables.rewind_enable = V_Toggle(system_variables.rewind_enable);
    if (was_on)
        G_FreeKeyFrames(1);
}

int32_t V_ScreenshotFormatIsPng()
{
    const char *format = system_variables.screenshots_format;
    return format != nullptr && strcmp(format, "png") == 0;
}

void M_ItemScreenshotFormat(int32_t)
{
    // Fixed texts: the configuration never frees what a variable holds.
    system_variables.screenshots_format = V_ScreenshotFormatIsPng() ? "jpg" : "png";
}

void M_ItemOrganizeScreenshots(int32_t)
{
    organize_screenshots = V_Toggle(organize_screenshots);
    M_SetScreenshotDir(W_SaveGameWadName());
}

void M_ItemOrganizeSaveFiles(int32_t)
{
    organize_savefiles = V_Toggle(organize_savefiles);
    D_MakeSaveFolder();
}

void M_ItemFakeContrast(int32_t)
{
    system_variables.vis_fake_contrast = V_Toggle(system_variables.vis_fake_contrast);
    P_SegLengths(1);
}

void M_ItemAutomaticStrafe50(int32_t)
{
    system_variables.compat_auto_sr50 = V_Toggle(system_variables.compat_auto_sr50);
    G_SelectSideMoveSpeeds();
}

void M_ItemWidgetsFont(int32_t)
{
    system_variables.widget_font = V_Toggle(system_variables.widget_font);
    M_SelectWidgetFont(system_variables.widget_font);
}

int32_t binding_key_capture = 0, binding_key_row = 0;
int32_t binding_mouse_capture = 0, binding_mouse_row = 0;
int32_t binding_pad_capture = 0, binding_pad_row = 0;

// First action and count of each keyboard binding page: the first game's
// pages, whose rows include every number the other games' pages use.
static const int32_t key_action_ranges[6][2] = {
    {100, 11}, {200, 14}, {300, 14}, {400, 13}, {500, 13}, {600, 11},
};

void M_BindActionRoutine(int32_t action)
{
    for (const auto &range : key_action_ranges)
    {
        if (action >= range[0] && action < range[0] + range[1])
        {
            binding_key_capture = 1;
            binding_key_row = action;
            return;
        }
    }
    if (action >= 1000 && action <= 1009)
    {
        binding_mouse_capture = 1;
        binding_mouse_row = action;
    }
    else if (action >= 2000 && action <= 2009 && gamepad_enable && I_ControllerOpen())
    {
        binding_pad_capture = 1;
        binding_pad_row = action;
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

void M_ApplyExclusiveFullscreen()
{
    I_ApplyExclusiveFullscreen();
}

void I_ReadPointerAfresh()
{
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    SDL_GetMouseState(&MenuPointerX, &MenuPointerY);
    SDL_GetRelativeMouseState(nullptr, nullptr);
}

void M_ItemPixelScaling(int32_t)
{
    system_variables.vid_smooth_scaling = V_Toggle(system_variables.vid_smooth_scaling);
    R_InitLightTables();
    R_ApplyViewSize();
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

void M_ItemShimmeringHomEffect(int32_t)
{
    if (V_ShimmerBlocked())
        return;
    system_variables.post_homshimmer = V_Toggle(system_variables.post_homshimmer);
}
