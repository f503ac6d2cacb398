// What the third game's frame display lays over a level and the other
// screens: the automap or its corner box and the level name, the status bar
// under the view, the HUD widgets, the crosshair, the demo timer, the pause
// picture, the frame counter with the local time and the display player's
// message line.
// Unlike the second game's: a crosshair's shades come from rows of letters.
#include <cctype>

#include "sarvo/flow/frame_overlays.h"

#include "config/system_variables.h"
#include "core/string_helpers.h"
#include "core/zone.h"
#include "display/drawing.h"
#include "display/game_hooks.h"
#include "display/window.h"
#include "engine/render/view_setup.h"
#include "patch/patch_strings.h"
#include "sarvo/flow/game_flow_services.h"
#include "engine/menus/menu_text.h"
#include "sarvo/flow/status_bar.h"
#include "sarvo/menus/menu_services.h"
#include "sarvo/play/flow_services.h"
#include "engine/flow/crosshair_pictures.h"
#include "engine/flow/hud_widget_rules.h"
#include "engine/render/light_tables.h"
#include "engine/render/post_effects.h"
#include "sarvo/flow/demos.h"
#include "sarvo/flow/game_ticker.h"
#include "sarvo/flow/info_widgets.h"
#include "sarvo/flow/screens.h"
#include "sarvo/play/attacks.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/player.h"
#include "sarvo/render/automap.h"
#include "w_wad/lump_directory.h"

/* ---------------------------------------------------------------------------
 * The crosshair
 * ------------------------------------------------------------------------- */

namespace {

// The seven built-in shapes, rows top to bottom: a, b, c are palette
// indices 25, 31 and 21, "." clear.
const char *const kCrosshairRows[7][7] = {
    {"...a...", "...b...", ".......", "ab...ba", ".......", "...b...", "...a..."},
    {".......", ".......", "...a...", "..aba..", "...a...", ".......", "......."},
    {".......", ".a...a.", "..b.b..", ".......", "..b.b..", ".a...a.", "......."},
    {".......", "..aba..", ".a...a.", ".b...b.", ".a...a.", "..aba..", "......."},
    {".......", ".......", ".......", "...bac.", "...a...", "...c...", "......."},
    {".......", ".......", ".......", "...b...", "..a.a..", ".cabac.", "......."},
    {".......", ".......", ".......", "...b...", ".......", ".......", "......."},
};

CrosshairSet crosshairs;

uint8_t PixelOf(char c)
{
    return c == 'a' ? 25 : c == 'b' ? 31 : c == 'c' ? 21 : 0;
}

void FillCrosshair(int32_t n, CrosshairGrid &grid)
{
    for (int32_t x = 0; x < kCrosshairSide; ++x)
        for (int32_t y = 0; y < kCrosshairSide; ++y)
            grid[x][y] = PixelOf(kCrosshairRows[n][y][x]);
}

int32_t HealthTranslation(int32_t health)
{
    return health >= 67 ? 14 : health >= 34 ? 23 : 9;
}

}  // namespace

const PatchHeader *D_CrosshairPicture(int32_t number)
{
    return D_CrosshairFromSet(&crosshairs, number, FillCrosshair);
}

int32_t D_CrosshairTranslation(int32_t color, int32_t health, bool target)
{
    switch (color)
    {
    case 0: return 9;
    case 1: return HealthTranslation(health);
    case 2: return target ? 21 : 9;
    case 3: return target ? 21 : HealthTranslation(health);
    default: return -1;
    }
}

static void DrawCrosshair()
{
    // A number past the seven pictures (from a hand-edited configuration)
    // shows none.
    const PatchHeader *picture = D_CrosshairPicture(system_variables.xhair_draw);
    if (picture == nullptr || automap_active)
        return;
    const Player &p = players[displayplayer & (MAXPLAYERS_SARVO - 1)];
    const int32_t t = D_CrosshairTranslation(system_variables.xhair_color, p.health, line_target != nullptr);
    DrawTranslation = t >= 0 && t < 38 ? text_translations[t] : nullptr;
    V_DrawPatch(157, system_variables.dp_screen_size <= 10 ? 77 : 97, picture);
    DrawTranslation = nullptr;
}

/* ---------------------------------------------------------------------------
 * The level's overlays
 * ------------------------------------------------------------------------- */

static bool DemoTimeShown()
{
    const int32_t t = system_variables.demo_timer;
    return (demoplayback && (t == 1 || t == 3)) || (demorecording && (t == 2 || t == 3));
}

void D_DrawDemoTimer()
{
    const SystemVariables &sv = system_variables;
    if (demoplayback && (sv.demo_timer == 1 || sv.demo_timer == 3))
    {
        const int32_t tics = sv.demo_timerdir ? demo_length_tics - demo_tics : demo_tics;
        HU_WidgetText(HU_PreciseTimeText(tics), HU_PreciseTimeX(tics), 10, -1);
    }
    else if (demorecording && (sv.demo_timer == 2 || sv.demo_timer == 3))
        HU_WidgetText(HU_PreciseTimeText(level_time), HU_PreciseTimeX(level_time), 10, -1);
    if (demoplayback && sv.demo_bar)
        HU_DrawDemoBar(demo_tics, demo_length_tics);
}

