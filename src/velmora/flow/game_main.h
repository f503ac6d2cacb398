// The second game's start-up settings, set once by its main from the command
// line, the configuration and the network game, and read by its game flow.
#pragma once
#include <cstdint>

#include "velmora/play/player.h"

extern int32_t start_skill;    // 0-based
extern int32_t start_episode;
extern int32_t start_map;
extern int32_t auto_start;     // a game starts at once rather than the title loop
extern int32_t no_monsters_option;
extern int32_t fast_option;
extern int32_t respawn_option;
extern int32_t deathmatch_mode;
extern int32_t debug_mode;
extern int32_t screenshot_on_f1;
extern int32_t coop_spawns;
extern int32_t demo_extend;
extern int32_t test_controls;
// The network game runs with turning reduced to the old demo format's steps;
// taken back from the network settings.
extern int32_t low_res_turning;

// The network game, as the settings exchange left it: a network game runs
// (or "-solo-net" plays one alone, `solo_net`), which players are in it and
// which one this program is.
extern int32_t net_game;
extern int32_t solo_net;
extern int32_t player_in_game[MAXPLAYERS];
extern int32_t console_player;

// Data flags: both songs of the remixed, or of the classic, soundtrack are
// present; the data is doubled (two copies of each episode's first level).
extern int32_t remix_music_present;
extern int32_t classic_music_present;
extern int32_t doubled_data;

// The folder saved games go to, ending in "/".
extern char *save_dir;

// The configuration binder, in the order the configuration file needs.
void D_BindGameVariables();
// Sets save_dir from the common save folder (and the data file's own
// subfolder when saves are organised by data file).
void D_MakeSaveFolder();
// Exit function: the end-text screen, when the settings ask for it.
void D_ShowEndText();
// Fills the connect data, starts the network client (or server) from the
// command line and decides whether a network game runs.
void D_InitConnectData();
// The window layer's test whether the mouse is to be captured now.
int32_t D_MouseGrabWanted();
// Exchanges the start settings with the network game (or fills them for a
// lone game) and takes back the ones the game was started with.
void D_CheckNetGame();
// A start level that does not exist in the loaded data (a game started at
// once or a network game) becomes the first level of the first episode.
void D_CheckStartLevel();
