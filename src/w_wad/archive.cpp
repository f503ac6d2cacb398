// WAD archives: the stdio and memory-mapped file classes, and W_AddArchive,
// which appends a file's lumps to the one lump directory. Archives are the
// player's own files and add-ons from anywhere, so every count and position
// is checked against the file before anything is read through it.
#include "w_wad/archive.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/arguments.h"
#include "core/file_helpers.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

constexpr int32_t WAD_HEADER_SIZE = 12;
constexpr int32_t WAD_ENTRY_SIZE = 16;

// ----------------------------------------------------------------------------
// Module state. The reload archive (named with "~") is the one whose lumps
// are replaced at every level set-up; reload_file and reload_records are null
// when none is open. A merge may move its lumps into the main sections or
// drop some, so they are found by their records, not by their indexes; the
// record arrays of the archives added after it tell which lumps must keep
// overriding it when it comes back.

char **wad_file_paths = nullptr;
int32_t wad_file_count = 0;

static char *reload_name = nullptr;  // including its "~"
static int32_t reload_start = -1;
static WadFile *reload_file = nullptr;
static LumpInfo *reload_records = nullptr;
static int32_t reload_count = 0;

struct RecordArray
{
    LumpInfo *records;
    int32_t count;
};
static RecordArray *later_arrays = nullptr;  // C heap, grown one at a time
static int32_t later_array_count = 0;
// Set while W_Reload reopens the archive: the file is already listed.
static int32_t reopening = 0;

// ----------------------------------------------------------------------------
// Stdio class

struct StdioWadFile
{
    WadFile wad;
    FILE *stream;
};

const WadFileClass stdio_wad_file = {W_Stdio_OpenFile, W_Stdio_CloseFile, W_Stdio_Read};

WadFile *W_Stdio_OpenFile(const char *path)
{
    // Only a regular file is an archive; its type is known before it is
    // opened, since opening a FIFO would wait for a writer.
    FILE *stream = M_OpenRegularFile(path);
    if (stream == nullptr)
        return nullptr;
    long length = M_FileLength(stream);
    if (length < 0)
    {
        fclose(stream);
        return nullptr;
    }
    // Lump positions are 32-bit; a larger file cannot be an archive.
    if (length > INT32_MAX)
        I_Error("W_Stdio_OpenFile: %s is larger than 2 GiB", path);

    auto *file = static_cast<StdioWadFile *>(Z_Malloc(sizeof(StdioWadFile), PU_STATIC, nullptr));
    file->wad.file_class = &stdio_wad_file;
    file->wad.mapped = nullptr;
    file->wad.length = int32_t(length);
    file->wad.path = M_StringDuplicate(path);
    file->stream = stream;
    return &file->wad;
}

void W_Stdio_CloseFile(WadFile *wad)
{
    auto *file = reinterpret_cast<StdioWadFile *>(wad);
    fclose(file->stream);
    free(file->wad.path);
    Z_Free(file);
}

size_t W_Stdio_Read(WadFile *wad, uint32_t offset, void *buffer, size_t length)
{
    auto *file = reinterpret_cast<StdioWadFile *>(wad);
    if (fseek(file->stream, long(offset), SEEK_SET) != 0)
        return 0;
    return fread(buffer, 1, length, file->stream);
}

// ----------------------------------------------------------------------------
// Memory-mapped class. The mapping is private and writable: callers may change
// lump data they get from it, and the changes never reach the file. A file
// that cannot be mapped stays open and is read through W_Mmap_Read.

struct MmapWadFile
{
    WadFile wad;
    int fd;
};

const WadFileClass mmap_wad_file = {W_Mmap_OpenFile, W_Mmap_CloseFile, W_Mmap_Read};