void D_DrawLevelOverlays()
{
    const SystemVariables &sv = system_variables;
    if (automap_active)
        AM_Drawer();
    else
    {
        if (sv.automap_mini)
            AM_DrawMinimap();
        if (sv.widget_levelname && sv.widget_enable && sv.dp_screen_size < 13)
            AM_DrawLevelName();
    }
    if (sv.dp_screen_size < 13 || (automap_active && !sv.automap_overlay))
        SB_Drawer();
    if (sv.widget_enable)
    {
        if (sv.dp_screen_size < 13)
            HU_DrawStatsWidgets();
        D_DrawDemoTimer();
        HU_DrawTargetHealth();
        HU_DrawSpeedWidget();
    }
    DrawCrosshair();
}

static void DrawPause()
{
    if (!paused || MenuActive || menu_message_active)
        return;
    const int32_t m = system_variables.vid_resolution < 1 ? 1 : system_variables.vid_resolution;
    const int32_t y = netgame ? 70 : view_window_y / m + 5;
    V_DrawPatchTextShadow(160, y, static_cast<const PatchHeader *>(
                                      W_CacheLumpName(DEH_LookupString("PAUSED"), PU_CACHE)));
}

// The glyph of a character of the small font (white or yellow), or null
// where the font has none.
static const PatchHeader *SmallGlyph(bool yellow, int c)
{
    static int32_t first[2] = {-1, -1}, last[2] = {-1, -1};
    const int k = yellow ? 1 : 0;
    if (first[k] == -1)
    {
        first[k] = W_GetNumForName(DEH_LookupString(yellow ? "FONTAY_S" : "FONTA_S")) + 1;
        const int32_t end = W_CheckNumForName(yellow ? "FONTAY_E" : "FONTA_E");
        last[k] = end > first[k] ? end - 1 : first[k] + 58;
    }
    const int32_t lump = first[k] + c - '!';
    if (lump < first[k] || lump > last[k] || !V_IsPatchLump(lump))
        return nullptr;
    return static_cast<const PatchHeader *>(W_CacheLumpNum(lump, PU_CACHE));
}

// The fading message: upper case, each glyph opaque with its shadow or, as
// the message runs out, translucent at the opacity.
static void DrawFadingMessage(const Player &p, int32_t x, int32_t alpha)
{
    if (alpha <= 0)
        return;
    for (const unsigned char *s = reinterpret_cast<const unsigned char *>(p.message); *s != 0; ++s)
    {
        const int c = toupper(*s);
        if (c < '!' || (c > '[' && !isalpha(c)))
        {
            x += 5;
            continue;
        }
        const PatchHeader *glyph = SmallGlyph(p.yellow_message != 0, c);
        if (glyph == nullptr)
        {
            x += 5;
            continue;
        }
        if (alpha >= 255)
            V_DrawPatchTextShadow(x, 1, glyph);
        else
            V_DrawPatchTranslucent(x, 1, glyph, alpha);
        x += PatchWidth(glyph) - 1;
    }
}

static void DrawMessage()
{
    const Player &p = players[displayplayer & (MAXPLAYERS_SARVO - 1)];
    if (p.message_tics <= 0 || p.message[0] == '\0')
        return;
    const int32_t x = 160 - MN_SmallTextWidth(p.message) / 2;
    const int32_t fade = system_variables.msg_fade;
    if (fade < 1 || fade > 3)
    {
        if (p.yellow_message)
            MN_DrawYellowText(p.message, x, 1);
        else
            MN_DrawSmallText(p.message, x, 1, -1);
        return;
    }
    static const int32_t kFadeStart[4] = {0, 35, 26, 17};
    const int32_t alpha = p.message_tics < kFadeStart[fade] ? p.message_tics * 255 / 35 : 255;
    DrawFadingMessage(p, x, alpha);
}

// The frame rate and the local time, right-aligned in the top right corner.
static void DrawCounters()
{
    const SystemVariables &sv = system_variables;
    if (!sv.widget_enable || sv.dp_screen_size >= 13 || gamestate == GS_FINALE)
        return;
    int32_t y = DemoTimeShown() ? 20 : 10;
    if (sv.vid_showfps)
    {
        char number[16];
        M_snprintf(number, sizeof(number), "%d", FramesPerSecond);
        const int32_t x = WidescreenDelta - HU_WidgetTextWidth(number) - HU_WidgetTextWidth("FPS");
        HU_WidgetText(number, x + 309, y, 34);
        HU_WidgetText("FPS", x + HU_WidgetTextWidth(number) + 313, y, 34);
        y += 10;
    }
    if (sv.msg_local_time)
        HU_WidgetText(hud_clock_text, WidescreenDelta - HU_WidgetTextWidth(hud_clock_text) + 313, y, 30);
}

// The screen effects after the menus; the effects reach under the bar,
// which then redraws in full.
void D_PostScreenEffects()
{
    R_PostScreenEffects();
    if (view_effects_on || screen_effects_on)
        SB_RequestFullRedraw();
}

bool G_DisplayedPlayerHasFixedColormap()
{
    return players[displayplayer & (MAXPLAYERS_SARVO - 1)].fixed_colormap != 0;
}

void D_DrawFrameOverlays()
{
    DrawPause();
    DrawCounters();
    DrawMessage();
}
