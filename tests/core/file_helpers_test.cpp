#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "core/file_helpers.h"
#include "support/child_process.h"
#include "support/run_program.h"

using fixture::TempDir;

TEST(FileHelpers, FindFileAnyCase)
{
    TempDir dir;
    struct Case
    {
        const char *on_disk;
        const char *asked;
    } cases[] = {
        {"FOO.wad", "Foo.WAD"},    // upper-case name, lower-case extension
        {"bar.wad", "BAR.WAD"},    // all lower case
        {"BAZ.WAD", "baz.wad"},    // all upper case
        {"Quux.wad", "QUUX.WAD"},  // only the first letter in capitals
    };
    for (const auto &c : cases)
    {
        fixture::WriteTextFile(dir.File(c.on_disk), "x");
        char *found = M_FindFileAnyCase(dir.File(c.asked).c_str());
        ASSERT_NE(found, nullptr) << c.asked;
        EXPECT_EQ(std::string(found), dir.File(c.on_disk));
        free(found);
    }
    EXPECT_EQ(M_FindFileAnyCase(dir.File("nothere.wad").c_str()), nullptr);
}

TEST(FileHelpers, ExistsSaveStat)
{
    TempDir dir;
    EXPECT_EQ(M_FileExists(dir.path().c_str()), 1);  // a folder counts
    EXPECT_EQ(M_FileExists(dir.File("none").c_str()), 0);
    EXPECT_EQ(M_SaveFile(dir.File("s.bin").c_str(), "abc", 3), 1);
    EXPECT_EQ(fixture::ReadTextFile(dir.File("s.bin")), "abc");
    EXPECT_EQ(M_SaveFile(dir.File("no/such/folder").c_str(), "abc", 3), 0);
    M_StatInfo st{};
    EXPECT_EQ(M_Stat(dir.File("s.bin").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.mode));
}

TEST(FileHelpers, InvalidUtf8PathTouchesNothing)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(M_fopen("/tmp/\xff\xfe.bin", "wb"), nullptr);
    EXPECT_EQ(M_Stat("/tmp/\xc0\xaf", nullptr), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ConvertMultiByteToWide: Failed to convert path to wide encoding.\n"), std::string::npos);
}

TEST(FileHelpers, GetenvCachesEveryAnswer)
{
    unsetenv("MERID_TEST_VAR");
    EXPECT_EQ(M_getenv("MERID_TEST_VAR"), nullptr);
    setenv("MERID_TEST_VAR", "now set", 1);
    EXPECT_EQ(M_getenv("merid_test_var"), nullptr);  // the first answer stands

    setenv("MERID_TEST_VAR2", "v", 1);
    const char *v = M_getenv("MERID_TEST_VAR2");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, "v");
    setenv("MERID_TEST_VAR2", "w", 1);
    EXPECT_STREQ(M_getenv("MERID_TEST_VAR2"), "v");
}

// ---------------------------------------------------------------------------
// Files that are not plain files: each kind is told by its status, never by
// opening it (opening a FIFO waits for a writer), in a child with a time limit
// so a wrong answer fails instead of hanging.

TEST(FileHelpers, OnlyRegularFilesAreOpenedOrMeasured)
{
    TempDir dir;
    fixture::WriteTextFile(dir.File("plain.txt"), "hello");
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0644), 0);
    ASSERT_EQ(symlink(dir.File("fifo").c_str(), dir.File("to-fifo").c_str()), 0);
    ASSERT_EQ(symlink(dir.File("plain.txt").c_str(), dir.File("to-plain").c_str()), 0);
    struct Case
    {
        std::string path;
        const char *expected;  // exists regular opens length read
    };
    const Case cases[] = {
        {dir.File("plain.txt"), "1 1 1 5 5:hello"},
        {dir.File("to-plain"), "1 1 1 5 5:hello"},
        {dir.path(), "1 0 0 - -1"},  // a folder exists, but is no file to read
        {dir.File("fifo"), "0 0 0 - -1"},
        {dir.File("to-fifo"), "0 0 0 - -1"},
        {"/dev/null", "0 0 0 - -1"},
        {dir.File("none"), "0 0 0 - -1"},
    };
    for (const Case &c : cases)
    {
        auto r = fixture::RunInChild(
            [&] {
                const char *p = c.path.c_str();
                std::string text = std::to_string(M_FileExists(p)) + " " + std::to_string(M_IsRegularFile(p)) + " ";
                FILE *f = M_OpenRegularFile(p);
                text += f != nullptr ? "1 " + std::to_string(M_FileLength(f)) : std::string("0 -");
                if (f != nullptr)
                    fclose(f);
                unsigned char *data = nullptr;
                long length = M_ReadFile(p, &data);
                text += " " + std::to_string(length);
                if (length >= 0)
                    text += ":" + std::string(reinterpret_cast<char *>(data), size_t(length));
                free(data);
                return text;
            },
            10);
        EXPECT_EQ(r.exit_code, 0) << c.path;
        EXPECT_EQ(r.text, c.expected) << c.path;
    }
}

TEST(FileHelpers, LengthOfAnOpenFolderIsRefused)
{
    // The C library opens a folder for reading; its "length" is no length.
    TempDir dir;
    FILE *f = fopen(dir.path().c_str(), "rb");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(M_FileLength(f), -1);
    fclose(f);
}
