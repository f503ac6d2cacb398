// Saving to a slot and loading a saved game. A save never destroys the one
// before it: the game is written to a temporary file, every write and the
// close are checked, and only a complete file is renamed over the slot.
#include "karn/flow/save_game.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "config/system_variables.h"
#include "core/file_helpers.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_main.h"
#include "karn/flow/game_ticker.h"
#include "karn/flow/new_game.h"
#include "karn/flow/key_frames.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "karn/play/save_records.h"
#include "karn/menus/menu_engine.h"
#include "karn/menus/save_pages.h"
#include "karn/render/view_border.h"
#include "karn/render/view_setup.h"
#include "patch/patch_strings.h"
#include "karn/flow/messages.h"
#include "karn/flow/sound_control.h"
#include "karn/play/save_stream.h"
#include "karn/render/view_frame.h"
#include "core/string_helpers.h"
#include "core/system.h"


// Writes the running game to a slot and rebuilds a game from a file, both in one fixed record
// order. If the temporary file cannot be opened, the game goes to the recovery path and the save
// ends in I_Error. Loading takes the whole file into memory, checks the header, then the data file
// that holds the map, and only then starts the level and reads the records into it. save_name
// carries the path from a request to the load, and load_anyway lets a load pass the data-file
// check.
char save_name[256];
int32_t load_anyway = 0;
char *restore_file_names[2] = {};
char restore_map_name[16] = {};

const char *save_done_text = "game saved.";
const char *save_failed_text = "game not saved.";

void G_RequestLoadGame(const char *path)
{
    M_StringCopy(save_name, path, sizeof(save_name));
    game_action = ga_loadgame;
}

const char *G_RecoveryPath()
{
    static char path[4096];
    const char *folder = M_getenv("TEMP");
    // An empty variable counts as unset, since it would put the file in the root folder.
    if (folder == nullptr || folder[0] == '\0')
        folder = M_getenv("TMPDIR");
    if (folder == nullptr || folder[0] == '\0')
        folder = "/tmp";
    M_snprintf(path, sizeof(path), "%s/recovery.sav", folder);
    return path;
}

// No separator is added, so save_dir has to end with one; with no save_dir the file lands in the
// current folder.
static const char *TemporaryPath()
{
    static char path[4096];
    M_snprintf(path, sizeof(path), "%stemp.sav", save_dir != nullptr ? save_dir : "");
    return path;
}

// G_ReadGameRecords reads in this same order, so a record added or moved here must be matched
// there.
void G_WriteGameRecords(const char *description)
{
    P_WriteSaveGameHeader(description);
    // Each option is stored as 0 or 1, so an option holding 2 comes back from the file as 1.
    saveg_write8(fast_option != 0);
    saveg_write8(respawn_option != 0);
    saveg_write8(coop_spawns != 0);
    P_ArchivePlayers();
    P_ArchiveWorld();
    P_ArchiveThinkers();
    P_ArchiveSpecials();
    saveg_write8(SAVE_END_MARK);
    P_ArchiveTotalTime();
}

// The whole game after the header, in file order.
static void WriteSaveBody()
{
    G_WriteGameRecords(save_description);
    P_ArchiveAutomap();
    P_ArchiveSectorExtras();
    static const uint8_t blank[SAVE_PREVIEW_SIZE] = {};
    // The block has the same size with or without a picture, zeros standing in when there is none.
    // ReadSaveBody stops before it, so a load does not depend on the picture.
    saveg_write_data(save_preview_valid ? save_preview : blank, SAVE_PREVIEW_SIZE);
    saveg_write_data("ISVP", 4);
    const uint8_t trailer[4] = {1, SAVE_PREVIEW_WIDTH, SAVE_PREVIEW_HEIGHT, 0};
    saveg_write_data(trailer, sizeof(trailer));
    saveg_write32(SAVE_PREVIEW_SIZE);
}

static void SaveFailed(const char *path, int error)
{
    fprintf(stderr, "G_SaveGame: %s: %s\n", path, strerror(error));
    show_message(DEH_LookupString(save_failed_text));
}

void G_SaveGame()
{
    game_action = ga_nothing;
    const char *temporary = TemporaryPath();
    char target[4096];
    M_StringCopy(target, P_SaveGameName(save_slot), sizeof(target));

    // A folder is refused by the open, and then saved through the recovery
    // path.
    if (!saveg_path_writable(temporary))
    {
        SaveFailed(temporary, EINVAL);
        return;
    }

    FILE *file = M_fopen(temporary, "wb");
    if (file == nullptr)
    {
        char recovery[4096];
        M_StringCopy(recovery, G_RecoveryPath(), sizeof(recovery));
        // The recovery file gets the same body, and both outcomes end in I_Error; only the message
        // tells whether the game was kept.
        FILE *rescue = M_fopen(recovery, "wb");
        if (rescue == nullptr || !saveg_write_file(rescue, WriteSaveBody))
            I_Error("Failed to open either '%s' or '%s' to write savegame.", temporary, recovery);
        I_Error("Failed to open savegame file '%s' for writing.\nBut your game has been saved to '%s' for recovery.",
                temporary, recovery);
    }
    if (!saveg_write_file(file, WriteSaveBody))
    {
        // Kept before M_remove, which may change errno.
        const int error = errno;
        M_remove(temporary);
        SaveFailed(temporary, error);
        return;
    }
    if (!saveg_replace(temporary, target))
    {
        SaveFailed(target, errno);
        return;
    }
    // Reached only after the rename, so a failed save keeps its description. save_name then names
    // the new file, and a later load that uses save_name reads this save.
    memset(save_description, 0, sizeof(save_description));
    M_StringCopy(save_name, target, sizeof(save_name));
    show_message(DEH_LookupString(save_done_text));
    R_FillBackScreen();
}