WadFile *W_Mmap_OpenFile(const char *path)
{
    if (!M_IsRegularFile(path))
        return nullptr;
    // Not blocking, and checked again, in case the path changed since.
    int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        close(fd);
        return nullptr;
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);

    auto *file = static_cast<MmapWadFile *>(Z_Malloc(sizeof(MmapWadFile), PU_STATIC, nullptr));
    off_t length = lseek(fd, 0, SEEK_END);
    if (length < 0)
        I_Error("W_Mmap_OpenFile: Failed to read file length");
    if (length > INT32_MAX)
        I_Error("W_Mmap_OpenFile: %s is larger than 2 GiB", path);

    file->wad.file_class = &mmap_wad_file;
    file->wad.length = int32_t(length);
    file->wad.path = M_StringDuplicate(path);
    file->fd = fd;
    file->wad.mapped = nullptr;

    void *view = MAP_FAILED;
    if (length > 0)
        view = mmap(nullptr, size_t(length), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    if (view == MAP_FAILED)
        fprintf(stderr, "W_Mmap_OpenFile: Unable to mmap() for %s\n", path);
    else
        file->wad.mapped = static_cast<uint8_t *>(view);
    return &file->wad;
}

void W_Mmap_CloseFile(WadFile *wad)
{
    auto *file = reinterpret_cast<MmapWadFile *>(wad);
    if (file->wad.mapped != nullptr)
        munmap(file->wad.mapped, size_t(file->wad.length));
    close(file->fd);
    free(file->wad.path);
    Z_Free(file);
}

size_t W_Mmap_Read(WadFile *wad, uint32_t offset, void *buffer, size_t length)
{
    auto *file = reinterpret_cast<MmapWadFile *>(wad);
    if (lseek(file->fd, off_t(offset), SEEK_SET) < 0)
        I_Error("W_Mmap_Read: Failed to set file pointer to %u", offset);
    size_t done = 0;
    while (done < length)
    {
        ssize_t got = read(file->fd, static_cast<uint8_t *>(buffer) + done, length - done);
        if (got < 0)
            I_Error("W_Mmap_Read: Error reading from file");
        if (got == 0)
            break;
        done += size_t(got);
    }
    return done;
}

void W_CloseFile(WadFile *file)
{
    file->file_class->CloseFile(file);
}

// ----------------------------------------------------------------------------
// Adding an archive

static int32_t ReadLE32(const uint8_t *p)
{
    return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) |
                   (uint32_t(p[3]) << 24));
}

// A file that is not an archive is one lump named after its file-name part,
// up to the first ".", upper-cased, at most eight characters.
static void SingleLumpName(const char *path, char name[8])
{
    const char *part = M_FileNamePart(path);
    memset(name, 0, 8);
    size_t i = 0;
    for (; part[i] != '\0' && part[i] != '.' && i < 8; ++i)
        name[i] = char(toupper((unsigned char)part[i]));
    if (i == 8 && part[8] != '\0' && part[8] != '.')
        printf("Warning: Truncated '%s' lump name to '%.8s'.\n", part, name);
}

int W_CheckArchiveHeader(const char *path, const uint8_t *header, size_t got, int64_t length,
                         int32_t *count_out, int32_t *offset_out, char *message, size_t message_size)
{
    if (got < WAD_HEADER_SIZE)
    {
        if (got >= 4 && memcmp(header, "IWAD", 4) != 0 && memcmp(header, "PWAD", 4) != 0)
            M_snprintf(message, message_size, "Wad file %s doesn't have IWAD or PWAD id\n", path);
        else
            M_snprintf(message, message_size, "W_AddArchive: %s is too short to hold a WAD header",
                       path);
        return 0;
    }
    if (memcmp(header, "IWAD", 4) != 0 && memcmp(header, "PWAD", 4) != 0)
    {
        M_snprintf(message, message_size, "Wad file %s doesn't have IWAD or PWAD id\n", path);
        return 0;
    }

    int32_t count = ReadLE32(header + 4);
    int32_t offset = ReadLE32(header + 8);
    if (count < 0 || int64_t(count) * WAD_ENTRY_SIZE > length - WAD_HEADER_SIZE)
    {
        M_snprintf(message, message_size,
                   "W_AddArchive: %s has a lump count of %i, more than the file can hold", path, count);
        return 0;
    }
    if (offset < 0 || offset > length)
    {
        M_snprintf(message, message_size,
                   "W_AddArchive: %s has its directory offset %i outside the file (%lli bytes)", path,
                   offset, (long long)length);
        return 0;
    }
    if (offset + int64_t(count) * WAD_ENTRY_SIZE > length)
    {
        M_snprintf(message, message_size,
                   "W_AddArchive: %s has a truncated directory: %i lumps at offset %i, file is %lli "
                   "bytes",
                   path, count, offset, (long long)length);
        return 0;
    }
    *count_out = count;
    *offset_out = offset;
    return 1;
}

