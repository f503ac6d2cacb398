// What the third game's frame display lays over a level and the other
// screens: the status bar under the view, the pause picture and the display
// player's message line.
#include <cctype>

#include "config/system_variables.h"
#include "core/zone.h"
#include "display/drawing.h"
#include "display/game_hooks.h"
#include "engine/render/view_setup.h"
#include "patch/patch_strings.h"
#include "sarvo/flow/game_flow_services.h"
#include "engine/menus/menu_text.h"
#include "sarvo/flow/status_bar.h"
#include "sarvo/menus/menu_services.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/player.h"
#include "w_wad/lump_directory.h"

void D_DrawLevelOverlays()
{
    if (system_variables.dp_screen_size < 13 || (automapactive && !system_variables.automap_overlay))
        SB_Drawer();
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

void D_DrawFrameOverlays()
{
    DrawPause();
    DrawMessage();
}
