/*
 * Tests bounded copying and formatting, joining, replacing, number parsing and path splitting,
 * mostly through tables of inputs and expected results. Strings returned by the join, replace,
 * folder and path-building calls are freed by the caller; the file name part is not.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "core/string_helpers.h"

TEST(StringHelpers, StringCopy)
{
    char buf[4];
    // Three characters and the terminator fill the 4 bytes. The result 0 reports the cut, and 1 a
    // copy that fitted.
    EXPECT_EQ(M_StringCopy(buf, "abcdef", sizeof(buf)), 0);
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(M_StringCopy(buf, "abc", sizeof(buf)), 1);
    EXPECT_STREQ(buf, "abc");
    char untouched = 'z';
    // With size 0 there is no room even for a terminator, so the target must not be written.
    EXPECT_EQ(M_StringCopy(&untouched, "abc", 0), 0);
    EXPECT_EQ(untouched, 'z');

    // The whole rest of the buffer must be zeroed, not just the byte after the text.
    char padded[8];
    memset(padded, 'q', sizeof(padded));
    M_StringCopy(padded, "ab", sizeof(padded));
    for (size_t i = 2; i < sizeof(padded); ++i)
        EXPECT_EQ(padded[i], '\0');
}

TEST(StringHelpers, Snprintf)
{
    char buf[8];
    // The result is the number of characters stored, 7, where the C library's snprintf would
    // return 20.
    EXPECT_EQ(M_snprintf(buf, sizeof(buf), "%s", "01234567890123456789"), 7);
    EXPECT_STREQ(buf, "0123456");
    EXPECT_EQ(M_snprintf(buf, sizeof(buf), "%d", 42), 2);
    EXPECT_STREQ(buf, "42");
    EXPECT_EQ(M_snprintf(buf, 0, "%d", 42), 0);
}

TEST(StringHelpers, JoinAndReplace)
{
    char *j = M_StringJoin("a", "b", "c", nullptr);
    EXPECT_STREQ(j, "abc");
    free(j);

    // Matches are taken from the left without overlap: in "aaa" the first two letters become "b"
    // and the last one stays.
    struct Case
    {
        const char *text, *needle, *repl, *expected;
    } cases[] = {
        {"aaa", "aa", "b", "ba"},
        {"x\\y\\z", "\\", "/", "x/y/z"},
        {"none", "q", "zz", "none"},
        {"abab", "ab", "", ""},
    };
    for (const auto &c : cases)
    {
        char *r = M_StringReplace(c.text, c.needle, c.repl);
        EXPECT_STREQ(r, c.expected) << c.text;
        free(r);
    }
}

TEST(StringHelpers, StrToInt)
{
    // The prefix picks the base, so "010" is octal and gives 8.
    struct Case
    {
        const char *text;
        int ok;
        int value;
    } cases[] = {
        {" 0x1F", 1, 31}, {"0X10", 1, 16}, {"010", 1, 8}, {"0", 1, 0},
        {"42", 1, 42},    {"-7", 1, -7},   {"abc", 0, 0}, {"", 0, 0},
    };
    for (const auto &c : cases)
    {
        int v = 0;
        EXPECT_EQ(M_StrToInt(c.text, &v), c.ok) << c.text;
        if (c.ok)
        {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(StringHelpers, Paths)
{
    // The last separator of either kind splits the path, and a path without one has the folder
    // ".".
    struct Case
    {
        const char *path, *folder, *name;
    } cases[] = {
        {"file.wad", ".", "file.wad"},
        {"c:\\games\\file.wad", "c:\\games", "file.wad"},
        {"\\x", "", "x"},
        {"/home/p/karn.wad", "/home/p", "karn.wad"},
        {"a/b\\c.wad", "a/b", "c.wad"},
    };
    for (const auto &c : cases)
    {
        char *f = M_FolderPart(c.path);
        EXPECT_STREQ(f, c.folder) << c.path;
        free(f);
        EXPECT_STREQ(M_FileNamePart(c.path), c.name) << c.path;
    }

    // The join keeps a single slash and turns backslashes into slashes; an absolute path ignores
    // the folder.
    char *p = M_PathInFolder("/base/", "sub\\x.wad");
    EXPECT_STREQ(p, "/base/sub/x.wad");
    free(p);
    p = M_PathInFolder("/base/", "/abs/x.wad");
    EXPECT_STREQ(p, "/abs/x.wad");
    free(p);
}
