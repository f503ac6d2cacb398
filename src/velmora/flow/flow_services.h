// What the second game's responder and game requests call in the parts of
// its game flow that are still being built (menus, chat, cheats, automap,
// demos, sound control, status bar, ticker, tic command builder). Each is
// defined by its owner; until the owner lands, by its file in src/standins/.
#pragma once
#include <cstdint>

#include "velmora/play/player.h"

struct InputEvent;
struct MapObject;

// Menus: menu_message_active (a question box is open), MN_OpenMainMenu.
#include "velmora/menus/menu_engine.h"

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

// Demos: ends a playback, recording or timed demo (1 when a playback
// ended); starts a recording of a new game; the file name of the recording
// and the first name a recording was given.
int32_t G_FinishDemo();
void G_StartDemoRecording(int32_t skill, int32_t episode, int32_t map, const char *name);
void G_FreeDemoName();
extern const char *first_demo_name;
extern int32_t demo_tics_played;


