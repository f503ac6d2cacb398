// The first game's menu engine state, page moves, ticker, pointer hit test,
// message boxes and the start-up fix-ups of the title pages.
#include "karn/menus/menu_engine.h"

#include <cstdlib>
#include <cstring>

#include "config/system_variables.h"
#include "display/events.h"
#include "display/game_hooks.h"
#include "display/gamepad.h"
#include "display/window.h"
#include "game_data/game_data_search.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/flow/sound_control.h"
#include "karn/menus/main_pages.h"
#include "karn/menus/level_select_pages.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/menu_sounds.h"
#include "karn/menus/save_pages.h"
#include "patch/patch_strings.h"
#include "core/string_helpers.h"
#include "w_wad/lump_directory.h"

/* ---------------------------------------------------------------------------
 * Module state. current_menu always points at a live page; current_item is
 * -1 or an index below that page's item_count.
 * ------------------------------------------------------------------------- */

int32_t &menu_open = MenuActive;
// The drawer, ticker and hit test follow this pointer without a null check, so it starts on a real
// page.
Menu *current_menu = &main_menu;
// Belongs together with current_menu: an index kept from a longer page could lie beyond the new
// page's items, so page moves set both.
int16_t current_item = 0;
int32_t pointer_mode = 0;
int32_t slider_click_pending = 0;
int32_t cursor_phase = 0;
// The first cursor phase lasts 10 tics; later ones last 8, as M_Tick reloads the timer.
int16_t cursor_timer = 10;
int16_t star_pulse = 0;
int32_t star_pulse_falling = 0;

int32_t message_shown = 0;
int32_t message_needs_answer = 0;
void (*message_routine)(int32_t key) = nullptr;
const char *message_text = nullptr;
// Only this pointer owns memory. message_text may point to the same text or to one that must not
// be freed.
char *message_heap_text = nullptr;
int32_t message_prev_open = 0;
int32_t message_backdrop = 0;


int32_t chosen_episode = 0;

const char *const skull_names[2] = {"M_SKULL1", "M_SKULL2"};

void M_StartSound(int32_t sound)
{
    S_StartObjectSound(nullptr, sound);
}

int M_CaptureActive()
{
    return binding_key_capture || binding_mouse_capture || binding_pad_capture;
}

/* ---------------------------------------------------------------------------
 * Page rings
 * ------------------------------------------------------------------------- */

struct PageRing
{
    // Slots from count onward are null in shorter rings, so loops must stop at count.
    Menu *pages[6];
    int count;
};

static const PageRing page_rings[] = {
    {{&key_binding_menus[0], &key_binding_menus[1], &key_binding_menus[2], &key_binding_menus[3],
      &key_binding_menus[4], &key_binding_menus[5]},
     6},
    {{&video_menus[0], &video_menus[1]}, 2},
    {{&gamepad_menus[0], &gamepad_menus[1], &gamepad_menus[2]}, 3},
    {{&features_menus[0], &features_menus[1], &features_menus[2]}, 3},
    {{&misc_menus[0], &misc_menus[1]}, 2},
    {{&level_select_menus[0], &level_select_menus[1]}, 2},
};

Menu *M_RingNeighbour(const Menu *menu, int direction)
{
    for (const PageRing &ring : page_rings)
    {
        for (int i = 0; i < ring.count; ++i)
        {
            // Adding count before the remainder keeps the index from going negative: in a ring of
            // six, page 0 with direction -1 gives (0 + 6 - 1) % 6 = 5, the last page.
            if (ring.pages[i] == menu)
                return ring.pages[(i + ring.count + (direction > 0 ? 1 : -1)) % ring.count];
        }
    }
    return nullptr;
}

int M_TurnPage(int direction)
{
    // The load and save pages have no ring. They stay the current page while M_StepSavePage
    // changes the save page number.
    if (current_menu == &load_menu || current_menu == &save_menu)
    {
        current_menu->last_item = current_item;
        M_StepSavePage(direction);
        return 1;
    }
    Menu *next = M_RingNeighbour(current_menu, direction);
    if (next == nullptr)
        return 0;
    // The row must be stored before M_SetNextMenu, which overwrites current_item with the new
    // page's remembered row.
    current_menu->last_item = current_item;
    M_SetNextMenu(next);
    M_StartSound(sfx_pstop);
    return 1;
}

/* ---------------------------------------------------------------------------
 * Page moves and the pointer
 * ------------------------------------------------------------------------- */

void M_PointerHitTest()
{
    const Menu *menu = current_menu;
    const int32_t s = system_variables.vid_resolution;
    const int32_t w = WidescreenDelta;
    const int32_t r = menu->small_font ? 9 : 16;
    const int32_t px = MenuPointerX;
    const int32_t py = MenuPointerY;

    // The page's right edge mirrors its left margin. Outside these limits no row is selected, so
    // the cursor disappears.
    if (px < s * (menu->x + w) || px > s * (320 - menu->x + w) || py < s * menu->y)
    {
        current_item = -1;
        return;
    }
    current_item = -1;
    if (py > s * menu->y + menu->item_count * s * r)
        return;
    for (int i = 0; i < menu->item_count; ++i)
    {
        const MenuItem &item = menu->items[i];
        if (item.status == item_blank)
            continue;
        // Rows are tested from the top down, so a pointer above this row lies in the gap left by
        // skipped blank rows, and no later row can match.
        if (py < s * (menu->y + i * r))
            return;
        // A slider also claims the space below its caption: three rows on small-font pages, two on
        // picture pages. With y 20 and scale 1, a small-font slider in row 0 covers 20 to 47.
        const int span = item.status == item_slider ? (menu->small_font ? 3 : 2) : 1;
        if (py <= s * (menu->y + (i + span) * r))
        {
            current_item = int16_t(i);
            return;
        }
    }
}

