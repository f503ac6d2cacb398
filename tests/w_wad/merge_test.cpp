/*
 * Merges small add-on archives into a main lump directory and compares the result with an expected
 * one, covering full merges, the command-line options, the autoload folder, fatal errors and
 * reloading. The tests write their archives into a temporary directory, then do the merge in a
 * separate process, because the lump directory is global state and some cases end in an exit.
 * Inside that process the order is arguments, zone set-up, main archive, then the merge, which
 * needs the main archive's sections to be in place. The resulting directory is turned into text
 * that shows both where a lump stands and which archive supplies it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/args.h"
#include "support/child_process.h"
#include "support/fresh_process.h"
#include "support/lump_directory_reset.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "w_wad/archive.h"
#include "w_wad/lump_directory.h"
#include "w_wad/merge.h"
#include "core/zone.h"

using fixture::TempDir;
using fixture::WadBuilder;

namespace {

// Builds an archive from a list of lump names; each lump's data is its name,
// so a test can tell which archive a record reads from.
std::string Write(const TempDir &dir, const std::string &file, const std::vector<std::string> &names, bool iwad)
{
    WadBuilder b(iwad);
    // The file name goes in front of the lump name, so TROOA1 in r.wad holds "r.wad:TROOA1". Lumps
    // of the same name in two archives therefore differ in content, which the reload tests rely on
    // when they compare cached data.
    for (const std::string &n : names)
        b.Add(n, file + ":" + n);
    return b.WriteTo(dir.File(file));
}

// The directory as "NAME@file" words: the file is the archive the record reads from.
std::string Directory()
{
    std::string out;
    for (int32_t i = 0; i < numlumps; ++i)
    {
        // A name that fills the whole field, such as TROOA2A8, has no terminating zero, so the
        // length is capped at 8.
        std::string name(lumpinfo[i]->name, strnlen(lumpinfo[i]->name, 8));
        std::string path = lumpinfo[i]->wad_file->path;
        std::string file = path.substr(path.rfind('/') + 1);
        // An empty name is written as "-", so a record that was blanked but kept its place still
        // shows up. The file name is cut at its first dot: "/tmp/x/m.wad" gives "m".
        out += (i ? " " : "") + (name.empty() ? "-" : name) + "@" + file.substr(0, file.find('.'));
    }
    return out;
}

// Both sections are closed and hold lumps. Frame A of TROO fills rotations 1, 2, 3, 7 and 8,
// because a name such as TROOA2A8 serves rotation 2 and, mirrored, rotation 8. TROOB1 is a second
// frame that a change to frame A must leave alone. Changing this list changes the expected text in
// nearly every test below.
const std::vector<std::string> main_lumps{"PLAYPAL", "F_START", "FLOOR1", "FLOOR2", "F_END",
                                          "S_START", "TROOA1",  "TROOA2A8", "TROOA3A7", "TROOB1",
                                          "S_END",   "MAP01"};

}  // namespace

// A replaced main lump is dropped and its successor goes to the end of the section, not into the
// old place: with TROOA1 in the add-on, TROOA1@a stands after TROOB1@m and just before S_END@m.
// Rotation 0 covers all eight slots, so TROOA0 pushes out TROOA1, TROOA2A8 and TROOA3A7 together.
// Where sections overlap, the one that starts later takes the shared lumps, so GRASS lands among
// the flats and only TROOC1 among the sprites.
TEST(Merge, FullMergeCases)
{
    // An empty addon list means a plain single-lump file instead of an archive. Its expected text
    // is left empty here and filled in by the loop.
    struct Case
    {
        const char *what;
        std::vector<std::string> addon;
        std::string expected;
    } cases[] = {
        {"a frame replaces the main frame",
         {"S_START", "TROOA1", "S_END"},
         "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m F_END@m S_START@m TROOA2A8@m TROOA3A7@m TROOB1@m TROOA1@a S_END@m "
         "MAP01@m"},
        {"rotation 0 replaces every rotation",
         {"S_START", "TROOA0", "S_END"},
         "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m F_END@m S_START@m TROOB1@m TROOA0@a S_END@m MAP01@m"},
        {"a mirrored pair replaces both rotations",
         {"S_START", "TROOA2A8", "S_END"},
         "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m F_END@m S_START@m TROOA1@m TROOA3A7@m TROOB1@m TROOA2A8@a S_END@m "
         "MAP01@m"},
        {"FF_START flats land before F_END, markers left out",
         {"FF_START", "GRASS", "FF_END", "DEMO1"},
         "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m GRASS@a F_END@m S_START@m TROOA1@m TROOA2A8@m TROOA3A7@m TROOB1@m "
         "S_END@m MAP01@m DEMO1@a"},
        {"a flat of the same name replaces the main one",
         {"F_START", "FLOOR1", "F_END"},
         "PLAYPAL@m F_START@m FLOOR2@m FLOOR1@a F_END@m S_START@m TROOA1@m TROOA2A8@m TROOA3A7@m TROOB1@m S_END@m "
         "MAP01@m"},
        {"rotation 9 has no slot and stays as it is",
         {"SS_START", "TROOA9", "TROOB2B9", "SS_END"},
         "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m F_END@m S_START@m TROOA1@m TROOA2A8@m TROOA3A7@m TROOB1@m TROOA9@a "
         "TROOB2B9@a S_END@m MAP01@m"},
        {"lumps outside the sections follow at the end",
         {"MAP02", "S_START", "S_END", "F_START", "F_END"},
         "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m F_END@m S_START@m TROOA1@m TROOA2A8@m TROOA3A7@m TROOB1@m S_END@m "
         "MAP01@m MAP02@a"},
        {"markers in the wrong order make no section",
         {"S_END", "TROOA1", "S_START", "F_END", "GRASS", "F_START"},
         "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m F_END@m S_START@m TROOA1@m TROOA2A8@m TROOA3A7@m TROOB1@m S_END@m "
         "MAP01@m TROOA1@a GRASS@a"},
        {"a flat section inside the sprite section: each lump placed once",
         {"S_START", "F_START", "GRASS", "F_END", "TROOC1", "S_END"},
         "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m GRASS@a F_END@m S_START@m TROOA1@m TROOA2A8@m TROOA3A7@m TROOB1@m "
         "TROOC1@a S_END@m MAP01@m"},
        {"a sprite section inside the flat section",
         {"F_START", "FLAT9", "S_START", "TROOC1", "S_END", "F_END"},
         "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m FLAT9@a F_END@m S_START@m TROOA1@m TROOA2A8@m TROOA3A7@m TROOB1@m "
         "TROOC1@a S_END@m MAP01@m"},
        {"overlapping sections: the lumps of both go to the inner one",
         {"S_START", "TROOC1", "F_START", "GRASS", "S_END", "ROCK", "F_END"},
         "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m GRASS@a ROCK@a F_END@m S_START@m TROOA1@m TROOA2A8@m TROOA3A7@m "
         "TROOB1@m TROOC1@a S_END@m MAP01@m"},
        {"a repeated section: only the first is a section",
         {"S_START", "TROOC1", "S_END", "S_START", "TROOD1", "S_END"},
         "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m F_END@m S_START@m TROOA1@m TROOA2A8@m TROOA3A7@m TROOB1@m TROOC1@a "
         "S_END@m MAP01@m TROOD1@a"},
        {"a section left open is no section",
         {"F_START", "GRASS", "SS_START", "TROOC1"},
         "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m F_END@m S_START@m TROOA1@m TROOA2A8@m TROOA3A7@m TROOB1@m S_END@m "
         "MAP01@m GRASS@a TROOC1@a"},
        {"a single-lump file is appended", {}, ""},
    };
    for (const Case &c : cases)
    {
        // A new directory per case lets the cases reuse the names m.wad and a.wad, which the
        // expected text depends on.
        TempDir dir;
        std::string main_path = Write(dir, "m.wad", main_lumps, true);
        std::string addon = c.addon.empty() ? dir.File("a.lmp") : Write(dir, "a.wad", c.addon, false);
        // The content has no archive header, so the file is taken as one lump named after the
        // file: a.lmp becomes A, listed as "A@a".
        if (c.addon.empty())
            fixture::WriteTextFile(addon, "raw");
        // The lambda's return value comes back as r.text, so the directory has to be turned into
        // text before the child ends.
        auto r = fixture::RunInChild([&] {
            fixture::SetArgs({"prog", "-nogui"});
            fixture::EmptyLumpDirectory();
            Z_Init();
        fixture::EmptyLumpDirectory();
            W_AddArchive(main_path.c_str());
            W_MergeArchive(addon.c_str());
            return Directory();
        });
        std::string expected = c.expected;
        if (c.addon.empty())
            expected = "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m F_END@m S_START@m TROOA1@m TROOA2A8@m TROOA3A7@m "
                       "TROOB1@m S_END@m MAP01@m A@a";
        EXPECT_EQ(r.text, expected) << c.what;
    }
}

TEST(Merge, RotationWithoutSlotWarns)
{
    // Complements the rotation 9 cases above, which check only that such a lump is kept. Here the
    // message itself is compared.
    TempDir dir;
    std::string main_path = Write(dir, "m.wad", main_lumps, true);
    std::string addon = Write(dir, "a.wad", {"S_START", "TROOC9", "S_END"}, false);
    auto r = fixture::RunInChild([&] {
        fixture::SetArgs({"prog", "-nogui"});
        fixture::EmptyLumpDirectory();
        Z_Init();
        W_AddArchive(main_path.c_str());
        // Capturing starts after the main archive is added, so the exact comparison covers only
        // what the merge writes.
        testing::internal::CaptureStderr();
        W_MergeArchive(addon.c_str());
        return testing::internal::GetCapturedStderr();
    });
    EXPECT_EQ(r.text, "W_MergeArchive: Sprite lump TROOC9 has a rotation without a slot\n");
}

TEST(Merge, ManySpriteFramesGrowTheTable)
{
    // More frames than the table's first room of 128.
    TempDir dir;
    // Each of the 300 names has its own four-letter sprite name, so each needs its own frame
    // entry. The two letters count in base 26: i = 0 gives SPAAA0, i = 1 gives SPABA0, and i = 299
    // gives 11 and 13, so SPLNA0. The empty flats section is there because a main archive without
    // one is refused.
    std::vector<std::string> names{"F_START", "F_END", "S_START"};
    for (int i = 0; i < 300; ++i)
        names.push_back(std::string("SP") + char('A' + i / 26 % 26) + char('A' + i % 26) + "A0");
    names.push_back("S_END");
    std::string main_path = Write(dir, "m.wad", names, true);
    std::string addon = Write(dir, "a.wad", {"S_START", "SPAAA1", "S_END"}, false);
    auto r = fixture::RunInChild([&] {
        fixture::SetArgs({"prog", "-nogui"});
        fixture::EmptyLumpDirectory();
        Z_Init();
        W_AddArchive(main_path.c_str());
        W_MergeArchive(addon.c_str());
        // The main archive has 3 + 300 + 1 = 304 lumps. The add-on brings one and replaces none,
        // which gives the 305 at the start of the text.
        return std::to_string(numlumps) + " " + Directory();
    });
    // SPAAA0 stays: the add-on's rotation 1 takes one slot of eight.
    EXPECT_EQ(r.text.substr(0, 49), "305 F_START@m F_END@m S_START@m SPAAA0@m SPABA0@m");
    // The lengths 49 and 34 are those of the expected strings, so they must change along with
    // them. The tail shows that the last generated frames survived the growth and that the new
    // lump stands before S_END.
    EXPECT_EQ(r.text.substr(r.text.size() - 34), "SPLMA0@m SPLNA0@m SPAAA1@a S_END@m");
}

// The first case shows that -merge is handled before -file whatever their order on the command
// line. With -af and -as a matching lump is replaced in its own place and lumps without a match,
// such as OTHER, are not added. With -nwtmerge the main TROOA1 only loses its name, hence "-@m",
// and FLOOR1 is left alone.
TEST(Merge, OptionsOrderAndMessages)
{
    TempDir dir;
    std::string main_path = Write(dir, "m.wad", main_lumps, true);
    std::string a = Write(dir, "a.wad", {"S_START", "TROOB1", "S_END"}, false);
    std::string b = Write(dir, "b.wad", {"F_START", "FLOOR2", "F_END"}, false);
    std::string n = Write(dir, "n.wad", {"TROOA1", "FLOOR1", "OTHER"}, false);

    // An empty directory string stands for the unchanged main directory. The result does not tell
    // whether anything was merged: -file with no file after it still gives 1, as does -merge with
    // a file that cannot be opened, while -merge with no file gives 0.
    struct Case
    {
        std::vector<std::string> args;
        std::string out;
        std::string directory;
        int result;
    } cases[] = {
        {{"-file", a, "-merge", b},
         "  merging " + b + "\n  merging " + a + "\n",
         "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@b F_END@m S_START@m TROOA1@m TROOA2A8@m TROOA3A7@m TROOB1@a S_END@m "
         "MAP01@m",
         1},
        {{"-af", n}, " merging flats from " + n + "\n",
         "PLAYPAL@m F_START@m FLOOR1@n FLOOR2@m F_END@m S_START@m TROOA1@m TROOA2A8@m TROOA3A7@m TROOB1@m S_END@m "
         "MAP01@m",
         1},
        {{"-as", n}, " merging sprites from " + n + "\n",
         "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m F_END@m S_START@m TROOA1@n TROOA2A8@m TROOA3A7@m TROOB1@m S_END@m "
         "MAP01@m",
         1},
        {{"-aa", n}, " merging sprites and flats from " + n + "\n",
         "PLAYPAL@m F_START@m FLOOR1@n FLOOR2@m F_END@m S_START@m TROOA1@n TROOA2A8@m TROOA3A7@m TROOB1@m S_END@m "
         "MAP01@m",
         1},
        {{"-nwtmerge", n}, " performing NWT-style merge of " + n + "\n",
         "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m F_END@m S_START@m -@m TROOA2A8@m TROOA3A7@m TROOB1@m S_END@m MAP01@m",
         1},
        {{"-file", "-nomonsters"}, "", "", 1},
        {{"-merge", "-nomonsters"}, "", "", 0},
        {{"-merge", dir.File("missing.wad")}, "  merging " + dir.File("missing.wad") + "\n couldn't open " +
                                                   dir.File("missing.wad") + "\n", "", 1},
        {{}, "", "", 0},
    };
    const std::string unchanged =
        "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m F_END@m S_START@m TROOA1@m TROOA2A8@m TROOA3A7@m TROOB1@m S_END@m "
        "MAP01@m";
    for (const Case &c : cases)
    {
        auto r = fixture::RunInChild([&] {
            // The first word stands for the program name, so the options under test begin after
            // it.
            std::vector<std::string> args{"prog", "-nogui"};
            args.insert(args.end(), c.args.begin(), c.args.end());
            fixture::SetArgs(args);
            fixture::EmptyLumpDirectory();
            Z_Init();
        fixture::EmptyLumpDirectory();
            W_AddArchive(main_path.c_str());
            testing::internal::CaptureStdout();
            int result = W_ProcessMergeOptions();
            std::string out = testing::internal::GetCapturedStdout();
            // The result, the output and the directory are joined with "|" because the child hands
            // back a single string. The expected value is put together the same way.
            return std::to_string(result) + "|" + out + "|" + Directory();
        });
        std::string directory = c.directory.empty() ? unchanged : c.directory;
        EXPECT_EQ(r.text, std::to_string(c.result) + "|" + c.out + "|" + directory) << c.args.size();
    }
}

TEST(Merge, AutoloadFolderSorted)
{
    TempDir dir;
    std::string main_path = Write(dir, "m.wad", main_lumps, true);
    std::string folder = dir.File("auto");
    // The folder has to exist before the archives are written, since their names carry the "auto/"
    // prefix.
    mkdir(folder.c_str(), 0755);
    Write(dir, "auto/b.wad", {"BLUMP"}, false);
    // Written after b.wad but expected before it, so the order comes from the names and not from
    // when the files were made. The upper-case extension must be accepted too.
    Write(dir, "auto/A.WAD", {"ALUMP"}, false);
    fixture::WriteTextFile(dir.File("auto/c.lmp"), "c");
    // A file of another type must be passed over without a message and without a lump in the
    // directory.
    fixture::WriteTextFile(dir.File("auto/x.deh"), "x");
    auto r = fixture::RunInChild([&] {
        fixture::SetArgs({"prog", "-nogui"});
        fixture::EmptyLumpDirectory();
        Z_Init();
        W_AddArchive(main_path.c_str());
        testing::internal::CaptureStdout();
        W_AutoloadFolder(folder.c_str());
        // A folder that does not exist must add nothing to the captured output and must not end
        // the process.
        W_AutoloadFolder(dir.File("none").c_str());
        std::string out = testing::internal::GetCapturedStdout();
        // MAP01 is the last main lump, so cutting the text there leaves it and whatever the
        // autoload appended.
        return out + Directory().substr(Directory().find("MAP01"));
    });
    EXPECT_EQ(r.text, "  [autoload]  merging " + folder + "/A.WAD\n  [autoload]  merging " + folder +
                          "/b.wad\n  [autoload]  merging " + folder + "/c.lmp\nMAP01@m ALUMP@A BLUMP@b C@c");
}

// Markers in the wrong order count as a missing section, just like absent ones. The sprite cases
// have a valid flats section, so that the run gets as far as the sprites check.
TEST(MergeDeathTest, MissingMainSections)
{
    TempDir dir;
    struct Case
    {
        std::vector<std::string> main;
        const char *message;
    } cases[] = {
        {{"PLAYPAL", "S_START", "S_END"}, "Flats section not found in IWAD"},
        {{"F_END", "F_START", "S_START", "S_END"}, "Flats section not found in IWAD"},
        {{"F_START", "F_END", "S_START"}, "Sprites section not found in IWAD"},
        {{"F_START", "F_END", "S_END", "S_START"}, "Sprites section not found in IWAD"},
    };
    // The add-on has no sections of its own, so the error can only come from the main archive, and
    // it must come even though nothing would be merged into a section.
    std::string addon = Write(dir, "a.wad", {"X"}, false);
    for (const Case &c : cases)
    {
        std::string main_path = Write(dir, "m.wad", c.main, true);
        // The block has to end the process with status 255 and the message on stderr. If it simply
        // runs to its end, the test fails.
        EXPECT_EXIT(
            {
                fixture::SetArgs({"prog", "-nogui"});
                fixture::EmptyLumpDirectory();
                Z_Init();
            fixture::EmptyLumpDirectory();
        fixture::EmptyLumpDirectory();
                W_AddArchive(main_path.c_str());
                W_MergeArchive(addon.c_str());
            },
            testing::ExitedWithCode(255), c.message);
    }
}

// The "~" archive after a merge: its lumps stand inside the main sections,
// some main lumps were dropped for it, and a later archive follows. A reload
// takes out exactly its own lumps, brings it back where it stood (read as a
// plain archive, as every level set-up adds it) and keeps the later archive,
// which still overrides it.
TEST(Merge, ReloadAfterAMergedReloadArchive)
{
    fixture::InFreshProcess([] {
        TempDir dir;
        std::string main_path = Write(dir, "m.wad", main_lumps, true);
        // TROOA1 and FLOOR1 each replace a main lump, while DEMO1 lies outside the sections and
        // shares its name with the lump in the later archive.
        std::string r = Write(dir, "r.wad", {"S_START", "TROOA1", "S_END", "F_START", "FLOOR1", "F_END", "DEMO1"},
                              false);
        std::string later = Write(dir, "a.wad", {"DEMO1"}, false);
        fixture::SetArgs({"prog", "-file", "~" + r});
        Z_Init();
        W_AddArchive(main_path.c_str());
        testing::internal::CaptureStdout();
        W_ProcessMergeOptions();
        testing::internal::GetCapturedStdout();
        W_AddArchive(later.c_str());
        // Lookups by name go through this table, so it is built once the last archive has been
        // added and before the first W_CacheLumpName.
        W_BuildHashTable();
        EXPECT_EQ(Directory(), "PLAYPAL@m F_START@m FLOOR2@m FLOOR1@r F_END@m S_START@m TROOA2A8@m TROOA3A7@m "
                               "TROOB1@m TROOA1@r S_END@m MAP01@m DEMO1@r DEMO1@a");
        // Puts a lump of the reloadable archive into the cache, so that the first reload has to
        // deal with data that is already loaded.
        W_CacheLumpName("TROOA1", PU_STATIC);
        // The first round starts from the merged layout: 14 records lose the 3 from r.wad and gain
        // all 7 of its lumps, markers included, which makes 18. The second starts from the plain
        // layout and must end with the same 18. The main FLOOR1 and TROOA1 dropped by the merge do
        // not return.
        for (int round = 0; round < 2; ++round)
        {
            W_Reload();
            EXPECT_EQ(Directory(), "PLAYPAL@m F_START@m FLOOR2@m F_END@m S_START@m TROOA2A8@m TROOA3A7@m TROOB1@m "
                                   "S_END@m MAP01@m S_START@r TROOA1@r S_END@r F_START@r FLOOR1@r F_END@r DEMO1@r "
                                   "DEMO1@a")
                << round;
            // DEMO1 is in both archives, and the later record has to win the lookup. The bytes
            // show which file was read, where the directory text alone would not show what the
            // lookup picks.
            EXPECT_EQ(memcmp(W_CacheLumpName("DEMO1", PU_STATIC), "a.wad:DEMO1", 11), 0) << round;
            EXPECT_EQ(memcmp(W_CacheLumpName("TROOA1", PU_STATIC), "r.wad:TROOA1", 12), 0) << round;
        }
        Z_CheckHeap();
    });
}

// The replace-by-name modes take an archive out again at once, so a "~"
// there is dropped with a warning: nothing is reloaded and nothing the
// directory still reads from is closed.
TEST(Merge, ReplaceByNameModesDoNotReload)
{
    TempDir dir;
    std::string main_path = Write(dir, "m.wad", main_lumps, true);
    std::string n = Write(dir, "n.wad", {"TROOA1", "FLOOR1", "OTHER"}, false);
    struct Case
    {
        const char *option;
        const char *directory;
    } cases[] = {
        {"-nwtmerge", "PLAYPAL@m F_START@m FLOOR1@m FLOOR2@m F_END@m S_START@m -@m TROOA2A8@m TROOA3A7@m TROOB1@m "
                      "S_END@m MAP01@m"},
        {"-af", "PLAYPAL@m F_START@m FLOOR1@n FLOOR2@m F_END@m S_START@m TROOA1@m TROOA2A8@m TROOA3A7@m TROOB1@m "
                "S_END@m MAP01@m"},
    };
    for (const Case &c : cases)
    {
        fixture::InFreshProcess([&] {
            fixture::SetArgs({"prog", c.option, "~" + n});
            Z_Init();
            W_AddArchive(main_path.c_str());
            testing::internal::CaptureStdout();
            testing::internal::CaptureStderr();
            W_ProcessMergeOptions();
            testing::internal::GetCapturedStdout();
            // The path in the warning has lost its "~", and the text is the same for both options,
            // -af included.
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      "W_NwtMergeFile: " + n + " cannot be reloaded; it is merged once\n")
                << c.option;
            W_BuildHashTable();
            // Two reloads in a row must both leave the directory as the merge made it.
            W_Reload();
            W_Reload();
            EXPECT_EQ(Directory(), c.directory) << c.option;
            // Only -af has "a" as its second character, and only there does FLOOR1 come from
            // n.wad. Reading it after the reloads shows that n.wad can still be read. With
            // -nwtmerge the flat still comes from m.wad.
            EXPECT_EQ(memcmp(W_CacheLumpName("FLOOR1", PU_STATIC), c.option[1] == 'a' ? "n.wad" : "m.wad", 5), 0)
                << c.option;
            Z_CheckHeap();
        });
    }
}
