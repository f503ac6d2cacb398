// Stand-in for the first game's game flow beyond its start-up until those
// modules land: the network and demo flags the play simulation reads, the
// tic-command builder's move speeds, and the calls the start-up makes into
// the ticker, demos, messages, status bar, sound control and main loop.
#pragma once
#include <cstdint>

struct InputEvent;
struct TicCommand;

struct NetGameFlagsRecord
{
    int32_t deathmatch;
    int32_t netgame;
    int32_t netdemo;
    int32_t demorecording;
    int32_t demoplayback;
    int32_t paused;
    int32_t usergame;
};
extern NetGameFlagsRecord NetGameFlags;

// Walk and run speeds of the tic-command builder: forward {25, 50}, side {24, 40}.
extern int32_t forward_move_speeds[2];
extern int32_t side_move_speeds[2];

// 0 none, 3 load game (the start-up tests for a pending load).
extern int32_t game_action;
// The title sequence: its page counter and the request to advance it.
extern int32_t demo_sequence;
extern int32_t advance_demo;
// 0 level, 1 intermission, 2 finale, 3 title pages.
extern int32_t game_state;
// A clean screenshot was requested (the main loop's flag).
extern int32_t clean_shot_pending;
// Set when the main loop has started.
extern int32_t main_loop_entered;

void S_Init(int32_t sfx_volume, int32_t music_volume);
void CT_Init();
void ST_Init();
// The status bar is drawn whole on the next frame (after a view-size change).
void ST_RequestFullRedraw();
void G_StartDemoRecording(const char *name);
void G_RequestPlayDemo(const char *lump_name);
void G_StartTimeDemo(const char *lump_name);
void G_SelectSideMoveSpeeds();
void G_RequestLoadGame(const char *path);
void G_StartNewGame(int32_t skill, int32_t episode, int32_t map);
void G_FinishDemo();
void G_BuildTicCommand(TicCommand *command, int tic);
void G_Ticker(TicCommand *commands, int32_t *in_game);
int G_HandleEvent(InputEvent *event);
void D_StatDumpReport();
// The stand-in main loop ends the program cleanly at once.
[[noreturn]] void D_MainLoop();
