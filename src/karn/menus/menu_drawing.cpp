// The menu drawer: the backdrop, the message box or the page with its item
// names, highlight and cursor, the slider, and the background shading.
#include "karn/menus/menu_drawing.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/events.h"
#include "display/neighbour_services.h"
#include "display/option_rules.h"
#include "display/timer.h"
#include "display/window.h"
#include "karn/flow/status_bar.h"
#include "karn/menus/menu_engine.h"
#include "karn/menus/menu_sounds.h"
#include "karn/menus/menu_text.h"
#include "patch/patch_strings.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Paints the menu over the frame, working from the engine's current page, current item and message
// state. M_DrawMenu shades the background, then draws either the message box alone or the page:
// first the page's own draw routine, then the cursor and the item names. Pictures are found by
// name through the patch-file lookup and checked before use, and a refused or missing one is
// reported once instead of on every frame. Page routines can use the slider functions, which share
// one geometry in 320-wide units that is scaled to the frame only for pointer tests.
int32_t shade_resume_time = 0;

/* ---------------------------------------------------------------------------
 * Menu pictures. A lump is proved to be a picture once; the answer is kept
 * per lump number until the directory changes size.
 * ------------------------------------------------------------------------- */

static std::vector<uint8_t> picture_checked;  // 0 unknown, 1 a picture, 2 not

// The lump number must be within the directory, as it indexes the table unchecked;
// M_OptionalMenuPicture turns negative numbers away first.
static bool IsPicture(int32_t lump)
{
    // A changed lump count discards all stored answers, since the same number may now stand for
    // another lump.
    if (picture_checked.size() != size_t(numlumps))
        picture_checked.assign(size_t(numlumps), 0);
    if (picture_checked[size_t(lump)] == 0)
        picture_checked[size_t(lump)] = V_IsPatchLump(lump) ? 1 : 2;
    return picture_checked[size_t(lump)] == 1;
}

const PatchHeader *M_OptionalMenuPicture(const char *name)
{
    const char *lump_name = DEH_LookupString(name);
    int32_t lump = W_CheckNumForName(lump_name);
    if (lump < 0)
        return nullptr;
    if (!IsPicture(lump))
    {
        // Menus are drawn every frame: the warning is given once per lump
        // record, as for every refused picture.
        if (!lumpinfo[lump]->refused_warned)
        {
            lumpinfo[lump]->refused_warned = 1;
            fprintf(stderr, "M_DrawMenu: %.8s is not a usable picture\n", lumpinfo[lump]->name);
        }
        return nullptr;
    }
    // PU_CACHE memory can be purged by a later allocation, so the picture should be drawn at once
    // and the pointer not kept.
    return static_cast<const PatchHeader *>(W_CachePictureNum(lump, PU_CACHE));
}

// Names already reported missing; a handful at most, as menus name few
// pictures.
static std::vector<std::string> missing_warned;

const PatchHeader *M_MenuPicture(const char *name)
{
    const PatchHeader *picture = M_OptionalMenuPicture(name);
    // Null can mean a missing lump or an unusable one. The second lookup singles out the missing
    // case, as the unusable one has already had its own warning.
    if (picture == nullptr && W_CheckNumForName(DEH_LookupString(name)) < 0)
    {
        const std::string lump_name = DEH_LookupString(name);
        bool warned = false;
        for (const std::string &w : missing_warned)
            warned = warned || w == lump_name;
        if (!warned)
        {
            missing_warned.push_back(lump_name);
            fprintf(stderr, "M_DrawMenu: %s not found; it is not drawn\n", lump_name.c_str());
        }
    }
    return picture;
}

void M_DrawPictureShadow(int32_t x, int32_t y, const char *name)
{
    V_DrawPatchTextShadow(x, y, M_MenuPicture(name));
}

void M_DrawPicturePlain(int32_t x, int32_t y, const char *name)
{
    V_DrawPatch(x, y, M_MenuPicture(name));
}

/* ---------------------------------------------------------------------------
 * Background shading
 * ------------------------------------------------------------------------- */

