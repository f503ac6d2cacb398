// M_HandleEvent, step by step: each event becomes a key code (or none) and a
// typed character, which then go to the first of the consumers that wants
// them, in a fixed order.
#include "karn/flow/new_game.h"
#include "karn/flow/demos.h"
#include "karn/flow/status_bar.h"
#include "karn/flow/status_face.h"
#include "karn/render/view_setup.h"
#include "karn/menus/menu_input.h"

#include <cstring>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/input.h"
#include "display/neighbour_services.h"
#include "display/timer.h"
#include "game_data/game_data_search.h"
#include "karn/flow/game_identity.h"
#include "karn/flow/game_main.h"
#include "karn/menus/main_pages.h"
#include "karn/menus/menu_bindings.h"
#include "karn/menus/menu_engine.h"
#include "karn/menus/menu_pages.h"
#include "karn/menus/menu_sounds.h"
#include "karn/menus/menu_text.h"
#include "karn/menus/save_pages.h"
#include "patch/patch_strings.h"
#include "display/game_hooks.h"
#include "karn/flow/chat.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/messages.h"
#include "karn/render/view_border.h"
#include "net/tic_loop.h"
#include "core/fixed_math.h"
#include "karn/render/planes.h"
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "karn/render/automap.h"

// Reduces each keyboard, mouse or gamepad event to one key number k, then offers k to its
// consumers in a fixed order: save typing, message box, binding captures, screenshots, function
// keys of the closed menu, gamma, and last the menu itself. A step answers 1 for taken and 0 for
// left to the game; where -1 is used, it mostly means that the next step should look. The steps
// share current_menu, current_item and the typing, message and capture flags, so the order is part
// of the behaviour: a pending question or capture must see a key before navigation can act on it.
int32_t mouse_event_wait = 0;

// A bound key matches; an unbound one (0) never does.
static bool Is(int32_t k, int32_t binding)
{
    return binding != 0 && k == binding;
}

static bool Is2(int32_t k, int32_t first, int32_t second)
{
    return Is(k, first) || Is(k, second);
}

// A box that needs no answer doesn't count here. Fire or a left click then sends the forward key,
// which closes such a box like other keys do.
static bool AnswerBoxShown()
{
    return message_shown && message_needs_answer;
}

// Null when current_item is outside the page, which covers -1 for no selection. Callers must test
// the result before they use it.
static const MenuItem *SelectedItem()
{
    if (current_item < 0 || current_item >= current_menu->item_count)
        return nullptr;
    return &current_menu->items[current_item];
}

// Pages that stay open after their message box is answered.
static bool StaysOpenUnderMessages(const Menu *page)
{
    return page == &save_menu || page == &load_menu || page == &options_menu || page == &key_binding_menus[5] ||
           page == &mouse_binding_menu || page == &gamepad_menus[0];
}

static void CloseMessageBox(int32_t key)
{
    // The state from before the box comes back first, so the routine already runs with the box
    // gone.
    menu_open = message_prev_open;
    message_backdrop = 0;
    message_shown = 0;
    // The routine is taken out and the field cleared before the call. Clearing it afterwards would
    // wipe a new routine that the call itself may have stored for another question.
    void (*routine)(int32_t) = message_routine;
    message_routine = nullptr;
    if (routine != nullptr)
        routine(key);
    // Tested after the routine has run, so a page change made by the routine decides whether the
    // menu stays open.
    if (!StaysOpenUnderMessages(current_menu))
        menu_open = 0;
    M_StartSound(sfx_swtchx);
}

static void SetSystemMessage(const char *text)
{
    if (system_variables.msg_show && !message_lock)
        M_SetPlayerMessage(DEH_LookupString(text));
}

/* ---------------------------------------------------------------------------
 * Events that are not key presses
 * ------------------------------------------------------------------------- */

