// Listing the files of one folder that match wildcard patterns ("*" and "?"),
// optionally ignoring case, in the order the system lists them or by name.
#pragma once
#include <cstdint>

constexpr int32_t GLOB_FLAG_NOCASE = 1;  // ignore case when matching and sorting
constexpr int32_t GLOB_FLAG_SORTED = 2;  // hand the paths back sorted by name

struct GlobState;

// The patterns end with nullptr; at least one is required. Null when the folder
// cannot be listed.
GlobState *I_GlobOpen(const char *folder, int32_t flags, const char *pattern, ...) __attribute__((sentinel));
// The next matching file as folder "/" name, or null at the end (and for a
// null glob). The path belongs to the glob: unsorted, until the next call;
// sorted, until I_GlobClose.
const char *I_GlobNext(GlobState *glob);
void I_GlobClose(GlobState *glob);

int I_GlobMatch(const char *name, const char *pattern, int32_t flags);
void I_GlobSort(char **paths, int count, int32_t flags);
