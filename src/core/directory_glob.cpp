// Directory globbing: the whole listing of a folder is read when the glob is
// opened, then regular files (never folders, FIFOs or devices) matching the
// patterns are handed back one at a time.
#include "core/directory_glob.h"

#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <algorithm>

#include "core/file_helpers.h"
#include "core/string_helpers.h"
#include "core/system.h"

enum EntryType
{
    entry_unknown,
    entry_folder,
    entry_file,
    entry_link,
    entry_other,  // a FIFO, device or socket: never handed back
};

struct DirEntry
{
    char name[260];  // at most 259 bytes and the terminator
    EntryType type;
};

struct DirListing
{
    DirEntry *entries;
    int count;
    int room;
    int position;
};

struct GlobState
{
    char **patterns;
    int32_t num_patterns;
    int32_t flags;
    DirListing listing;
    char *folder;
    char *last_path;  // unsorted mode: the path returned last
    char **results;   // sorted mode: every match, sorted
    int32_t num_results;
    int32_t position;  // into results; -1 before the first call
};

// ---------------------------------------------------------------------------
// The listing
// ---------------------------------------------------------------------------

static bool ReadListing(const char *folder, DirListing *listing)
{
    char *path = ConvertMultiByteToWide(folder);
    if (path == nullptr)
        return false;
    // A trailing separator names the same folder.
    size_t len = strlen(path);
    while (len > 1 && path[len - 1] == '/')
        path[--len] = '\0';

    DIR *dir = opendir(path);
    free(path);
    if (dir == nullptr)
    {
        errno = ENOENT;
        return false;
    }

    listing->room = 16;
    listing->count = 0;
    listing->position = 0;
    listing->entries = static_cast<DirEntry *>(malloc(sizeof(DirEntry) * size_t(listing->room)));
    if (listing->entries == nullptr)
        listing->room = 0;

    while (dirent *d = readdir(dir))
    {
        if (strlen(d->d_name) >= sizeof(DirEntry::name))
            continue;
        if (listing->count == listing->room)
        {
            // Growing failed: the listing ends early.
            if (listing->room == 0)
                break;
            auto *grown = static_cast<DirEntry *>(realloc(listing->entries, sizeof(DirEntry) * size_t(listing->room) * 2));
            if (grown == nullptr)
                break;
            listing->entries = grown;
            listing->room *= 2;
        }
        DirEntry &e = listing->entries[listing->count++];
        M_StringCopy(e.name, d->d_name, sizeof(e.name));
        switch (d->d_type)
        {
        case DT_DIR: e.type = entry_folder; break;
        case DT_REG: e.type = entry_file; break;
        case DT_LNK: e.type = entry_link; break;
        case DT_UNKNOWN: e.type = entry_unknown; break;
        default: e.type = entry_other; break;
        }
    }
    closedir(dir);
    return true;
}

// ---------------------------------------------------------------------------
// Opening and closing
// ---------------------------------------------------------------------------

GlobState *I_GlobOpen(const char *folder, int32_t flags, const char *pattern, ...)
{
    auto *glob = static_cast<GlobState *>(calloc(1, sizeof(GlobState)));
    if (glob == nullptr)
        I_Error("I_GlobOpen: Failed to allocate the glob");

    va_list args;
    va_start(args, pattern);
    for (const char *p = pattern; p != nullptr; p = va_arg(args, const char *))
    {
        glob->patterns = static_cast<char **>(I_Realloc(glob->patterns, sizeof(char *) * size_t(glob->num_patterns + 1)));
        glob->patterns[glob->num_patterns++] = M_StringDuplicate(p);
    }
    va_end(args);

    glob->flags = flags;
    glob->folder = M_StringDuplicate(folder);
    glob->position = -1;

    if (!ReadListing(folder, &glob->listing))
    {
        I_GlobClose(glob);
        return nullptr;
    }
    return glob;
}

void I_GlobClose(GlobState *glob)
{
    if (glob == nullptr)
        return;
    for (int i = 0; i < glob->num_patterns; ++i)
        free(glob->patterns[i]);
    free(glob->patterns);
    for (int i = 0; i < glob->num_results; ++i)
        free(glob->results[i]);
    free(glob->results);
    free(glob->folder);
    free(glob->last_path);
    free(glob->listing.entries);
    free(glob);
}

