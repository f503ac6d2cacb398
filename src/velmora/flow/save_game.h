// The second game's save and load actions: a slot written through a
// temporary file and renamed over the slot, and a saved game loaded with the
// check of the data file that holds its level. A save that cannot be read
// whole and sound is refused with its message, and the game that ran goes
// on as it was.
#pragma once
#include <cstdint>

#include "velmora/play/play_services.h"  // last_save_name

// The description typed in the save menu and the slot it goes to.
extern char save_description[32];
extern int32_t save_slot;
// The next load skips the data-file check (the menus set it when the player
// confirmed the question); every load attempt clears it.
extern int32_t load_anyway;

// The texts the player sees after a save.
extern const char *save_done_text;    // "GAME SAVED"
extern const char *save_failed_text;  // the slot could not be written

// Copies the path into last_save_name (255 characters at most) and asks the
// ticker for a load.
void G_RequestLoadGame(const char *path);
// The ticker's load-game action.
void G_LoadGame();
// The ticker's save-game action.
void G_SaveGame();
