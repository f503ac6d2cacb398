// What the second game's responder and game requests call in the parts of
// its game flow that are still being built (menus, chat, cheats, automap,
// demos, sound control, status bar, ticker, tic command builder). Each is
// defined by its owner; until the owner lands, by its file in src/standins/.
#pragma once
#include <cstdint>

#include "velmora/play/player.h"

struct InputEvent;
struct MapObject;

// Menus: a question box is open; opens the main menu.
extern int32_t menu_message_active;
void MN_OpenMainMenu();

// Chat, cheats, automap: 1 when they ate the event (the cheats never do).
int32_t CT_HandleEvent(const InputEvent *event);
int32_t G_CheatResponder(uint8_t key);
int32_t AM_HandleEvent(const InputEvent *event);
void AM_ResetToPlayer();
extern int32_t automap_active;
extern int32_t automap_mark_count;

// Sound control: the listener follows that object; the music pauses and
// resumes; the current song stops and is unregistered.
void S_UpdateSounds(MapObject *listener);
void S_PauseMusic();
void S_StopSong();

// Status bar: the palette it last chose.
int32_t ST_CurrentPalette();

// Demos (G_FinishDemo, G_StartDemoRecording, G_FreeDemoName, first_demo_name).
#include "velmora/flow/demos.h"


