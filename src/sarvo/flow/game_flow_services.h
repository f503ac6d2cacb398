// What the start-up and the main loop call of the game flow's other modules:
// the game ticker and its actions, the tic-command builder and responder,
// demos, chat, the status bar and the screens drawn by game state.
// Unlike the second game's ticker header: the game actions are numbered from
// this game's own list (GA_LOADGAME 4, not 3).
#pragma once
#include <cstdint>

#include "display/input.h"
#include "engine/flow/game_states.h"
#include "net/packet_structs.h"

// The game's tic command, carried by the tic loop as opaque bytes.
struct TicCommand;

// The pending game action, carried out at the start of the next tic.
constexpr int32_t GA_NOTHING = 0;
constexpr int32_t GA_LOADLEVEL = 1;
constexpr int32_t GA_RESTARTMAP = 2;  // a new game with the settings G_RequestNewGame recorded
constexpr int32_t GA_NEWGAME = 3;
constexpr int32_t GA_LOADGAME = 4;
constexpr int32_t GA_SAVEGAME = 5;
constexpr int32_t GA_PLAYDEMO = 6;
constexpr int32_t GA_COMPLETED = 7;
constexpr int32_t GA_LEAVEMAP = 8;
constexpr int32_t GA_SINGLEREBORN = 9;
constexpr int32_t GA_VICTORY = 10;
constexpr int32_t GA_WORLDDONE = 11;
constexpr int32_t GA_SCREENSHOT = 12;
constexpr int32_t GA_REWIND = 13;
// The game state is one variable, game_state, which the renderer shared
// with the other games reads too; gamestate is this game's name for it.
extern int32_t game_state;
inline int32_t &gamestate = game_state;
extern int32_t gameaction;
extern int32_t gamemap;
extern int32_t gameskill;
extern int32_t paused;
extern int32_t demoplayback;
extern int32_t demorecording;
extern int32_t advancedemo;
// The automap's open flag is the automap's automap_active (the shared
// renderer reads it); automapactive is the flow's name for it.
extern int32_t automap_active;
inline int32_t &automapactive = automap_active;
extern int32_t automap_follow;
extern int32_t spectating;
extern int32_t drawing_off;
// The player whose view is shown (and whose object hears the sounds).
extern int32_t displayplayer;
// The play simulation's world tic count, which the main loop compares with
// its value before the last game tic.
extern int32_t world_tic;

// Loop interface.
void G_BuildTicCommand(TicCommand *command, int maketic);
void G_RunTic(TicCommand *commands, int32_t *in_game);
int G_HandleEvent(InputEvent *event);
void G_ApplyMouseMotion();
// The tic-command builder's choice of side speeds.
void G_SelectSideMoveSpeeds();

// First game actions.
void G_StartNewGame(int32_t skill, int32_t episode, int32_t map);
void G_RequestLoadGame(int32_t slot);
bool G_RunLoadGame();
void G_StartDemoRecording(const char *name, int32_t skill, int32_t episode, int32_t map);
void G_RequestPlayDemo(const char *lump_name);
void G_TimeDemo(const char *lump_name);
void D_BeginTitleLoop();
// The rewind list, working and reborn save slots and world script state
// that a new game starts without.
void G_StartNewInit();

// Start-up stages.
void CT_Init();
void SB_Init();

// The frame by game state, each with its own drawer.
void D_DrawLevelOverlays();
void IN_Drawer();
void F_Drawer();
void D_DrawTitlePage();
void D_DrawDemoTimer();
void D_DrawFrameOverlays();
void D_PostScreenEffects();

// The clean screenshot, run as the pending video action.
void D_CleanScreenShot();

// The menus' requests of the game flow: the status bar's full redraw (the
// deferred new game: level_start.h; the console player's message: the
// player's P_SetMessage; the end of a demo: demos.h).
void ST_RequestFullRedraw();
