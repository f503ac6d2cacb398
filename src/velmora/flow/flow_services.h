// What the second game's responder and game requests call in the parts of
// its game flow still being built (the menus), defined by their stand-in in
// src/standins/ until they land; and the headers of the modules beside them
// that the callers of this list read.
#pragma once
#include <cstdint>

#include "velmora/flow/demos.h"
#include "velmora/play/player.h"
#include "velmora/render/automap.h"

struct InputEvent;
struct MapObject;

// Menus: a question box is open; opens the main menu.
extern int32_t menu_message_active;
void MN_OpenMainMenu();
