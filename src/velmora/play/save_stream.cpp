// The second game's save stream and header on the shared byte stream: this
// game's names, its slot files, its header with the two 24-bit times stored
// most significant byte first, and reads that stop at the end of the bytes.
#include "velmora/play/save_stream.h"

#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "core/string_helpers.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"

// The first failure's message; empty while the stream has not failed.
static char failure[160];

// Keeps the first message only: a later call leaves the text alone but still sets saveg_error. So
// a short read that leads to bad values further on is reported as the short read.
void SV_Fail(const char *format, ...)
{
    if (failure[0] == '\0')
    {
        va_list args;
        va_start(args, format);
        vsnprintf(failure, sizeof(failure), format, args);
        va_end(args);
        // Empty text means no failure to SV_Failed, so a format that yields nothing must be
        // replaced by a real message.
        if (failure[0] == '\0')
            M_StringCopy(failure, "Bad savegame", sizeof(failure));
    }
    saveg_error = 1;
}

bool SV_Failed()
{
    return failure[0] != '\0';
}

const char *SV_FailureMessage()
{
    return failure;
}

// Text and flag are reset together. Until this runs, a recorded failure makes each SV_Read return
// zeros without touching the stream.
void SV_ClearFailure()
{
    failure[0] = '\0';
    saveg_error = 0;
}

/* ---------------------------------------------------------------------------
 * Writing and reading
 * ------------------------------------------------------------------------- */

void SV_Write(const void *data, size_t length)
{
    saveg_write_data(data, length);
}

void SV_WriteByte(uint8_t value)
{
    saveg_write8(value);
}

void SV_WriteWord(uint16_t value)
{
    saveg_write16(int16_t(value));
}

void SV_WriteLong(uint32_t value)
{
    saveg_write32(int32_t(value));
}

void SV_WriteLongLong(uint64_t value)
{
    saveg_write64(int64_t(value));
}

void SV_Read(void *out, size_t length)
{
    uint8_t *bytes = static_cast<uint8_t *>(out);
    // Zeroing comes first so that callers get defined bytes on every failing path. With 4 bytes
    // asked and 3 left, the buffer holds those 3 and a zero, and the failure is recorded.
    memset(bytes, 0, length);
    if (SV_Failed())
        return;
    if (!saveg_reading())
    {
        printf("not a read stream\n");
        SV_Fail("Incomplete read in SV_Read: Expected %d, got %d bytes", int(length), -1);
        return;
    }
    const size_t have = saveg_remaining();
    const size_t got = have < length ? have : length;
    saveg_read_data(bytes, got);
    if (got < length)
        SV_Fail("Incomplete read in SV_Read: Expected %d, got %d bytes", int(length), int(got));
}

uint8_t SV_ReadByte()
{
    uint8_t b[1];
    SV_Read(b, 1);
    return b[0];
}

uint16_t SV_ReadWord()
{
    uint8_t b[2];
    SV_Read(b, 2);
    // Low byte first: 0x34, 0x12 gives 0x1234.
    return uint16_t(b[0] | b[1] << 8);
}