// Turns a gamepad event into a menu key; returns 1 when a capture took it.
static int JoystickKey(const InputEvent *event, int32_t *k)
{
    const int32_t now = I_GetTime();
    const int32_t held = event->data1;
    // Keeps the ignore bit of a button only while it is still held. The press that made a binding
    // thus can't also act as fire or use; once the button is let go, its next press counts again.
    pad_buttons_ignored &= held;
    if (binding_pad_capture)
    {
        // Only buttons that went down since the last event count, and only the lowest 20. With
        // held = 6 and pad_buttons_last = 2, pressed is 4 and button 2 is bound. A button still
        // held from starting the capture is not taken.
        const int32_t pressed = held & ~pad_buttons_last & ((1 << 20) - 1);
        pad_buttons_last = held;
        // Nothing new was pressed, so the capture keeps waiting. The -1 tells EventKey to end the
        // event without a key.
        if (pressed == 0)
            return -1;
        // When several buttons go down together, the lowest one wins. The count is defined only
        // for a nonzero value, which the test above ensures.
        const int32_t button = __builtin_ctz(uint32_t(pressed));
        M_BindPadButton(button);
        pad_buttons_ignored |= 1 << button;
        binding_pad_capture = 0;
        binding_pad_row = 0;
        gamepad_event_wait = now + 5;
        return 1;
    }
    // One event yields one key, and later tests overwrite earlier ones: left and right beat up and
    // down, buttons beat the axes, and the activate button beats all the others.
    if (event->data3 < 0)
        *k = controls.key_menu_up, gamepad_event_wait = now + 5;
    else if (event->data3 > 0)
        *k = controls.key_menu_down, gamepad_event_wait = now + 5;
    if (event->data2 < 0)
        *k = controls.key_menu_left, gamepad_event_wait = now + 2;
    else if (event->data2 > 0)
        *k = controls.key_menu_right, gamepad_event_wait = now + 2;

    const uint32_t active = uint32_t(held) & ~uint32_t(pad_buttons_ignored);
    // The range check comes first because shifting a 32-bit value by a negative count or by 32 and
    // more is undefined. A button number outside 0..31 reads as not pressed.
    auto down = [active](int32_t button) { return button >= 0 && button < 32 && (active >> button) & 1u; };
    // While a description is typed, fire sends 13 and use sends 27, the codes with which
    // SaveTypingKey finishes or cancels the entry.
    if (down(controls.joybtn_fire))
    {
        *k = AnswerBoxShown() ? controls.key_menu_confirm : save_entry_active ? 13 : controls.key_menu_forward;
        gamepad_event_wait = now + 5;
    }
    if (down(controls.joybtn_use))
    {
        *k = AnswerBoxShown() ? controls.key_menu_abort : save_entry_active ? 27 : controls.key_menu_back;
        gamepad_event_wait = now + 5;
    }
    if (down(controls.joybtn_menu_activate))
    {
        *k = controls.key_menu_activate;
        gamepad_event_wait = now + 5;
    }
    // Also updated outside a capture, so that the button whose press starts one already counts as
    // held when the capture looks for new presses.
    pad_buttons_last = held;
    return 0;
}

static void WheelStep(int direction)
{
    const MenuItem *item = SelectedItem();
    // With an item selected, the wheel belongs to that item unless the page gives its side keys to
    // page turning. Typing or a capture also keeps it from turning the page away underneath.
    if (item != nullptr && (!current_menu->side_keys_turn_pages || save_entry_active || M_CaptureActive()))
    {
        // This range test relies on the order of the status values: the kinds that can be stepped
        // must lie between item_setting and item_slider.
        if (item->status >= item_setting && item->status <= item_slider && item->routine != nullptr)
        {
            // Wheel down lowers a setting; the reversed kind steps the other way.
            const bool reversed = item->status == item_setting_reversed;
            item->routine(direction > 0 ? (reversed ? 1 : 0) : (reversed ? 0 : 1));
            M_StartSound(sfx_stnmov);
        }
        return;
    }
    M_TurnPage(direction);
}

