// The game ticker's save and load actions of the first game: the slot file
// written through a temporary file, the recovery file, and loading a saved
// game with the check of the WAD file that holds its map.
#pragma once
#include <cstdint>
#include "karn/play/play_services.h"  // what play reads of this module

// The next load skips its data-file check.
extern int32_t load_anyway;
// What the load keeps for its data-file question: the two file names it
// allocated (the second, when set, is a substitute to restore from) and the
// map name; the menus' answer frees and empties them.
extern char *restore_file_names[2];
extern char restore_map_name[16];

// The texts shown after a save ("game not saved." replaces the other when
// the slot could not be written).
extern const char *save_done_text;
extern const char *save_failed_text;

// Copies the path into save_name (255 characters at most) and asks for a load.
void G_RequestLoadGame(const char *path);
// The ticker's load-game action; false when the file is missing or its
// header is refused, and nothing was loaded.
bool G_LoadGame();
// The ticker's save-game action.
void G_SaveGame();
// The header and the records every save and key frame hold, up to and
// including the total time; the blocks after it differ between the two.
void G_WriteGameRecords(const char *description);
// Reads those records back after the header: the game options, then, once
// start_level has started the saved level, the players, world, thinkers and
// specials, the end mark and the total time. False (with the total time not
// read) when the end mark is missing.
bool G_ReadGameRecords(void (*start_level)());
// Where the recovery file goes: TEMP, else TMPDIR, else /tmp; a static buffer.
const char *G_RecoveryPath();
