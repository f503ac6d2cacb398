// The automap's level set-up and corner box that the second and third games
// share: the pictures, the bounds and scales of a level for the frame above
// the status bar, and the automap moved onto the corner box and back.
#include "engine/render/automap_level.h"

#include <cstdlib>
#include <cstring>

#include "config/system_variables.h"
#include "core/string_helpers.h"
#include "core/zone.h"
#include "display/video_options.h"
#include "display/window.h"
#include "engine/play/level_data.h"
#include "engine/render/automap_lines.h"
#include "engine/render/view_frame.h"
#include "patch/patch_strings.h"
#include "w_wad/lump_directory.h"

// Width and height before the resolution multiplier, indexed by automap_mini_size - 1.
static const int32_t kMiniSizes[7][2] = {{48, 36}, {56, 44}, {64, 52}, {72, 60}, {80, 68}, {88, 76}, {96, 84}};

static int32_t Resolution()
{
    return system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
}

// Saturation already starts at a ratio of 16384, that is, a quotient of 2^30: a = 16384 with b = 1
// gives INT32_MAX. The same test catches b = 0, so the division below has a non-zero divisor. The
// 64-bit absolute values keep INT32_MIN from overflowing.
int32_t AM_SaturatingDiv(int32_t a, int32_t b)
{
    if ((std::abs(int64_t(a)) >> 14) >= std::abs(int64_t(b)))
        return (a ^ b) < 0 ? INT32_MIN : INT32_MAX;
    return int32_t((int64_t(a) << 16) / b);
}

void AM_CacheMapPictures(const char *digit_format, int32_t page_tag, const PatchHeader *digits[10],
                         const uint8_t **background_out)
{
    for (int i = 0; i < 10; ++i)
    {
        char name[16];
        M_snprintf(name, sizeof(name), digit_format, i);
        digits[i] = static_cast<const PatchHeader *>(W_CacheLumpNum(W_GetNumForName(name), PU_STATIC));
    }
    const int32_t page = W_GetNumForName(DEH_LookupString("AUTOPAGE"));
    // A short page is drawn as far as it goes; the rest of the tile is black.
    static uint8_t background[320 * 158];
    const int32_t length = W_LumpLength(page);
    const auto *data = static_cast<const uint8_t *>(W_CacheLumpNum(page, page_tag));
    // The copy is static and cleared first, so a short lump leaves zeros rather than an earlier
    // page, and the caller's pointer does not depend on how long the cached lump stays under
    // page_tag.
    memset(background, 0, sizeof(background));
    memcpy(background, data, size_t(length < int32_t(sizeof(background)) ? length : int32_t(sizeof(background))));
    *background_out = background;
    // A scale of 0 means that no level has set one yet; 13107 is 0.2 in 16.16. A scale already in
    // use is left alone.
    if (automap.scale_mtof == 0)
    {
        automap.scale_mtof = 13107;
        automap.scale_ftom = AM_InverseScale(13107);
    }
}

// Differs from the first game's (karn/render/automap.cpp): the status-bar
// rows are the caller's, the line drawer is not chosen and a kept zoom is
// not held.
void AM_FitLevel(int32_t status_rows, int32_t keep_zoom, bool deathmatch)
{
    AutomapState &a = automap;
    a.f_x = a.f_y = 0;
    a.f_w = ScreenWidth;
    a.f_h = ScreenHeight - status_rows * Resolution();
    // At least one row, because this height is kept as last_f_h and divides the zoom at the next
    // level.
    if (a.f_h < 1)
        a.f_h = 1;
    a.min_x = a.min_y = INT64_MAX;
    a.max_x = a.max_y = INT64_MIN;
    // Every vertex counts for both ends, so the first one may be the largest.
    for (int32_t i = 0; i < numvertexes; ++i)
    {
        // Automap coordinates drop four of the sixteen fraction bits, so one map unit is 4096.
        const int64_t x = vertexes[i].x >> 4, y = vertexes[i].y >> 4;
        a.min_x = x < a.min_x ? x : a.min_x;
        a.max_x = x > a.max_x ? x : a.max_x;
        a.min_y = y < a.min_y ? y : a.min_y;
        a.max_y = y > a.max_y ? y : a.max_y;
    }
    // Without vertices the bounds still hold their extreme start values, whose difference would
    // overflow.
    if (numvertexes <= 0)
        a.min_x = a.max_x = a.min_y = a.max_y = 0;
    a.max_w = a.max_x - a.min_x;
    a.max_h = a.max_y - a.min_y;
    // The scale at which the level just fills the frame's width. A level 4096 units wide (2^24) in
    // 320 columns gives 81920, which AM_MapToFrame turns back into 320. A zero width saturates, so
    // the height decides.
    const int32_t fit_w = AM_SaturatingDiv(a.f_w << 16, int32_t(a.max_w));
    const int32_t fit_h = AM_SaturatingDiv(a.f_h << 16, int32_t(a.max_h));
    a.min_scale = fit_w < fit_h ? fit_w : fit_h;
    // At this scale the frame's height covers 32 map units.
    a.max_scale = a.f_h << 15;
    // A kept zoom needs an earlier frame height to scale from. Otherwise the map opens at the
    // fitting scale divided by 0.7 (45875 in 16.16), closer than the whole level.
    if (keep_zoom && a.last_f_h > 0)
        a.scale_mtof = int32_t(int64_t(a.scale_mtof) * a.f_h / a.last_f_h);
    else
        a.scale_mtof = AM_SaturatingDiv(a.min_scale, 45875);
    if (a.scale_mtof > a.max_scale)
        a.scale_mtof = a.min_scale;
    a.scale_ftom = AM_InverseScale(a.scale_mtof);
    a.last_f_h = a.f_h;
    // The highlight points into the level's records.
    a.highlight_sector = nullptr;
    a.highlight_line = nullptr;
    a.highlight_tag = 0;
    a.cursor_known = 0;
    a.link_count = 0;
    if (deathmatch)
        for (int32_t i = 0; i < numlines; ++i)
            lines[i].flags |= 0x100;
}