// Turns a mouse event into a menu key; returns 1 or 0 when the event is
// settled here (taken or passed), -1 to go on with *k.
static int MouseKey(const InputEvent *event, int32_t *k)
{
    const bool motion = event->data2 != 0 || event->data3 != 0;
    // Noted before the wait is checked, so the pointer takes over even while clicks are still held
    // off.
    if (motion)
    {
        pointer_mode = 1;
        slider_click_pending = 0;
    }
    const int32_t now = I_GetTime();
    // With a wait of 105, events up to and including tic 105 are left to the game, and tic 106 is
    // the first that acts.
    if (!(now > mouse_event_wait))
        return 0;
    // An event that carries motion doesn't bind, so moving the mouse while the page waits for a
    // button is harmless to the capture.
    if (binding_mouse_capture && !motion)
    {
        M_BindMouseButton();
        binding_mouse_capture = 0;
        binding_mouse_row = 0;
        // Holds off the mouse for 5 tics, so that the click just bound doesn't go on to press a
        // menu item.
        mouse_event_wait = now + 5;
        return 1;
    }
    const int32_t buttons = event->data1;
    // With no menu open and no game played or recorded, either button opens the main menu instead
    // of sending a key.
    const bool title_click = !menu_open && !NetGameFlags.usergame && !NetGameFlags.demorecording;
    if (buttons & 1)
    {
        // A left button with nothing selected settles the event at once; the right button and the
        // wheel bits of the same event are not looked at.
        if (current_item == -1)
            return 0;
        const MenuItem *item = SelectedItem();
        // A slider gets no forward key from the left button, only this mark. Motion cleared it
        // above, but motion with the button held sets it again once the wait has passed.
        if (menu_open && item != nullptr && item->status == item_slider)
            slider_click_pending = 1;
        else if (!motion)
        {
            if (title_click)
                M_OpenMainMenu();
            else
                *k = AnswerBoxShown() ? controls.key_menu_confirm
                                      : controls.key_menu_forward;
        }
        mouse_event_wait = now + 1;
    }
    // Tested after the left button, so when both are down the key of the right one replaces the
    // other.
    if ((buttons & 2) && !motion)
    {
        if (title_click)
            M_OpenMainMenu();
        else if (AnswerBoxShown())
            *k = controls.key_menu_abort;
        else if (save_entry_active)
        {
            // Typing ends before the slots are read again, so the half-typed description gives way
            // to what the slots hold.
            M_EndSaveTyping();
            M_ReadSaveSlots();
            *k = controls.key_menu_abort;
        }
        else
            *k = controls.key_menu_back;
        mouse_event_wait = now + 1;
    }
    if (menu_open && (buttons & 16))
    {
        // The wheel acts directly and sets no key. A wait of now lets no further mouse event
        // through in the same tic, which limits the wheel to one event per tic.
        WheelStep(+1);
        mouse_event_wait = now;
    }
    if (menu_open && (buttons & 8))
    {
        WheelStep(-1);
        mouse_event_wait = now;
    }
    return -1;
}

/* ---------------------------------------------------------------------------
 * Keys of the closed menu
 * ------------------------------------------------------------------------- */

static void RequestViewSize(int32_t size)
{
    system_variables.dp_screen_size = size;
    R_SetViewSize(size, system_variables.dp_detail_level);
}

static int LevelKeys(int32_t k)
{
    // The level keys would change the game for one player alone, so a live net game passes them
    // on. Playback of a net demo is let through, though the previous-level key still refuses it
    // below.
    if (net_game && !NetGameFlags.netdemo)
        return -1;
    const bool demo = NetGameFlags.demoplayback || NetGameFlags.demorecording;
    if (Is2(k, controls.key_prevlevel, controls.key_prevlevel2) && !demo && !net_game)
    {
        // When there is no level to go back to, k falls through to the tests below and may still
        // serve another binding.
        if (M_GoToPrevLevel())
            return 1;
    }
    if (Is2(k, controls.key_reloadlevel, controls.key_reloadlevel2))
    {
        // During playback the demo itself is started again, not the level it is showing.
        if (NetGameFlags.demoplayback)
        {
            if (DemoWarpTarget)
            {
                single_tic_mode = 0;
                fast_forward_no_draw = 0;
            }
            G_StartDemoPlayback();
        }
        else if (game_state == 0 || game_state == 1)
        {
            // A recording goes back to the map it started on, not to the current one. In game
            // states other than 0 and 1 the key is taken but nothing starts.
            G_RequestNewGame(game_skill, game_episode, NetGameFlags.demorecording ? record_start_map : game_map);
        }
        return 1;
    }
    if (Is2(k, controls.key_nextlevel, controls.key_nextlevel2))
    {
        if (NetGameFlags.demoplayback)
        {
            // Playback is not restarted here: the flags ask for a skip, with single tics and,
            // unless the demo is being timed, no drawing on the way.
            demo_skip_request = 1;
            single_tic_mode = 1;
            if (!timing_demo)
                fast_forward_no_draw = 1;
            return 1;
        }
        int32_t episode = 0;
        int32_t map = 0;
        // Without a next level the key is not taken, and -1 lets it go on to the gamma and menu
        // keys.
        if (M_FindNextLevel(&episode, &map))
        {
            G_RequestNewGame(game_skill, episode, map);
            return 1;
        }
    }
    return -1;
}

