// The second game's save stream: the shared byte stream (file, growable
// memory buffer, block of bytes to read) under this game's names, the slot
// file names, and the header every saved game and rewind key frame begins
// with. Reads never go past the bytes there are: a short read records its
// failure, gives zeros, and the load is refused as a whole.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/play/save_bytes.h"

constexpr int32_t SV_DESCRIPTION_SIZE = 24;
constexpr int32_t SV_VERSION_SIZE = 16;
constexpr int32_t SV_VERSION = 130;
constexpr int32_t SV_ARCHIVE_NAME_SIZE = 260;
constexpr int32_t SV_HEADER_SIZE = 318;  // up to and including the two times
constexpr int32_t SV_PICTURE_WIDTH = 72;
constexpr int32_t SV_PICTURE_HEIGHT = 45;
constexpr int32_t SV_PICTURE_SIZE = SV_PICTURE_WIDTH * SV_PICTURE_HEIGHT;
constexpr int32_t SV_TRAILER_SIZE = 12;
constexpr uint8_t SV_TERMINATOR = 29;
static_assert(SV_PICTURE_SIZE == 3240);

// Appending: to the memory buffer in memory write mode, else to the file.
void SV_Write(const void *data, size_t length);
void SV_WriteByte(uint8_t value);
void SV_WriteWord(uint16_t value);
void SV_WriteLong(uint32_t value);
void SV_WriteLongLong(uint64_t value);
// Reading from the read stream. A count short of the one asked for records
// "Incomplete read in SV_Read: Expected %d, got %d bytes" and the missing
// bytes read as 0; after any failure every read gives 0.
void SV_Read(void *out, size_t length);
uint8_t SV_ReadByte();
uint16_t SV_ReadWord();
uint32_t SV_ReadLong();
uint64_t SV_ReadLongLong();
// Memory write mode off, no read stream, no file.
void SV_Close();

// The first failure of the stream or of a reader since SV_ClearFailure:
// its message (empty while none), and whether there was one.
void SV_Fail(const char *format, ...) __attribute__((format(printf, 1, 2)));
bool SV_Failed();
const char *SV_FailureMessage();
void SV_ClearFailure();

// A new block (the caller frees it): the save folder and
// "vlmrsav%d.sav" with slot + 6 x the save menu's page.
char *P_SaveGameName(int32_t slot);
// The file name, without folders, of the archive holding the level's
// marker lump "E%dM%d", or null when no archive holds it.
const char *P_LevelArchiveName(int32_t episode, int32_t map);

// What the header holds.
struct SaveHeader
{
    int32_t skill, episode, map;
    int32_t music_override;  // -1 none
    int32_t in_game[4];
    char archive_name[SV_ARCHIVE_NAME_SIZE];  // zero-terminated
    int32_t level_time;
    int32_t total_time;
};

// Writes the header of the running game: the description (24 bytes, not
// necessarily terminated), the version text, the game's place, the in-game
// bytes, "PWAD", the archive name (all zero when null) and the two times.
void SV_WriteHeader(const char *description, const char *archive_name);
// Reads the header after the description (the stream stands at offset 24).
// 0 for another version's text or a missing "PWAD" (nothing recorded as
// failed), 1 otherwise; a short read or a value no game can have (skill,
// episode, map, an in-game byte other than 0 or 1, the console player
// absent) records its failure.
int32_t SV_ReadHeader(SaveHeader *header);
