// The second game's menu engine. The pages are static records in one list;
// the engine keeps which page shows and which item the cursor is on, ticks
// the cursor and the item glow, and draws the page over the finished frame.
#include "velmora/menus/menu_engine.h"

#include <cmath>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "display/events.h"
#include "display/extra_patch_drawers.h"
#include "display/colour_tables.h"
#include "display/game_hooks.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "display/option_rules.h"
#include "display/timer.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "display/neighbour_services.h"
#include "patch/patch_strings.h"
#include "velmora/menus/binding_pages.h"
#include "velmora/menus/file_slots.h"
#include "velmora/menus/gameplay_pages.h"
#include "velmora/menus/level_select_pages.h"
#include "velmora/menus/menu_pages.h"
#include "velmora/menus/menu_text.h"
#include "velmora/menus/sound_controls_pages.h"
#include "velmora/menus/video_pages.h"
#include "velmora/play/play_services.h"
#include "velmora/play/sound_table.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

int32_t menu_cursor = -1;
int32_t menu_time = 0;
int32_t info_page = 0;
int32_t menu_message_active = 0;
int32_t menu_message_kind = 0;
int32_t pointer_mode = 0;
int32_t slider_drag = 0;
int16_t cursor_glow = 0;
int32_t cursor_glow_falling = 0;
int32_t saved_pause = 0;
int32_t shade_resume_time = 0;
int32_t skull_base = 0;
int32_t remembered_pages[kRememberedGroups] = {MENU_KEYS1, MENU_MOUSEBIND1, MENU_GAMEPAD1, MENU_GAMEPLAY1, MENU_MISC1};

/* ---------------------------------------------------------------------------
 * The page list. The settings, binding and level-select pages come later;
 * they keep their places, coordinates and styles and have no rows yet.
 * ------------------------------------------------------------------------- */

// A page with rows is first entered on its first row.
#define PAGE(x, y, drawer, items, style, side, paging, previous) \
    {x, y, drawer, int32_t(sizeof(items) / sizeof(items[0])), items, 0, style, side, paging, previous}
#define EMPTY_PAGE(x, y, style, side, paging, previous) {x, y, nullptr, 0, nullptr, -1, style, side, paging, previous}

