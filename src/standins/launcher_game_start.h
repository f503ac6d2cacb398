// Stand-in for the launcher's game choice, settings and game start until
// the game start lands: the state and the calls the join-game window uses.
#pragma once
#include <cstdint>
#include <cstdio>

#include "display/textui/widgets.h"
#include "display/textui/windows.h"
#include "iwad_table.h"

constexpr int NG_NUM_EXTRA = 10;

// The chosen game: its mission and its installed game data (null-ended).
extern int32_t ng_current_mission;
extern const IwadInfo *ng_iwad_list[NUM_IWADS + 1];
// The settings the join window shares with the start-game window.
extern int32_t ng_iwad_index;
extern char *ng_iwad_file;
extern int32_t ng_class;
extern char *ng_extra_wads[NG_NUM_EXTRA];
extern char *ng_extra_params[NG_NUM_EXTRA];
extern const char *ng_class_names[3];

TxtWidget *NG_IwadSelector();
void NG_ExtraParamsWindow(TxtWidget *widget, void *user_data);
TxtWindowAction *NG_NewAddWadsAction();

struct ResponseFile
{
    char *path;    // owned
    FILE *stream;  // open for writing until the game is run
};
// A new file in the temporary folder (TMPDIR, else /tmp).
ResponseFile *NG_OpenResponseFile();
void NG_WriteOption(ResponseFile *file, const char *format, ...) __attribute__((format(printf, 2, 3)));
void NG_WriteOwnArguments(ResponseFile *file);
void NG_WriteExtraParams(ResponseFile *file);
void NG_WriteIwadOption(ResponseFile *file);
void NG_WriteMergeWads(ResponseFile *file);
// Closes the screen, appends the launcher's own arguments and runs the game
// with the file. The stand-in closes the file and keeps it, with the name of
// the program it would run, instead of running it.
void NG_StartGame(ResponseFile *file);
// What the last NG_StartGame would have run: the program file, and the
// response file's path (the caller deletes the file); "" before.
const char *NG_StandinStartedProgram();
const char *NG_StandinResponsePath();
