// The window system's event pump: window events, the Alt+Enter fullscreen
// toggle, the mouse wheel, the menu pointer, and the mouse grab.
#pragma once
#include <cstdint>

#include <SDL.h>

extern int32_t WindowFocused;   // starts 1
extern int32_t ScreenVisible;   // starts 1; 0 while minimised
extern int32_t FocusChanged;    // set on every focus event; the main loop clears it
extern int32_t MouseGrabbed;
// Where the pointer goes when the mouse is released.
extern int32_t MouseWarpX;
extern int32_t MouseWarpY;
// Pointer position for the menus, in frame-buffer pixels.
extern int32_t MenuPointerX;
extern int32_t MenuPointerY;

using GrabMouseCallback = int32_t (*)();
// The game's test for wanting the mouse grabbed; none means yes.
void I_SetGrabMouseCallback(GrabMouseCallback callback);

void I_PollEvents();
// SIGINT and SIGTERM end the game as a normal quit (the exit functions run,
// the settings are saved) at the next event poll, never through the quit
// question SDL's own handlers would raise; a second signal before that poll
// ends the program at once. Runs before SDL starts.
void I_CatchQuitSignals();
// Quits as the next event poll would when such a signal came: for loops that
// wait without polling events (the network wait screen, a dedicated server).
void I_CheckQuitSignal();
void I_UpdateMouseGrab();
int I_ResizeEventWatch(void *userdata, SDL_Event *event);
