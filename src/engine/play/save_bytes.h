// The saved-game byte stream both games share: one module state writing to
// a file or to a growable memory buffer, or reading a block of bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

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

// The memory buffer's bytes, its capacity and the write position.
const uint8_t *saveg_memory_bytes();
size_t saveg_capacity();
size_t saveg_position();
// A read stream is open, and the bytes it still holds.
bool saveg_reading();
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
// The capacity the memory buffer grows to from capacity for a need: from
// 128 KiB when it is 0, doubling until the need fits; 0 when no size fits.
size_t saveg_grown_capacity(size_t capacity, size_t needed);
// Zero bytes written (skipped on reading) up to a multiple of 4.
void saveg_write_pad();
void saveg_read_pad();
// Moves a read stream to the position; past its end: "Error seeking to %u"
// on standard output, the position kept and 0.
int32_t saveg_seek(size_t position);
// The file name (after the last '/' or '\\') of the archive that holds the
// lump, or null when no archive holds it: what a save keeps to find out
// later whether the same file still provides its level.
const char *saveg_wad_file_name(const char *lump_name);

// Writing a saved game never destroys the one before it: the game goes to a
// temporary file, every write and the close are checked, and only a
// complete file is renamed over the slot.
// An absent path, a regular file or a folder (which the open then refuses)
// may be opened for writing; a FIFO would block and a device takes the
// bytes elsewhere.
bool saveg_path_writable(const char *path);
// Writes the body through the stream into the open file and closes it; 0
// with errno kept on any failure.
int32_t saveg_write_file(FILE *file, void (*write_body)());
// Renames the temporary file over the target; on failure the temporary file
// is removed and errno kept.
int32_t saveg_replace(const char *temporary, const char *target);
