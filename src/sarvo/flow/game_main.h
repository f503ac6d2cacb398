// The third game's start-up state and the pieces of its main that the rest
// of the game calls back: the options read, the players in the game, the
// event dispatcher and the mouse-grab rule.
#pragma once
#include <cstdint>

constexpr int kSarvoMaxPlayers = 8;
// Fighter, Cleric and Mage.
constexpr int kSarvoPlayerClasses = 3;

extern int32_t startskill;
extern int32_t startepisode;
extern int32_t startmap;
extern int32_t autostart;
extern int32_t warpmap;
extern int32_t demowarp;

extern int32_t nomonsters;
extern int32_t respawnparm;
extern int32_t randomclass;
extern int32_t tqmpic;
extern int32_t artiskip;
extern int32_t debugmode;
extern int32_t deathmatch;
extern int32_t cmdfrag;
extern int32_t testcontrols;
extern int32_t demoextend;
extern int32_t singledemo;

extern char demolumpname[9];
extern char *savegamedir;
extern int32_t remixMusicPresent;
extern int32_t origMusicPresent;

extern int32_t netgame;
extern int32_t solonet;
extern int32_t consoleplayer;
// The player whose view is shown.
extern int32_t displayplayer;
extern int32_t lowres_turn;
extern int32_t playeringame[kSarvoMaxPlayers];
extern int32_t PlayerClass[kSarvoMaxPlayers];

void D_BindGameVariables();
void D_ParseGameOptions();
struct ConnectData;
void D_InitConnectData(ConnectData *data);
void D_CheckNetGame();
void D_DispatchEvents();
int32_t D_MouseGrabWanted();
void D_MakeSaveFolder();
void D_PrintExitTitle();
// Chooses startmap from "-warp" (or the map whose warp number is 1).
void D_ChooseStartMap();
