// The saved-game byte stream both games write and read: little-endian
// values, padding to multiples of 4, a file or a growable memory buffer to
// write to, and a block of bytes to read from.
#include "karn/play/save_bytes.h"

#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "core/file_helpers.h"

#include "w_wad/lump_directory.h"

// Moves saved-game values as little-endian bytes through one shared stream: a file or a growing
// memory buffer while writing, a caller's block of bytes while reading. Each open call closes the
// stream before it and clears saveg_error. The writers meet in WriteBytes and the readers in
// saveg_read8; a failed write or a read past the end sets saveg_error, which stays set until the
// next open, so a caller can process a whole body and test once. saveg_write_file does this for a
// file, and saveg_replace then renames a finished file over its target.
int32_t saveg_error = 0;
// Non-zero when heights are read as full 32-bit values, 0 when as whole units in 16 bits.
int32_t saveg_full_values = 0;

// Exactly one target is active: the file, the memory buffer being written,
// or the bytes being read.
static FILE *save_file = nullptr;
// saveg_close keeps this block and its capacity for the next memory save, but resets the position,
// so the length must be asked for before closing.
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
    // Only a head start: if it fails, the later writes try to grow the buffer themselves and
    // report the error.
    if (memory_capacity < expected)
        saveg_reserve(expected);
}

void saveg_open_read(const uint8_t *bytes, size_t length)
{
    saveg_close();
    // The bytes are not copied; the caller must keep them alive while the stream is open.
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

size_t saveg_capacity()
{
    return memory_capacity;
}

size_t saveg_position()
{
    if (reading)
        return read_position;
    if (memory_writing)
        return memory_position;
    return file_position;
}

bool saveg_reading()
{
    return reading != 0;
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
        // The position stays at the end, so further reads keep returning 255 and values come out
        // as -1.
        saveg_error = 1;
        return 255;
    }
    return read_bytes[read_position++];
}

int16_t saveg_read16()
{
    uint32_t v = saveg_read8();
    // A statement of its own, because the order of two reads within one expression would not be
    // fixed.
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

// Doubles from 128 KiB until the need is met: 300000 bytes take 131072 to 262144 to 524288.
// Returns 0 when another doubling would overflow.
size_t saveg_grown_capacity(size_t capacity, size_t needed)
{
    size_t grown = capacity == 0 ? 0x20000 : capacity;
    while (grown < needed)
    {
        if (grown > SIZE_MAX / 2)
            return 0;
        grown *= 2;
    }
    return grown;
}

int32_t saveg_reserve(size_t n)
{
    if (n > SIZE_MAX - memory_position)
        return 0;
    const size_t needed = memory_position + n;
    if (needed <= memory_capacity)
        return 1;
    const size_t capacity = saveg_grown_capacity(memory_capacity, needed);
    if (capacity == 0)
        return 0;
    // A failed realloc leaves the old block valid, so the buffer and its capacity change only
    // after success.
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
    // A short write still advances the position by the bytes that got out.
    file_position += written;
    return written == length;
}

static void WriteFailed(const char *message)
{
    // Only the first failure of a stream prints its message.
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
    // Low byte first, whatever the machine's own order: 0x1234 becomes 34 12.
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
    // Counted from the start of the stream: position 5 gets three zero bytes.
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

int32_t saveg_seek(size_t position)
{
    // The end itself is a valid position. A seek does not clear saveg_error.
    if (!reading || position > read_length)
    {
        printf("Error seeking to %u\n", unsigned(position));
        return 0;
    }
    read_position = position;
    return 1;
}

// Returns a pointer into the wad's own path, just after the last slash of either kind, or null
// when the lump does not exist.
const char *saveg_wad_file_name(const char *lump_name)
{
    const int32_t lump = W_CheckNumForName(lump_name);
    if (lump < 0)
        return nullptr;
    const char *path = W_WadNameOfLump(lump);
    const char *slash = strrchr(path, '/');
    const char *backslash = strrchr(path, '\\');
    if (backslash != nullptr && (slash == nullptr || backslash > slash))
        slash = backslash;
    return slash != nullptr ? slash + 1 : path;
}

/* ---------------------------------------------------------------------------
 * Saved-game files
 * ------------------------------------------------------------------------- */

bool saveg_path_writable(const char *path)
{
    M_StatInfo status;
    // A path whose status cannot be read, such as a file not yet made, passes; an existing device
    // or pipe does not.
    return M_Stat(path, &status) != 0 || S_ISREG(status.mode) || S_ISDIR(status.mode);
}

int32_t saveg_write_file(FILE *file, void (*write_body)())
{
    saveg_open_file_write(file);
    saveg_full_values = 0;
    write_body();
    int32_t ok = !saveg_error;
    // Taken before fflush and fclose, which can overwrite errno.
    int error = ok ? 0 : errno;
    if (fflush(file) != 0 || ferror(file))
    {
        if (ok)
            error = errno;
        ok = 0;
    }
    saveg_close();
    // Closes the file even after an earlier failure, so the caller must not use it again; a close
    // error counts only if nothing failed before.
    if (fclose(file) != 0 && ok)
    {
        error = errno;
        ok = 0;
    }
    if (!ok)
        errno = error != 0 ? error : EIO;
    return ok;
}

int32_t saveg_replace(const char *temporary, const char *target)
{
    // Rename replaces the slot at once; it is never deleted first.
    if (M_rename(temporary, target) == 0)
        return 1;
    // Saved because removing the temporary file can change errno.
    const int error = errno;
    M_remove(temporary);
    errno = error;
    return 0;
}