void M_ShadeBackground()
{
    V_ShadeFrame(system_variables.dp_menu_shading);
}

/* ---------------------------------------------------------------------------
 * Sliders
 * ------------------------------------------------------------------------- */

void M_DrawSlider(int32_t x, int32_t y, int32_t segments, int32_t value, int32_t item)
{
    // A null translation leaves the colours as they are; the highlight applies only to the slider
    // on the current row.
    const uint8_t *translation =
        item == current_item && system_variables.menu_highlight != 0 ? M_Translation(3) : nullptr;
    DrawTranslation = translation;
    V_DrawPatchTextShadow(x, y, M_MenuPicture("M_THERML"));
    for (int32_t i = 1; i <= segments; ++i)
    {
        // DrawTranslation is a global, so it is set again before each piece rather than relying on
        // what the previous draw call left in it, and is cleared at the end for later drawing.
        DrawTranslation = translation;
        V_DrawPatchTextShadow(x + 8 * i, y, M_MenuPicture("M_THERMM"));
    }
    DrawTranslation = translation;
    V_DrawPatchTextShadow(x + 8 * (segments + 1), y, M_MenuPicture("M_THERMR"));
    // The knob stays on the segments. With 16 segments a value of 20 becomes 15, which puts the
    // knob at x + 128, exactly over the last segment.
    int32_t knob = value < segments - 1 ? value : segments - 1;
    if (knob < 0)
        knob = 0;
    DrawTranslation = translation;
    V_DrawPatch(x + 8 + 8 * knob, y, M_MenuPicture("M_THERMO"));
    DrawTranslation = nullptr;
}

void M_SliderClick(int32_t x, int32_t y, int32_t width, int32_t *value, double minimum, double maximum)
{
    // A click is consumed only by the slider it hits. On a miss slider_click_pending stays set, so
    // a call for another slider on the same page can still take it.
    if (!slider_click_pending || current_item < 0 || current_item >= current_menu->item_count)
        return;
    const MenuItem &item = current_menu->items[current_item];
    if (item.status != item_slider)
        return;
    const int32_t s = system_variables.vid_resolution;
    // The pointer is in frame pixels, while x, y and width are in 320-wide units; the left edge
    // also moves by the widescreen margin.
    const int32_t left = s * (x + WidescreenDelta);
    const int32_t px = MenuPointerX;
    const int32_t py = MenuPointerY;
    if (px < left || px > left + s * width || py < s * y || py > s * y + 16 * s)
        return;
    // The position along the bar is mapped to the value range and truncated. At scale 1, with
    // width 128 and range 0 to 16, a click 59 pixels from the left gives 64 / 128 * 16 = 8.
    const int32_t old = *value;
    *value = int32_t(double(px - left + 5) / double(s * width) * (maximum - minimum) + minimum);
    if (item.routine != nullptr)
        item.routine(kChoiceApplyOnly);
    slider_click_pending = 0;
    // The comparison comes after the item's routine, so the sound depends on the value that the
    // routine leaves behind.
    if (*value != old)
        M_StartSound(sfx_stnmov);
}

/* ---------------------------------------------------------------------------
 * The menu drawer
 * ------------------------------------------------------------------------- */

// Message lines are cut at this many characters; the rest of a longer line
// is left out, so a patched text can never overrun the line buffer.
constexpr int kMessageLineMax = 79;

static void DrawMessage()
{
    const char *text = message_text != nullptr ? message_text : "";
    // A text with n line breaks has n + 1 lines, a null or empty text one. Three lines of height 8
    // start at y 88, centring the block on 100.
    int32_t lines = 1;
    for (const char *p = text; *p != 0; ++p)
        lines += *p == '\n';
    const int32_t h = small_font[0] != nullptr ? PatchHeight(small_font[0]) : 8;
    int32_t y = 100 - lines * h / 2;

    const char *p = text;
    for (;;)
    {
        char line[kMessageLineMax + 1];
        int n = 0;
        while (p[n] != 0 && p[n] != '\n' && n < kMessageLineMax)
        {
            line[n] = p[n];
            ++n;
        }
        line[n] = '\0';
        // When the line was cut, this skips its remainder, so the next pass starts after the real
        // line break and the number of lines still matches the count above.
        const char *end = p + n;
        while (*end != 0 && *end != '\n')
            ++end;
        M_DrawText(160 - M_TextWidth(line) / 2, y, line, kNoTranslation);
        y += h;
        if (*end == 0)
            break;
        p = end + 1;
    }
}