// The size setting is held to 1..7. Size 1 at resolution 2 with one corner line gives a box of 96
// by 72 whose top is row 40; a box too large is cut to the screen, and a cut that leaves no row or
// column returns false.
bool AM_MinimapBox(int32_t corner_lines, int32_t *x, int32_t *top, int32_t *width, int32_t *height)
{
    const int32_t m = Resolution();
    const int32_t size = system_variables.automap_mini_size < 1   ? 1
                         : system_variables.automap_mini_size > 7 ? 7
                                                                  : system_variables.automap_mini_size;
    int32_t w = kMiniSizes[size - 1][0] * m, h = kMiniSizes[size - 1][1] * m;
    *x = ScreenWidth - w > 0 ? ScreenWidth - w : 0;
    w = w < ScreenWidth ? w : ScreenWidth;
    *top = (10 + 10 * corner_lines) * m;
    h = h < ScreenHeight - *top ? h : ScreenHeight - *top;
    *width = w, *height = h;
    return w >= 1 && h >= 1;
}

void AM_EnterMinimap(MinimapSaved *saved, int32_t x, int32_t top, int32_t width, int32_t height,
                     const uint32_t *body_angle)
{
    AutomapState &a = automap;
    // The copy must be taken before the first change, since AM_LeaveMinimap restores from it and
    // the window centre below is read from it.
    saved->automap = a;
    saved->overlay = system_variables.automap_overlay;
    saved->color_table = automap_color_table;
    automap_color_table = 0;
    // Tells AM_RotatePoint to use the stored rotation_angle instead of the live view angle while
    // the map pans freely.
    automap_minimap_stored_angle = system_variables.automap_rotate && !automap_follow;
    a.f_x = x, a.f_y = top, a.f_w = width, a.f_h = height;
    system_variables.automap_overlay = 1;
    automap_drawing_minimap = 1;
    if (system_variables.automap_mini_zoom == 1)
    {
        const int32_t start = int32_t((int64_t(a.min_scale) << 16) / 45875);
        a.scale_mtof = start > a.max_scale ? a.min_scale : start;
    }
    a.scale_ftom = AM_InverseScale(a.scale_mtof);
    const AutomapState &was = saved->automap;
    // The centre comes from the view or from the full map's window, not from the box's own window,
    // which is laid out anew around it once its size is known.
    const int64_t cx = automap_follow ? view_x >> 4 : was.m_x + was.m_w / 2;
    const int64_t cy = automap_follow ? view_y >> 4 : was.m_y + was.m_h / 2;
    AM_WindowFromScale();
    a.m_x = cx - a.m_w / 2;
    a.m_y = cy - a.m_h / 2;
    AM_UpdateCorners();
    if (system_variables.automap_rotate || AM_Squaring())
    {
        a.rotation_cx = cx, a.rotation_cy = cy;
        // A quarter turn less the body's angle puts its facing at the top: facing north
        // (0x40000000) gives no turn, facing east (0) a quarter turn.
        if (system_variables.automap_rotate && automap_follow && body_angle != nullptr)
            a.rotation_angle = 0x40000000u - *body_angle;
    }
}

// Pairs with AM_EnterMinimap. The whole state is overwritten, so a field of automap changed while
// the box is drawn does not survive.
void AM_LeaveMinimap(const MinimapSaved &saved)
{
    // Everything the box changed goes back; the marks and links are the
    // automap's own and untouched.
    automap = saved.automap;
    system_variables.automap_overlay = saved.overlay;
    automap_color_table = saved.color_table;
    automap_drawing_minimap = 0;
    automap_minimap_stored_angle = 0;
}

/* ---------------------------------------------------------------------------
 * Map keys
 * ------------------------------------------------------------------------- */