Menu menu_pages[kMenuPageCount] = {
    PAGE(110, 56, MN_DrawMainMenu, main_items, 2, 0, 0, MENU_NONE),
    {80, 50, nullptr, 3, episode_items, 0, 2, 0, 0, MENU_MAIN},
    PAGE(38, 30, nullptr, skill_items, 2, 0, 0, MENU_EPISODE),
    PAGE(88, 30, MN_DrawGameMenu, game_items, 2, 0, 0, MENU_OPTIONS),
    PAGE(72, 20, MN_DrawVolumeMenu, volume_items, 2, 0, 0, MENU_OPTIONS),
    PAGE(110, 60, MN_DrawFilesMenu, files_items, 2, 0, 0, MENU_MAIN),
    PAGE(34, 18, MN_DrawLoadMenu, load_items, 0, 1, 1, MENU_FILES),
    PAGE(34, 18, MN_DrawSaveMenu, save_items, 0, 1, 1, MENU_FILES),
    PAGE(90, 20, MN_DrawSettingsMenu, options_items, 1, 0, 0, MENU_MAIN),
    PAGE(48, 20, MN_DrawVideo1Menu, video1_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(48, 20, MN_DrawVideo2Menu, video2_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(48, 20, MN_DrawDisplayMenu, display_items, 1, 0, 0, MENU_OPTIONS),
    PAGE(48, 20, MN_DrawSoundMenu, sound_items, 1, 0, 0, MENU_OPTIONS),
    PAGE(44, 20, MN_DrawControlsMenu, controls_items, 1, 0, 0, MENU_OPTIONS),
    PAGE(44, 20, MN_DrawKeys1, keys1_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawKeys2, keys2_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawKeys3, keys3_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawKeys4, keys4_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawKeys5, keys5_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawKeys6, keys6_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawKeys7, keys7_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawKeys8, keys8_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawMouseBind1, mousebind1_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawMouseBind2, mousebind2_items, 1, 1, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawGamepad1, gamepad1_items, 1, 0, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawGamepad2, gamepad2_items, 1, 0, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawGamepad3, gamepad3_items, 1, 0, 1, MENU_CONTROLS),
    PAGE(44, 20, MN_DrawGamepad4, gamepad4_items, 1, 0, 1, MENU_CONTROLS),
    PAGE(48, 20, MN_DrawWidgetsMenu, widgets_items, 1, 0, 0, MENU_OPTIONS),
    PAGE(48, 20, MN_DrawAutomapMenu, automap_items, 1, 0, 0, MENU_OPTIONS),
    PAGE(32, 20, MN_DrawVisualMenu, visual_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(32, 20, MN_DrawStatusBarMenu, status_bar_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(32, 20, MN_DrawGameplayMenu, gameplay_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(32, 20, MN_DrawCompatibilityMenu, compatibility_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(32, 20, MN_DrawAccessibilityMenu, accessibility_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(32, 20, MN_DrawRewindMenu, rewind_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(64, 20, MN_DrawLevelSelect1, levelselect1_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(64, 20, MN_DrawLevelSelect2, levelselect2_items, 1, 0, 1, MENU_OPTIONS),
    PAGE(64, 20, MN_DrawLevelSelect3, levelselect3_items, 1, 0, 1, MENU_OPTIONS),
};

#undef PAGE
#undef EMPTY_PAGE

Menu *current_menu = &menu_pages[MENU_MAIN];

// The rings the page keys walk, first and last page of each.
struct PageRing
{
    int32_t first, last;
};
static const PageRing page_rings[] = {
    {MENU_VIDEO1, MENU_VIDEO2},       {MENU_KEYS1, MENU_KEYS8},         {MENU_MOUSEBIND1, MENU_MOUSEBIND2},
    {MENU_GAMEPAD1, MENU_GAMEPAD4},   {MENU_GAMEPLAY1, MENU_GAMEPLAY4}, {MENU_MISC1, MENU_MISC2},
    {MENU_LEVELSELECT1, MENU_LEVELSELECT3},
};

int32_t MN_RingNeighbour(int32_t page, int32_t direction)
{
    for (const PageRing &ring : page_rings)
    {
        if (page < ring.first || page > ring.last)
            continue;
        const int32_t size = ring.last - ring.first + 1;
        return ring.first + ((page - ring.first + (direction > 0 ? 1 : size - 1)) % size);
    }
    return -1;
}

static int32_t CurrentPageIndex()
{
    return int32_t(current_menu - menu_pages);
}

void MN_TurnPage(int32_t forwards)
{
    const int32_t page = CurrentPageIndex();
    if (page == MENU_LOAD || page == MENU_SAVE)
    {
        MN_StepSlotPage(forwards ? 1 : -1);
        return;
    }
    const int32_t next = MN_RingNeighbour(page, forwards ? 1 : -1);
    if (next < 0)
        return;
    MN_StartSound(sfx_switch);
    MN_SetNextMenu(next);
}

/* ---------------------------------------------------------------------------
 * Small services
 * ------------------------------------------------------------------------- */

void MN_StartSound(int32_t sound)
{
    S_StartObjectSound(nullptr, sound);
}

void MN_PauseGame()
{
    if (!net_game && !demo_playback)
        paused = 1;
}

int32_t MN_StepItemSelected()
{
    if (!MenuActive || current_menu == nullptr || menu_cursor < 0 || menu_cursor >= current_menu->itemCount)
        return 0;
    const int32_t kind = current_menu->items[menu_cursor].kind;
    return kind == ITEM_STEP || kind == ITEM_CHOICE;
}

void MN_ResetGlows(Menu *menu)
{
    for (int32_t i = 0; i < menu->itemCount; ++i)
        menu->items[i].glow = 0;
}

const PatchHeader *MN_Picture(const char *name)
{
    return V_CachePatchNum(W_GetNumForName(DEH_LookupString(name)), PU_CACHE);
}

static const uint8_t *Translation(int32_t number)
{
    return number >= 0 && number < 40 ? text_translations[number] : nullptr;
}

/* ---------------------------------------------------------------------------
 * Start-up
 * ------------------------------------------------------------------------- */

void MN_Init()
{
    MN_InitTextFonts();
    MenuActive = 0;
    current_menu = &menu_pages[MENU_MAIN];
    // Looked up again (fatal when missing) when the main page first draws:
    // programs that never open the menu run on data without it.
    skull_base = W_CheckNumForName(DEH_LookupString("M_SKL00"));
    Menu &episodes = menu_pages[MENU_EPISODE];
    if (game_mode == 3)
    {
        episodes.itemCount = 5;
        episodes.y = 30;
    }
    else
    {
        episodes.itemCount = 3;
        episodes.y = 50;
    }
    menu_pages[MENU_SKILL].lastItem = system_variables.gp_default_skill;
    remembered_pages[GROUP_KEYBOARD] = MENU_KEYS1;
    remembered_pages[GROUP_MOUSE] = MENU_MOUSEBIND1;
    remembered_pages[GROUP_GAMEPAD] = MENU_GAMEPAD1;
    remembered_pages[GROUP_GAMEPLAY] = MENU_GAMEPLAY1;
    remembered_pages[GROUP_MISC] = MENU_MISC1;
    I_MigrateOldAxisLayout();
    menu_cursor = -1;
}

/* ---------------------------------------------------------------------------
 * The pointer
 * ------------------------------------------------------------------------- */

static int32_t RowHeight(const Menu *menu)
{
    return menu->rowStyle == 1 ? 10 : 20;
}

int32_t MN_ItemUnderPointer()
{
    const Menu *menu = current_menu;
    const int32_t m = system_variables.vid_resolution;
    const int32_t w = WidescreenDelta;
    const int32_t h = RowHeight(menu) * m;
    const int32_t px = MenuPointerX;
    const int32_t py = MenuPointerY;
    if (px < (menu->x + w) * m || px > (320 - menu->x + w) * m || py < menu->y * m)
        return -1;
    if (py > menu->y * m + menu->itemCount * h)
        return -1;
    for (int32_t i = 0; i < menu->itemCount; ++i)
    {
        const MenuItem &item = menu->items[i];
        if (item.kind == ITEM_EMPTY)
            continue;
        if (py < menu->y * m + i * h)
            return -1;
        const int32_t span = item.kind == ITEM_SLIDER ? (menu->rowStyle == 2 ? 2 : 3) : 1;
        if (py <= menu->y * m + (i + span) * h)
            return i;
    }
    return -1;
}

/* ---------------------------------------------------------------------------
 * Ticker
 * ------------------------------------------------------------------------- */

void MN_Tick()
{
    if (!MenuActive)
        return;
    ++menu_time;
    if (info_page != 0)
        return;
    if (pointer_mode && !MN_CaptureWaiting())
        menu_cursor = MN_ItemUnderPointer();

    cursor_glow = int16_t(cursor_glow + (cursor_glow_falling ? -1 : 1));
    if (cursor_glow <= 0 || cursor_glow >= 15)
        cursor_glow_falling = !cursor_glow_falling;

    Menu *menu = current_menu;
    for (int32_t i = 0; i < menu->itemCount; ++i)
    {
        int16_t &glow = menu->items[i].glow;
        switch (system_variables.menu_highlight)
        {
        case 1:
            glow = i == menu_cursor ? 5 : glow > 0 ? int16_t(glow - 1) : 0;
            break;
        case 2:
            glow = i == menu_cursor ? 5 : 0;
            break;
        default:
            glow = 0;
            break;
        }
    }
}

/* ---------------------------------------------------------------------------
 * Page switching, opening and closing
 * ------------------------------------------------------------------------- */

void MN_SetNextMenu(int32_t page)
{
    if (page < 0 || page >= kMenuPageCount)
        return;
    current_menu->lastItem = menu_cursor;
    current_menu = &menu_pages[page];
    MN_ResetGlows(current_menu);
    if (pointer_mode)
        current_menu->lastItem = -1;
    menu_cursor = current_menu->lastItem;
    if (pointer_mode && !MN_CaptureWaiting())
        menu_cursor = MN_ItemUnderPointer();
}

void MN_OpenMainMenu()
{
    if (MenuActive)
        return;
    if (!menu_message_active)
        saved_pause = paused;
    MenuActive = 1;
    MN_EndSlotTyping();
    menu_time = 0;
    current_menu = &menu_pages[MENU_MAIN];
    MN_ResetGlows(current_menu);
    if (pointer_mode)
    {
        current_menu->lastItem = -1;
        menu_cursor = MN_ItemUnderPointer();
    }
    else
    {
        menu_cursor = current_menu->lastItem;
    }
    MN_PauseGame();
    MN_StartSound(sfx_dorcls);
    slots_read = 0;
    pointer_mode = 0;
}

void MN_DeactivateMenu()
{
    MN_ResetGlows(current_menu);
    current_menu->lastItem = menu_cursor;
    const int32_t was_active = MenuActive;
    MenuActive = 0;
    MN_EndSlotTyping();
    if (was_active && !net_game && !demo_playback)
        paused = saved_pause;
    if (quick_save_state == 0 && quick_load_state == 0)
        MN_StartSound(sfx_dorcls);
    pointer_mode = 0;
}

void MN_RaiseMessage(int32_t kind)
{
    MenuActive = 0;
    menu_message_active = 1;
    menu_message_kind = kind;
}

/* ---------------------------------------------------------------------------
 * Drawing
 * ------------------------------------------------------------------------- */

static void DrawCursor(const Menu *menu)
{
    if (menu_cursor < 0)
        return;
    if (menu->rowStyle == 1)
    {
        int32_t alpha;
        const bool blink = (menu_time & 16) != 0;
        switch (system_variables.menu_highlight)
        {
        case 1:
            alpha = cursor_glow * 17;
            break;
        case 2:
            alpha = blink ? 100 : 200;
            break;
        default:
            alpha = blink ? 50 : 150;
            break;
        }
        MN_DrawSmallTextGlow("*", menu->x - 10, menu->y + menu_cursor * 10, 8, 0, alpha);
        return;
    }
    V_DrawPatchTextShadow(menu->x - 28, menu->y + menu_cursor * 20 - 1,
                          MN_Picture((menu_time & 16) != 0 ? "M_SLCTR1" : "M_SLCTR2"));
}

static const char *const info_pictures[5] = {nullptr, "HELP1", "HELP2", "CREDIT", "TITLE"};

// A caption that would run past the screen's right edge (the longest skill
// row in a wide font) is moved left so that its last column is the screen's
// last, but never past the left edge, where its start would be lost. The
// last glyph's column past its advance is the text's last.
static int32_t CaptionX(int32_t x, int32_t width)
{
    const int32_t right = 320 + WidescreenDelta - 1;
    if (x + width > right)
        x = right - width;
    return x < -WidescreenDelta ? -WidescreenDelta : x;
}

void MN_DrawMenu()
{
    if (!MenuActive && !menu_message_active)
    {
        pointer_mode = 0;
        return;
    }
    if (I_GetTime() > shade_resume_time)
        V_ShadeFrame(system_variables.dp_menu_shading);
    ST_RequestFullRedraw();

    if (MenuActive && info_page != 0)
    {
        if (DemoWarpTarget == 0)
            I_ApplyPalette(0);
        V_DrawFullscreenGraphic(W_GetNumForName(DEH_LookupString(info_pictures[info_page])));
        return;
    }
    if (MenuActive)
    {
        const Menu *menu = current_menu;
        if (menu->drawer != nullptr)
            menu->drawer();
        for (int32_t i = 0; i < menu->itemCount; ++i)
        {
            const MenuItem &item = menu->items[i];
            if (item.kind == ITEM_EMPTY || item.caption == nullptr || item.caption[0] == '\0')
                continue;
            const char *caption = DEH_LookupString(item.caption);
            if (menu->rowStyle == 1)
                MN_DrawSmallTextGlow(caption, CaptionX(menu->x, MN_SmallTextWidth(caption)), menu->y + i * 10, 6,
                                     3, menu_glow_alpha[item.glow]);
            else if (menu->rowStyle == 2)
                MN_DrawBigTextGlow(caption, CaptionX(menu->x, MN_BigTextWidth(caption)), menu->y + i * 20, 1,
                                   menu_glow_alpha[item.glow]);
        }
        DrawCursor(menu);
        return;
    }
    pointer_mode = 0;
    if (menu_message_active)
    {
        pointer_mode = 1;
        MN_DrawMessageBox();
    }
}

/* ---------------------------------------------------------------------------
 * Sliders, the page footer and the value stepper
 * ------------------------------------------------------------------------- */

void MN_DrawSlider(const Menu *menu, int32_t row, int32_t segments, int32_t value, int32_t bigRows, int32_t item)
{
    const int32_t x = menu->x;
    const int32_t r = menu->y + row * (bigRows ? 20 : 10);
    const uint8_t *translation = item == menu_cursor && system_variables.menu_highlight != 0 ? Translation(3) : nullptr;
    DrawTranslation = translation;
    V_DrawPatchTextShadow(x - 8, r + 2, MN_Picture("M_SLDLT"));
    for (int32_t i = 0; i < segments; ++i)
    {
        DrawTranslation = translation;
        V_DrawPatchTextShadow(x + 24 + 8 * i, r + 2, MN_Picture((segments - i) % 2 != 0 ? "M_SLDMD2" : "M_SLDMD1"));
    }
    DrawTranslation = translation;
    V_DrawPatchTextShadow(x + 24 + 8 * segments, r + 2, MN_Picture("M_SLDRT"));
    int32_t knob = value < segments - 1 ? value : segments - 1;
    if (knob < 0)
        knob = 0;
    DrawTranslation = translation;
    V_DrawPatchTextShadow(x + 28 + 8 * knob, r + 9, MN_Picture("M_SLDKB"));
    DrawTranslation = nullptr;
}

void MN_SliderMouse(int32_t x, int32_t y, int32_t width, int32_t *variable, float minimum, float maximum)
{
    if (!slider_drag)
        return;
    const int32_t m = system_variables.vid_resolution;
    const int32_t left = (x + WidescreenDelta) * m;
    if (MenuPointerX < left || MenuPointerX > left + width * m || MenuPointerY < y * m || MenuPointerY > (y + 20) * m)
        return;
    if (menu_cursor < 0 || menu_cursor >= current_menu->itemCount)
        return;
    const MenuItem &item = current_menu->items[menu_cursor];
    if (item.kind != ITEM_SLIDER)
        return;
    const int32_t old = *variable;
    *variable = int32_t(double(MenuPointerX - left + 5) / double(width * m) * (maximum - minimum) + minimum);
    if (item.routine != nullptr)
        item.routine(-1);
    slider_drag = 0;
    if (*variable != old)
        MN_StartSound(sfx_keyup);
}

void MN_DrawScrollPages(int32_t x, int32_t y, int32_t row, const char *pageText)
{
    const int32_t alpha = row >= 0 && row < current_menu->itemCount ? menu_glow_alpha[current_menu->items[row].glow] : 0;
    MN_DrawSmallTextGlow(DEH_LookupString("SCROLL PAGES"), x, y, 8, 5, alpha);
    char text[64];
    snprintf(text, sizeof(text), "%s%s", DEH_LookupString("PAGE "), pageText);
    MN_DrawSmallTextGlow(text, 320 - current_menu->x - MN_SmallTextWidth(text), y, 8, 5, alpha);
}

float MN_StepValue(float value, float minimum, float maximum, float step, int32_t direction)
{
    float next = value + (direction == -1 ? 0.0f : direction == 1 ? step : -step);
    if (next < minimum)
        next = minimum;
    if (next > maximum)
        next = maximum;
    next = std::round(next * 1000.0f) / 1000.0f;
    if (next == value)
        return next;
    if (!MN_StepItemSelected())
        MN_StartSound(sfx_keyup);
    return next;
}
