// Bounded string and path helpers. Allocation failures here are fatal, so a
// caller never has to check for a null copy.
#include "core/string_helpers.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "core/system.h"

// Copies, joins, formats, parses and compares C strings, and splits paths into folder and file
// name. The bounded functions work in a caller's buffer and end it with a zero whenever they write
// to it, while the allocating ones return a malloc'd string that the caller frees. The path
// functions build on these and accept both slash and backslash as separators.
char *M_StringDuplicate(const char *text)
{
    char *copy = strdup(text);
    if (copy == nullptr)
        I_Error("Failed to duplicate string (length %lli)\n", (long long)strlen(text));
    return copy;
}

int M_StringCopy(char *dest, const char *src, size_t size)
{
    if (size == 0)
        return 0;
    size_t len = strnlen(src, size - 1);
    memcpy(dest, src, len);
    // This ends the string and also clears the rest of the buffer, so size must be the true size
    // of dest. Copying "abcd" with size 4 stores "abc" and returns 0 for the cut.
    memset(dest + len, 0, size - len);
    return src[len] == '\0' ? 1 : 0;
}

int M_StringConcat(char *dest, const char *src, size_t size)
{
    size_t used = strnlen(dest, size);
    // No terminator within size means there is no end to append to, so dest is left as it is.
    if (used >= size)
        return 0;
    return M_StringCopy(dest + used, src, size - used);
}

// The argument list must end with a null pointer, which is the only thing that stops both loops.
// The first pass measures and the second copies, so the list is started twice.
char *M_StringJoin(const char *first, ...)
{
    size_t total = strlen(first) + 1;
    va_list args;
    va_start(args, first);
    for (const char *s = va_arg(args, const char *); s != nullptr; s = va_arg(args, const char *))
        total += strlen(s);
    va_end(args);

    char *result = static_cast<char *>(malloc(total));
    if (result == nullptr)
        I_Error("M_StringJoin: Failed to allocate new string.");
    char *out = result;
    size_t n = strlen(first);
    memcpy(out, first, n);
    out += n;
    va_start(args, first);
    for (const char *s = va_arg(args, const char *); s != nullptr; s = va_arg(args, const char *))
    {
        n = strlen(s);
        memcpy(out, s, n);
        out += n;
    }
    va_end(args);
    *out = '\0';
    return result;
}

int M_vsnprintf(char *buf, size_t size, const char *format, va_list args)
{
    if (size == 0)
        return 0;
    int result = vsnprintf(buf, size, format, args);
    // vsnprintf returns the length the full text would have had. The result is brought down to
    // what fits: 12 characters into a buffer of 8 give 7, so callers can use it as an offset.
    if (result < 0 || (size_t)result >= size)
    {
        buf[size - 1] = '\0';
        result = (int)(size - 1);
    }
    return result;
}

int M_snprintf(char *buf, size_t size, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    int result = M_vsnprintf(buf, size, format, args);
    va_end(args);
    return result;
}

char *M_StringReplace(const char *text, const char *needle, const char *replacement)
{
    size_t needle_len = strlen(needle);
    size_t repl_len = strlen(replacement);
    size_t count = 0;
    if (needle_len > 0)
    {
        // Matches are counted without overlap, exactly as the copy loop below consumes them;
        // otherwise the size would be wrong. "aaa" holds "aa" once, and replacing it with "b"
        // gives "ba", 3 bytes with the terminator.
        for (const char *p = strstr(text, needle); p != nullptr; p = strstr(p + needle_len, needle))
            ++count;
    }
    size_t total = strlen(text) + count * repl_len - count * needle_len + 1;
    char *result = static_cast<char *>(malloc(total));
    if (result == nullptr)
        I_Error("M_StringReplace: Failed to allocate new string");

    char *out = result;
    const char *p = text;
    while (*p != '\0')
    {
        // An empty needle matches nothing, so the text is copied unchanged. Inserted replacements
        // are not searched again.
        if (needle_len > 0 && strncmp(p, needle, needle_len) == 0)
        {
            memcpy(out, replacement, repl_len);
            out += repl_len;
            p += needle_len;
        }
        else
        {
            *out++ = *p++;
        }
    }
    *out = '\0';
    return result;
}

