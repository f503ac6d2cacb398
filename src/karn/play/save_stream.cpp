// The saved-game header of the first game: slot names, the WAD that holds
// the map and the version check.
#include "karn/play/save_stream.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/play/play_services.h"
#include "karn/play/play_tic.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"

// Builds slot file names and writes and reads the fixed-size header at the start of a save. Writer
// and reader must agree byte for byte: description 24, version 16, skill, episode and map 3, music
// 1, players 4, time 3, mark 4, WAD name 260, together 315. The reader checks the level, skill and
// player values before it changes the game globals, and leaves the WAD name in the shared buffer
// below for its caller.
char save_wad_name[SAVE_WAD_NAME_SIZE];

/* ---------------------------------------------------------------------------
 * Slot names and the header
 * ------------------------------------------------------------------------- */

const char *P_SaveGameName(int slot)
{
    // The result points into this one static buffer, so the next call overwrites or frees it; copy
    // the name to keep it.
    static char *path = nullptr;
    static size_t path_size = 0;
    const char *folder = save_dir != nullptr ? save_dir : "";
    const size_t wanted = strlen(folder) + 32;
    if (path == nullptr || path_size != wanted)
    {
        free(path);
        path = static_cast<char *>(malloc(wanted));
        path_size = wanted;
    }
    // Slot 3 on save page 2 gives number 23, so "karnsav23.sav".
    M_snprintf(path, path_size, "%skarnsav%d.sav", folder, slot + 10 * save_page);
    return path;
}

const char *P_MapWadName(char *lump_name)
{
    char name[9];
    if (game_mode == mode_commercial)
        M_snprintf(name, sizeof(name), "MAP%02d", game_map);
    else
        M_snprintf(name, sizeof(name), "E%dM%d", game_episode, game_map);
    const char *file = saveg_wad_file_name(name);
    if (lump_name != nullptr)
        M_StringCopy(lump_name, file != nullptr ? name : "", 9);
    return file;
}

// Writer and reader both format this number into the version text, so a save made under 107 is
// refused by a game running as 109.
int32_t P_SaveGameVersion()
{
    switch (game_version)
    {
    case version_1_666:
        return 106;
    case version_1_7:
        return 107;
    case version_1_8:
        return 108;
    default:
        return 109;
    }
}

void P_WriteSaveGameHeader(const char *description)
{
    // Zero-filled and copied up to 23 characters, so the field ends in a null and always takes 24
    // bytes.
    char text[SAVE_DESCRIPTION_SIZE] = {};
    for (int i = 0; i < SAVE_DESCRIPTION_SIZE - 1 && description[i] != '\0'; ++i)
        text[i] = description[i];
    saveg_write_data(text, sizeof(text));

    char version[SAVE_VERSION_SIZE] = {};
    M_snprintf(version, sizeof(version), "version %i", P_SaveGameVersion());
    saveg_write_data(version, sizeof(version));

    saveg_write8(uint8_t(game_skill));
    saveg_write8(uint8_t(game_episode));
    saveg_write8(uint8_t(game_map));
    // A byte can't hold a negative number, so 255 stands for no override and is read back as -1.
    saveg_write8(music_override < 0 ? 255 : uint8_t(music_override));
    for (int i = 0; i < 4; ++i)
        saveg_write8(player_in_game[i] ? 1 : 0);
    // High byte first, low 24 bits only: 70000 is written as 1, 17, 112.
    saveg_write8(uint8_t(level_time >> 16));
    saveg_write8(uint8_t(level_time >> 8));
    saveg_write8(uint8_t(level_time));

    saveg_write_data("PWAD", 4);
    // Without a WAD name the field is still written in full, as zeros, which keeps the header size
    // fixed.
    char wad[SAVE_WAD_NAME_SIZE] = {};
    const char *name = P_MapWadName(nullptr);
    if (name != nullptr)
        M_StringCopy(wad, name, sizeof(wad));
    saveg_write_data(wad, sizeof(wad));
}

// Episodes and maps the level start can take: it clamps the rest itself,
// but a number outside these would build lump names no game has.
static bool ValidLevel(int32_t episode, int32_t map)
{
    if (game_mode == mode_commercial)
        return episode >= 0 && episode <= 9 && map >= 1 && map <= 99;
    return episode >= 0 && episode <= 9 && map >= 1 && map <= 9;
}

int32_t P_ReadSaveGameHeader()
{
    // Cleared first so a refused header doesn't leave the previous save's name behind.
    save_wad_name[0] = '\0';
    uint8_t skip[SAVE_DESCRIPTION_SIZE];
    saveg_read_data(skip, sizeof(skip));

    char version[SAVE_VERSION_SIZE];
    saveg_read_data(version, sizeof(version));
    char expected[SAVE_VERSION_SIZE] = {};
    M_snprintf(expected, sizeof(expected), "version %i", P_SaveGameVersion());
    // All 16 bytes are compared, padding included, so the writer has to zero-fill its version
    // field.
    if (memcmp(version, expected, sizeof(version)) != 0)
        return 0;

    // Into locals first: nothing of a refused or broken header reaches the
    // game state.
    const int32_t skill = saveg_read8();
    const int32_t episode = saveg_read8();
    const int32_t map = saveg_read8();
    const int32_t music = saveg_read8();
    int32_t present[4];
    for (int32_t &p : present)
        p = saveg_read8();
    int32_t time = saveg_read8() << 16;
    time |= saveg_read8() << 8;
    time |= saveg_read8();

    char mark[4];
    saveg_read_data(mark, sizeof(mark));
    if (memcmp(mark, "PWAD", 4) != 0)
        return 0;

    // A wrong version or mark returns 0, but out-of-range values go to I_Error.
    if (skill > 4 || !ValidLevel(episode, map))
        I_Error("Bad savegame");
    for (int32_t p : present)
        if (p > 1)
            I_Error("Bad savegame");
    // The game goes on from the console player's view: it must be there.
    if (console_player < 0 || console_player > 3 || !present[console_player])
        I_Error("Bad savegame");

    game_skill = skill;
    game_episode = episode;
    game_map = map;
    music_override = music == 255 ? -1 : music;
    for (int i = 0; i < 4; ++i)
        player_in_game[i] = present[i];
    level_time = time;

    saveg_read_data(save_wad_name, sizeof(save_wad_name));
    // The stored bytes may fill the whole field, so the terminator is forced.
    save_wad_name[SAVE_WAD_NAME_SIZE - 1] = '\0';
    return 1;
}
