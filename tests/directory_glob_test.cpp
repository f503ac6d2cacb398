/*
 * Checks directory listing through I_GlobOpen, I_GlobNext and I_GlobClose against a scratch
 * folder, and tests the wildcard matcher and the name sort on their own. ReadAll drains an open
 * glob into bare names, so that whole lists can be compared. A glob that opens is read to its null
 * end and then closed by the test that opened it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "directory_glob.h"
#include "support/run_program.h"

using fixture::TempDir;

// Takes paths until I_GlobNext returns null, checks that each starts with the folder and a slash,
// and cuts that prefix off. The glob stays open; closing it is left to the caller.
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
        // The null ends the pattern list, and a name is listed if it fits either pattern. Without
        // GLOB_FLAG_NOCASE, A.WAD fits neither, which leaves five names instead of six.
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
    // A null glob, as a failed open returns, reads as already finished and can be closed.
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
    // A pattern has to cover the whole name: *.wad rejects x.wad.bak, and an empty pattern rejects
    // abc.
    for (const Case &c : cases)
        EXPECT_EQ(I_GlobMatch(c.name, c.pattern, c.flags), c.match) << c.name << " " << c.pattern;
}

TEST(DirectoryGlob, Sort)
{
    std::vector<std::string> words{"delta", "Alpha", "charlie", "bravo", "echo", "alpha", "Bravo", "a"};
    std::vector<char *> ptrs;
    for (std::string &w : words)
        ptrs.push_back(w.data());
    // The pointers lead into words, which must not grow while they are in use. With flags 0
    // capitals come before small letters, and a prefix before the longer word.
    I_GlobSort(ptrs.data(), int(ptrs.size()), 0);
    std::vector<std::string> got(ptrs.begin(), ptrs.end());
    EXPECT_EQ(got, (std::vector<std::string>{"Alpha", "Bravo", "a", "alpha", "bravo", "charlie", "delta", "echo"}));
}
