// The first game's start-up state: what the game main decided from the
// command line, the configuration and the game data, read by the rest of the
// game. Written during start-up; afterwards only the network-game check and
// the new-game paths change the new-game values.
#pragma once
#include <cstdint>
#include "karn/play/play_services.h"  // the start-up values play reads

// New game to start; defaults gp_default_skill, 1, 1.
extern int32_t start_skill;
extern int32_t start_episode;
extern int32_t start_map;
extern int32_t auto_start;  // start a game at once instead of the title loop
extern int32_t load_slot;   // "-loadgame" slot, -1 when none

extern int32_t respawn_option;
extern int32_t fast_option;
extern int32_t dev_mode;

extern int32_t solo_net;
extern int32_t no_input_mode;  // commercial data without map01: events are not dispatched

extern int32_t runex_compat_loaded;
extern int32_t alt_music_sets;

extern char *iwad_path;  // the main game-data file

void D_BindGameVariables();
void D_MakeSaveFolder();
void D_CheckNetGame();
void D_BeginTitleLoop();
// The window layer's mouse-grab callback: 1 grab, 0 release.
int32_t D_MouseGrabWanted();
// The main loop's frame callback after a clean frame was presented.
void D_CleanScreenShot();
// The process-events slot of the tic loop.
void D_DispatchEvents();
void D_ShowEndText();
void D_FinishDemoAtExit();

struct ConnectData;
void D_FillConnectData(ConnectData *data);

