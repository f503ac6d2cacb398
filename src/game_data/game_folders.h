// The save, autoload and screenshot folders: chosen at start-up from the
// command line, the configuration or a default beside the configuration file,
// and created on demand.
#pragma once
#include <cstdint>

#include "config/config_file.h"  // config_folder, autoload_path

// Configuration variables ("Files and folders"); empty by default. The chosen
// default folders are written back so the configuration file shows them.
extern const char *savegames_path;
extern const char *screenshots_path;
extern int32_t organize_screenshots;

// The screenshot folder, ending with "/"; the screenshot writer prefixes file
// names with it. Null until M_SetScreenshotDir runs.
extern char *screenshot_dir;

// The save folder, ending with "/"; a new string. The name does not change it.
char *M_SaveFolderPath(const char *iwad_name);
// The autoload subfolder for the name, created; a new string.
char *M_GetAutoloadDir(const char *name);
void M_SetScreenshotDir(const char *name);

// A name that comes from the data (an archive's file name) reduced to a plain
// file name, so a folder built from it stays inside its parent; a new string.
char *M_SafeFolderName(const char *name);
// Creates the folder when it is missing; a folder that cannot be made is
// reported on standard error with the caller's name. 1 when the folder exists.
int M_CreateFolder(const char *caller, const char *path);
// The folder (ending in "/") of one data file inside `parent` (ending in
// "/"), named by M_SafeFolderName and created when missing; a new string.
char *M_DataFileSubfolder(const char *caller, const char *parent, const char *name);
