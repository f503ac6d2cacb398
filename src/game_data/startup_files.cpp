// The steps of a game's start-up that the games share: the banner, the
// wrong-game check, "-deh", autoload folders, the demo file and the save folder.
#include "game_data/startup_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <strings.h>
#include <unistd.h>

#include "core/arguments.h"
#include "core/file_helpers.h"
#include "game_data/game_data_search.h"
#include "game_data/game_folders.h"
#include "config/game_variables.h"
#include "game_data/iwad_table.h"
#include "patch/patch_loader.h"
#include "patch/patch_strings.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "w_wad/merge.h"

// Prepares a game's start-up from two shared sources, the argument vector and the global lump
// directory. Option handling finds an option's index, then takes the arguments after it, for file
// lists up to the next one starting with '-'. Folder and path strings got from the helpers are
// heap memory freed here, except the save folder, which passes to the caller. D_AddDemoFile builds
// on D_DemoFileName for both the file name and the option index. The wrong-game check looks
// markers up by lump name, so the game data has to be loaded before it runs.
void D_PrintBanner(const char *title, const char *colours, int right_pad)
{
    bool colour = isatty(STDOUT_FILENO);
    if (colour)
        printf("\x1b[%sm", colours);
    // An empty string padded to width 26 makes the left margin; `%*s` takes right_pad as its width
    // in the same way.
    printf("%26s%s%*s", "", DEH_LookupString(title), right_pad, "");
    if (colour)
        printf("\x1b[0m");
    printf("\n");
}

void D_CheckWrongGame(int32_t own_mission, const char *own_name)
{
    // A sprite that only that game's data holds.
    struct Marker
    {
        int32_t mission;
        const char *lump;
    };
    static const Marker markers[] = {
        {mission_karn, "POSSA1"},
        {mission_velmora, "IMPXA1"},
        {mission_sarvo, "ETTNA1"},
        {mission_orbisk, "AGRDA1"},
    };
    for (const Marker &marker : markers)
    {
        if (marker.mission == own_mission)
            continue;
        // Lump number 0 is a valid find, so the test is for 0 or more, not for nonzero.
        if (W_CheckNumForName(marker.lump) >= 0)
            I_Error("\nYou are trying to use a %s IWAD file with the %s%s binary.\n"
                    "This isn't going to work.\nYou probably want to use the %s%s binary.",
                    D_MissionDescription(marker.mission), "merid-", own_name, "merid-",
                    D_MissionShortName(marker.mission));
    }
}

void D_AutoloadPatchesAndFiles(const char *name)
{
    char *folder = M_GetAutoloadDir(name);
    if (folder == nullptr)
        return;
    DEH_LoadAutoloadPatches(folder);
    W_AutoloadFolder(folder);
    free(folder);
}

void D_AutoloadPerFile(bool patches)
{
    for (const char *option : {"-file", "-merge"})
    {
        int p = M_CheckParmArgs(option, 1);
        if (p == 0)
            continue;
        // With "-file a.wad b.wad -deh c.deh" this visits a.wad and b.wad and stops at "-deh". The
        // count is tested first, so the last argument ends the loop without reading past the
        // array.
        for (int i = p + 1; i < argument_vector.count && argument_vector.values[i][0] != '-'; ++i)
        {
            char *folder = M_GetAutoloadDir(M_FileNamePart(argument_vector.values[i]));
            if (folder == nullptr)
                continue;
            if (patches)
                DEH_LoadAutoloadPatches(folder);
            else
                W_AutoloadFolder(folder);
            free(folder);
        }
    }
}

void D_LoadPatchFilesOption()
{
    int p = M_CheckParmArgs("-deh", 1);
    if (p == 0)
        return;
    for (int i = p + 1; i < argument_vector.count && argument_vector.values[i][0] != '-'; ++i)
    {
        char *path = D_FindWadByNameOrCopy(argument_vector.values[i]);
        DEH_LoadFile(path);
        free(path);
    }
}

int D_DemoFileName(char *buffer, int size)
{
    int p = M_CheckParmArgs("-playdemo", 1);
    if (p == 0)
        p = M_CheckParmArgs("-timedemo", 1);
    if (p == 0)
        return 0;

    // Index p + 1 exists because both searches above asked for at least one argument after the
    // option.
    const char *name = argument_vector.values[p + 1];
    size_t length = strlen(name);
    // The length test keeps the pointer from landing before the start of a short name. "demo1.LMP"
    // is kept as it is, "demo1" becomes "demo1.lmp".
    if (length >= 4 && strcasecmp(name + length - 4, ".lmp") == 0)
    {
        // The name as given, at most 255 characters.
        M_StringCopy(buffer, name, size_t(size));
    }
    else
    {
        DEH_Snprintf(buffer, size_t(size), "%s.lmp", name);
    }
    return p;
}

bool D_AddDemoFile(char *lump_name)
{
    char file[256];
    int p = D_DemoFileName(file, sizeof(file));
    if (p == 0)
        return false;
    printf("  adding %s\n", file);
    // A folder, FIFO or device named as the demo is no demo: the file name
    // as made, else the argument as given, is tested without opening it.
    const char *function = M_CheckParmArgs("-playdemo", 1) > 0 ? "G_PlayDemo" : "G_TimeDemo";
    M_StatInfo info;
    if (M_Stat(file, &info) == 0 && !M_IsRegularFile(file))
        I_Error("%s: %s is not a regular file", function, file);
    const char *given = argument_vector.values[p + 1];
    if (M_Stat(file, &info) != 0 && M_Stat(given, &info) == 0 && !M_IsRegularFile(given))
        I_Error("%s: %s is not a regular file", function, given);
    // Remembered so that an archive that opens but brings no lumps is told apart; the last
    // directory entry would then belong to an earlier file.
    int32_t before = numlumps;
    if (W_AddArchive(file) != nullptr && numlumps > before)
        memcpy(lump_name, lumpinfo[numlumps - 1]->name, 8);
    else
        M_StringCopy(lump_name, given, 9);
    // The 8 bytes copied from the directory carry no terminator when the lump name fills them, so
    // the ninth byte is set here.
    lump_name[8] = '\0';
    printf("Playing demo %s.\n", file);
    return true;
}

char *D_GameSaveFolder()
{
    char *folder = M_SaveFolderPath(D_SaveGameIwadName());
    const char *wad_name = W_SaveGameWadName();
    if (organize_savefiles && wad_name != nullptr)
    {
        // The subfolder path is built from the common one, so the common one is freed only
        // afterwards.
        char *sub = M_DataFileSubfolder("D_MakeSaveFolder", folder, wad_name);
        free(folder);
        folder = sub;
    }
    return folder;
}