// Returns 1 when a function key of the closed menu took k, -1 otherwise.
static int FunctionKeys(int32_t k)
{
    if (Is(k, controls.key_menu_decscreen))
    {
        // With the automap up, the screen-size keys are left to the game, and so they can't resize
        // the view behind it.
        if (automap_active)
            return 0;
        int32_t size = system_variables.dp_screen_size;
        // At the smallest size the key is still taken, but nothing is redrawn and no sound plays.
        if (size <= 3)
            return 1;
        --size;
        if (!system_variables.vid_widescreen)
        {
            if (size == 15)
                size = 12;
            else if (size == 12 || size == 13)
                size -= 2;
        }
        RequestViewSize(size);
        M_StartSound(sfx_stnmov);
        return 1;
    }
    if (Is(k, controls.key_menu_incscreen))
    {
        if (automap_active)
            return 0;
        int32_t size = system_variables.dp_screen_size;
        if (size >= 15)
            return 1;
        ++size;
        // Without widescreen, sizes 13 and 14 are stepped over on the way up: 12 becomes 13 here
        // and then 15.
        if (!system_variables.vid_widescreen && size == 13)
            size = 15;
        RequestViewSize(size);
        M_StartSound(sfx_stnmov);
        return 1;
    }
    if (Is2(k, controls.key_menu_help, controls.key_menu_help2))
    {
        // The main menu is opened first and the wanted page then replaces it. In the opposite
        // order the main page would end up in front.
        M_OpenMainMenu();
        M_SetNextMenu(game_version < version_ultimate ? &read_this1_menu : &read_this2_menu);
        current_item = 0;
        M_StartSound(sfx_swtchn);
        return 1;
    }
    if (Is2(k, controls.key_menu_save, controls.key_menu_save2))
    {
        M_OpenMainMenu();
        M_StartSound(sfx_swtchn);
        M_ItemSaveGame(0);
        return 1;
    }
    if (Is2(k, controls.key_menu_load, controls.key_menu_load2))
    {
        M_OpenMainMenu();
        M_StartSound(sfx_swtchn);
        M_ItemLoadGame(0);
        return 1;
    }
    if (Is2(k, controls.key_menu_volume, controls.key_menu_volume2))
    {
        M_OpenMainMenu();
        M_SetNextMenu(&sound_volume_menu);
        M_StartSound(sfx_swtchn);
        return 1;
    }
    if (Is2(k, controls.key_menu_detail, controls.key_menu_detail2))
    {
        // Flips between 0 and 1. The view is set up again with its size unchanged, since the
        // detail level is an argument of that set-up, and the message below names the new level.
        system_variables.dp_detail_level ^= 1;
        R_SetViewSize(system_variables.dp_screen_size, system_variables.dp_detail_level);
        SetSystemMessage(system_variables.dp_detail_level ? "Low detail" : "High detail");
        M_StartSound(sfx_swtchn);
        return 1;
    }
    if (Is2(k, controls.key_menu_qsave, controls.key_menu_qsave2))
    {
        M_QuickSave();
        return 1;
    }
    if (Is2(k, controls.key_menu_endgame, controls.key_menu_endgame2))
    {
        M_StartSound(sfx_swtchn);
        M_ItemOptionsEndGame(0);
        return 1;
    }
    if (Is2(k, controls.key_menu_messages, controls.key_menu_messages2))
    {
        M_ItemMessagesEnabled(0);
        M_StartSound(sfx_swtchn);
        return 1;
    }
    if (Is2(k, controls.key_menu_qload, controls.key_menu_qload2))
    {
        M_StartSound(sfx_swtchn);
        M_QuickLoad();
        return 1;
    }
    if (Is2(k, controls.key_menu_quit, controls.key_menu_quit2))
    {
        M_StartSound(sfx_swtchn);
        M_ItemQuitGame(0);
        return 1;
    }
    // The level keys come last, so a key bound to both a menu function and a level step does the
    // menu function.
    return LevelKeys(k);
}

