// The game keys that both games with an inventory share: the weapon steps,
// the inventory bar's cursor and the use of the artifact under it on the
// keys, mouse and gamepad buttons, each acting when it goes down (while the
// free camera is on, the mouse wheel moves it up and down instead); the
// pause key, the held keys and then the game's hot keys.
#pragma once
#include <cstdint>

#include "config/controls.h"
#include "config/game_controls.h"
#include "core/fixed_math.h"
#include "display/input.h"

// A game's button state (button i at index i + 1) and what its buttons do.
struct ResponderButtons
{
    int32_t mouse_buttons;
    int32_t gamepad_buttons;
    int32_t *mouse_down;
    int32_t *mouse_clicked;  // went down since the last command
    int32_t *gamepad_down;
    int32_t *next_weapon;
    int32_t *game_key_down;  // [256], by key code
    int32_t *send_pause;
    int32_t *camera_z;  // the free camera's height
    int32_t (*inventory_left)();
    int32_t (*inventory_right)();
    void (*use_artifact)();
    void (*hot_keys)(const InputEvent *event);
};

inline bool G_IsKeyDown(const InputEvent *event, int32_t key, int32_t key2)
{
    return event->type == ev_keydown && (event->data1 == key || event->data1 == key2);
}

inline bool G_IsKeyUp(const InputEvent *event, int32_t key, int32_t key2)
{
    return event->type == ev_keyup && (event->data1 == key || event->data1 == key2);
}

// A key going down in the game: the weapon step goes with the later keys,
// the cursor keys and the pause key (not while the menu or a prompt is open)
// end the event; any other key is held and offered to the hot keys.
inline int32_t G_GameKeyDown(const ResponderButtons &b, const InputEvent *event, bool menu_or_prompt)
{
    const Controls &c = controls;
    const GameControls &g = game_controls;
    if (G_IsKeyDown(event, c.key_prevweapon, c.key_prevweapon2))
        *b.next_weapon = -1;
    else if (G_IsKeyDown(event, c.key_nextweapon, c.key_nextweapon2))
        *b.next_weapon = 1;
    if (G_IsKeyDown(event, g.key_invleft, g.key_invleft2))
        return b.inventory_left();
    if (G_IsKeyDown(event, g.key_invright, g.key_invright2))
        return b.inventory_right();
    if (G_IsKeyDown(event, c.key_pause, c.key_pause2) && !menu_or_prompt)
    {
        *b.send_pause = 1;
        return 1;
    }
    if (event->data1 >= 0 && event->data1 < 256)
        b.game_key_down[event->data1] = 1;
    b.hot_keys(event);
    return 1;
}

// A key going up is no longer held; the event goes on to later responders.
inline int32_t G_GameKeyUp(const ResponderButtons &b, const InputEvent *event)
{
    if (event->data1 >= 0 && event->data1 < 256)
        b.game_key_down[event->data1] = 0;
    return 0;
}

inline bool G_ButtonIs(int32_t button, int32_t binding, int32_t binding2)
{
    return button == binding || button == binding2;
}

// The mouse buttons of the event's mask; moves_camera while the free camera
// is on and neither the menu nor a prompt is open, running doubles its step.
inline void G_MouseButtons(const ResponderButtons &b, int32_t mask, bool moves_camera, bool running)
{
    const Controls &c = controls;
    const GameControls &g = game_controls;
    for (int32_t i = 0; i < b.mouse_buttons; ++i)
    {
        const int32_t down = (mask >> i) & 1;
        if (down && !b.mouse_down[i + 1])
        {
            b.mouse_clicked[i + 1] = 1;
            if (moves_camera)
            {
                const fixed_t step = (running ? 64 : 32) * FRACUNIT;
                if (i == 3)
                    *b.camera_z += step;
                else if (i == 4)
                    *b.camera_z -= step;
            }
            else
            {
                if (G_ButtonIs(i, c.mouseb_prevweapon, c.mouseb_prevweapon2))
                    *b.next_weapon = -1;
                if (G_ButtonIs(i, c.mouseb_nextweapon, c.mouseb_nextweapon2))
                    *b.next_weapon = 1;
                if (G_ButtonIs(i, g.mouseb_invleft, g.mouseb_invleft2))
                    b.inventory_left();
                if (G_ButtonIs(i, g.mouseb_invright, g.mouseb_invright2))
                    b.inventory_right();
                if (G_ButtonIs(i, g.mouseb_useartifact, g.mouseb_useartifact2))
                    b.use_artifact();
            }
        }
        b.mouse_down[i + 1] = down;
    }
}

inline void G_GamepadButtons(const ResponderButtons &b, int32_t mask)
{
    const Controls &c = controls;
    const GameControls &g = game_controls;
    for (int32_t i = 0; i < b.gamepad_buttons; ++i)
    {
        const int32_t down = (mask >> i) & 1;
        if (down && !b.gamepad_down[i + 1])
        {
            if (i == c.joybtn_prevweapon)
                *b.next_weapon = -1;
            if (i == c.joybtn_nextweapon)
                *b.next_weapon = 1;
            if (i == g.joybtn_invleft)
                b.inventory_left();
            if (i == g.joybtn_invright)
                b.inventory_right();
            if (i == g.joybtn_useartifact)
                b.use_artifact();
        }
        b.gamepad_down[i + 1] = down;
    }
}
