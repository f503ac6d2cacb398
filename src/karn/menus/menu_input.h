// The first handler of every input event of the first game: navigation and
// item routines of the open menu, the message box, save-description typing,
// binding captures, and, with the menu closed, the menu function keys, the
// screen-size, gamma and screenshot keys and the level keys.
#pragma once
#include <cstdint>

struct InputEvent;

// Mouse buttons and the wheel act only once the time is past this tic.
extern int32_t mouse_event_wait;

// 1 when the menu took the event, 0 when the game should see it.
int M_HandleEvent(InputEvent *event);