static int GammaKeys(int32_t k)
{
    int32_t step = 0;
    if (Is2(k, controls.key_menu_gammad, controls.key_menu_gammad2))
        step = -1;
    // Tested second, so a key bound to both directions steps up.
    if (Is2(k, controls.key_menu_gamma, controls.key_menu_gamma2))
        step = 1;
    if (step == 0)
        return 0;
    // In 64 bits: the stored value may be any number; one outside 0..40
    // wraps into the table like a step past its ends.
    const int64_t next = int64_t(system_variables.vid_gamma) + step;
    // The table has entries 0 to 40. From 40 a step up gives 41 and wraps to 0; from 0 a step down
    // gives -1 and wraps to 40. A stored 1000 becomes 999 or 1001 and also ends at 0.
    const int32_t gamma = next < 0 ? 40 : next > 40 ? 0 : int32_t(next);
    if (gamma != system_variables.vid_gamma)
        M_StartSound(sfx_stnmov);
    system_variables.vid_gamma = gamma;
    SetSystemMessage(gamma_texts[gamma].long_text);
    // Palette and colour tables are rebuilt before the border is filled and the status bar is
    // marked for redrawing, so both are drawn with the new tables.
    I_ApplyPalette(ST_CurrentPalette());
    R_InitColormaps();
    I_InitColorTables();
    R_FillBackScreen();
    st_full_redraw = 1;
    return 1;
}

/* ---------------------------------------------------------------------------
 * Keys of the open menu
 * ------------------------------------------------------------------------- */

static void StepSelection(int direction)
{
    const Menu *menu = current_menu;
    const int count = menu->item_count;
    if (count <= 0)
        return;
    int i = current_item;
    // Without a valid selection the search starts just outside the list, so the first step lands
    // on the first item going down or on the last going up.
    if (i < 0 || i >= count)
        i = direction > 0 ? -1 : count;
    // At most one full round, wrapping at both ends. On a page with nothing but blank items the
    // loop ends and the selection stays as it was.
    for (int tries = 0; tries < count; ++tries)
    {
        i += direction;
        if (i >= count)
            i = 0;
        if (i < 0)
            i = count - 1;
        if (menu->items[i].status != item_blank)
        {
            current_item = int16_t(i);
            return;
        }
    }
}

static void GoBack()
{
    // Stored while current_menu is still the page being left; the page later opens on the same
    // item. The parent's own last_item is read only after the switch.
    current_menu->last_item = current_item;
    if (current_menu->prev_menu != nullptr)
    {
        current_menu = current_menu->prev_menu;
        M_ResetMenuGlow();
        current_item = current_menu->last_item;
        M_StartSound(sfx_swtchn);
        // With the mouse in use, the selection should follow what lies under the pointer now, not
        // the item remembered for the parent page.
        if (pointer_mode)
            M_PointerHitTest();
        return;
    }
    // A page without a parent closes the menu only if it is one of these two. On other such pages
    // the key has no effect beyond storing the selection.
    if (current_menu == &main_menu || current_menu == &options_menu)
    {
        menu_open = 0;
        pointer_mode = 0;
        M_StartSound(sfx_swtchx);
    }
}

// The choice is 0 for left and 1 for right. An item that can't be stepped still swallows the key;
// without a selection, or on a page that gives these keys to paging, the page turns.
static void SideKey(int32_t choice)
{
    const MenuItem *item = SelectedItem();
    if (!current_menu->side_keys_turn_pages && item != nullptr)
    {
        if (item->routine != nullptr && item->status >= item_setting && item->status <= item_slider)
            item->routine(choice);
        return;
    }
    M_TurnPage(choice ? 1 : -1);
}