int W_CheckArchiveDirectory(const char *path, const uint8_t *directory, int32_t count, int64_t length,
                            char *message, size_t message_size)
{
    // A lump of data is read (or handed out of a mapping) at its position,
    // so it must lie inside the file. Empty lumps are never read, and some
    // tools leave their positions as they please.
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t *entry = directory + i * WAD_ENTRY_SIZE;
        int32_t position = ReadLE32(entry);
        int32_t size = ReadLE32(entry + 4);
        if (size < 0 || (size > 0 && (position < 0 || int64_t(position) + size > length)))
        {
            M_snprintf(message, message_size,
                       "W_AddArchive: lump %i (%.8s) of %s lies outside the file: %i bytes at "
                       "offset %i, file is %lli bytes",
                       i, reinterpret_cast<const char *>(entry + 8), path, size, position,
                       (long long)length);
            return 0;
        }
    }
    return 1;
}

// Reads and checks the header and directory; returns the directory (a zone
// block of tag 1) and its count. Each rejection names the file.
static uint8_t *ReadDirectory(WadFile *wad, const char *path, int32_t *count_out)
{
    char message[512];
    uint8_t header[WAD_HEADER_SIZE];
    size_t got = wad->file_class->Read(wad, 0, header, sizeof(header));
    int32_t count = 0;
    int32_t offset = 0;
    if (!W_CheckArchiveHeader(path, header, got, wad->length, &count, &offset, message,
                              sizeof(message)))
    {
        W_CloseFile(wad);
        I_Error("%s", message);
    }

    int64_t dir_bytes = int64_t(count) * WAD_ENTRY_SIZE;
    auto *directory =
        static_cast<uint8_t *>(Z_Malloc(int32_t(dir_bytes), PU_STATIC, nullptr));
    if (count > 0 &&
        wad->file_class->Read(wad, uint32_t(offset), directory, size_t(dir_bytes)) <
            size_t(dir_bytes))
    {
        W_CloseFile(wad);
        I_Error("W_AddArchive: %s has a truncated directory: %i lumps at offset %i, file is %lli "
                "bytes",
                path, count, offset, (long long)wad->length);
    }

    if (!W_CheckArchiveDirectory(path, directory, count, wad->length, message, sizeof(message)))
    {
        W_CloseFile(wad);
        I_Error("%s", message);
    }

    *count_out = count;
    return directory;
}

