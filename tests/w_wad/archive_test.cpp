/*
 * Loads small archives that it builds itself and checks what W_AddArchive does to the shared
 * tables: numlumps, lumpinfo and wad_file_paths. Those tables grow as files are added, so tests in
 * the shared process remember the counts first and check only what was added, while tests that
 * need exact totals run in a fresh process. Fatal errors are provoked in child processes and
 * recognised by exit code 255 and the message on stderr. The order is the same throughout: set up
 * the zone, set the arguments, write the file, then add it, because the arguments decide how the
 * file is opened.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "support/args.h"
#include "support/child_process.h"
#include "support/fresh_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

using fixture::Bytes;
using fixture::TempDir;
using fixture::WadBuilder;

// Reads at most 8 characters, because a full-length name such as EIGHTCHR fills its field with no
// room for a terminator. Building the string without the limit could run on into whatever follows
// the name.
static std::string LumpName(int32_t i)
{
    return std::string(lumpinfo[i]->name, strnlen(lumpinfo[i]->name, 8));
}

TEST(Archive, SingleLumpFilesAreNamedAfterTheFile)
{
    fixture::EnsureZone();
    fixture::SetArgs({"prog"});
    TempDir dir;
    struct Case
    {
        std::string file;
        std::string lump;
        bool warns;
    };
    const Case cases[] = {
        {"map01.lmp", "MAP01", false},
        {"verylongname.lmp", "VERYLONG", true},
        {"eightchr.txt", "EIGHTCHR", false},
        {"a.wadx", "A", false},
        {"noext", "NOEXT", false},
        // Folders are split at "\" as well as "/".
        {"sub\\dir\\demo1.lmp", "DEMO1", false},
    };
    for (const Case &c : cases)
    {
        // Backslashes are ordinary characters in a POSIX file name, so the "sub\dir\demo1.lmp"
        // case creates one oddly named file and needs no folders. Only the lump naming code treats
        // them as separators.
        std::string path = dir.File(c.file);
        fixture::WriteTextFile(path, "contents of " + c.file);
        // Earlier cases and tests leave their lumps loaded, so the new lump is found by its index,
        // the count before the call, and not by a fixed number.
        int32_t before = numlumps;
        testing::internal::CaptureStdout();
        WadFile *wad = W_AddArchive(path.c_str());
        std::string out = testing::internal::GetCapturedStdout();
        ASSERT_NE(wad, nullptr) << c.file;
        ASSERT_EQ(numlumps, before + 1) << c.file;
        EXPECT_EQ(LumpName(before), c.lump);
        // A file that is no archive becomes one lump covering all of it, so the position is 0 and
        // not 12 as for the first lump behind a WAD header.
        EXPECT_EQ(lumpinfo[before]->position, 0);
        EXPECT_EQ(lumpinfo[before]->size, int32_t(("contents of " + c.file).size()));
        // The warning quotes the file name without folders but with its extension. When there is
        // no separator, find_last_of returns npos, and npos + 1 wraps to 0, so substr keeps the
        // whole name.
        std::string part = c.file.substr(c.file.find_last_of("/\\") + 1);
        EXPECT_EQ(out, c.warns ? "Warning: Truncated '" + part + "' lump name to '" + c.lump + "'.\n"
                               : "")
            << c.file;
        EXPECT_STREQ(wad_file_paths[wad_file_count - 1], path.c_str());
        // The path list must stay null-terminated after every addition, so code can walk it
        // without knowing wad_file_count.
        EXPECT_EQ(wad_file_paths[wad_file_count], nullptr);
    }
}

TEST(Archive, ArchivesAddTheirLumpsInOrderWhateverTheCaseOfWad)
{
    fixture::EnsureZone();
    fixture::SetArgs({"prog"});
    TempDir dir;
    std::string path = WadBuilder(false)
                           .Add("FIRST", std::string("1111"))
                           .Add("EIGHTCHR", std::string("22"))
                           .Add("F_START")
                           .WriteTo(dir.File("a.WAD"));
    int32_t before = numlumps;
    WadFile *wad = W_AddArchive(path.c_str());
    ASSERT_NE(wad, nullptr);
    ASSERT_EQ(numlumps, before + 3);
    EXPECT_EQ(LumpName(before), "FIRST");
    EXPECT_EQ(LumpName(before + 1), "EIGHTCHR");
    EXPECT_EQ(LumpName(before + 2), "F_START");
    // Lump data starts right behind the 12-byte header: FIRST takes bytes 12 to 15, so EIGHTCHR
    // starts at 16 and takes 2 bytes. F_START is a marker with no data, yet it still gets its own
    // entry in lumpinfo.
    EXPECT_EQ(lumpinfo[before]->position, 12);
    EXPECT_EQ(lumpinfo[before + 1]->position, 16);
    EXPECT_EQ(lumpinfo[before + 1]->size, 2);
    EXPECT_EQ(lumpinfo[before + 2]->size, 0);
    EXPECT_EQ(lumpinfo[before]->wad_file, wad);
    // Without -mmap the stdio class is used and mapped stays null. Code that wants to use lump
    // data in place has to check mapped first.
    EXPECT_EQ(wad->mapped, nullptr);
    EXPECT_EQ(wad->file_class, &stdio_wad_file);

    // An empty archive adds nothing but is still a loaded file.
    std::string empty = WadBuilder().WriteTo(dir.File("empty.wad"));
    // Counted again here because the first archive of this test has already raised wad_file_count.
    // The new path must land at exactly this index.
    int32_t files = wad_file_count;
    EXPECT_NE(W_AddArchive(empty.c_str()), nullptr);
    EXPECT_EQ(numlumps, before + 3);
    EXPECT_EQ(wad_file_count, files + 1);
    EXPECT_STREQ(wad_file_paths[files], empty.c_str());
}

TEST(Archive, MissingFileIsReportedAndNotFatal)
{
    fixture::EnsureZone();
    fixture::SetArgs({"prog"});
    TempDir dir;
    std::string path = dir.File("absent.wad");
    int32_t files = wad_file_count;
    testing::internal::CaptureStdout();
    EXPECT_EQ(W_AddArchive(path.c_str()), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), " couldn't open " + path + "\n");
    // A failed open must leave no trace: a path listed without a loaded file would put
    // wad_file_paths out of step with what is really in use.
    EXPECT_EQ(wad_file_count, files);
    EXPECT_EQ(W_AddArchive(dir.path().c_str()), nullptr);  // a folder is no file
}

TEST(Archive, MemoryMappedArchivesArePrivateCopies)
{
    fixture::EnsureZone();
    fixture::SetArgs({"prog", "-mmap"});
    TempDir dir;
    std::string path = WadBuilder().Add("DATA", std::string("abcdefgh")).WriteTo(dir.File("m.wad"));
    int32_t before = numlumps;
    WadFile *wad = W_AddArchive(path.c_str());
    ASSERT_NE(wad, nullptr);
    EXPECT_EQ(wad->file_class, &mmap_wad_file);
    ASSERT_NE(wad->mapped, nullptr);

    // Lumps come back in place, uncached; releasing them does nothing.
    auto *data = static_cast<uint8_t *>(W_CacheLumpNum(before, PU_CACHE));
    // The pointer leads straight into the mapping, 12 bytes in, behind the header. It is no zone
    // block, so nothing that looks for a zone header in front of the data may be used on it.
    EXPECT_EQ(data, wad->mapped + 12);
    EXPECT_EQ(lumpinfo[before]->cache, nullptr);
    W_ReleaseLumpNum(before);
    EXPECT_EQ(lumpinfo[before]->cache, nullptr);

    // Writes stay in this process.
    data[0] = 'X';
    char buffer[8];
    // The copy comes from the file and not from the mapping, so it still holds 'a' after data[0]
    // became 'X'. Once somebody writes to mapped data, W_ReadLump and W_CacheLumpNum therefore
    // give different bytes for the same lump.
    W_ReadLump(before, buffer);
    EXPECT_EQ(buffer[0], 'a');
    EXPECT_EQ(fixture::ReadTextFile(path).substr(12, 8), "abcdefgh");

    // A file that cannot be mapped (nothing to map) is read instead.
    std::string empty = dir.File("empty.lmp");
    fixture::WriteTextFile(empty, "");
    testing::internal::CaptureStderr();
    // mmap() refuses a length of 0, so an empty file is a simple way to force the fallback. The
    // load still succeeds through plain reads, leaving a message on stderr and a lump of length 0.
    WadFile *unmapped = W_AddArchive(empty.c_str());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "W_Mmap_OpenFile: Unable to mmap() for " + empty + "\n");
    ASSERT_NE(unmapped, nullptr);
    EXPECT_EQ(unmapped->mapped, nullptr);
    EXPECT_EQ(W_LumpLength(numlumps - 1), 0);
}

// Every kind of damage to an archive's header or directory is a fatal error
// naming the file, through either file class, never a read outside it.
TEST(ArchiveDeathTest, BrokenArchivesAreFatal)
{
    fixture::EnsureZone();
    TempDir dir;
    // The numbers in the messages below follow from this layout: 12 bytes of header, 10 for ONE
    // and 2 for TWO put the directory at offset 24. Two entries of 16 bytes then bring the file to
    // 56 bytes. Changing a lump here means changing those messages too.
    Bytes good = WadBuilder().Add("ONE", std::string("0123456789")).Add("TWO", std::string("ab")).Build();
    struct Case
    {
        const char *name;
        Bytes data;
        const char *message;
    };
    // Works on a fresh copy of the good archive, so each case carries one wrong field and the
    // message can be tied to it.
    auto with = [&](size_t field, uint32_t value) {
        Bytes b = good;
        fixture::SetLE32(b, field, value);
        return b;
    };
    // Cuts the last 8 bytes, half of the second directory entry: the directory needs bytes 24 to
    // 55, but the file now ends at 48.
    Bytes truncated_dir(good.begin(), good.end() - 8);
    Bytes bad_magic = good;
    memcpy(bad_magic.data(), "JWAD", 4);
    // Values are chosen near the limits. A count of 268435456 times 16 bytes is exactly 2^32,
    // which becomes 0 in 32-bit arithmetic, so a check computed that way would pass it. Offset 57
    // is one past the file size of 56. TWO starts at 22, and with a size of 40 it would end at 62.
    const Case cases[] = {
        {"bad_magic", bad_magic, "^Wad file .*bad_magic.wad doesn't have IWAD or PWAD id\n"},
        {"short_header", Bytes(good.begin(), good.begin() + 7),
         "^W_AddArchive: .*short_header.wad is too short to hold a WAD header"},
        {"negative_count", with(fixture::kWadCountField, 0xFFFFFFFF),
         "^W_AddArchive: .*negative_count.wad has a lump count of -1, more than the file can hold"},
        {"huge_count", with(fixture::kWadCountField, 0x10000000),
         "^W_AddArchive: .*huge_count.wad has a lump count of 268435456, more than the file"},
        {"negative_offset", with(fixture::kWadDirectoryField, 0x80000000),
         "^W_AddArchive: .*negative_offset.wad has its directory offset -2147483648 outside the file"},
        {"offset_beyond", with(fixture::kWadDirectoryField, uint32_t(good.size() + 1)),
         "^W_AddArchive: .*offset_beyond.wad has its directory offset 57 outside the file \\(56 bytes\\)"},
        {"truncated_dir", truncated_dir,
         "^W_AddArchive: .*truncated_dir.wad has a truncated directory: 2 lumps at offset 24, file "
         "is 48 bytes"},
        {"lump_beyond", with(fixture::WadEntrySizeField(good, 1), 40),
         "^W_AddArchive: lump 1 \\(TWO\\) of .*lump_beyond.wad lies outside the file: 40 bytes at "
         "offset 22, file is 56 bytes"},
        {"lump_wraps", with(fixture::WadEntryPositionField(good, 0), 0x7FFFFFF0),
         "^W_AddArchive: lump 0 \\(ONE\\) of .*lump_wraps.wad lies outside the file"},
        {"negative_size", with(fixture::WadEntrySizeField(good, 0), 0xFFFFFFFE),
         "^W_AddArchive: lump 0 \\(ONE\\) of .*negative_size.wad lies outside the file: -2 bytes"},
    };
    for (const char *mmap : {"", "-mmap"})
    {
        for (const Case &c : cases)
        {
            std::string path = fixture::WriteBytes(dir.File(std::string(c.name) + ".wad"), c.data);
            // The statement runs in a child process, so the arguments set there and anything
            // W_AddArchive changed before stopping are gone when the next case starts.
            EXPECT_EXIT(
                {
                    fixture::SetArgs({"prog", "-nogui", mmap});
                    W_AddArchive(path.c_str());
                },
                testing::ExitedWithCode(255), c.message)
                << c.name << " " << mmap;
        }
    }
}

TEST(ArchiveDeathTest, ShortReadOfALumpIsFatal)
{
    fixture::EnsureZone();
    TempDir dir;
    Bytes wad = WadBuilder().Add("DATA", std::string(10000, 'x')).Build();
    std::string path = fixture::WriteBytes(dir.File("shrinks.wad"), wad);
    // The lump starts at offset 12, so a file cut to 5000 bytes has 4988 of its 10000 left. The
    // bounds were right when the archive was added, so only the read itself can notice. Exit code
    // 3 keeps a failed truncate from looking like the expected error.
    EXPECT_EXIT(
        {
            fixture::SetArgs({"prog", "-nogui"});
            W_AddArchive(path.c_str());
            // The file shrinks after it was checked (edited while the game runs).
            if (truncate(path.c_str(), 5000) != 0)
                _exit(3);
            W_CacheLumpName("DATA", PU_STATIC);
        },
        testing::ExitedWithCode(255), "^W_ReadLump: only read 4988 of 10000 on lump [0-9]+");
}

TEST(ArchiveDeathTest, OnlyOneReloadArchive)
{
    fixture::EnsureZone();
    TempDir dir;
    std::string a = WadBuilder(false).Add("A").WriteTo(dir.File("a.wad"));
    std::string b = WadBuilder(false).Add("B").WriteTo(dir.File("b.wad"));
    // The first "~" archive must be accepted and the second refused. The prefix belongs to the
    // argument and not to the path, so it is added only after the file has been written under its
    // plain name.
    EXPECT_EXIT(
        {
            fixture::SetArgs({"prog", "-nogui"});
            W_AddArchive(("~" + a).c_str());
            W_AddArchive(("~" + b).c_str());
        },
        testing::ExitedWithCode(255),
        "^Prefixing a WAD filename with '~' indicates that the WAD should be reloaded\n"
        "on each level restart, for use by level authors for rapid development. You\n"
        "can only reload one WAD file, and it must be the last file in the -file list.");
}

TEST(Archive, ReloadArchiveIsReadAgain)
{
    // Needs a process of its own because the checks use absolute lump numbers and totals, which
    // lumps left by other tests would shift.
    fixture::InFreshProcess([] {
        fixture::SetArgs({"prog"});
        Z_Init();
        TempDir dir;
        std::string main = WadBuilder().Add("PLAYPAL", std::string("main")).WriteTo(dir.File("main.wad"));
        std::string edit = WadBuilder(false).Add("MAP01").Add("THINGS", std::string("old!")).WriteTo(dir.File("edit.wad"));
        ASSERT_NE(W_AddArchive(main.c_str()), nullptr);
        ASSERT_NE(W_AddArchive(("~" + edit).c_str()), nullptr);
        W_BuildHashTable();
        EXPECT_EQ(wad_file_count, 2);
        // The path is stored without the "~", so it names the real file.
        EXPECT_STREQ(wad_file_paths[1], edit.c_str());
        EXPECT_EQ(memcmp(W_CacheLumpName("THINGS", PU_STATIC), "old!", 4), 0);

        WadBuilder(false).Add("MAP01").Add("EXTRA", std::string("e")).Add("THINGS", std::string("new!!")).WriteTo(edit);
        W_Reload();
        // PLAYPAL keeps lump 0, and the edited archive now supplies MAP01, EXTRA and THINGS as 1
        // to 3. THINGS was lump 2 before, so a lump number remembered across a reload may point at
        // a different lump. The lookup by name already gives 3 although the test does not call
        // W_BuildHashTable again.
        EXPECT_EQ(numlumps, 4);
        EXPECT_EQ(W_CheckNumForName("THINGS"), 3);
        EXPECT_EQ(W_LumpLength(3), 5);
        EXPECT_EQ(memcmp(W_CacheLumpName("THINGS", PU_STATIC), "new!!", 5), 0);
        EXPECT_EQ(memcmp(W_CacheLumpName("PLAYPAL", PU_STATIC), "main", 4), 0);
        // The reopened file is listed once.
        EXPECT_EQ(wad_file_count, 2);
        // And it can be reloaded again.
        W_Reload();
        EXPECT_EQ(numlumps, 4);
        Z_CheckHeap();
    });
}

// Archives added after the "~" one (autoload folders, the demo) stay through
// a reload and still override it.
TEST(Archive, ReloadKeepsTheArchivesAddedAfterIt)
{
    fixture::InFreshProcess([] {
        fixture::SetArgs({"prog"});
        Z_Init();
        TempDir dir;
        std::string main = WadBuilder().Add("PLAYPAL", std::string("main")).WriteTo(dir.File("main.wad"));
        std::string edit = WadBuilder(false).Add("MAP01").Add("DEMO1", std::string("edit")).WriteTo(dir.File("edit.wad"));
        std::string demo = WadBuilder(false).Add("DEMO1", std::string("demo")).WriteTo(dir.File("demo.lmp.wad"));
        ASSERT_NE(W_AddArchive(main.c_str()), nullptr);
        ASSERT_NE(W_AddArchive(("~" + edit).c_str()), nullptr);
        ASSERT_NE(W_AddArchive(demo.c_str()), nullptr);
        W_BuildHashTable();

        WadBuilder(false).Add("MAP01").Add("EXTRA").Add("DEMO1", std::string("edit2")).WriteTo(edit);
        // The first round grows the directory from 4 lumps to 5, which moves the demo's DEMO1 from
        // 3 to 4. The second reloads an unchanged file and must give the same result, which shows
        // that nothing is added twice.
        for (int round = 0; round < 2; ++round)
        {
            W_Reload();
            ASSERT_EQ(numlumps, 5) << round;
            std::string names;
            for (int32_t i = 0; i < numlumps; ++i)
                names += LumpName(i) + "@" + W_WadNameOfLump(i) + " ";
            EXPECT_EQ(names, "PLAYPAL@main.wad MAP01@edit.wad EXTRA@edit.wad DEMO1@edit.wad DEMO1@demo.lmp.wad ")
                << round;
            // Both archives hold a DEMO1. The name must find lump 4 from the later archive, while
            // lump 3 must already hold the new bytes of the edited one.
            EXPECT_EQ(memcmp(W_CacheLumpName("DEMO1", PU_STATIC), "demo", 4), 0) << round;
            EXPECT_EQ(memcmp(W_CacheLumpNum(3, PU_STATIC), "edit2", 5), 0) << round;
        }
        EXPECT_EQ(wad_file_count, 3);
        Z_CheckHeap();
    });
}

// Fuzz-like: random damage to the header and directory of a small archive.
// Each damaged file either loads, with every lump readable, or stops with a
// fatal error; nothing may crash or read outside the file (the sanitizer
// build turns such a read into a different exit).
TEST(ArchiveDeathTest, RandomDamageLoadsOrStopsCleanly)
{
    fixture::EnsureZone();
    TempDir dir;
    Bytes good = WadBuilder()
                     .Add("ONE", std::string(40, '1'))
                     .Add("TWO", std::string(7, '2'))
                     .Add("MARK")
                     .Add("THREE", std::string(25, '3'))
                     .Build();
    // A fixed seed repeats the same damage on each run of a build, so a failing round number can
    // be reproduced.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        // Drops the low 8 bits, which repeat quickly in this kind of generator: the lowest one
        // simply alternates. The small remainders taken below would otherwise follow a pattern.
        return seed >> 8;
    };
    size_t directory = fixture::GetLE32(good, fixture::kWadDirectoryField);
    auto exited_cleanly = [](int status) {
        // A child killed by a signal fails WIFEXITED. Exit code 1, used below when W_AddArchive
        // returns null, is refused as well: a damaged file that exists must load or be a fatal
        // error.
        return WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 255);
    };
    for (int round = 0; round < 60; ++round)
    {
        Bytes bad = good;
        int edits = 1 + int(next() % 3);
        for (int e = 0; e < edits; ++e)
        {
            // A header field, a directory field, or a cut of the file's end.
            switch (next() % 3)
            {
            case 0:
                // Offset 4 is the lump count and offset 8 the directory position. A draw has only
                // 24 bits, so the multiplication spreads it over all 32 and also yields values
                // that are negative as int32_t.
                fixture::SetLE32(bad, 4 + 4 * (next() % 2), next() * 2654435761u);
                break;
            case 1:
            {
                size_t field = directory + 4 * (next() % 16);
                // An earlier cut may already have removed this field. Values below 200 lie around
                // the file's 148 bytes, so some damaged entries still fit and others reach past
                // the end.
                if (field + 4 <= bad.size())
                    fixture::SetLE32(bad, field, uint32_t(next()) % 200);
                break;
            }
            default:
                // Removes 0 to 39 bytes but never cuts into the 12-byte header. Three cuts leave
                // at least 31 of the 148 bytes; the minimum keeps the subtraction from wrapping if
                // the archive above is made smaller.
                bad.resize(bad.size() - std::min<size_t>(bad.size() - 12, next() % 40));
                break;
            }
        }
        std::string path = fixture::WriteBytes(dir.File("damaged" + std::to_string(round) + ".wad"), bad);
        const char *mmap = round % 2 ? "-mmap" : "";
        EXPECT_EXIT(
            {
                fixture::SetArgs({"prog", "-nogui", mmap});
                int32_t before = numlumps;
                if (W_AddArchive(path.c_str()) == nullptr)
                    _exit(1);
                for (int32_t i = before; i < numlumps; ++i)
                {
                    // The volatile pointer forces the compiler to perform each read although the
                    // value is thrown away. Without it the loop could vanish, and a lump reaching
                    // outside the file would go unnoticed.
                    auto *p = static_cast<volatile uint8_t *>(W_CacheLumpNum(i, PU_STATIC));
                    for (int32_t j = 0; j < W_LumpLength(i); ++j)
                        (void)p[j];
                }
                _exit(0);
            },
            exited_cleanly, "")
            << "round " << round;
    }
}

// Neither file class opens anything but a regular file: a FIFO (whose open
// would wait for a writer), a link to one, a folder or a device is refused,
// and adding it reports that it could not be opened.
TEST(Archive, OnlyRegularFilesAreOpened)
{
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("pipe.wad").c_str(), 0644), 0);
    ASSERT_EQ(symlink(dir.File("pipe.wad").c_str(), dir.File("link.wad").c_str()), 0);
    for (const std::string &path : {dir.File("pipe.wad"), dir.File("link.wad"), dir.path(), std::string("/dev/null")})
    {
        auto r = fixture::RunInChild(
            [&] {
                Z_Init();
                std::string text;
                // Both classes are called directly first, since W_AddArchive uses only the one the
                // arguments select. A refusal has to come without blocking, or the FIFO would hold
                // up the child.
                text += W_Stdio_OpenFile(path.c_str()) == nullptr ? "refused " : "opened ";
                text += W_Mmap_OpenFile(path.c_str()) == nullptr ? "refused " : "opened ";
                fixture::SetArgs({"prog", "-mmap"});
                testing::internal::CaptureStdout();
                WadFile *wad = W_AddArchive(path.c_str());
                std::string out = testing::internal::GetCapturedStdout();
                text += wad == nullptr ? "null|" : "added|";
                return text + out;
            },
            10);
        EXPECT_EQ(r.exit_code, 0) << path;
        // One string carries all the results out of the child: both refusals, the null return and
        // the printed message. The exact match also shows that a refused file causes no further
        // output on stdout.
        EXPECT_EQ(r.text, "refused refused null| couldn't open " + path + "\n") << path;
    }
}
