#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/directory_glob.h"
#include "support/run_program.h"

using fixture::TempDir;

static std::vector<std::string> ReadAll(GlobState *glob, const std::string &folder)
{
    std::vector<std::string> names;
    while (const char *path = I_GlobNext(glob))
    {
        std::string p = path;
        EXPECT_EQ(p.substr(0, folder.size() + 1), folder + "/");
        names.push_back(p.substr(folder.size() + 1));
    }
    return names;
}

TEST(DirectoryGlob, PatternsSkipFoldersAndSort)
{
    TempDir dir;
    for (const char *name : {"c.wad", "A.WAD", "b.lmp", "B.wad", "c.deh", "a.wad"})
        fixture::WriteTextFile(dir.File(name), "x");
    mkdir(dir.File("d.wad").c_str(), 0755);
    // A link to a folder is a folder; a link to a file is a file.
    ASSERT_EQ(symlink(dir.File("d.wad").c_str(), dir.File("e.wad").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("b.lmp").c_str(), dir.File("f.lmp").c_str()), 0);

    struct Case
    {
        int32_t flags;
        std::vector<std::string> expected;
    } cases[] = {
        {GLOB_FLAG_NOCASE | GLOB_FLAG_SORTED, {"a.wad", "A.WAD", "b.lmp", "B.wad", "c.wad", "f.lmp"}},
        {GLOB_FLAG_SORTED, {"B.wad", "a.wad", "b.lmp", "c.wad", "f.lmp"}},
    };
    for (const Case &c : cases)
    {
        GlobState *glob = I_GlobOpen(dir.path().c_str(), c.flags, "*.wad", "*.lmp", nullptr);
        ASSERT_NE(glob, nullptr);
        std::vector<std::string> got = ReadAll(glob, dir.path());
        I_GlobClose(glob);
        if (c.flags & GLOB_FLAG_NOCASE)
        {
            // a.wad and A.WAD compare equal; their order is not fixed.
            ASSERT_EQ(got.size(), 6u);
            if (got[0] == "A.WAD")
                std::swap(got[0], got[1]);
        }
        EXPECT_EQ(got, c.expected) << c.flags;
    }

    // Unsorted: the same set, in the listing's order.
    GlobState *glob = I_GlobOpen(dir.path().c_str(), GLOB_FLAG_NOCASE, "*.WAD", nullptr);
    std::vector<std::string> got = ReadAll(glob, dir.path());
    I_GlobClose(glob);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<std::string>{"A.WAD", "B.wad", "a.wad", "c.wad"}));
}

TEST(DirectoryGlob, MissingFolder)
{
    EXPECT_EQ(I_GlobOpen("/no/such/folder/here", 0, "*", nullptr), nullptr);
    EXPECT_EQ(I_GlobNext(nullptr), nullptr);
    I_GlobClose(nullptr);
}

