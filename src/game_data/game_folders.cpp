// Save, autoload and screenshot folders. Paths the player gives on the
// command line are used as given; names from the data are reduced to plain
// file names before a folder is built from them.
#include "game_data/game_folders.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>

#include "core/arguments.h"
#include "core/file_helpers.h"
#include "core/string_helpers.h"

const char *savegames_path = "";
const char *screenshots_path = "";
int32_t organize_screenshots = 0;

// Heap string or null; released whenever the folder is chosen again.
char *screenshot_dir = nullptr;

// The texts this module stored in the variables. The variables may also hold
// constant defaults or the configuration's own copies, which are never
// released here; only the module's previous text is.
static char *stored_savegames_path = nullptr;
static char *stored_screenshots_path = nullptr;
static char *stored_autoload_path = nullptr;

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

int M_CreateFolder(const char *caller, const char *path)
{
    int made = M_MakeDirectory(path);
    int saved_errno = errno;
    M_StatInfo st{};
    if (M_Stat(path, &st) == 0 && S_ISDIR(st.mode))
        return 1;
    fprintf(stderr, "%s: Failed to create folder %s: %s\n", caller, path,
            made == 0 ? "not a folder" : strerror(saved_errno));
    return 0;
}

char *M_SafeFolderName(const char *name)
{
    const char *plain = M_FileNamePart(name);
    if (plain[0] == '\0' || strcmp(plain, ".") == 0 || strcmp(plain, "..") == 0)
        return M_StringDuplicate("unnamed");
    return M_StringDuplicate(plain);
}

// The folder the defaults go in: the program folder, or the user's data
// folder when the program folder cannot be written (beside the default
// configuration file either way); a new string ending with "/".
static char *DefaultBase()
{
    return M_DefaultConfigFolder();
}

// The "-cdrom" folder: the configuration folder the start-up chose.
static char *CdromFolder()
{
    return config_folder != nullptr ? M_StringDuplicate(config_folder) : DefaultBase();
}

// The folder given after option, with "/" appended, created when missing, or
// null when the option is not followed by a folder.
static char *OptionFolder(const char *caller, const char *option)
{
    int p = M_CheckParmArgs(option, 1);
    if (p == 0)
        return nullptr;
    const char *given = argument_vector.values[p + 1];
    M_CreateFolder(caller, given);
    return M_StringJoin(given, "/", nullptr);
}

// The configured folder, or the default one beside the configuration file;
// created and stored back (without a trailing "/") in the variable.
static char *ConfiguredFolder(const char *caller, const char **variable, char **stored, const char *default_name)
{
    char *base;
    if (*variable != nullptr && (*variable)[0] != '\0')
    {
        base = M_StringDuplicate(*variable);
    }
    else
    {
        char *folder = DefaultBase();
        base = M_StringJoin(folder, default_name, nullptr);
        free(folder);
    }
    M_CreateFolder(caller, base);
    free(*stored);
    *stored = base;
    *variable = base;
    return M_StringJoin(base, "/", nullptr);
}

// ---------------------------------------------------------------------------
// The three folders
// ---------------------------------------------------------------------------

char *M_SaveFolderPath(const char *)
{
    char *folder = OptionFolder("M_SaveFolderPath", "-savedir");
    if (folder != nullptr)
    {
        printf("Save directory changed to %s\n", folder);
        return folder;
    }
    if (M_OptionPresent("-cdrom"))
        return CdromFolder();
    return ConfiguredFolder("M_SaveFolderPath", &savegames_path, &stored_savegames_path, "savegames");
}

char *M_GetAutoloadDir(const char *name)
{
    if (autoload_path == nullptr || autoload_path[0] == '\0')
    {
        free(stored_autoload_path);
        char *folder = DefaultBase();
        stored_autoload_path = M_StringJoin(folder, "autoload", nullptr);
        free(folder);
        autoload_path = stored_autoload_path;
    }
    M_CreateFolder("M_GetAutoloadDir", autoload_path);

    char *safe = M_SafeFolderName(name);
    char *folder = M_StringJoin(autoload_path, "/", safe, nullptr);
    free(safe);
    M_CreateFolder("M_GetAutoloadDir", folder);
    return folder;
}

void M_SetScreenshotDir(const char *name)
{
    free(screenshot_dir);
    screenshot_dir = OptionFolder("M_SetScreenshotDir", "-shotdir");
    if (screenshot_dir != nullptr)
        printf("Screenshot directory changed to %s\n", screenshot_dir);
    else if (M_OptionPresent("-cdrom"))
        screenshot_dir = CdromFolder();
    else
        screenshot_dir = ConfiguredFolder("M_SetScreenshotDir", &screenshots_path, &stored_screenshots_path, "screenshots");

    if (organize_screenshots != 0 && name != nullptr)
    {
        char *folder = M_DataFileSubfolder("M_SetScreenshotDir", screenshot_dir, name);
        free(screenshot_dir);
        screenshot_dir = folder;
    }
}

char *M_DataFileSubfolder(const char *caller, const char *parent, const char *name)
{
    char *safe = M_SafeFolderName(name);
    char *folder = M_StringJoin(parent, safe, "/", nullptr);
    free(safe);
    M_CreateFolder(caller, folder);
    return folder;
}
