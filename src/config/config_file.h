// The configuration file: read once at start-up into the bound variables,
// written back whole from the table at exit (after a fatal error too).
#pragma once
#include <cstdint>

#include "config/config_table.h"

// The folder of the configuration file and of what the program keeps beside
// it, ending with "/"; nullptr until the game's start-up chooses it.
extern char *config_folder;

// The autoload folder's text, bound to "autoload_path" by M_LoadDefaults.
extern const char *autoload_path;

// The program folder when it can be written, else $XDG_DATA_HOME/merid/
// (or ~/.local/share/merid/), created. A new string.
char *M_DefaultConfigFolder();
// Keeps a copy of `folder` as the configuration folder and creates it.
void M_SetConfigFolder(const char *folder);

void M_LoadConfigFile();
void M_SaveConfigFile();

// Sets the row's variable from text by the row's type; an unbound row is left alone.
void M_SetConfigValue(ConfigVariable *row, const char *text);
// "0x" and hex digits, else the rules of "%i"; 0 when the text holds no number.
int32_t M_ParseIntValue(const char *text);
// Sets the named variable from text when this program binds it.
void M_SetConfigVariableText(const char *name, const char *text);
// The named variable's text when it is bound, a string and not empty; else nullptr.
const char *M_GetConfigString(const char *name);