TEST(DirectoryGlob, Match)
{
    struct Case
    {
        const char *name, *pattern;
        int32_t flags;
        int match;
    } cases[] = {
        {"a", "a?", 0, 0},       {"ab", "a?", 0, 1},      {"a", "a*", 0, 1},         {"ab", "a*", 0, 1},
        {"abc", "a*", 0, 1},     {"A.WAD", "*.wad", 0, 0}, {"A.WAD", "*.wad", 1, 1}, {"x.wad.bak", "*.wad", 0, 0},
        {"", "*", 0, 1},         {"", "?", 0, 0},         {"abc", "*b*", 0, 1},      {"abc", "*c", 0, 1},
        {"abc", "a*b", 0, 0},    {"a.b.c", "*.*.*", 0, 1}, {"abc", "", 0, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(I_GlobMatch(c.name, c.pattern, c.flags), c.match) << c.name << " " << c.pattern;
}

TEST(DirectoryGlob, Sort)
{
    std::vector<std::string> words{"delta", "Alpha", "charlie", "bravo", "echo", "alpha", "Bravo", "a"};
    std::vector<char *> ptrs;
    for (std::string &w : words)
        ptrs.push_back(w.data());
    I_GlobSort(ptrs.data(), int(ptrs.size()), 0);
    std::vector<std::string> got(ptrs.begin(), ptrs.end());
    EXPECT_EQ(got, (std::vector<std::string>{"Alpha", "Bravo", "a", "alpha", "bravo", "charlie", "delta", "echo"}));
}

// Only regular files are handed back: a FIFO (which would block its reader
// for ever), a link to one, and a link that names nothing are all skipped.
TEST(DirectoryGlob, OnlyRegularFiles)
{
    TempDir dir;
    fixture::WriteTextFile(dir.File("real.wad"), "x");
    ASSERT_EQ(mkfifo(dir.File("pipe.wad").c_str(), 0644), 0);
    ASSERT_EQ(symlink(dir.File("pipe.wad").c_str(), dir.File("to-pipe.wad").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("gone.wad").c_str(), dir.File("dangling.wad").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("real.wad").c_str(), dir.File("to-real.wad").c_str()), 0);
    for (int32_t flags : {0, GLOB_FLAG_SORTED})
    {
        GlobState *glob = I_GlobOpen(dir.path().c_str(), flags, "*.wad", nullptr);
        ASSERT_NE(glob, nullptr);
        std::vector<std::string> got = ReadAll(glob, dir.path());
        I_GlobClose(glob);
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, (std::vector<std::string>{"real.wad", "to-real.wad"})) << flags;
    }
}

namespace {

// The order the sort must give, written as the quicksort it is defined by:
// the last path is the pivot, the paths below it move to the front in their
// order, the pivot follows them, and both parts are sorted the same way.
void ReferenceSort(std::vector<std::string> &paths, size_t from, size_t count, int32_t flags)
{
    if (count < 2)
        return;
    auto less = [flags](const std::string &a, const std::string &b) {
        return ((flags & GLOB_FLAG_NOCASE) ? strcasecmp(a.c_str(), b.c_str()) : strcmp(a.c_str(), b.c_str())) < 0;
    };
    std::string pivot = paths[from + count - 1];
    std::vector<std::string> below, rest;
    for (size_t i = from; i < from + count - 1; ++i)
        (less(paths[i], pivot) ? below : rest).push_back(paths[i]);
    size_t at = from;
    for (const std::string &p : below)
        paths[at++] = p;
    paths[at++] = pivot;
    for (const std::string &p : rest)
        paths[at++] = p;
    ReferenceSort(paths, from, below.size(), flags);
    ReferenceSort(paths, from + below.size() + 1, rest.size(), flags);
}

std::vector<std::string> GlobSorted(std::vector<std::string> words, int32_t flags)
{
    std::vector<char *> ptrs;
    for (std::string &w : words)
        ptrs.push_back(w.data());
    I_GlobSort(ptrs.data(), int(ptrs.size()), flags);
    return std::vector<std::string>(ptrs.begin(), ptrs.end());
}

}  // namespace

// Names that differ only in case compare equal when case is ignored; their
// order is still the one the quicksort gives, for every arrangement.
TEST(DirectoryGlob, SortKeepsTheQuicksortOrderOfEqualNames)
{
    const char *pool[] = {"a.wad", "A.wad", "A.WAD", "b.wad", "B.WAD", "c.wad", "C.wad", "a.WAD"};
    uint32_t seed = 7;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 16;
    };
    for (int round = 0; round < 500; ++round)
    {
        std::vector<std::string> words;
        size_t n = next() % 12;
        for (size_t i = 0; i < n; ++i)
            words.push_back(pool[next() % 8]);
        for (int32_t flags : {0, GLOB_FLAG_NOCASE})
        {
            std::vector<std::string> expected = words;
            ReferenceSort(expected, 0, expected.size(), flags);
            EXPECT_EQ(GlobSorted(words, flags), expected) << "round " << round << " flags " << flags;
        }
    }
}

// A listing that arrives in name order (as some file systems list) or in the
// reverse order: sorted in full, without running out of stack.
TEST(DirectoryGlob, SortOfALongListingInOrder)
{
    constexpr int count = 100000;
    std::vector<std::string> in_order;
    for (int i = 0; i < count; ++i)
    {
        char name[32];
        snprintf(name, sizeof(name), "/data/autoload/%06i.wad", i);
        in_order.push_back(name);
    }
    std::vector<std::string> reversed(in_order.rbegin(), in_order.rend());
    for (int32_t flags : {0, GLOB_FLAG_NOCASE})
    {
        EXPECT_EQ(GlobSorted(in_order, flags), in_order) << flags;
        EXPECT_EQ(GlobSorted(reversed, flags), in_order) << flags;
    }
}
