// The saved-game byte stream: one module state writing to a file or to a
// growable memory buffer, or reading a block of bytes; the slot file names
// and the header every save and key frame begins with.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

constexpr int32_t SAVE_DESCRIPTION_SIZE = 24;
constexpr int32_t SAVE_VERSION_SIZE = 16;
constexpr int32_t SAVE_WAD_NAME_SIZE = 260;
constexpr int32_t SAVE_HEADER_SIZE = 315;
constexpr int32_t SAVE_PREVIEW_WIDTH = 72;
constexpr int32_t SAVE_PREVIEW_HEIGHT = 45;
constexpr int32_t SAVE_PREVIEW_SIZE = SAVE_PREVIEW_WIDTH * SAVE_PREVIEW_HEIGHT;
constexpr int32_t SAVE_TRAILER_SIZE = 12;
constexpr uint8_t SAVE_END_MARK = 0x1D;
static_assert(SAVE_PREVIEW_SIZE == 3240);

// Set by the first failed write or by a read past the end; cleared when a
// stream starts.
extern int32_t saveg_error;
// Set for the memory forms: sector heights and side offsets are stored as
// full 32-bit values instead of whole units.
extern int32_t saveg_full_values;

// Starts writing to an open file.
void saveg_open_file_write(FILE *file);
// Starts writing to the memory buffer at position 0, grown to at least
// expected bytes first.
void saveg_open_memory_write(size_t expected);
// Starts reading bytes the stream does not own.
void saveg_open_read(const uint8_t *bytes, size_t length);
void saveg_close();

// The memory buffer's bytes and write position.
const uint8_t *saveg_memory_bytes();
size_t saveg_position();
// Bytes a read stream still holds.
size_t saveg_remaining();

uint8_t saveg_read8();
int16_t saveg_read16();
int32_t saveg_read32();
int64_t saveg_read64();
void saveg_read_data(void *out, size_t length);
void saveg_write8(uint8_t value);
void saveg_write16(int16_t value);
void saveg_write32(int32_t value);
void saveg_write64(int64_t value);
void saveg_write_data(const void *bytes, size_t length);
int32_t saveg_reserve(size_t n);
// Zero bytes written (skipped on reading) up to a multiple of 4.
void saveg_write_pad();
void saveg_read_pad();

// The slot's file in the save folder; the number is slot + 10 x save page.
const char *P_SaveGameName(int slot);
// The current map's lump name into lump_name (9 bytes) and the file name of
// the WAD that holds it, or null (lump_name empty) when the lump is missing.
const char *P_MapWadName(char *lump_name);
// The "version %i" number of the current game version.
int32_t P_SaveGameVersion();
void P_WriteSaveGameHeader(const char *description);
// 1 accepted, 0 refused (another version's text, or no "PWAD").
int32_t P_ReadSaveGameHeader();
// The WAD name the last header held (empty when none).
extern char save_wad_name[SAVE_WAD_NAME_SIZE];
