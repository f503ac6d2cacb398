// The first game's start-up state: what the game main decided from the
// command line, the configuration and the game data, read by the rest of the
// game. Written during start-up; afterwards only the network-game check and
// the new-game paths change the new-game values.
#pragma once
#include <cstdint>

// New game to start; defaults gp_default_skill, 1, 1.
extern int32_t start_skill;
extern int32_t start_episode;
extern int32_t start_map;
extern int32_t auto_start;  // start a game at once instead of the title loop
extern int32_t load_slot;   // "-loadgame" slot, -1 when none

extern int32_t no_monsters_option;
extern int32_t respawn_option;
extern int32_t fast_option;
extern int32_t dev_mode;
extern int32_t coop_spawns;
extern int32_t deathmatch_mode;  // 0 co-operative, 1 -deathmatch, 2 -altdeath, 3 -dm3
extern int32_t time_limit;       // minutes, 0 none

extern int32_t net_game;
// The game's flags besides the network-game flag and the deathmatch mode.
struct NetGameFlagsRecord
{
    int32_t netdemo;
    int32_t demorecording;
    int32_t demoplayback;
    int32_t paused;    // bit 0 the pause command, bit 1 the local pause key
    int32_t usergame;  // a game the player started, not a demo
};
extern NetGameFlagsRecord NetGameFlags;
// Players in the game, the one whose commands this program builds and the
// one whose view is drawn.
extern int32_t player_in_game[4];
extern int32_t console_player;
extern int32_t display_player;
extern int32_t solo_net;
extern int32_t single_demo;    // the "-playdemo" demo is played once, then the program quits
extern int32_t test_controls;
extern int32_t no_input_mode;  // commercial data without map01: events are not dispatched

extern int32_t modified_game;  // a data file was added besides the game data
extern int32_t runex_compat_loaded;
extern int32_t runex_episode5;
extern int32_t runex_episode6;
extern int32_t tendon_loaded;
extern int32_t alt_music_sets;
extern int32_t double_barrel_available;

extern char *save_dir;   // folder of saved games, ending with "/"; owned here
extern char *iwad_path;  // the main game-data file

// The demo's fast-forward target (demo_warp_map), read by the display code
// under the name it gives the value; 0 none.
extern int32_t DemoWarpTarget;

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

