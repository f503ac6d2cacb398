// The second game's text-mode start-up screen: the loading picture with
// messages, a status line and a progress bar, shown while the game starts.
#pragma once
#include <cstdint>

// Opens the screen on the game window with the "LOADING" picture and the
// version mark; does nothing when the text-mode screen cannot open.
void D_StartupScreenOpen();
// Whether the screen is open.
int32_t D_StartupScreenActive();
// A message at the next message row, then shown; echoed to standard output
// in debug mode even while the screen is closed.
void D_StartupScreenPrint(const char *text);
// Appends to the status line at the bottom row (not shown by itself).
void D_StartupStatusLine(const char *text);
// The progress bar's 51 steps, with the screen's three messages on the way.
void D_StartupProgressBar();
// Shuts the screen down when it is open.
void D_StartupScreenClose();

// Set by the start-up: "-debug" echoes the messages, and
// `vid_graphical_startup` 2 paces the bar.
extern int32_t startup_screen_echo;