// ---------------------------------------------------------------------------
// Matching and sorting
// ---------------------------------------------------------------------------

static int Fold(int c, int32_t flags)
{
    return (flags & GLOB_FLAG_NOCASE) ? tolower(c) : c;
}

int I_GlobMatch(const char *name, const char *pattern, int32_t flags)
{
    for (;; ++name, ++pattern)
    {
        if (*pattern == '\0')
            return *name == '\0';
        if (*pattern == '*')
        {
            if (*name == '\0')
                return pattern[1] == '\0';
            for (const char *from = name; *from != '\0'; ++from)
            {
                if (I_GlobMatch(from, pattern + 1, flags))
                    return 1;
            }
            return pattern[1] == '\0';
        }
        if (*name == '\0')
            return 0;
        if (*pattern != '?' && Fold((unsigned char)*pattern, flags) != Fold((unsigned char)*name, flags))
            return 0;
    }
}

static int ComparePaths(const char *a, const char *b, int32_t flags)
{
    return (flags & GLOB_FLAG_NOCASE) ? strcasecmp(a, b) : strcmp(a, b);
}

void I_GlobSort(char **paths, int count, int32_t flags)
{
    // The order is that of a quicksort which takes the last path as the pivot
    // and moves the paths below it to the front in their order: ascending, and
    // paths that compare equal (names differing only in case) end up in the
    // reverse of their order in the listing. A stable sort of the reversed
    // list gives that same order in O(n log n) time whatever the listing's
    // order, with no recursion that a long, already sorted listing could
    // drive past the stack.
    if (count < 2)
        return;
    std::reverse(paths, paths + count);
    std::stable_sort(paths, paths + count,
                     [flags](const char *a, const char *b) { return ComparePaths(a, b, flags) < 0; });
}

// ---------------------------------------------------------------------------
// Reading
// ---------------------------------------------------------------------------

static char *JoinPath(const GlobState *glob, const char *name)
{
    size_t len = strlen(glob->folder);
    if (len > 0 && glob->folder[len - 1] == '/')
        return M_StringJoin(glob->folder, name, nullptr);
    return M_StringJoin(glob->folder, "/", name, nullptr);
}

// Only regular files are handed back: a FIFO in an autoload folder would
// block its reader for ever, and folders are never matched.
static bool IsRegularFile(const GlobState *glob, const DirEntry &e)
{
    if (e.type == entry_file)
        return true;
    if (e.type != entry_link && e.type != entry_unknown)
        return false;
    // A link or an entry of unknown type: ask what it leads to.
    char *path = JoinPath(glob, e.name);
    bool regular = M_IsRegularFile(path) != 0;
    free(path);
    return regular;
}

// The next matching entry's path as a new string, or null.
static char *NextMatch(GlobState *glob)
{
    DirListing &l = glob->listing;
    while (l.position < l.count)
    {
        const DirEntry &e = l.entries[l.position++];
        if (!IsRegularFile(glob, e))
            continue;
        for (int i = 0; i < glob->num_patterns; ++i)
        {
            if (I_GlobMatch(e.name, glob->patterns[i], glob->flags))
                return JoinPath(glob, e.name);
        }
    }
    return nullptr;
}

const char *I_GlobNext(GlobState *glob)
{
    if (glob == nullptr)
        return nullptr;

    if (!(glob->flags & GLOB_FLAG_SORTED))
    {
        free(glob->last_path);
        glob->last_path = NextMatch(glob);
        return glob->last_path;
    }

    if (glob->position < 0)
    {
        while (char *path = NextMatch(glob))
        {
            glob->results = static_cast<char **>(I_Realloc(glob->results, sizeof(char *) * size_t(glob->num_results + 1)));
            glob->results[glob->num_results++] = path;
        }
        I_GlobSort(glob->results, glob->num_results, glob->flags);
        glob->position = 0;
    }
    if (glob->position >= glob->num_results)
        return nullptr;
    return glob->results[glob->position++];
}
