// What the second game's main loop and start-up call of the game-flow
// modules still being built: each is defined by a stand-in in this folder
// (one file per module) until its module lands with its own header.
#pragma once
#include <cstdint>

struct InputEvent;
struct TicCommand;

// Game ticker (velmora_ticker.cpp): one game tic of every player's command,
// the title loop's start and the page it shows (the adviser's notice on
// the title sequence's step 1).
void G_RunTic(TicCommand *commands, int32_t *in_game);
void D_BeginTitleLoop();
extern char title_page_name[9];
extern int32_t title_sequence_step;

// Tic command builder (velmora_ticcmd.cpp).
void G_BuildTicCommand(TicCommand *command, int tic);

// Game responder (velmora_responder.cpp): an event the menus left, and the
// per-frame mouse turning.
int G_HandleEvent(InputEvent *event);
void G_ApplyMouseMotion();

// Game requests (velmora_requests.cpp): a new game at that skill (0-based),
// episode and map.
void G_StartNewGame(int32_t skill, int32_t episode, int32_t map);

// Demos (velmora_demos.cpp): "-playdemo" and "-timedemo".
void G_RequestPlayDemo(const char *lump_name);
void G_StartTimeDemo(const char *lump_name);
// A demo was asked for: the ticker's stand-in ends it (and the program) at
// the first tic.
int32_t G_DemoPlaybackPending();

// Menus, chat and messages (velmora_menus.cpp).
void MN_Init();
int MN_HandleEvent(InputEvent *event);
void MN_Tick();
void MN_DrawMenu();
void CT_Init();

// Status bar (velmora_status_bar.cpp), automap (velmora_automap.cpp),
// intermission and finale (velmora_screens.cpp).
void SB_Init();
void SB_Drawer();
void AM_LoadPictures();
void AM_Draw();
void AM_DrawMinimap();
void AM_DrawLevelName();
void IN_Drawer();
void F_Drawer();
