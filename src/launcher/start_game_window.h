// The start-game window with every server option, and the launcher settings
// it shares with the join-game window: the data-file choice, the class, the
// extra data files and extra parameters, and the writers of their options.
#pragma once
#include <cstdint>

#include "display/textui/widgets.h"
#include "display/textui/windows.h"
#include "launcher/response_file.h"

constexpr int NG_NUM_EXTRA = 10;

// The launcher settings: kept while the launcher runs, so that a window
// closed and opened again shows the previous choices.
extern int32_t ng_iwad_index;  // entry of ng_iwad_list; forced into range when the selector is built
extern char *ng_iwad_file;     // owned copy of that entry's file name, or null before
extern int32_t ng_class;          // 0 Fighter, 1 Cleric, 2 Mage (third game)
extern int32_t ng_skill;          // 0 to 4; the option carries skill + 1
extern int32_t ng_warp_kind;      // 0 episode and map, 1 map number only
extern int32_t ng_episode;
extern int32_t ng_map;
extern int32_t ng_game_type;  // 0 co-operative, 1 to 3 the deathmatch kinds
extern int32_t ng_time_limit;  // minutes
extern int32_t ng_no_monsters;
extern int32_t ng_fast_monsters;
extern int32_t ng_respawn_monsters;
extern int32_t ng_private_server;
extern int32_t ng_udp_port;
extern char *ng_extra_wads[NG_NUM_EXTRA];    // owned; null or empty: unused
extern char *ng_extra_params[NG_NUM_EXTRA];  // owned; null or empty: unused

extern const char *ng_class_names[3];

// "pressed" of the main menu's "Start a Network Game".
void NG_OpenStartGameWindow(TxtWidget *widget, void *user_data);
void NG_StartGameWindow();

// The "Game" widget: a list of the installed data files, or a label with
// the one there is (the game's standard data file when none is).
TxtWidget *NG_IwadSelector();
void NG_IwadSelected(TxtWidget *widget, void *user_data);
void NG_IwadChanged(TxtWidget *widget, void *user_data);
void NG_UpdateWarpButton();
void NG_LevelPicker(TxtWidget *widget, void *user_data);
void NG_AddWadsWindow(TxtWidget *widget, void *user_data);
void NG_ExtraParamsWindow(TxtWidget *widget, void *user_data);
// The window action "Add WADs" on key w.
TxtWindowAction *NG_NewAddWadsAction();

// The five skill names the "Skill" list shows for the chosen data file, the
// current mission and the class.
const char **NG_SkillNames();

// Action "Start": writes the server options and runs the game as server.
void NG_StartServer(TxtWidget *widget, void *user_data);
// The server options, one a line, in their order.
void NG_WriteServerOptions(ResponseFile *file);

// Option writers both windows use. A "-merge" typed among the extra
// parameters, with its files, is moved into the one "-merge" list that
// NG_WriteMergeWads writes (the game takes only its first "-merge").
void NG_WriteExtraParams(ResponseFile *file);
void NG_WriteIwadOption(ResponseFile *file);
void NG_WriteMergeWads(ResponseFile *file);
// The first file to merge (typed after "-merge" or given in "Add WADs")
// that is found neither as given nor in the data folders, as an owned
// copy; null when all are there.
char *NG_MissingMergeFile();