uint32_t SV_ReadLong()
{
    uint8_t b[4];
    SV_Read(b, 4);
    // The bytes are widened to unsigned before shifting, since a top byte of 128 or more shifted
    // by 24 would not fit a signed int.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

uint64_t SV_ReadLongLong()
{
    uint8_t b[8];
    SV_Read(b, 8);
    uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = v << 8 | b[i];
    return v;
}

void SV_Close()
{
    saveg_close();
}

/* ---------------------------------------------------------------------------
 * Slot names and the header
 * ------------------------------------------------------------------------- */

char *P_SaveGameName(int32_t slot)
{
    // The folder is joined as it stands, so save_dir must bring its own trailing separator. The 32
    // spare bytes hold the fixed text, any 32-bit number and the terminator. Slot 2 on page 3
    // gives 2 + 6 * 3, "vlmrsav20.sav". The caller frees the result, which is null when malloc
    // fails.
    const char *folder = save_dir != nullptr ? save_dir : "";
    const size_t size = strlen(folder) + 32;
    char *path = static_cast<char *>(malloc(size));
    if (path != nullptr)
        M_snprintf(path, size, "%svlmrsav%d.sav", folder, slot + 6 * save_page);
    return path;
}

const char *P_LevelArchiveName(int32_t episode, int32_t map)
{
    char marker[16];
    M_snprintf(marker, sizeof(marker), "E%dM%d", episode, map);
    return saveg_wad_file_name(marker);
}

static void VersionText(char out[SV_VERSION_SIZE])
{
    // The whole field is cleared because SV_ReadHeader compares all its bytes, including those
    // after the text.
    memset(out, 0, SV_VERSION_SIZE);
    M_snprintf(out, SV_VERSION_SIZE, "version %i", SV_VERSION);
}

// Only the low 24 bits are kept, so 0x012345 is stored as 01 23 45, and a time of 16777216 or more
// wraps. The order is the reverse of SV_ReadLong's.
static void WriteTime(int32_t tics)
{
    SV_WriteByte(uint8_t(tics >> 16));
    SV_WriteByte(uint8_t(tics >> 8));
    SV_WriteByte(uint8_t(tics));
}

static int32_t ReadTime()
{
    uint8_t b[3];
    SV_Read(b, 3);
    return b[0] << 16 | b[1] << 8 | b[2];
}

void SV_WriteHeader(const char *description, const char *archive_name)
{
    // 24 characters fill the field without a terminating zero.
    char text[SV_DESCRIPTION_SIZE] = {};
    const size_t length = strnlen(description, sizeof(text));
    memcpy(text, description, length);
    SV_Write(text, sizeof(text));
    char version[SV_VERSION_SIZE];
    VersionText(version);
    SV_Write(version, sizeof(version));
    SV_WriteByte(uint8_t(game_skill));
    SV_WriteByte(uint8_t(game_episode));
    SV_WriteByte(uint8_t(game_map));
    SV_WriteByte(uint8_t(music_override));  // -1 gives 255
    // The reader takes exactly four of these flags and refuses values above 1, so any nonzero
    // entry is stored as 1.
    for (int32_t present : player_in_game)
        SV_WriteByte(present ? 1 : 0);
    SV_Write("PWAD", 4);
    char name[SV_ARCHIVE_NAME_SIZE] = {};
    if (archive_name != nullptr)
        M_StringCopy(name, archive_name, sizeof(name));
    SV_Write(name, sizeof(name));
    WriteTime(level_time);
    WriteTime(total_level_time);
}

// Starts at the version text, so the stream must already stand past the description. Returns 0
// when the version or the "PWAD" mark differs, and 1 otherwise, even after a short read or bad
// values; the caller must check SV_Failed as well.
int32_t SV_ReadHeader(SaveHeader *header)
{
    memset(header, 0, sizeof(*header));
    char version[SV_VERSION_SIZE];
    SV_Read(version, sizeof(version));
    if (SV_Failed())
        return 1;
    char expected[SV_VERSION_SIZE];
    VersionText(expected);
    if (memcmp(version, expected, sizeof(version)) != 0)
        return 0;
    // Skill, episode, map, music and the four player flags, in the order SV_WriteHeader stores
    // them.
    uint8_t place[8];
    SV_Read(place, sizeof(place));
    char mark[4];
    SV_Read(mark, sizeof(mark));
    // Tested before the mark, because a short read leaves zeros there that would pass for a
    // foreign format and return 0.
    if (SV_Failed())
        return 1;
    if (memcmp(mark, "PWAD", 4) != 0)
        return 0;
    SV_Read(header->archive_name, sizeof(header->archive_name));
    // The stored name may lack a terminator, so the last byte is forced to zero.
    header->archive_name[SV_ARCHIVE_NAME_SIZE - 1] = '\0';
    header->level_time = ReadTime();
    header->total_time = ReadTime();
    header->skill = place[0];
    header->episode = place[1];
    header->map = place[2];
    header->music_override = place[3] == 255 ? -1 : place[3];
    bool sound = header->skill <= 4 && header->episode >= 1 && header->episode <= 9 && header->map >= 1 &&
                 header->map <= 9;
    for (int i = 0; i < 4; ++i)
    {
        header->in_game[i] = place[4 + i];
        sound = sound && place[4 + i] <= 1;
    }
    // The game goes on from the console player's view: it must be there.
    if (console_player < 0 || console_player >= MAXPLAYERS || place[4 + console_player] != 1)
        sound = false;
    if (!SV_Failed() && !sound)
        SV_Fail("Bad savegame");
    return 1;
}