// Returns 1 when something was deleted or asked, 0 to leave the key to the game, and -1 to let
// OpenMenuKeys try its remaining keys.
static int DeleteKey()
{
    if (current_menu == &load_menu || current_menu == &save_menu)
        return M_AskDeleteSave() ? 1 : -1;
    // The pages are told apart by address, so the binding to clear is the one at current_item of
    // exactly the page that is showing.
    for (const Menu &page : key_binding_menus)
    {
        if (current_menu == &page)
        {
            M_ClearKeyBinding(&page, current_item);
            return 1;
        }
    }
    if (current_menu == &mouse_binding_menu)
    {
        M_ClearMouseBinding(current_item);
        return 1;
    }
    if (current_menu == &gamepad_menus[0])
    {
        M_ClearPadBinding(current_item);
        return 1;
    }
    return 0;
}

static int HotKey(int32_t k, int32_t c)
{
    // A key without a character is left to the game, except for these four codes. They search with
    // c = 0 and so find items whose hot_key is 0.
    if (c == 0 && k != 255 && k != 186 && k != 197 && k != 198)
        return 0;
    if (c >= 'A' && c <= 'Z')
        c += 32;
    const int count = current_menu->item_count;
    // The search begins after the selected item, so repeated presses walk through items that share
    // a letter. With 5 items and item 3 selected, the order is 4, 0, 1, 2, 3.
    const int start = current_item < 0 ? 0 : current_item + 1;
    for (int n = 0; n < count; ++n)
    {
        const int i = (start + n) % count;
        // Read as unsigned, so a hot key above 127 compares as a positive number, as c does. Both
        // sides are folded to lower case.
        int hot = static_cast<unsigned char>(current_menu->items[i].hot_key);
        if (hot >= 'A' && hot <= 'Z')
            hot += 32;
        if (hot == c)
        {
            current_item = int16_t(i);
            M_StartSound(sfx_pstop);
            return 1;
        }
    }
    return 0;
}

static int OpenMenuKeys(int32_t k, int32_t c)
{
    if (Is(k, controls.key_menu_down))
    {
        StepSelection(1);
        M_StartSound(sfx_pstop);
        return 1;
    }
    if (Is(k, controls.key_menu_up))
    {
        StepSelection(-1);
        M_StartSound(sfx_pstop);
        return 1;
    }
    if (Is(k, controls.key_menu_activate))
    {
        // On these pages, or with menu_esc_key off, the key closes the whole menu. Elsewhere it
        // goes back one page, just like the back key.
        if (!system_variables.menu_esc_key || current_menu == &main_menu || current_menu == &sound_volume_menu ||
            current_menu == &load_menu || current_menu == &save_menu)
        {
            current_menu->last_item = current_item;
            pointer_mode = 0;
            menu_open = 0;
            M_StartSound(sfx_swtchx);
            return 1;
        }
        GoBack();
        return 1;
    }
    if (Is(k, controls.key_menu_back))
    {
        GoBack();
        return 1;
    }
    if (Is(k, controls.key_menu_left))
    {
        SideKey(0);
        return 1;
    }
    if (Is(k, controls.key_menu_right))
    {
        SideKey(1);
        return 1;
    }
    // Without a selection the key is not used up here and can still match one of the tests below.
    if (Is(k, controls.key_menu_forward) && current_item != -1)
    {
        const MenuItem *item = SelectedItem();
        if (item != nullptr && item->routine != nullptr && item->status != item_inert)
        {
            // Copied and stored before the routine runs, because a routine may switch the page or
            // the selection. Settings are called with 1, a step up; actions and sliders are called
            // with their own index.
            const int16_t index = current_item;
            current_menu->last_item = index;
            if (item->status == item_setting || item->status == item_setting_reversed)
            {
                item->routine(1);
                M_StartSound(sfx_stnmov);
            }
            else if (item->status == item_action || item->status == item_slider)
            {
                item->routine(index);
                M_StartSound(sfx_pistol);
            }
        }
        return 1;
    }
    if (k == 211)
    {
        // A negative answer means that the page had nothing to delete, so the key goes on to the
        // hot keys.
        const int taken = DeleteKey();
        if (taken >= 0)
            return taken;
    }
    if (k == 201 || k == 209)
    {
        if (current_menu->paged)
            M_TurnPage(k == 209 ? 1 : -1);
        return 0;
    }
    return HotKey(k, c);
}

