// The start-up steps that every game's main takes the same way: its console
// banner and, when it gathers its files, refusing another game's data, the
// "-deh" patch files, the autoload folders of the data and of each added file,
// the demo file of "-playdemo" or "-timedemo", and the save folder.
#pragma once
#include <cstdint>

// The console banner: 26 spaces, the title (through the string replacement)
// and `right_pad` spaces, in the terminal colours `colours` (an SGR sequence's
// parameters) when standard output is a terminal, then a newline.
void D_PrintBanner(const char *title, const char *colours, int right_pad);

// Stops the program when the loaded data holds the marker lump of another
// game than `own_mission`, naming the program that game needs; `own_name` is
// this program's short name ("karn", "velmora", ...).
void D_CheckWrongGame(int32_t own_mission, const char *own_name);
// Loads the patch files, then merges the data files, of the autoload folder
// named after `name`.
void D_AutoloadPatchesAndFiles(const char *name);
// For each file named after "-file" and "-merge": the patch files (`patches`)
// or the data files of the autoload folder named after its base name.
void D_AutoloadPerFile(bool patches);
// Every argument after "-deh" up to the next option, found in the game-data
// folders and loaded as a patch file.
void D_LoadPatchFilesOption();
// The demo file named after "-playdemo" (or, failing that, "-timedemo"): the
// argument as given when it ends in ".lmp" in any case, else with ".lmp"
// added. Returns the option's index, or 0 when neither is given.
int D_DemoFileName(char *buffer, int size);
// Adds the demo file of D_DemoFileName, printing its lines, and sets the
// demo's lump name (9 bytes): the last lump the file brought, else the
// argument. Returns false when no demo is named.
bool D_AddDemoFile(char *lump_name);
// The folder a game keeps its saves in: the common save folder, inside it the
// data file's own subfolder when saves are organised by data file. Newly
// allocated; the caller frees it.
char *D_GameSaveFolder();
