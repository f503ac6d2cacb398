// WAD archives: the file classes through which archives are opened and read,
// and the adding of an archive (or a single-lump file) to the lump directory.
#pragma once
#include <cstddef>
#include <cstdint>

struct WadFile;

// Three operations in this slot order: open, close, read at a position.
struct WadFileClass
{
    WadFile *(*OpenFile)(const char *path);
    void (*CloseFile)(WadFile *file);
    size_t (*Read)(WadFile *file, uint32_t offset, void *buffer, size_t length);
};

// An open archive, a zone block of tag 1. Each class's record begins with
// this one and carries its own handle after it.
struct WadFile
{
    const WadFileClass *file_class;
    uint8_t *mapped;  // the whole file in memory, or null when not mapped
    int32_t length;   // bytes of the file
    char *path;       // as given, without a leading "~"; owned
};

extern const WadFileClass stdio_wad_file;
extern const WadFileClass mmap_wad_file;

// The paths of the archives added so far, in order, null-terminated; owned.
extern char **wad_file_paths;
extern int32_t wad_file_count;

// Null when the file cannot be opened; every other failure is fatal.
WadFile *W_AddArchive(const char *path);
void W_CloseFile(WadFile *file);
// Reopens the "~" archive; does nothing when none was named.
void W_Reload();

WadFile *W_Stdio_OpenFile(const char *path);
void W_Stdio_CloseFile(WadFile *file);
size_t W_Stdio_Read(WadFile *file, uint32_t offset, void *buffer, size_t length);

// Memory-mapped class ("-mmap"): a private, copy-on-write mapping.
WadFile *W_Mmap_OpenFile(const char *path);
void W_Mmap_CloseFile(WadFile *file);
size_t W_Mmap_Read(WadFile *file, uint32_t offset, void *buffer, size_t length);

// The checks an archive's header and directory must pass before any lump is
// read, against the file's length. Each returns 1 when they pass, else 0 with
// the fatal message in `message`.
int W_CheckArchiveHeader(const char *path, const uint8_t *header, size_t got, int64_t length,
                         int32_t *count, int32_t *offset, char *message, size_t message_size);
int W_CheckArchiveDirectory(const char *path, const uint8_t *directory, int32_t count, int64_t length,
                            char *message, size_t message_size);