static void ClearGlow(Menu *menu)
{
    for (int i = 0; i < menu->item_count; ++i)
        menu->items[i].glow = 0;
}

void M_ResetMenuGlow()
{
    ClearGlow(current_menu);
    // In pointer mode the page forgets its row, since the pointer's position decides the
    // selection.
    if (pointer_mode)
        current_menu->last_item = -1;
}

void M_SetNextMenu(Menu *menu)
{
    current_menu = menu;
    ClearGlow(menu);
    if (pointer_mode)
        menu->last_item = -1;
    current_item = menu->last_item;
    // The hit test runs at once so that the new page's first frame has the right row. During a
    // capture it is left out, as it would move current_item off the row that is waiting for input.
    if (pointer_mode && !M_CaptureActive())
        M_PointerHitTest();
}

void M_OpenMainMenu()
{
    if (menu_open)
        return;
    menu_open = 1;
    current_menu = &main_menu;
    ClearGlow(&main_menu);
    if (pointer_mode)
    {
        // Opening the menu falls back from pointer to key control and starts with no row selected,
        // instead of a row the pointer had last touched.
        pointer_mode = 0;
        main_menu.last_item = -1;
        current_item = -1;
    }
    else
    {
        current_item = main_menu.last_item;
    }
}

/* ---------------------------------------------------------------------------
 * Message boxes
 * ------------------------------------------------------------------------- */

void M_OpenMessageBox(const char *text, void (*routine)(int32_t key), int32_t needs_answer)
{
    // Must be read before menu_open is set below, or the box would lose whether the menu was
    // already open when it appeared.
    message_prev_open = menu_open;
    message_text = DEH_LookupString(text);
    message_routine = routine;
    message_needs_answer = needs_answer;
    message_shown = 1;
    menu_open = 1;
}

void M_FreeHeapMessage()
{
    // Clears the shown text if it is the one about to be freed, so that the drawer cannot read
    // released memory. With no heap text, free receives null and does nothing.
    if (message_text == message_heap_text)
        message_text = nullptr;
    free(message_heap_text);
    message_heap_text = nullptr;
}

void M_OpenHeapMessageBox(const char *text, void (*routine)(int32_t key), int32_t needs_answer)
{
    // The copy is made before the old text is freed, so the caller may pass a text that lies
    // inside the current message.
    char *copy = M_StringDuplicate(text);
    M_FreeHeapMessage();
    message_heap_text = copy;
    // The built text is shown as it is: it holds a save description, which
    // must not be looked up as a replaceable text.
    M_OpenMessageBox("", routine, needs_answer);
    // Has to follow M_OpenMessageBox, which sets message_text itself.
    message_text = message_heap_text;
}

/* ---------------------------------------------------------------------------
 * Ticker
 * ------------------------------------------------------------------------- */

void M_Tick()
{
    if (!menu_open)
        return;
    // Tested every tic and before the glow update, so that the highlight below follows the row now
    // under the pointer.
    if (pointer_mode && !M_CaptureActive())
        M_PointerHitTest();

    if (--cursor_timer <= 0)
    {
        cursor_phase ^= 1;
        cursor_timer = 8;
    }

    star_pulse = int16_t(star_pulse + (star_pulse_falling ? -1 : 1));
    // Reverses at both ends, giving a steady rise and fall: from 0 it climbs to 15 in 15 tics,
    // then takes 15 more to return.
    if (star_pulse <= 0 || star_pulse >= 15)
        star_pulse_falling = !star_pulse_falling;

    Menu *menu = current_menu;
    for (int i = 0; i < menu->item_count; ++i)
    {
        MenuItem &item = menu->items[i];
        // Setting 1 lights the current row fully and lets the others fade one level per tic, so a
        // row just left is dark after five tics. Setting 2 switches without a fade, and other
        // settings keep the glow off.
        switch (system_variables.menu_highlight)
        {
        case 1:
            if (i == current_item)
                item.glow = 5;
            else if (item.glow > 0)
                --item.glow;
            break;
        case 2:
            item.glow = i == current_item ? 5 : 0;
            break;
        default:
            item.glow = 0;
            break;
        }
    }
}

/* ---------------------------------------------------------------------------
 * Start-up
 * ------------------------------------------------------------------------- */

void M_Init()
{
    M_ResetTitlePages();

    // Read after the reset above, so the cursor starts on the row the restored page remembers.
    current_item = main_menu.last_item;
    cursor_timer = 10;
    level_select_state.skill = system_variables.gp_default_skill;
    // Puts the cursor of the skill page on the configured default skill.
    skill_menu.last_item = int16_t(system_variables.gp_default_skill);
    current_menu = &main_menu;
    menu_open = 0;
    cursor_phase = 0;
    message_shown = 0;
    message_text = nullptr;
    message_prev_open = 0;
    quick_save_slot = -1;

    // The old default gamepad layout becomes the analog one.
    I_MigrateOldAxisLayout();

    // The patching for game version and mode works on the pages as built, so it must come after
    // M_ResetTitlePages, which would undo it.
    M_FixTitlePages();
}
