// The exit text screen: an 80 x 25 cell image shown in the game's own window
// until a key or mouse button is pressed.
#pragma once
#include <cstdint>

// Opens the text-mode screen on the game window, copies `data` (at most one
// screen's 4000 bytes; a shorter image fills only its part) to it and shows
// it until a key or button is pressed, then shuts the screen down. While it
// is shown EndTextShown is 1. Does nothing when the screen cannot open.
void I_ShowEndTextScreen(const uint8_t *data, int32_t length);
