// Values that each game's flow and menus set and the display code reads,
// defined once in game_hooks.cpp.
#pragma once
#include <cstdint>

// Game flow.
extern int32_t DemoWarpTarget;      // map demo playback fast-forwards to, 0 none
extern int32_t CleanScreenshot;     // a frame drawn for a screenshot is not presented
extern const char *GameDescription; // first part of the window title
extern int32_t StartupDone;         // the configuration is loaded
extern int32_t EndTextShown;        // the exit text screen owns the window
// The one deferred slot: a routine the main loop runs once before its next
// frame and then clears, or null; the menus store apply routines in it.
extern void (*frame_callback)();

// Menus.
extern int32_t MenuActive;          // a menu is shown
