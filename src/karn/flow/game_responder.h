// The first game's responder: events the menus did not take open the menu
// during demos, act on the global keys, go on to chat, cheats and the
// automap, and finally become the key, mouse and gamepad state.
#pragma once
#include <cstdint>
#include "karn/play/play_services.h"  // the modes play obeys

struct InputEvent;

// Returns whether the event was eaten.
int G_HandleEvent(InputEvent *event);
