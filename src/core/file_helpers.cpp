// Wrappers around the C library's file and environment calls. Each checks its
// path first, so a malformed name fails without touching any file.
#include "core/file_helpers.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/string_helpers.h"
#include "core/system.h"

// Carries out file operations and environment lookups on names that have passed a UTF-8 check. A
// path goes through CheckedCopy, which validates it and returns a heap copy; the wrapper hands
// that copy to the C library and frees it, so the caller's string stays untouched. Reading a whole
// file chains M_OpenRegularFile and M_FileLength, which both refuse what is not a regular file.
// The environment cache is the only state that lasts between calls.
static bool IsValidUtf8(const unsigned char *s)
{
    while (*s != 0)
    {
        unsigned c = *s;
        int extra;
        uint32_t cp;
        if (c < 0x80)
        {
            ++s;
            continue;
        }
        else if ((c & 0xE0) == 0xC0)
        {
            extra = 1;
            cp = c & 0x1F;
        }
        else if ((c & 0xF0) == 0xE0)
        {
            extra = 2;
            cp = c & 0x0F;
        }
        else if ((c & 0xF8) == 0xF0)
        {
            extra = 3;
            cp = c & 0x07;
        }
        else
        {
            return false;
        }
        ++s;
        for (int i = 0; i < extra; ++i, ++s)
        {
            // The terminating zero is not a continuation byte either, so a sequence cut short by
            // the end of the string fails here before the scan can run past it.
            if ((*s & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC starts as 2, becomes 0x82 and ends as
            // 0x20AC.
            cp = (cp << 6) | (*s & 0x3F);
        }
        // Indexed by the number of continuation bytes, this gives the smallest code point that
        // needs that length. C0 80 decodes to 0, below 0x80, and is refused as overlong. The upper
        // limit catches lead bytes F5 to F7, which pass the mask test above, and the last range
        // excludes the UTF-16 surrogates.
        static const uint32_t min_for[4] = {0, 0x80, 0x800, 0x10000};
        if (cp < min_for[extra] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
    }
    return true;
}

static char *CheckedCopy(const char *text, const char *alloc_msg, const char *convert_msg)
{
    if (!IsValidUtf8(reinterpret_cast<const unsigned char *>(text)))
    {
        // No system call has failed at this point, so errno is set by hand for callers that report
        // it.
        errno = EINVAL;
        printf("%s", convert_msg);
        return nullptr;
    }
    char *copy = strdup(text);
    if (copy == nullptr)
        I_Error("%s", alloc_msg);
    return copy;
}

char *ConvertMultiByteToWide(const char *text)
{
    return CheckedCopy(text, "ConvertMultiByteToWide: Failed to allocate new string.",
                       "ConvertMultiByteToWide: Failed to convert path to wide encoding.\n");
}

char *ConvertWideToMultiByte(const char *text)
{
    return CheckedCopy(text, "ConvertWideToMultiByte: Failed to allocate new string.",
                       "ConvertWideToMultiByte: Failed to convert path to multibyte encoding.\n");
}

FILE *M_fopen(const char *path, const char *mode)
{
    char *p = ConvertMultiByteToWide(path);
    if (p == nullptr)
        return nullptr;
    FILE *f = fopen(p, mode);
    free(p);
    return f;
}

int M_remove(const char *path)
{
    char *p = ConvertMultiByteToWide(path);
    if (p == nullptr)
        return -1;
    int r = remove(p);
    free(p);
    return r;
}

int M_rename(const char *old_path, const char *new_path)
{
    char *a = ConvertMultiByteToWide(old_path);
    if (a == nullptr)
        return -1;
    // Both names are checked before anything is renamed, and the first copy must be released when
    // the second is refused.
    char *b = ConvertMultiByteToWide(new_path);
    if (b == nullptr)
    {
        free(a);
        return -1;
    }
    int r = rename(a, b);
    free(a);
    free(b);
    return r;
}

int M_Stat(const char *path, M_StatInfo *out)
{
    char *p = ConvertMultiByteToWide(path);
    if (p == nullptr)
        return -1;
    struct stat st;
    int r = stat(p, &st);
    free(p);
    // The result is filled only on success; after -1 the caller's structure holds whatever it held
    // before.
    if (r == 0)
    {
        out->mode = st.st_mode;
        out->modification_time = st.st_mtime;
    }
    return r;
}

// The status of the converted path; false when it cannot be converted or has none.
static bool StatOf(const char *path, struct stat *st)
{
    char *p = ConvertMultiByteToWide(path);
    if (p == nullptr)
        return false;
    int r = stat(p, st);
    free(p);
    return r == 0;
}

int M_FileExists(const char *path)
{
    struct stat st;
    // stat follows symbolic links, so a link counts as its target and a dangling link as missing.
    return StatOf(path, &st) && (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) ? 1 : 0;
}

int M_IsRegularFile(const char *path)
{
    struct stat st;
    return StatOf(path, &st) && S_ISREG(st.st_mode) ? 1 : 0;
}

FILE *M_OpenRegularFile(const char *path)
{
    struct stat st;
    if (!StatOf(path, &st))
        return nullptr;
    if (!S_ISREG(st.st_mode))
    {
        // The status call succeeded and left no error code, so the reason is chosen here.
        errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        return nullptr;
    }
    char *p = ConvertMultiByteToWide(path);
    if (p == nullptr)
        return nullptr;
    // The path may have been replaced since the status was read: the open
    // must not wait on a FIFO, and the type is checked again on what opened.
    int fd = open(p, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    free(p);
    if (fd < 0)
        return nullptr;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    {
        close(fd);
        // Set after close, which may itself change errno.
        errno = EINVAL;
        return nullptr;
    }
    // O_NONBLOCK was only needed to get through the open; later reads should behave as on an
    // ordinary descriptor.
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0)
        fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // From here the stream owns the descriptor, and fclose closes both. Only when fdopen fails
    // must the descriptor be closed directly.
    FILE *f = fdopen(fd, "rb");
    if (f == nullptr)
        close(fd);
    return f;
}

long M_FileLength(FILE *handle)
{
    struct stat st;
    if (fstat(fileno(handle), &st) != 0 || !S_ISREG(st.st_mode))
    {
        errno = EINVAL;
        return -1;
    }
    // The caller's position is remembered because the length is found by seeking to the end; it is
    // put back before returning.
    long saved = ftell(handle);
    if (saved < 0 || fseek(handle, 0, SEEK_END) != 0)
        return -1;
    long length = ftell(handle);
    fseek(handle, saved, SEEK_SET);
    return length;
}

char *M_FindFileAnyCase(const char *path)
{
    if (M_FileExists(path))
        return M_StringDuplicate(path);

    char *candidate = M_StringDuplicate(path);
    // The name points into candidate, so each case change below edits the candidate in place and
    // leaves the folder part as given.
    char *name = const_cast<char *>(M_FileNamePart(candidate));

    M_ForceLowercase(name);
    if (M_FileExists(candidate))
        return candidate;

    if (*name != '\0')
    {
        M_ForceUppercase(name);
        if (M_FileExists(candidate))
            return candidate;
    }

    // Upper-case name with a lower-case extension.
    char *dot = strrchr(candidate, '.');
    // The dot has to lie in the file name. For "maps.d/README" strrchr finds the folder's dot, and
    // lowering from there would alter the folder.
    if (strchr(name, '.') != nullptr && dot != nullptr)
    {
        M_ForceLowercase(dot + 1);
        if (M_FileExists(candidate))
            return candidate;
    }

    // Only the first letter in capitals.
    if (strlen(name) > 1)
    {
        // The first letter is still a capital from the earlier step. For "Notes.Txt" the variants
        // tried are notes.txt, NOTES.TXT, NOTES.txt and finally Notes.txt.
        M_ForceLowercase(name + 1);
        if (M_FileExists(candidate))
            return candidate;
    }

    free(candidate);
    return nullptr;
}

int M_SaveFile(const char *path, const void *data, int length)
{
    FILE *f = M_fopen(path, "wb");
    if (f == nullptr)
        return 0;
    size_t written = fwrite(data, 1, (size_t)length, f);
    // Buffered bytes may reach the disk only now, so a full disk can show up in fclose although
    // fwrite reported every byte.
    int closed = fclose(f);
    return (written == (size_t)length && closed == 0) ? 1 : 0;
}

long M_ReadFile(const char *path, unsigned char **out)
{
    FILE *f = M_OpenRegularFile(path);
    if (f == nullptr)
        return -1;
    long length = M_FileLength(f);
    // Every reader of whole files indexes them with 32-bit counts.
    if (length < 0 || length > INT32_MAX)
    {
        fclose(f);
        return -1;
    }
    // The extra byte holds the terminating zero and keeps the request above zero for an empty
    // file.
    auto *buf = static_cast<unsigned char *>(malloc((size_t)length + 1));
    if (buf == nullptr)
        I_Error("M_ReadFile: Failed to allocate %ld bytes", length);
    size_t got = fread(buf, 1, (size_t)length, f);
    fclose(f);
    // A file that shrank after its length was taken counts as a failure, and the caller's pointer
    // is not set.
    if (got != (size_t)length)
    {
        free(buf);
        return -1;
    }
    buf[length] = 0;
    *out = buf;
    return length;
}

int M_MakeDirectory(const char *path)
{
    char *p = ConvertMultiByteToWide(path);
    if (p == nullptr)
        return -1;
    // Only the last folder of the path is created; a missing parent or an existing folder gives
    // -1. The umask may narrow the mode.
    int r = mkdir(p, 0755);
    free(p);
    return r;
}

// Every answer is kept for the rest of the run, a missing variable included,
// so a value never changes under a caller that looked it up before.
struct EnvEntry
{
    char *name;
    char *value;
};
static EnvEntry *env_cache = nullptr;
static size_t env_cache_len = 0;

// The returned string belongs to the cache and must not be freed. Growing the cache moves only the
// entries, not the strings, so earlier results stay valid.
const char *M_getenv(const char *name)
{
    for (size_t i = 0; i < env_cache_len; ++i)
    {
        // Names match here without regard to case, while getenv on Linux is exact, so the spelling
        // used first decides the answer for all later spellings.
        if (strcasecmp(env_cache[i].name, name) == 0)
            return env_cache[i].value;
    }

    const char *raw = getenv(name);
    // A value that is not valid UTF-8 is stored as null, the same as a missing variable.
    char *value = raw != nullptr ? ConvertWideToMultiByte(raw) : nullptr;

    env_cache = static_cast<EnvEntry *>(I_Realloc(env_cache, (env_cache_len + 1) * sizeof(EnvEntry)));
    env_cache[env_cache_len].name = M_StringDuplicate(name);
    env_cache[env_cache_len].value = value;
    ++env_cache_len;
    return value;
}