// The WAD-name question: the menus' prompt, with the names it frees.
static void AskAboutWad(const char *map_name, const char *current)
{
    S_StartObjectSound(nullptr, sfx_swtchn);
    // An earlier question may have left names here; they are freed and nulled first, so entry 1
    // stays null when there is no substitute.
    for (char *&name : restore_file_names)
    {
        free(name);
        name = nullptr;
    }
    restore_file_names[0] = M_StringDuplicate(save_wad_name);
    M_StringCopy(restore_map_name, map_name, sizeof(restore_map_name));
    char *text;
    if (current != nullptr)
    {
        restore_file_names[1] = M_StringDuplicate(current);
        text = M_StringJoin("this savegame requires the file\n", save_wad_name, "\n", "to restore ", map_name,
                            ".\n\n", "continue to restore from\n", current, "?\n\n", "press y or n.", nullptr);
        M_OpenHeapMessageBox(text, M_ConfirmRestore, 1);
    }
    else
    {
        text = M_StringJoin("this savegame requires the file\n", save_wad_name, "\n", "to restore a map that is\n",
                            "currently not available!\n\n", "press a key.", nullptr);
        M_OpenHeapMessageBox(text, M_ConfirmRestore, 0);
    }
}

bool G_ReadGameRecords(void (*start_level)())
{
    fast_option = saveg_read8();
    respawn_option = saveg_read8();
    coop_spawns = saveg_read8();
    start_level();

    P_UnarchivePlayers();
    P_UnarchiveWorld();
    P_UnarchiveThinkers();
    P_CheckPlayerBodies();
    P_UnarchiveSpecials();
    if (saveg_read8() != SAVE_END_MARK)
        return false;
    P_UnarchiveTotalTime();
    return true;
}

static void StartSavedLevel()
{
    // G_StartNewGame may change level_time, so the value held before the call is put back after
    // it.
    const int32_t kept_time = level_time;
    G_StartNewGame(game_skill, game_episode, game_map);
    level_time = kept_time;
}

// Reads the game after an accepted header from the open stream.
static void ReadSaveBody()
{
    // By now the saved level has replaced the running one, so there is no game to go back to and
    // the failure is fatal.
    if (!G_ReadGameRecords(StartSavedLevel))
        I_Error("Bad savegame");
    P_RestoreTargets();
    P_UnarchiveAutomap();
    P_UnarchiveSectorExtras();
}

void G_LoadGame()
{
    const bool from_command_line = load_slot >= 0;
    if (!from_command_line)
    {
        // A load chosen in play returns to single player; one from the command line keeps the
        // network and deathmatch settings it started with.
        net_game = 0;
        NetGameFlags.netdemo = 0;
        deathmatch_mode = 0;
    }
    game_action = ga_nothing;
    G_FreeKeyFrames(1);

    // Only a regular file is read: a folder, FIFO or device is no save. The
    // bytes are kept until the next load, so a fatal refusal leaves nothing
    // unowned.
    static uint8_t *bytes = nullptr;
    free(bytes);
    bytes = nullptr;
    const long length = M_ReadFile(save_name, &bytes);
    if (length < 0)
        return;
    saveg_open_read(bytes, size_t(length));
    saveg_full_values = 0;
    if (!P_ReadSaveGameHeader())
    {
        saveg_close();
        return;
    }
    if (!load_anyway)
    {
        char map_name[9];
        const char *current = P_MapWadName(map_name);
        // An empty stored name passes the check, and letter case is ignored. A null current counts
        // as a mismatch.
        if (save_wad_name[0] != '\0' && (current == nullptr || strcasecmp(save_wad_name, current) != 0))
        {
            saveg_close();
            if (!from_command_line)
            {
                AskAboutWad(map_name[0] != '\0' ? map_name : "", current);
                return;
            }
            // Started with the save: nobody is there to ask, so the player
            // is told why nothing loads and the title pages run.
            fprintf(stderr, "G_LoadGame: %s needs the file %s, which is not loaded\n", save_name, save_wad_name);
            if (!NetGameFlags.demoplayback)
                D_BeginTitleLoop();
            return;
        }
    }
    load_anyway = 0;
    ReadSaveBody();
    saveg_close();
    free(bytes);
    bytes = nullptr;

    if (view_size_changed)
        R_ApplyViewSize();
    R_FillBackScreen();
    // A saved game with a dead player is not left as the file for a later load from save_name.
    if (players[console_player].health < 1)
        save_name[0] = '\0';
    // Marks the use key as already held, so a key still down from asking for the load is not taken
    // as a new press.
    if (system_variables.gp_death_use_action == 1 && !NetGameFlags.demoplayback && !net_game)
        players[console_player].use_down = 1;
}