/* ---------------------------------------------------------------------------
 * The handler
 * ------------------------------------------------------------------------- */

// 2. The window is closed: the quit question. A question already shown
// is answered with the abort key first, so its routine is not lost.
static void QuitEvent()
{
    // Closing the window a second time, while the quit question is still up, counts as a yes.
    if (menu_open && message_shown && message_routine == M_ConfirmQuit)
        M_ConfirmQuit(controls.key_menu_confirm);
    if (message_shown)
        CloseMessageBox(controls.key_menu_abort);
    M_StartSound(sfx_swtchn);
    M_ItemQuitGame(0);
}

// 3 to 6. The menu key an event stands for, in *k (and the character in *c);
// returns 1 or 0 when the event is settled here, -1 to go on.
static int EventKey(const InputEvent *event, int32_t *k, int32_t *c)
{
    if (event->type == ev_joystick)
    {
        // The codes differ from those of MouseKey: here 0 means go on with *k, and -1 means that a
        // capture is still waiting, which ends the event as not taken.
        const int settled = JoystickKey(event, k);
        if (settled == 1)
            return 1;
        if (settled == -1)
            return 0;
    }
    else if (event->type == ev_mouse)
    {
        const int settled = MouseKey(event, k);
        if (settled >= 0)
            return settled;
    }
    else if (event->type == ev_keyup)
    {
        return 0;
    }
    else if (event->type == ev_keydown)
    {
        *k = event->data1;
        *c = event->data2;
        // A key press puts the keyboard in charge again, so the pointer stops choosing the item
        // until the mouse next moves.
        pointer_mode = 0;
    }
    return -1;
}

// 7. Typing a save description: every key is taken.
static int SaveTypingKey(const InputEvent *event, int32_t k)
{
    // Points into the slot table itself, so typing edits the shown row in place. That is why
    // cancelling has to copy the backup over it.
    char *description = slot_descriptions[save_entry_slot];
    if (k == 13)
    {
        M_EndSaveTyping();
        // An empty description ends the typing without saving.
        if (description[0] != '\0')
            M_DoSaveSlot(save_entry_slot);
        return 1;
    }
    if (k == 27)
    {
        M_EndSaveTyping();
        M_StringCopy(description, save_entry_backup, kDescriptionSize);
        return 1;
    }
    if (k == 127)
    {
        if (save_entry_length > 0)
            description[--save_entry_length] = '\0';
        // After a deletion the rest counts as the player's own text, so the next character is
        // added to it instead of replacing it.
        save_entry_prefilled = 0;
        return 1;
    }
    // A key number made from a mouse or gamepad event has no character behind it, so past this
    // point only real key presses can type.
    if (event->type != ev_keydown)
        return 1;
    int32_t ch = vanilla_keyboard_mapping ? event->data1 : event->data3;
    // Folded to upper case because only characters up to 95 are accepted below: 'a' is 97 and
    // becomes 65.
    if (ch >= 'a' && ch <= 'z')
        ch -= 32;
    // The first printable character replaces a prefilled description as a whole.
    if (ch >= 32 && ch <= 95 && save_entry_prefilled)
    {
        save_entry_prefilled = 0;
        save_entry_length = 0;
        description[0] = '\0';
    }
    // The length limit leaves one byte for the closing zero. The width is measured before the
    // character is added, so the last one accepted may reach past 160 units.
    if (ch >= 32 && ch <= 95 && save_entry_length < kDescriptionSize - 1 && M_TextWidth(description) < 160)
    {
        description[save_entry_length++] = char(ch);
        description[save_entry_length] = '\0';
    }
    return 1;
}

// 8. The message box: a question takes only its answers.
static int MessageBoxKey(int32_t k)
{
    if (message_needs_answer)
    {
        // Pressing the quit key again at the quit question leaves at once, without the confirm
        // key.
        if (message_routine == M_ConfirmQuit && Is2(k, controls.key_menu_quit, controls.key_menu_quit2))
            I_Quit();
        // Other keys leave the question standing and go to the game. The accepted key is handed to
        // the routine, which decides what it means.
        if (k != 32 && k != 27 && !Is(k, controls.key_menu_confirm) && !Is(k, controls.key_menu_abort) &&
            !Is(k, controls.key_menu_forward))
            return 0;
    }
    CloseMessageBox(k);
    return 1;
}

