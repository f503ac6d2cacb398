// The shared menu engine. The pages are static records in the game's list;
// the engine keeps which page shows and which item the cursor is on, ticks
// the cursor and the item glow, draws the page over the finished frame and
// turns keys, clicks and pad buttons into menu keys.
#include "engine/menus/menu_core.h"

#include <cctype>
#include <cmath>

#include "config/controls.h"
#include "config/system_variables.h"
#include "core/zone.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/events.h"
#include "display/extra_patch_drawers.h"
#include "display/game_hooks.h"
#include "display/gamepad.h"
#include "display/input.h"
#include "display/neighbour_services.h"
#include "display/timer.h"
#include "display/window.h"
#include "engine/menus/menu_text.h"
#include "engine/render/view_setup.h"
#include "patch/patch_strings.h"
#include "w_wad/lump_directory.h"

// Runs the menu as a small state machine: MenuActive, menu_message_active and info_page decide
// whether a page, a box or a help picture shows, while current_menu and menu_cursor say where the
// player is. Input comes in through the mouse and pad translators, which give back a menu key;
// MN_NavigateKey turns such a key into a cursor move, a page change or a call of the item's
// routine. MN_Tick moves the pointer selection and the glows on, and MN_DrawMenu reads the same
// state to paint. menu_game must be set before nearly every call here, and current_menu before a
// page is ticked, drawn, navigated or closed.
const MenuGame *menu_game = nullptr;
Menu *current_menu = nullptr;
int32_t menu_cursor = -1;
int32_t menu_time = 0;
int32_t info_page = 0;
int32_t menu_message_active = 0;
int32_t menu_message_kind = 0;
int32_t pointer_mode = 0;
int32_t slider_drag = 0;
int16_t cursor_glow = 0;
int32_t cursor_glow_falling = 0;
// The pause flag as it stood before the menu or help set its own pause. MN_DeactivateMenu writes
// it back, so a game that was already paused stays paused.
int32_t saved_pause = 0;
int32_t shade_resume_time = 0;

// The last tic in which further mouse events are ignored; 0 means no wait. The pad's time below is
// the first tic that is accepted again, so the two compare differently.
static int32_t mouse_repeat_time = 0;
static int32_t pad_repeat_time = 0;
static int32_t previous_pad_buttons = 0;
// Buttons that were just bound and are still held down. They are left out of the pressed set until
// released, so the press that made a binding does not also act on the menu.
static int32_t pad_held_mask = 0;

/* ---------------------------------------------------------------------------
 * Small services
 * ------------------------------------------------------------------------- */

void MN_PlaySound(int32_t role)
{
    menu_game->startSound(menu_game->sounds[role]);
}

int32_t MN_CurrentPage()
{
    // The page number is the record's index, so current_menu must point into menu_game->pages.
    return int32_t(current_menu - menu_game->pages);
}

void MN_PauseGame()
{
    if (!menu_game->netOrDemo())
        *menu_game->paused = 1;
}

int32_t MN_StepItemSelected()
{
    if (!MenuActive || current_menu == nullptr || menu_cursor < 0 || menu_cursor >= current_menu->itemCount)
        return 0;
    const int32_t kind = current_menu->items[menu_cursor].kind;
    return kind == ITEM_STEP || kind == ITEM_CHOICE;
}

const GammaText gamma_texts[42] = {
#include "engine/menus/gamma_texts.inc"
};

// A key of 0 matches nothing, so an event without a key cannot hit a binding that is 0. For the
// same reason a caller with a single binding can pass 0 as the second.
static bool IsKey(int32_t key, int32_t first, int32_t second)
{
    return key != 0 && (key == first || key == second);
}

