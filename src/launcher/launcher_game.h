// The launcher's spine: its game table, the game being set up (its mission,
// installed data files and program), the game-selection window and the
// main menu.
#pragma once
#include <cstdint>

#include "display/textui/widgets.h"
#include "game_data/iwad_table.h"

struct LauncherGame
{
    const char *title;        // shown on the game-selection buttons
    int32_t mission;          // GameMission of the game
    int32_t iwad_mask;        // bit m: data files of mission m belong to this game
    const char *short_name;   // value of "-game"; looked for in the launcher's file name
    const char *config_file;  // carried only: the launcher reads no game configuration
    const char *program;      // file name of the game program
};

constexpr int NG_NUM_GAMES = 3;
extern const LauncherGame ng_games[NG_NUM_GAMES];

// The game being set up, replaced only by making another row current.
extern int32_t ng_current_mission;
// The installed data files of the current game, null-terminated; replaced
// (not merged) each time a row is made current.
extern const IwadInfo *ng_iwad_list[NUM_IWADS + 1];
// The current game's program file, started from the launcher's own folder.
extern char *ng_program_file;

// The number of entries of a null-terminated data-file list.
int NG_IwadCount(const IwadInfo *const *list);
// Fills `list` with the installed data files of the missions in the mask,
// in table order, null-terminated; returns their number.
int NG_FindGameIwads(int32_t mask, const IwadInfo *list[NUM_IWADS + 1]);

// 1 when the game's program lies in the launcher's folder as a program file.
int NG_GameAvailable(const LauncherGame *game);
// Makes the row current: its data files, mission and program file.
void NG_MakeGameCurrent(const LauncherGame *game);

void NG_ChooseGame();
// "pressed" of a game-selection button; user data: the LauncherGame row.
void NG_SetGame(TxtWidget *widget, void *row);
void NG_SelectGameWindow();
void NG_MainMenu();
