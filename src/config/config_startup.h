// The game main's configuration steps: choosing the configuration folder,
// binding every variable, naming and reading the file, and saving it at exit.
#pragma once

// Sets the configuration folder: the "-cdrom" folder when that option is
// given, else the default configuration folder; prints and creates it.
void D_SetConfigFolder();

// Prints its line, runs D_BindGameVariables, binds "autoload_path", names the
// file ("-config" or the folder's program-name ".ini"), reads it, and
// registers the save as an exit function that runs on errors too.
void M_LoadDefaults();

// The game's binder, defined by each game program.
void D_BindGameVariables();