int M_StrToInt(const char *text, int *out)
{
    // sscanf's %x accepts an optional "0x" itself; the explicit forms below
    // keep the order of preference: hex, octal with a leading 0, decimal.
    unsigned int u = 0;
    int i = 0;
    if (sscanf(text, " 0x%x", &u) == 1 || sscanf(text, " 0X%x", &u) == 1)
    {
        *out = (int)u;
        return 1;
    }
    // "010" gives 8 here. "08" has no octal digit after the zero, so it falls through to decimal
    // and gives 8 as well; a lone "0" does the same and gives 0.
    if (sscanf(text, " 0%o", &u) == 1)
    {
        *out = (int)u;
        return 1;
    }
    if (sscanf(text, " %d", &i) == 1)
    {
        *out = i;
        return 1;
    }
    return 0;
}

bool M_StringStartsWith(const char *text, const char *prefix)
{
    return strncmp(text, prefix, strlen(prefix)) == 0;
}

bool M_StringEndsWith(const char *text, const char *suffix)
{
    size_t a = strlen(text), b = strlen(suffix);
    // The length test comes first, since a longer suffix would put the pointer before the start of
    // the text.
    return a >= b && strcmp(text + a - b, suffix) == 0;
}

bool M_StringStartsWithNoCase(const char *text, const char *prefix)
{
    return strncasecmp(text, prefix, strlen(prefix)) == 0;
}

bool M_StringEndsWithNoCase(const char *text, const char *suffix)
{
    size_t a = strlen(text), b = strlen(suffix);
    return a >= b && strcasecmp(text + a - b, suffix) == 0;
}

void M_ForceUppercase(char *text)
{
    // The cast matters for bytes above 0x7F: as negative char values they would be outside what
    // toupper accepts.
    for (; *text != '\0'; ++text)
        *text = (char)toupper((unsigned char)*text);
}

void M_ForceLowercase(char *text)
{
    for (; *text != '\0'; ++text)
        *text = (char)tolower((unsigned char)*text);
}

static const char *LastSeparator(const char *path)
{
    const char *slash = strrchr(path, '/');
    const char *backslash = strrchr(path, '\\');
    if (slash == nullptr)
        return backslash;
    if (backslash == nullptr)
        return slash;
    // Both pointers lie in the same string, so the greater one is the later separator in a mixed
    // path.
    return slash > backslash ? slash : backslash;
}

char *M_FolderPart(const char *path)
{
    const char *sep = LastSeparator(path);
    if (sep == nullptr)
        return M_StringDuplicate(".");
    char *result = M_StringDuplicate(path);
    // The separator is dropped too: "a/b.txt" gives "a", and "/b.txt" gives an empty string.
    result[sep - path] = '\0';
    return result;
}

const char *M_FileNamePart(const char *path)
{
    const char *sep = LastSeparator(path);
    // The result points into path and lives only as long as it does. A path ending in a separator
    // gives an empty name.
    return sep == nullptr ? path : sep + 1;
}

static bool IsAbsolutePath(const char *path)
{
    if (path[0] == '/' || path[0] == '\\')
        return true;
    // The tests run left to right and stop at the first mismatch, so a short string is not read
    // past its terminator.
    return isalpha((unsigned char)path[0]) && path[1] == ':' && path[2] == '\\';
}

char *M_PathInFolder(const char *folder, const char *path)
{
    if (IsAbsolutePath(path))
        return M_StringDuplicate(path);
    char *local = M_StringReplace(path, "\\", "/");
    // No separator is inserted, so folder must bring its own: "/data/" with "maps\one.dat" gives
    // "/data/maps/one.dat".
    char *result = M_StringJoin(folder, local, nullptr);
    free(local);
    return result;
}
