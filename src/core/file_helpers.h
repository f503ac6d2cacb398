// File and environment access. Paths are UTF-8 throughout; the conversion
// helpers check that a path is valid UTF-8 before any file is touched.
#pragma once
#include <cstdint>
#include <cstdio>

// Returns a checked copy of the text, or nullptr (with a message) when it is
// not valid UTF-8. The names are kept from the wide-character platform these
// wrappers stand in for.
char *ConvertMultiByteToWide(const char *text);
char *ConvertWideToMultiByte(const char *text);

struct M_StatInfo
{
    uint32_t mode;
    int64_t modification_time;
};

FILE *M_fopen(const char *path, const char *mode);
int M_remove(const char *path);
int M_rename(const char *old_path, const char *new_path);
int M_Stat(const char *path, M_StatInfo *out);
// 1 for a regular file or a folder, tested without opening anything (opening a
// FIFO waits for a writer); 0 for anything else, a FIFO or device included.
int M_FileExists(const char *path);
// 1 when the path names a regular file (a symlink is followed), by its status.
int M_IsRegularFile(const char *path);
// Opens a regular file for reading; null (errno EISDIR for a folder, EINVAL for
// a FIFO, device or socket) for anything else, without blocking on it.
FILE *M_OpenRegularFile(const char *path);
// The length of an open regular file; -1 for anything else (a folder opened
// for reading reports a nonsense length) or on failure.
long M_FileLength(FILE *handle);
// The path as given, or a variant of its file-name part in another letter
// case that exists; a new string, or nullptr.
char *M_FindFileAnyCase(const char *path);
int M_SaveFile(const char *path, const void *data, int length);
// Reads a whole regular file into a new malloc'd buffer (with a terminating
// zero); returns its length, or -1 when it cannot be read, is not a regular
// file or is longer than INT32_MAX bytes.
long M_ReadFile(const char *path, unsigned char **out);
int M_MakeDirectory(const char *path);
const char *M_getenv(const char *name);
