/*
 * Checks the file and environment helpers against real files in a temporary folder and real
 * environment variables, including their failure results. The tests share no files, but the
 * answers M_getenv has cached outlive a single lookup, so each part of that test uses a variable
 * name of its own.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

#include "file_helpers.h"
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
        // The result is the name as it stands on disk, not as asked for, in memory the caller must
        // free.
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
    // The parent folders do not exist and are not created, so saving fails with 0.
    EXPECT_EQ(M_SaveFile(dir.File("no/such/folder").c_str(), "abc", 3), 0);
    M_StatInfo st{};
    EXPECT_EQ(M_Stat(dir.File("s.bin").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.mode));
}

TEST(FileHelpers, InvalidUtf8PathTouchesNothing)
{
    testing::internal::CaptureStdout();
    EXPECT_EQ(M_fopen("/tmp/\xff\xfe.bin", "wb"), nullptr);
    // C0 AF is an overlong form of a slash, which UTF-8 forbids. The path is rejected before the
    // null info pointer matters.
    EXPECT_EQ(M_Stat("/tmp/\xc0\xaf", nullptr), -1);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ConvertMultiByteToWide: Failed to convert path to wide encoding.\n"), std::string::npos);
}

TEST(FileHelpers, GetenvCachesEveryAnswer)
{
    unsetenv("MERID_TEST_VAR");
    EXPECT_EQ(M_getenv("MERID_TEST_VAR"), nullptr);
    setenv("MERID_TEST_VAR", "now set", 1);
    // The lookup ignores case, and a missing variable is remembered just like a found one.
    EXPECT_EQ(M_getenv("merid_test_var"), nullptr);  // the first answer stands

    setenv("MERID_TEST_VAR2", "v", 1);
    const char *v = M_getenv("MERID_TEST_VAR2");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(v, "v");
    setenv("MERID_TEST_VAR2", "w", 1);
    EXPECT_STREQ(M_getenv("MERID_TEST_VAR2"), "v");
}
