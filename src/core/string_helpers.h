// String helpers every module uses: bounded copies and formatting that always
// terminate, joining and duplicating that cannot fail quietly, number parsing
// and path splitting.
#pragma once
#include <cstdarg>
#include <cstddef>

char *M_StringDuplicate(const char *text);
int M_StringCopy(char *dest, const char *src, size_t size);
int M_StringConcat(char *dest, const char *src, size_t size);
// Joins strings up to the terminating nullptr.
char *M_StringJoin(const char *first, ...) __attribute__((sentinel));
int M_vsnprintf(char *buf, size_t size, const char *format, va_list args);
int M_snprintf(char *buf, size_t size, const char *format, ...) __attribute__((format(printf, 3, 4)));
char *M_StringReplace(const char *text, const char *needle, const char *replacement);
int M_StrToInt(const char *text, int *out);
bool M_StringStartsWith(const char *text, const char *prefix);
bool M_StringEndsWith(const char *text, const char *suffix);
// Case-insensitive (ASCII) variants.
bool M_StringStartsWithNoCase(const char *text, const char *prefix);
bool M_StringEndsWithNoCase(const char *text, const char *suffix);
void M_ForceUppercase(char *text);
void M_ForceLowercase(char *text);

// The folder of a path (without the separator), "." when it has none.
char *M_FolderPart(const char *path);
// The part after the last "/" or "\", or the whole path.
const char *M_FileNamePart(const char *path);
// A relative path joined to a folder that ends in a separator; an absolute
// path is returned as a copy. Windows separators become "/".
char *M_PathInFolder(const char *folder, const char *path);
