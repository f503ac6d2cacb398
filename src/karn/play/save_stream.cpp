// The saved-game byte stream and header: little-endian values, padding to
// multiples of 4, file and memory targets, slot names and the version check.
#include "karn/play/save_stream.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "game_data_search.h"
#include "iwad_table.h"
#include "karn/play/play_services.h"
#include "karn/play/play_tic.h"
#include "string_helpers.h"
#include "system.h"
#include "w_wad/lump_directory.h"

int32_t saveg_error = 0;
int32_t saveg_full_values = 0;
char save_wad_name[SAVE_WAD_NAME_SIZE];

// Exactly one target is active: the file, the memory buffer being written,
// or the bytes being read.
static FILE *save_file = nullptr;
static uint8_t *memory_buffer = nullptr;
static size_t memory_capacity = 0;
static size_t memory_position = 0;
static int32_t memory_writing = 0;
static const uint8_t *read_bytes = nullptr;
static size_t read_length = 0;
static size_t read_position = 0;
static int32_t reading = 0;
static size_t file_position = 0;

void saveg_open_file_write(FILE *file)
{
    saveg_close();
    save_file = file;
    file_position = 0;
    saveg_error = 0;
}

void saveg_open_memory_write(size_t expected)
{
    saveg_close();
    memory_writing = 1;
    memory_position = 0;
    saveg_error = 0;
    if (memory_capacity < expected)
        saveg_reserve(expected);
}

void saveg_open_read(const uint8_t *bytes, size_t length)
{
    saveg_close();
    read_bytes = bytes;
    read_length = length;
    read_position = 0;
    reading = 1;
    saveg_error = 0;
}

void saveg_close()
{
    save_file = nullptr;
    file_position = 0;
    memory_writing = 0;
    memory_position = 0;
    reading = 0;
    read_bytes = nullptr;
    read_length = 0;
    read_position = 0;
}

const uint8_t *saveg_memory_bytes()
{
    return memory_buffer;
}

size_t saveg_position()
{
    if (reading)
        return read_position;
    if (memory_writing)
        return memory_position;
    return file_position;
}

size_t saveg_remaining()
{
    return reading ? read_length - read_position : 0;
}

uint8_t saveg_read8()
{
    if (!reading)
    {
        printf("not a read stream\n");
        return 255;
    }
    if (read_position >= read_length)
    {
        saveg_error = 1;
        return 255;
    }
    return read_bytes[read_position++];
}

int16_t saveg_read16()
{
    uint32_t v = saveg_read8();
    v |= uint32_t(saveg_read8()) << 8;
    return int16_t(v);
}

int32_t saveg_read32()
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(saveg_read8()) << (8 * i);
    return int32_t(v);
}

int64_t saveg_read64()
{
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i)
        v |= uint64_t(saveg_read8()) << (8 * i);
    return int64_t(v);
}

void saveg_read_data(void *out, size_t length)
{
    uint8_t *bytes = static_cast<uint8_t *>(out);
    for (size_t i = 0; i < length; ++i)
        bytes[i] = saveg_read8();
}

int32_t saveg_reserve(size_t n)
{
    if (n > SIZE_MAX - memory_position)
        return 0;
    const size_t needed = memory_position + n;
    if (needed <= memory_capacity)
        return 1;
    size_t capacity = memory_capacity == 0 ? 0x20000 : memory_capacity;
    while (capacity < needed)
    {
        if (capacity > SIZE_MAX / 2)
            return 0;
        capacity *= 2;
    }
    uint8_t *grown = static_cast<uint8_t *>(realloc(memory_buffer, capacity));
    if (grown == nullptr)
        return 0;
    memory_buffer = grown;
    memory_capacity = capacity;
    return 1;
}