void M_DrawFlatBackdrop()
{
    int32_t lump = W_GetNumForName("FLOOR4_8");
    // A flat is 64 by 64 bytes, so a shorter lump would be read past its end.
    if (W_LumpLength(lump) < 4096)
        I_Error("M_DrawMenu: FLOOR4_8 is not a flat");
    const auto *flat = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_CACHE));
    V_FillFlat(0, ScreenHeight, flat, FrameBuffer);
}

static int32_t StarOpacity()
{
    switch (system_variables.menu_highlight)
    {
    case 1:
        // star_pulse runs from 0 to 15, so the opacity goes from 0 to 255 in steps of 17.
        return 17 * star_pulse;
    case 2:
        return cursor_phase == 0 ? 200 : 100;
    default:
        return cursor_phase == 0 ? 200 : 50;
    }
}

static int32_t GlowOpacity(const MenuItem &item)
{
    int32_t glow = item.glow < 0 ? 0 : item.glow > 5 ? 5 : item.glow;
    return glow_opacity[glow];
}

void M_DrawMenu()
{
    if (menu_open)
    {
        if (I_GetTime() > shade_resume_time)
            M_ShadeBackground();
        // The status bar is asked for a full redraw on every frame with the menu open, because the
        // menu is painted over the finished picture.
        st_full_redraw = 1;
    }
    if (message_backdrop)
        M_DrawFlatBackdrop();
    if (message_shown)
    {
        DrawMessage();
        // The box replaces the page: neither the page's draw routine nor its items run while it is
        // up.
        return;
    }
    if (!menu_open)
    {
        // Pointer mode does not outlast the menu; it ends on the first frame drawn with both menu
        // and box closed.
        pointer_mode = 0;
        return;
    }

    Menu *menu = current_menu;
    // Runs before the items, so the cursor and names land on top of whatever the page paints.
    if (menu->draw_routine != nullptr)
        menu->draw_routine();

    if (menu->small_font)
    {
        // Rows are 9 units high on small-font pages and 16 on picture pages. M_PointerHitTest uses
        // the same heights, so a change here must be made there too.
        if (current_item != -1)
            M_DrawTextGlow(menu->x - 10, menu->y + 9 * current_item, "*", 8, 0, StarOpacity());
        for (int i = 0; i < menu->item_count; ++i)
        {
            const MenuItem &item = menu->items[i];
            if (item.status == item_blank || item.name[0] == '\0')
                continue;
            M_DrawTextGlow(menu->x, menu->y + 9 * i, item.name, kNoTranslation, 0, GlowOpacity(item));
        }
        return;
    }

    if (current_item != -1)
        M_DrawPictureShadow(menu->x - 32, menu->y - 5 + 16 * current_item, skull_names[cursor_phase & 1]);
    for (int i = 0; i < menu->item_count; ++i)
    {
        const MenuItem &item = menu->items[i];
        const char *name = DEH_LookupString(item.name);
        if (name[0] == '\0')
            continue;
        // The unreplaced name is passed, because M_MenuPicture does the patch-file lookup itself.
        // The looked-up name above only tells whether the row has a picture at all.
        const PatchHeader *picture = M_MenuPicture(item.name);
        const int32_t y = menu->y + 16 * i;
        V_DrawPatchTextShadow(menu->x, y, picture);
        const int32_t opacity = GlowOpacity(item);
        // The highlight is a second, translated copy laid over the normal picture, its opacity
        // following the glow level. The global translation is cleared afterwards so that the next
        // row is drawn plain.
        if (opacity > 0)
        {
            DrawTranslation = M_Translation(0);
            V_DrawPatchUnclipped(menu->x, y, picture, opacity);
            DrawTranslation = nullptr;
        }
    }
}