void AM_ChooseSpeed(bool run, int32_t resolution)
{
    // The factors are 16.16 and come in reciprocal pairs: keys 1.08 or 1.04 against 1/1.08 or
    // 1/1.04, wheel 1.5 or 1.08 against their inverses. zoom_step must agree with the key factors,
    // since AM_FrameZoom computes 1 + zoom_step / 200: 16 gives 1.08 and 8 gives 1.04.
    AutomapState &a = automap;
    a.pan_step = (run ? 8 : 4) * resolution;
    a.zoom_step = run ? 16 : 8;
    a.zoom_in_factor = run ? 70778 : 68157;
    a.zoom_out_factor = run ? 60681 : 63015;
    a.wheel_in_factor = run ? 98304 : 70778;
    a.wheel_out_factor = run ? 43690 : 60681;
}

void AM_SaveWindow()
{
    AutomapState &a = automap;
    a.old_m_x = a.m_x, a.old_m_y = a.m_y, a.old_m_w = a.m_w, a.old_m_h = a.m_h;
}

void AM_ToggleWholeMap(const fixed_t *follow)
{
    AutomapState &a = automap;
    a.big_state = !a.big_state;
    if (a.big_state)
    {
        // The window has to be kept before the zoom replaces it; the next press restores it from
        // there.
        AM_SaveWindow();
        AM_ZoomToLevel();
        return;
    }
    a.m_w = a.old_m_w, a.m_h = a.old_m_h;
    a.m_x = a.old_m_x, a.m_y = a.old_m_y;
    // The body may have moved while the whole level was shown, so the kept position gives way to
    // its present one; the kept size stays.
    if (automap_follow && follow != nullptr)
    {
        a.m_x = (follow[0] >> 4) - a.m_w / 2;
        a.m_y = (follow[1] >> 4) - a.m_h / 2;
    }
    AM_UpdateCorners();
    // The scale follows from the restored width, as the frame may have changed size meanwhile.
    a.scale_mtof = AM_SaturatingDiv(a.f_w << 16, int32_t(a.m_w));
    a.scale_ftom = AM_InverseScale(a.scale_mtof);
}

void AM_AddMarkShowing(const fixed_t *follow, char *message, size_t size)
{
    AutomapState &a = automap;
    // The message is made before the mark is appended, so it names the new mark's index, counted
    // from 0, which is also the number AM_DrawMarkDigits draws.
    M_snprintf(message, size, "%s %d", DEH_LookupString("MARKED SPOT"), a.mark_count);
    AM_ShowMessage(message);
    AutomapMark &m = AM_AppendMark();
    if (automap_follow && follow != nullptr)
        m.x = follow[0] >> 4, m.y = follow[1] >> 4;
    else
        m.x = a.m_x + a.m_w / 2, m.y = a.m_y + a.m_h / 2;
}

int AM_ClearMarkShowing(bool all, char *message, size_t size)
{
    AutomapState &a = automap;
    if (a.mark_count <= 0)
        return 0;
    if (all)
    {
        a.mark_count = 0;
        AM_ShowMessage(DEH_LookupString("ALL MARKS CLEARED"));
        return 1;
    }
    // Lowered first so the message names the mark just dropped: with three marks it says 2.
    // Clearing every mark leaves the caller's buffer unwritten.
    --a.mark_count;
    M_snprintf(message, size, "%s %d", DEH_LookupString("CLEARED SPOT"), a.mark_count);
    AM_ShowMessage(message);
    return 1;
}

void AM_ClearMotion(Player *shown)
{
    AutomapState &a = automap;
    a.pan_x = a.pan_y = a.pan_rem_x = a.pan_rem_y = 0;
    // A multiplier of FRACUNIT is what AM_FrameZoom takes as no zoom under way.
    a.mtof_zoommul = a.ftom_zoommul = FRACUNIT;
    a.zoom_key = 0;
    a.wheel_zoom = 0;
    a.mouse_x = a.mouse_y = a.mouse_rem_x = a.mouse_rem_y = 0;
    a.mouse_spend_x = a.mouse_spend_y = 0;
    a.last_fraction = frame_fraction;
    // AM_ApplyMousePan measures its share of the tic from this fraction, so the first pan counts
    // from the opening of the map.
    a.mouse_fraction = frame_fraction;
    a.player = shown;
}

void AM_CentreOn(const fixed_t *follow, int clamp)
{
    AutomapState &a = automap;
    // Without a body the window stays where it is, but its corners or bounds are still brought up
    // to date.
    if (follow != nullptr)
    {
        a.m_x = (follow[0] >> 4) - a.m_w / 2;
        a.m_y = (follow[1] >> 4) - a.m_h / 2;
    }
    if (clamp)
        AM_KeepCentreInBounds();
    else
        AM_UpdateCorners();
}

void AM_ChooseColorTable()
{
    automap_color_table = system_variables.automap_overlay || !system_variables.automap_textured_bg ? 0 : 1;
}