// Appends to the active write target; 0 on failure.
static int32_t WriteBytes(const void *bytes, size_t length)
{
    if (memory_writing)
    {
        if (!saveg_reserve(length))
            return 0;
        memcpy(memory_buffer + memory_position, bytes, length);
        memory_position += length;
        return 1;
    }
    if (save_file == nullptr)
        return 0;
    const size_t written = fwrite(bytes, 1, length, save_file);
    file_position += written;
    return written == length;
}

static void WriteFailed(const char *message)
{
    if (!saveg_error)
        fprintf(stderr, "%s", message);
    saveg_error = 1;
}

void saveg_write8(uint8_t value)
{
    if (!WriteBytes(&value, 1))
        WriteFailed("saveg_write8: Error while writing save game\n");
}

// A 16-, 32- or 64-bit value: a memory buffer that cannot grow and a short
// file write have their own messages.
static void WriteValue(uint64_t value, int size, const char *memory_message)
{
    uint8_t bytes[8];
    for (int i = 0; i < size; ++i)
        bytes[i] = uint8_t(value >> (8 * i));
    if (!WriteBytes(bytes, size_t(size)))
        WriteFailed(memory_writing ? memory_message : "saveg_write_data: Error while writing save game\n");
}

void saveg_write16(int16_t value)
{
    WriteValue(uint16_t(value), 2, "saveg_write16: Error while writing save game\n");
}

void saveg_write32(int32_t value)
{
    WriteValue(uint32_t(value), 4, "saveg_write32: Error while writing save game\n");
}

void saveg_write64(int64_t value)
{
    WriteValue(uint64_t(value), 8, "saveg_write64: Error while writing save game\n");
}

void saveg_write_data(const void *bytes, size_t length)
{
    if (!WriteBytes(bytes, length))
        WriteFailed("saveg_write_data: Error while writing save game\n");
}

void saveg_write_pad()
{
    while (saveg_position() % 4 != 0)
    {
        const size_t before = saveg_position();
        saveg_write8(0);
        if (saveg_position() == before)
            return;  // a failed write does not advance: no endless loop
    }
}

void saveg_read_pad()
{
    while (read_position % 4 != 0 && read_position < read_length)
        saveg_read8();
    // Past the end the position stands still; the reads return 255.
    if (read_position % 4 != 0)
        saveg_error = 1;
}

/* ---------------------------------------------------------------------------
 * Slot names and the header
 * ------------------------------------------------------------------------- */

const char *P_SaveGameName(int slot)
{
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
    const int32_t lump = W_CheckNumForName(name);
    if (lump < 0)
    {
        if (lump_name != nullptr)
            lump_name[0] = '\0';
        return nullptr;
    }
    if (lump_name != nullptr)
        M_StringCopy(lump_name, name, 9);
    const char *path = W_WadNameOfLump(lump);
    const char *slash = strrchr(path, '/');
    const char *backslash = strrchr(path, '\\');
    if (backslash != nullptr && (slash == nullptr || backslash > slash))
        slash = backslash;
    return slash != nullptr ? slash + 1 : path;
}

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
    saveg_write8(music_override < 0 ? 255 : uint8_t(music_override));
    for (int i = 0; i < 4; ++i)
        saveg_write8(player_in_game[i] ? 1 : 0);
    saveg_write8(uint8_t(level_time >> 16));
    saveg_write8(uint8_t(level_time >> 8));
    saveg_write8(uint8_t(level_time));

    saveg_write_data("PWAD", 4);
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
    save_wad_name[0] = '\0';
    uint8_t skip[SAVE_DESCRIPTION_SIZE];
    saveg_read_data(skip, sizeof(skip));

    char version[SAVE_VERSION_SIZE];
    saveg_read_data(version, sizeof(version));
    char expected[SAVE_VERSION_SIZE] = {};
    M_snprintf(expected, sizeof(expected), "version %i", P_SaveGameVersion());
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
    save_wad_name[SAVE_WAD_NAME_SIZE - 1] = '\0';
    return 1;
}
