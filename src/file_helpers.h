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
int M_FileExists(const char *path);
long M_FileLength(FILE *handle);
// The path as given, or a variant of its file-name part in another letter
// case that exists; a new string, or nullptr.
char *M_FindFileAnyCase(const char *path);
int M_SaveFile(const char *path, const void *data, int length);
// Reads a whole file into a new malloc'd buffer (with a terminating zero);
// returns its length, or -1 when it cannot be read.
long M_ReadFile(const char *path, unsigned char **out);
int M_MakeDirectory(const char *path);
const char *M_getenv(const char *name);