int32_t MN_StepGamma(int32_t key)
{
    const Controls &c = controls;
    int32_t step = 0;
    if (IsKey(key, c.key_menu_gammad, c.key_menu_gammad2))
        step = IsKey(key, c.key_menu_gamma, c.key_menu_gamma2) ? 1 : -1;
    else if (IsKey(key, c.key_menu_gamma, c.key_menu_gamma2))
        step = 1;
    if (step == 0)
        return 0;
    // The sum is made in 64 bits so that an extreme stored value cannot overflow. 40 + 1 = 41
    // wraps to 0 and 0 - 1 wraps to 40; a stored 100 stepped down gives 99, which also becomes 0.
    const int64_t next = int64_t(system_variables.vid_gamma) + step;
    const int32_t gamma = next < 0 ? 40 : next > 40 ? 0 : int32_t(next);
    // With a step or choice row selected the key handlers play the value sound themselves, so a
    // second sound is held back here.
    if (gamma != system_variables.vid_gamma && !MN_StepItemSelected())
        MN_PlaySound(MENU_SOUND_OTHER_VALUE);
    system_variables.vid_gamma = gamma;
    return 1;
}

int32_t MN_ScreenSizeKey(int32_t key, bool automap_up)
{
    const Controls &c = controls;
    const bool smaller = IsKey(key, c.key_menu_decscreen, 0);
    if (!smaller && !IsKey(key, c.key_menu_incscreen, 0))
        return -1;
    if (automap_up)
        return 0;
    if (smaller)
    {
        MN_ScreenSizeItem(0);
        return 1;
    }
    int32_t &size = system_variables.dp_screen_size;
    // At 13 nothing changes and no sound plays, yet the key still counts as taken.
    if (size < 13)
    {
        size = size == 10 && !system_variables.vid_widescreen ? 12 : size + 1;
        R_SetViewSize(size, system_variables.dp_detail_level);
        MN_PlaySound(MENU_SOUND_OTHER_VALUE);
    }
    return 1;
}

