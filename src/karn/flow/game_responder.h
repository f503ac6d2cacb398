// The first game's responder: events the menus did not take open the menu
// during demos, act on the global keys, go on to chat, cheats and the
// automap, and finally become the key, mouse and gamepad state.
#pragma once
#include <cstdint>

struct InputEvent;

// Spectator mode: the view is a free camera.
extern int32_t spectating;
// While set only the players' bodies move.
extern int32_t freeze_mode;

// Returns whether the event was eaten.
int G_HandleEvent(InputEvent *event);