WadFile *W_AddArchive(const char *path)
{
    int32_t is_reload = 0;
    if (path[0] == '~')
    {
        if (reload_name != nullptr)
        {
            I_Error("Prefixing a WAD filename with '~' indicates that the WAD should be reloaded\n"
                    "on each level restart, for use by level authors for rapid development. You\n"
                    "can only reload one WAD file, and it must be the last file in the -file "
                    "list.");
        }
        reload_name = M_StringDuplicate(path);
        reload_start = numlumps;
        is_reload = 1;
        ++path;
    }

    WadFile *wad = nullptr;
    if (M_CheckParm("-mmap") > 0)
        wad = W_Mmap_OpenFile(path);
    if (wad == nullptr)
        wad = W_Stdio_OpenFile(path);
    if (wad == nullptr)
    {
        printf(" couldn't open %s\n", path);
        // A reload name without an open file would leave the next level
        // set-up nothing to close.
        if (is_reload)
        {
            free(reload_name);
            reload_name = nullptr;
            reload_start = -1;
        }
        return nullptr;
    }

    int32_t count;
    uint8_t *directory = nullptr;
    char single_name[8];
    if (!M_StringEndsWithNoCase(path, "wad"))
    {
        SingleLumpName(path, single_name);
        count = 1;
    }
    else
    {
        directory = ReadDirectory(wad, path, &count);
    }

    if (int64_t(numlumps) + count > INT32_MAX)
    {
        W_CloseFile(wad);
        I_Error("W_AddArchive: %s holds too many lumps", path);
    }

    // An empty archive needs no records (and calloc of none may give null,
    // which is no failure).
    LumpInfo *records = nullptr;
    if (count > 0)
        records = static_cast<LumpInfo *>(calloc(size_t(count), sizeof(LumpInfo)));
    if (count > 0 && records == nullptr)
    {
        W_CloseFile(wad);
        I_Error("Failed to allocate array for lumps from new file.");
    }

    int32_t start = numlumps;
    lumpinfo = static_cast<LumpInfo **>(
        I_Realloc(lumpinfo, size_t(start + count > 0 ? start + count : 1) * sizeof(LumpInfo *)));
    for (int32_t i = 0; i < count; ++i)
    {
        LumpInfo *lump = &records[i];
        if (directory == nullptr)
        {
            memcpy(lump->name, single_name, 8);
            lump->position = 0;
            lump->size = wad->length;
        }
        else
        {
            const uint8_t *entry = directory + i * WAD_ENTRY_SIZE;
            lump->position = ReadLE32(entry);
            lump->size = ReadLE32(entry + 4);
            strncpy(lump->name, reinterpret_cast<const char *>(entry + 8), 8);
        }
        lump->wad_file = wad;
        lump->cache = nullptr;
        lump->converted_size = 0;
        lump->next = -1;
        lump->picture = nullptr;
        lump->refused_warned = 0;
        lumpinfo[start + i] = lump;
    }
    numlumps = start + count;

    if (directory != nullptr)
        Z_Free(directory);
    W_FreeHashTable();

    if (is_reload)
    {
        reload_file = wad;
        reload_records = records;
        reload_count = count;
    }
    else if (reload_name != nullptr && count > 0)
    {
        later_arrays = static_cast<RecordArray *>(
            I_Realloc(later_arrays, size_t(later_array_count + 1) * sizeof(RecordArray)));
        later_arrays[later_array_count++] = {records, count};
    }

    if (!reopening)
    {
        wad_file_paths = static_cast<char **>(
            I_Realloc(wad_file_paths, size_t(wad_file_count + 2) * sizeof(char *)));
        wad_file_paths[wad_file_count++] = M_StringDuplicate(path);
        wad_file_paths[wad_file_count] = nullptr;
    }
    return wad;
}

// ----------------------------------------------------------------------------
// Reloading the "~" archive

static bool InArray(const LumpInfo *lump, const LumpInfo *records, int32_t count)
{
    return count > 0 && lump >= records && lump < records + count;
}

static bool AddedAfterReload(const LumpInfo *lump)
{
    for (int32_t i = 0; i < later_array_count; ++i)
    {
        if (InArray(lump, later_arrays[i].records, later_arrays[i].count))
            return true;
    }
    return false;
}

void W_Reload()
{
    if (reload_name == nullptr || reload_file == nullptr)
        return;

    // Every cached copy of the archive's lumps goes, also of lumps a merge
    // left out of the directory: their cache slots go with the records.
    for (int32_t i = 0; i < reload_count; ++i)
        W_FreeLumpCaches(&reload_records[i]);

    // The archive's lumps leave the directory wherever they stand; every
    // other lump keeps its order. The archive comes back just after the last
    // lump added before it, so the archives added after it still win.
    int32_t kept = 0;
    int32_t insert_at = 0;
    for (int32_t i = 0; i < numlumps; ++i)
    {
        LumpInfo *lump = lumpinfo[i];
        if (InArray(lump, reload_records, reload_count))
            continue;
        lumpinfo[kept++] = lump;
        if (!AddedAfterReload(lump))
            insert_at = kept;
    }
    numlumps = kept;
    W_FreeHashTable();
    W_CloseFile(reload_file);
    free(reload_records);

    char *name = reload_name;
    reload_name = nullptr;
    reload_file = nullptr;
    reload_records = nullptr;
    reload_count = 0;
    reload_start = -1;

    reopening = 1;
    WadFile *wad = W_AddArchive(name);
    reopening = 0;
    free(name);

    if (wad != nullptr)
    {
        std::rotate(lumpinfo + insert_at, lumpinfo + kept, lumpinfo + numlumps);
        reload_start = insert_at;
    }
    W_BuildHashTable();
}