void MN_OpenHelp()
{
    // The flag must be read before MN_PauseGame sets it, or the menu's own pause would be saved as
    // the player's.
    saved_pause = *menu_game->paused;
    info_page = 1;
    MenuActive = 1;
    MN_PlaySound(MENU_SOUND_ACTIVATE);
    MN_PauseGame();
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

static int32_t CaptureWaiting()
{
    return menu_game->captureWaiting != nullptr && menu_game->captureWaiting();
}

static int32_t SlotTyping()
{
    return menu_game->slotTyping != nullptr && menu_game->slotTyping();
}

static void EndSlotTyping()
{
    if (menu_game->endSlotTyping != nullptr)
        menu_game->endSlotTyping();
}

/* ---------------------------------------------------------------------------
 * Page rings
 * ------------------------------------------------------------------------- */

int32_t MN_RingNeighbour(int32_t page, int32_t direction)
{
    // The first ring that holds the page decides. Going back adds size - 1 instead of subtracting
    // 1, which keeps the remainder from going negative: in a ring 5..7, back from 5 gives (0 + 2)
    // % 3 = 2, page 7, and forward from 7 gives (2 + 1) % 3 = 0, page 5.
    for (int32_t r = 0; r < menu_game->ringCount; ++r)
    {
        const MenuPageRing &ring = menu_game->rings[r];
        if (page < ring.first || page > ring.last)
            continue;
        const int32_t size = ring.last - ring.first + 1;
        return ring.first + ((page - ring.first + (direction > 0 ? 1 : size - 1)) % size);
    }
    return -1;
}

void MN_TurnPage(int32_t forwards)
{
    const int32_t page = MN_CurrentPage();
    // The file pages never reach the ring search, even when the game has no slotPageStep hook.
    if (page == menu_game->loadPage || page == menu_game->savePage)
    {
        if (menu_game->slotPageStep != nullptr)
            menu_game->slotPageStep(forwards ? 1 : -1);
        return;
    }
    const int32_t next = MN_RingNeighbour(page, forwards ? 1 : -1);
    if (next < 0)
        return;
    MN_PlaySound(MENU_SOUND_PAGE);
    MN_SetNextMenu(next);
}

/* ---------------------------------------------------------------------------
 * The pointer
 * ------------------------------------------------------------------------- */

static int32_t RowHeight(const Menu *menu)
{
    return menu->rowStyle == 1 ? 10 : 20;
}

// Works in screen pixels: menu coordinates are shifted by the widescreen margin and multiplied by
// the resolution. The right limit mirrors the left one, so with x = 80 and no margin the rows
// answer from 80 to 240 at resolution 1.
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
        // Rows are walked from top to bottom, so a pointer above this row that no earlier item
        // claimed lies on an empty row.
        if (py < menu->y * m + i * h)
            return -1;
        // A slider also owns the rows its bar covers. In the big font with y = 20, a slider in row
        // 1 answers down to 20 + 3 * 20 = 80. A pixel on the border of two rows goes to the upper
        // one, because the test includes the limit.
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
    // The clock also runs behind a help picture, while the cursor and the glows stand still there.
    ++menu_time;
    if (info_page != 0)
        return;
    // During a binding wait the cursor stays on the row being bound, wherever the pointer goes.
    if (pointer_mode && !CaptureWaiting())
        menu_cursor = MN_ItemUnderPointer();

    // The glow swings between 0 and 15, turning at each end. DrawCursor multiplies it by 17, so
    // the opacity covers 0 to 255.
    cursor_glow = int16_t(cursor_glow + (cursor_glow_falling ? -1 : 1));
    if (cursor_glow <= 0 || cursor_glow >= 15)
        cursor_glow_falling = !cursor_glow_falling;

    Menu *menu = current_menu;
    for (int32_t i = 0; i < menu->itemCount; ++i)
    {
        int16_t &glow = menu->items[i].glow;
        // The glow indexes menu_glow_alpha, so it must stay within 0..5. Mode 1 lets a row fade by
        // one level a tic after the cursor leaves it, mode 2 drops it at once, and other modes
        // keep it dark.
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
    // The "no page" number, pageCount, is refused here too, so such a target leaves the current
    // page showing.
    if (page < 0 || page >= menu_game->pageCount)
        return;
    // The cursor is stored in the old page before current_menu changes; the other way round it
    // would overwrite the new page's remembered row.
    current_menu->lastItem = menu_cursor;
    current_menu = &menu_game->pages[page];
    MN_ResetGlows(current_menu);
    // With the pointer in use the remembered row is dropped, so nothing is selected unless the
    // pointer is over an item.
    if (pointer_mode)
        current_menu->lastItem = -1;
    menu_cursor = current_menu->lastItem;
    if (pointer_mode && !CaptureWaiting())
        menu_cursor = MN_ItemUnderPointer();
}

void MN_OpenMainMenu()
{
    if (MenuActive)
        return;
    // While a box is up the flag may already hold the menu's own pause, so the value saved earlier
    // is kept.
    if (!menu_message_active)
        saved_pause = *menu_game->paused;
    MenuActive = 1;
    EndSlotTyping();
    menu_time = 0;
    current_menu = &menu_game->pages[menu_game->mainPage];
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
    MN_PlaySound(MENU_SOUND_OPEN);
    if (menu_game->onOpen != nullptr)
        menu_game->onOpen();
    // Cleared only after the cursor was taken from the pointer above. From here the keys own the
    // cursor until the mouse moves again, because MN_Tick would otherwise put it back under the
    // pointer.
    pointer_mode = 0;
}

void MN_DeactivateMenu()
{
    MN_ResetGlows(current_menu);
    current_menu->lastItem = menu_cursor;
    // Read before the flag is cleared: the saved pause is restored only when the menu itself was
    // open, not when a box had replaced it.
    const int32_t was_active = MenuActive;
    MenuActive = 0;
    EndSlotTyping();
    if (was_active && !menu_game->netOrDemo())
        *menu_game->paused = saved_pause;
    if (menu_game->quickSlotSet == nullptr || !menu_game->quickSlotSet())
        MN_PlaySound(MENU_SOUND_CLOSE);
    pointer_mode = 0;
}

void MN_RaiseMessage(int32_t kind)
{
    MenuActive = 0;
    menu_message_active = 1;
    menu_message_kind = kind;
}

void MN_ReopenMenu()
{
    MenuActive = 1;
    // A remembered row of -1 means none was stored, and the cursor then stays where it was.
    menu_cursor = current_menu->lastItem >= 0 ? current_menu->lastItem : menu_cursor;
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
        // The bit flips every 16 tics, which paces both the blinking star and the two pictures of
        // the big cursor.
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

// A caption that would run past the screen's right edge (the longest skill
// row in a wide font) is moved left so that its last column is the screen's
// last, but never past the left edge, where its start would be lost. The
// last glyph's column past its advance is the text's last.
static int32_t CaptionX(int32_t x, int32_t width)
{
    // With no widescreen margin the limit is 319: a caption at 200 that is 150 wide moves to 319 -
    // 150 = 169. One 400 wide would start at -81 and is held at 0, losing its end instead of its
    // start.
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
    // The shading waits until the clock has passed shade_resume_time, and a game without the hook
    // gets none.
    if (I_GetTime() > shade_resume_time && menu_game->shadeFrame != nullptr)
        menu_game->shadeFrame(system_variables.dp_menu_shading);
    menu_game->statusBarRedraw();

    if (MenuActive && info_page != 0)
    {
        if (DemoWarpTarget == 0)
            I_ApplyPalette(0);
        V_DrawFullscreenGraphic(W_GetNumForName(DEH_LookupString(menu_game->helpPictures[info_page])));
        return;
    }
    if (MenuActive)
    {
        // The page's own drawer runs first, so captions and cursor lie on top of what it paints.
        // Pages of row style 0 get no captions from the loop.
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
        if (menu_game->drawPrompt != nullptr)
            menu_game->drawPrompt();
    }
}

/* ---------------------------------------------------------------------------
 * Sliders and the value stepper
 * ------------------------------------------------------------------------- */

void MN_DrawSlider(const Menu *menu, int32_t row, int32_t segments, int32_t value, int32_t bigRows, int32_t item)
{
    const int32_t x = menu->x;
    const int32_t r = menu->y + row * (bigRows ? 20 : 10);
    // item is the index compared with the cursor, while row only sets the height, since a bar may
    // sit on another row than its item.
    const uint8_t *translation = item == menu_cursor && system_variables.menu_highlight != 0 ? Translation(3) : nullptr;
    DrawTranslation = translation;
    V_DrawPatchTextShadow(x - 8, r + 2, MN_Picture("M_SLDLT"));
    for (int32_t i = 0; i < segments; ++i)
    {
        // Set again before each piece, so the colour does not depend on what the previous drawing
        // call left there. It is cleared at the end so that later patches are not tinted.
        DrawTranslation = translation;
        V_DrawPatchTextShadow(x + 24 + 8 * i, r + 2, MN_Picture((segments - i) % 2 != 0 ? "M_SLDMD2" : "M_SLDMD1"));
    }
    DrawTranslation = translation;
    V_DrawPatchTextShadow(x + 24 + 8 * segments, r + 2, MN_Picture("M_SLDRT"));
    // The knob stays on the bar: with 10 segments a value of 14 is shown at 9 and -2 at 0. Only
    // the picture is limited, not the value.
    int32_t knob = value < segments - 1 ? value : segments - 1;
    if (knob < 0)
        knob = 0;
    DrawTranslation = translation;
    V_DrawPatchTextShadow(x + 28 + 8 * knob, r + 9, MN_Picture("M_SLDKB"));
    DrawTranslation = nullptr;
}

void MN_SliderMouse(int32_t x, int32_t y, int32_t width, int32_t *variable, float minimum, float maximum)
{
    // slider_drag is a request that MN_MouseMenuKey sets while the left button is down on a
    // slider. It is used up once a value has been read; a pointer outside this bar leaves it
    // pending, so another slider on the page can still answer.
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
    // The pointer's share of the width picks the value, and the fraction is cut off. At resolution
    // 1, with a width of 100 and a range of 0 to 10, an offset of 45 gives (45 + 5) / 100 * 10 =
    // 5.
    const int32_t old = *variable;
    *variable = int32_t(double(MenuPointerX - left + 5) / double(width * m) * (maximum - minimum) + minimum);
    // The value is already stored, so -1 asks the routine only to apply it. This happens even when
    // the value did not change; just the sound depends on that.
    if (item.routine != nullptr)
        item.routine(-1);
    slider_drag = 0;
    if (*variable != old)
        MN_PlaySound(MENU_SOUND_OTHER_VALUE);
}

float MN_StepValue(float value, float minimum, float maximum, float step, int32_t direction)
{
    // Direction -1 adds nothing but still limits and rounds, 1 adds the step and any other number
    // subtracts it. 0.95 plus 0.1 with a maximum of 1 ends at 1.
    float next = value + (direction == -1 ? 0.0f : direction == 1 ? step : -step);
    if (next < minimum)
        next = minimum;
    if (next > maximum)
        next = maximum;
    // Rounding to thousandths stops float errors from piling up over many steps. A step below
    // 0.0005 would be rounded away again.
    next = std::round(next * 1000.0f) / 1000.0f;
    if (next == value)
        return next;
    if (!MN_StepItemSelected())
        MN_PlaySound(MENU_SOUND_OTHER_VALUE);
    return next;
}

/* ---------------------------------------------------------------------------
 * Keys of the open menu
 * ------------------------------------------------------------------------- */

static void MoveCursor(int32_t direction)
{
    const Menu *menu = current_menu;
    const int32_t count = menu->itemCount;
    if (count <= 0)
        return;
    int32_t i = menu_cursor;
    // Without a cursor the search starts just outside the list, so down lands on the first usable
    // item and up on the last.
    if (i < 0 || i >= count)
        i = direction > 0 ? -1 : count;
    // At most one full round is made, so a page of nothing but empty items ends the loop with the
    // cursor unchanged.
    for (int32_t tries = 0; tries < count; ++tries)
    {
        i = (i + direction + count) % count;
        if (menu->items[i].kind != ITEM_EMPTY)
        {
            menu_cursor = i;
            break;
        }
    }
    MN_PlaySound(MENU_SOUND_CURSOR);
}

// back is false for the activate key, which closes the whole menu on the pages named here or when
// menu_esc_key is off. Otherwise both keys go to the previous page.
static void CloseOrBack(bool back)
{
    const int32_t page = MN_CurrentPage();
    if (!back && (!system_variables.menu_esc_key || page == menu_game->mainPage || page == menu_game->volumePage ||
                  page == menu_game->loadPage || page == menu_game->savePage))
    {
        MN_DeactivateMenu();
        return;
    }
    // This must be tested before MN_SetNextMenu, which ignores the "no page" number and would
    // leave the menu open.
    if (current_menu->previousPage == menu_game->pageCount)
    {
        MN_DeactivateMenu();
        return;
    }
    MN_PlaySound(MENU_SOUND_BACK);
    MN_SetNextMenu(current_menu->previousPage);
}

static void Forward()
{
    if (menu_cursor < 0 || menu_cursor >= current_menu->itemCount)
        return;
    MenuItem &item = current_menu->items[menu_cursor];
    if (item.kind == ITEM_SUBMENU)
    {
        // The routine may change the page or close the menu by itself, and targetPage is followed
        // only when it did neither.
        const int32_t page_before = MN_CurrentPage();
        if (item.routine != nullptr)
            item.routine(item.option);
        // A guard that refused closed the menu: the page stays.
        if (MenuActive && MN_CurrentPage() == page_before)
            MN_SetNextMenu(item.targetPage);
        MN_PlaySound(MENU_SOUND_ACTIVATE);
        return;
    }
    if (item.routine == nullptr)
    {
        MN_PlaySound(MENU_SOUND_ACTIVATE);
        return;
    }
    // Stored before the routine runs, so that if it raises a box, MN_ReopenMenu can put the cursor
    // back on this row.
    current_menu->lastItem = menu_cursor;
    switch (item.kind)
    {
    case ITEM_STEP:
    case ITEM_CHOICE:
        item.routine(1);
        MN_PlaySound(MENU_SOUND_VALUE);
        break;
    case ITEM_ACTION:
        item.routine(item.option);
        MN_PlaySound(MENU_SOUND_ACTIVATE);
        break;
    // Sliders land here: their routine is not run by this key, only by left, right, the wheel or a
    // drag.
    default:
        MN_PlaySound(MENU_SOUND_ACTIVATE);
        break;
    }
}

static void LeftRight(int32_t right)
{
    const Menu *menu = current_menu;
    const bool has_cursor = menu_cursor >= 0 && menu_cursor < menu->itemCount;
    if (has_cursor)
    {
        const MenuItem &item = menu->items[menu_cursor];
        if ((item.kind == ITEM_STEP || item.kind == ITEM_CHOICE || item.kind == ITEM_SLIDER) && item.routine != nullptr)
        {
            item.routine(right);
            // A slider is not a step row, so MN_StepValue plays a sound of its own for it; one
            // here would double it.
            if (item.kind != ITEM_SLIDER)
                MN_PlaySound(MENU_SOUND_VALUE);
        }
    }
    if (!menu->sidePaging && has_cursor)
        return;
    if (menu->sidePaging)
        MN_TurnPage(right);
}

// The first item after the cursor whose caption starts with the letter.
static int32_t HotLetter(int32_t character)
{
    if (character == 0)
        return 0;
    const Menu *menu = current_menu;
    const int32_t count = menu->itemCount;
    // Masked to one byte because toupper is defined only for unsigned char values and EOF.
    const int32_t wanted = toupper(character & 0xff);
    for (int32_t n = 1; n <= count; ++n)
    {
        // The search starts after the cursor and reaches the cursor's own row last, so repeating a
        // letter walks through all its matches. With 5 items and the cursor on 3 the order is 4,
        // 0, 1, 2, 3; with no cursor it starts at 0.
        const int32_t i = ((menu_cursor < 0 ? -1 : menu_cursor) + n + count) % count;
        const MenuItem &item = menu->items[i];
        if (item.kind == ITEM_EMPTY || item.caption == nullptr)
            continue;
        // The replaced text is compared, so the letter fits the caption the player sees.
        const char *caption = DEH_LookupString(item.caption);
        if (caption[0] != '\0' && toupper(static_cast<unsigned char>(caption[0])) == wanted)
        {
            menu_cursor = i;
            MN_PlaySound(MENU_SOUND_CURSOR);
            return 1;
        }
    }
    return 0;
}

int32_t MN_NavigateKey(int32_t key, int32_t character)
{
    const Controls &c = controls;
    if (key == c.key_menu_down)
        MoveCursor(1);
    else if (key == c.key_menu_up)
        MoveCursor(-1);
    else if (key == c.key_menu_activate)
        CloseOrBack(false);
    else if (key == c.key_menu_back)
        CloseOrBack(true);
    else if (key == c.key_menu_left)
        LeftRight(0);
    else if (key == c.key_menu_right)
        LeftRight(1);
    else if (key == 201 || key == 209)
    {
        // On a page without pagePaging the key is still reported as taken and does not fall
        // through to the letter search.
        if (current_menu->pagePaging)
            MN_TurnPage(key == 209);
    }
    else if (key == c.key_menu_forward)
        Forward();
    else if (key == 211)
    {
        if (menu_game->deleteKey != nullptr)
            menu_game->deleteKey();
    }
    else
        return HotLetter(character);
    return 1;
}

/* ---------------------------------------------------------------------------
 * Mouse and gamepad
 * ------------------------------------------------------------------------- */

static void WheelStep(int32_t forwards)
{
    const Menu *menu = current_menu;
    const bool has_cursor = menu_cursor >= 0 && menu_cursor < menu->itemCount;
    // On side-paging pages the wheel turns pages, except while a slot name is typed or a key or
    // pad binding waits, when it stays with the selected row.
    if (has_cursor && (!menu->sidePaging || SlotTyping() || *menu_game->keyCapture || *menu_game->padCapture))
    {
        const MenuItem &item = menu->items[menu_cursor];
        if ((item.kind == ITEM_STEP || item.kind == ITEM_CHOICE || item.kind == ITEM_SLIDER) && item.routine != nullptr)
        {
            // Choices follow the wheel's direction, steps and sliders run against it: a forwards
            // turn passes 1 to a choice but 0 to a step.
            const int32_t argument = item.kind == ITEM_CHOICE ? forwards : !forwards;
            item.routine(argument);
        }
        if (MN_StepItemSelected())
            MN_PlaySound(MENU_SOUND_VALUE);
        return;
    }
    MN_TurnPage(forwards);
}

int32_t MN_MouseMenuKey(const InputEvent *event)
{
    const bool motion = event->data2 != 0 || event->data3 != 0;
    if (motion)
    {
        pointer_mode = 1;
        // Motion cancels the drag, and the left-button branch below sets it again if the button is
        // still down, so a slider follows the mouse only while it is held.
        slider_drag = 0;
    }
    const int32_t now = I_GetTime();
    // Placed after the motion handling, so moving the mouse wakes the pointer even during the
    // wait. A click at tic 100 sets 101, and the next button is accepted at 102.
    if (now <= mouse_repeat_time && mouse_repeat_time != 0)
        return 0;
    const int32_t buttons = event->data1;
    if (*menu_game->mouseCapture && buttons != 0 && !motion)
    {
        if (menu_game->bindMouseButton != nullptr)
            menu_game->bindMouseButton(LastMouseButton);
        *menu_game->mouseCapture = 0;
        *menu_game->mouseRow = 0;
        // The wait keeps the press that was just bound from acting on the menu as well.
        mouse_repeat_time = now + 5;
        return -1;
    }
    if (buttons & 1)
    {
        if (menu_cursor < 0)
            return 0;
        if (menu_message_active)
        {
            if (!motion)
            {
                menu_game->promptYes();
                mouse_repeat_time = now + 1;
                return -1;
            }
            return 0;
        }
        // Done before the motion check below, because a drag arrives as motion with the button
        // held.
        if (MenuActive && menu_cursor < current_menu->itemCount &&
            current_menu->items[menu_cursor].kind == ITEM_SLIDER)
            slider_drag = 1;
        if (motion)
            return 0;
        mouse_repeat_time = now + 1;
        if (MenuActive || menu_game->playing())
            return controls.key_menu_forward;
        MN_OpenMainMenu();
        return -1;
    }
    if ((buttons & 2) && !motion)
    {
        mouse_repeat_time = now + 1;
        if (!MenuActive && !menu_message_active && !menu_game->playing())
        {
            MN_OpenMainMenu();
            return -1;
        }
        if (menu_message_active)
        {
            menu_message_active = 0;
            menu_message_kind = 0;
            MN_PauseGame();
            MN_ReopenMenu();
        }
        if (SlotTyping())
        {
            EndSlotTyping();
            return 27;
        }
        return controls.key_menu_back;
    }
    if (MenuActive && (buttons & (8 | 16)))
    {
        WheelStep((buttons & 16) != 0);
        // Setting the current tic allows one wheel step per tic.
        mouse_repeat_time = now;
        return -1;
    }
    return 0;
}

int32_t MN_PadMenuKey(const InputEvent *event)
{
    pad_held_mask &= event->data1;
    const int32_t now = I_GetTime();
    if (*menu_game->padCapture)
    {
        // Only buttons that went down since the last event count: from 0101 to 0110 leaves 0010.
        // If several are new, the lowest number is bound.
        const int32_t fresh = event->data1 & ~previous_pad_buttons;
        previous_pad_buttons = event->data1;
        for (int32_t button = 0; button < kEventButtons; ++button)
        {
            if ((fresh & (1 << button)) == 0)
                continue;
            if (menu_game->bindPadButton != nullptr)
                menu_game->bindPadButton(button);
            *menu_game->padCapture = 0;
            *menu_game->padRow = 0;
            pad_held_mask |= 1 << button;
            pad_repeat_time = now + 5;
            return -1;
        }
        return 0;
    }
    // previous_pad_buttons is not updated during the wait, so a button pressed in it and still
    // held counts as new afterwards.
    if (now < pad_repeat_time)
        return 0;
    // Later tests override earlier ones: sideways beats up and down, and a button beats both. A
    // held direction repeats every 2 tics sideways and every 5 up or down.
    int32_t key = 0;
    if (event->data3 < 0)
        key = controls.key_menu_up, pad_repeat_time = now + 5;
    else if (event->data3 > 0)
        key = controls.key_menu_down, pad_repeat_time = now + 5;
    if (event->data2 < 0)
        key = controls.key_menu_left, pad_repeat_time = now + 2;
    else if (event->data2 > 0)
        key = controls.key_menu_right, pad_repeat_time = now + 2;
    const int32_t pressed = event->data1 & ~previous_pad_buttons & ~pad_held_mask;
    previous_pad_buttons = event->data1;
    // A negative number means no button is bound, and shifting by it would be undefined.
    if (controls.joybtn_fire >= 0 && (pressed & (1 << controls.joybtn_fire)))
    {
        key = menu_message_active ? controls.key_menu_confirm : controls.key_menu_forward;
        pad_repeat_time = now + 5;
    }
    if (controls.joybtn_use >= 0 && (pressed & (1 << controls.joybtn_use)))
    {
        key = menu_message_active ? controls.key_menu_abort : controls.key_menu_back;
        pad_repeat_time = now + 5;
    }
    if (controls.joybtn_menu_activate >= 0 && (pressed & (1 << controls.joybtn_menu_activate)))
    {
        MN_OpenMainMenu();
        return -1;
    }
    return key;
}

/* ---------------------------------------------------------------------------
 * The slot pages' preview box
 * ------------------------------------------------------------------------- */

void MN_DrawSlotPreview(const uint8_t *picture_data)
{
    const int32_t m = system_variables.vid_resolution;
    const int32_t left = (236 + WidescreenDelta) * m;
    const int32_t top = 23 * m;
    const bool picture = picture_data != nullptr;
    for (int32_t py = 0; py < kSlotPictureHeight * m; ++py)
    {
        // The frame buffer index is x * ScreenHeight + y, so a y outside the screen would land in
        // a neighbouring column instead of being clipped.
        const int32_t y = top + py;
        if (y < 0 || y >= ScreenHeight)
            continue;
        for (int32_t px = 0; px < kSlotPictureWidth * m; ++px)
        {
            const int32_t x = left + px;
            if (x < 0 || x >= ScreenWidth)
                continue;
            // The frame buffer is column by column.
            uint32_t colour = 0xff000000u;
            // Each picture pixel fills a square as wide as the resolution. At 2, py = 3 and px = 5
            // read row 1, column 2, index 1 * 72 + 2 = 74.
            if (picture && palette_colors != nullptr)
                colour = palette_colors[picture_data[(py / m) * kSlotPictureWidth + px / m]];
            FrameBuffer[size_t(x) * size_t(ScreenHeight) + size_t(y)] = colour;
        }
    }
    // The frame pieces sit around the box, which ends at 236 + 72 = 308 and 23 + 45 = 68. They go
    // in steps of 16, but the last is pulled back to start 16 before the far edge: 308 - 16 = 292
    // across and 68 - 16 = 52 down.
    static const int32_t across[5] = {236, 252, 268, 284, 292};
    for (int32_t x : across)
    {
        V_DrawPatch(x, 19, MN_Picture("bordt"));
        V_DrawPatch(x, 68, MN_Picture("bordb"));
    }
    static const int32_t down[3] = {23, 39, 52};
    for (int32_t y : down)
    {
        V_DrawPatch(232, y, MN_Picture("bordl"));
        V_DrawPatch(308, y, MN_Picture("bordr"));
    }
    V_DrawPatch(232, 19, MN_Picture("bordtl"));
    V_DrawPatch(308, 19, MN_Picture("bordtr"));
    V_DrawPatch(232, 68, MN_Picture("bordbl"));
    V_DrawPatch(308, 68, MN_Picture("bordbr"));
}