// 9 to 11. Binding captures; returns -1 when none is waiting.
static int BindingCaptureKey(const InputEvent *event, int32_t k)
{
    if (binding_key_capture)
    {
        // A click must not be bound as if it were a key; the capture goes on waiting.
        if (event->type == ev_mouse)
            return 0;
        // 27 can't be bound this way: it cancels the capture and leaves the binding as it was.
        if (k != 27)
            M_BindKey(k);
        binding_key_capture = 0;
        binding_key_row = 0;
        return k == 27 ? 0 : 1;
    }
    // MouseKey takes the awaited button before this point, so a key arriving here calls the
    // capture off without binding anything.
    if (binding_mouse_capture)
    {
        binding_mouse_capture = 0;
        binding_mouse_row = 0;
        return 0;
    }
    if (binding_pad_capture)
    {
        // JoystickKey handles the awaited press. Here only 27 ends the wait; other keys are kept
        // from the menu while the capture stays open.
        if (k == 27)
        {
            binding_pad_capture = 0;
            binding_pad_row = 0;
        }
        return 0;
    }
    return -1;
}

// 12. Screenshots, with the menu open or closed.
static bool ScreenshotKeys(int32_t k)
{
    // Tested before the function keys, so in dev_mode the help keys take a screenshot instead of
    // opening the help page.
    if ((dev_mode && Is2(k, controls.key_menu_help, controls.key_menu_help2)) ||
        Is2(k, controls.key_menu_screenshot, controls.key_menu_screenshot2))
    {
        game_action = 9;
        M_StartSound(sfx_tink);
        return true;
    }
    if (Is2(k, controls.key_menu_cleanshot, controls.key_menu_cleanshot2))
    {
        // Only the view is changed; dp_screen_size keeps the player's own size.
        R_SetViewSize(15, system_variables.dp_detail_level);
        CleanScreenshot = 1;
        M_StartSound(sfx_tink);
        return true;
    }
    return false;
}

int M_HandleEvent(InputEvent *event)
{
    // -1 stands for no key. It stays so for events that name none, such as plain mouse motion, and
    // those end at the k <= 0 test.
    int32_t k = -1;
    int32_t c = 0;

    // 1. Controls test mode: only a way out.
    if (test_controls)
    {
        if (event->type == ev_quit ||
            (event->type == ev_keydown &&
             (Is(event->data1, controls.key_menu_activate) || Is(event->data1, controls.key_menu_quit))))
            I_Quit();
        return 0;
    }

    // Handled before typing, questions and captures, so none of them can swallow the closing of
    // the window.
    if (event->type == ev_quit)
    {
        QuitEvent();
        return 1;
    }

    const int settled = EventKey(event, &k, &c);
    if (settled >= 0)
        return settled;
    if (k <= 0)
        return 0;

    // Typing comes ahead of every binding, so a letter that is also bound to a menu function still
    // ends up in the description.
    if (save_entry_active)
        return SaveTypingKey(event, k);
    if (message_shown)
        return MessageBoxKey(k);
    const int captured = BindingCaptureKey(event, k);
    if (captured >= 0)
        return captured;
    if (ScreenshotKeys(k))
        return 1;

    // 13. Function keys of the closed menu.
    if (!menu_open && !chat_active)
    {
        // Skipped while chatting, since letters typed into a message could be bound to these
        // functions. The gamma keys below are not held back by chat.
        const int taken = FunctionKeys(k);
        if (taken >= 0)
            return taken;
    }

    // 14. Gamma.
    if (GammaKeys(k))
        return 1;

    // 15. The closed menu opens on its key.
    if (!menu_open)
    {
        if (Is(k, controls.key_menu_activate))
        {
            M_OpenMainMenu();
            M_StartSound(sfx_swtchn);
            return 1;
        }
        return 0;
    }

    // 16. The open menu.
    return OpenMenuKeys(k, c);
}
