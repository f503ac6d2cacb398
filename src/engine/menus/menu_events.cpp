// The menu event intake's steps the second and third games share, compiled
// into each against its binding tables: the controls test's way out, the
// menu key an event gives, and the waiting binding captures.
#include "engine/menus/menu_events.h"

#include "config/controls.h"
#include "core/system.h"
#include "display/input.h"
#include "display/option_rules.h"
#include "engine/menus/binding_pages.h"
#include "engine/menus/menu_core.h"

// Sorts one input event at a time: it may end a controls test, yield a menu key or go to a binding
// row that waits for input. MN_CaptureEvent needs the event's menu key, so MN_TakeMenuKey has to
// come first. Waits are tested in the order keyboard, mouse, pad, through shared flags that are
// cleared here when a wait ends.
static bool Is(int32_t key, int32_t first, int32_t second)
{
    return key != 0 && (key == first || key == second);
}

int32_t MN_TestControlsEvent(const InputEvent *event)
{
    const Controls &c = controls;
    // A key of 0 matches nothing in Is, so neither the 0 passed as filler nor a setting of 0 can
    // quit.
    if (event->type == ev_quit ||
        (event->type == ev_keydown &&
         (Is(event->data1, c.key_menu_activate, 0) || Is(event->data1, c.key_menu_quit, c.key_menu_quit2))))
        I_Quit();
    return 0;
}

bool MN_TakeMenuKey(const InputEvent *event, int32_t *key, int32_t *character)
{
    *key = 0;
    *character = 0;
    if (event->type == ev_joystick || event->type == ev_mouse)
    {
        const int32_t menu_key = event->type == ev_joystick ? MN_PadMenuKey(event) : MN_MouseMenuKey(event);
        if (menu_key == -1)
            return true;
        *key = menu_key;
    }
    else if (event->type == ev_keydown)
    {
        *key = event->data1;
        *character = event->data2;
        pointer_mode = 0;
    }
    return false;
}

int32_t MN_CaptureEvent(const InputEvent *event, int32_t key)
{
    if (binding_key_capture)
    {
        if (event->type == ev_mouse)
            return 0;
        binding_key_capture = 0;
        if (key == 27)
        {
            binding_key_row = 0;
            return 0;
        }
        MN_BindKey(key);
        binding_key_row = 0;
        return 1;
    }
    if (binding_mouse_capture && event->type == ev_keydown)
    {
        binding_mouse_capture = 0;
        binding_mouse_row = 0;
        return 0;
    }
    if (binding_pad_capture && event->type == ev_keydown)
    {
        if (key == 27)
        {
            binding_pad_capture = 0;
            binding_pad_row = 0;
        }
        return 0;
    }
    // Mouse and pad waits also end up here for events other than key presses, so -1 can come back
    // with a flag still set.
    return -1;
}
