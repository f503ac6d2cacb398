/*
 * Checks how game data files are found, named and validated, from single functions up to whole
 * programs. Most search tests describe a folder tree and environment in a SearchSetup, which
 * RunSearch lays out on disk and then searches from a child process; the child sends its findings
 * back as text, because globals it sets do not reach the parent. Tests of pure naming functions
 * run in the test process itself and put back the globals they change. The last test starts the
 * real programs and checks their exit codes and messages.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cstdlib>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "core/arguments.h"
#include "game_data/game_data_search.h"
#include "support/args.h"
#include "support/child_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

using fixture::TempDir;

namespace {

// Puts the temporary folder's path in place of each {root} mark, since that path is not known when
// the case tables are written. The search starts over from the front after each replacement, so
// root must not contain the mark itself, or the loop would not end.
std::string Expand(std::string text, const std::string &root)
{
    for (size_t at; (at = text.find("{root}")) != std::string::npos;)
        text.replace(at, 6, root);
    return text;
}

// Creates a folder with all its parents. The scan starts at 1 to pass over a leading slash, and
// the results of mkdir are ignored because folders that already exist are expected to fail.
void MakeFolders(const std::string &path)
{
    for (size_t at = 1; (at = path.find('/', at)) != std::string::npos; ++at)
        mkdir(path.substr(0, at).c_str(), 0755);
    mkdir(path.c_str(), 0755);
}

// Lays out the files under root, then runs `body` in a child whose current
// folder is root/cwd, whose program lies in root/prog (started through PATH)
// and whose environment holds the two search variables given (empty: unset).
struct SearchSetup
{
    std::vector<std::string> files;  // relative to the root
    std::string waddir;
    std::string wadpath;
    std::vector<std::string> args;
};

fixture::ChildResult RunSearch(const TempDir &root, const SearchSetup &s,
                               const std::function<std::string()> &body)
{
    MakeFolders(root.File("cwd"));
    MakeFolders(root.File("prog"));
    for (const std::string &f : s.files)
    {
        std::string path = root.File(f);
        MakeFolders(path.substr(0, path.rfind('/')));
        fixture::WriteTextFile(path, "x");
    }
    // The current folder, the environment, the arguments and the program's globals belong to the
    // process, so changing them in a child keeps one case from affecting the next.
    return fixture::RunInChild([&] {
        if (chdir(root.File("cwd").c_str()) != 0)
            return std::string("chdir failed");
        auto set = [&](const char *name, const std::string &value) {
            if (value.empty())
                unsetenv(name);
            else
                setenv(name, Expand(value, root.path()).c_str(), 1);
        };
        set("KARNWADDIR", s.waddir);
        set("KARNWADPATH", s.wadpath);
        // Started through PATH: the first argument holds no folder, and the
        // program's folder comes from the running executable.
        free(program_folder);
        // Goes on the heap because the old value is released with free. The slash at the end
        // belongs to the value; the folder list shows the folder without it.
        program_folder = strdup((root.File("prog") + "/").c_str());
        std::vector<std::string> args{"merid-karn", "-nogui"};
        for (const std::string &a : s.args)
            args.push_back(Expand(a, root.path()));
        fixture::SetArgs(args);
        return body();
    });
}

}  // namespace

TEST(GameDataSearch, FindIwadCases)
{
    // 125 colons make 125 empty entries, and each takes a place in the list. With the current
    // folder and the program's folder before them, p1 is entry 2 + 125 + 1 = 128 and p2 is entry
    // 129, just past the limit.
    std::string many_empty(125, ':');
    struct Case
    {
        const char *what;
        SearchSetup setup;
        const char *path;  // expected result, "" for none
        int mission;
    } cases[] = {
        {"better rank in one folder", {{"cwd/karn.wad", "cwd/karn2.wad"}, "", "", {}}, "karn2.wad", 1},
        {"rank order libram1 before karn1", {{"cwd/karn1.wad", "cwd/libram1.wad"}, "", "", {}}, "libram1.wad", 0},
        {"earlier folder beats better rank", {{"cwd/karn.wad", "prog/karn2.wad"}, "", "", {}}, "karn.wad", 0},
        {"program folder", {{"prog/qrn.wad"}, "", "", {}}, "{root}/prog/qrn.wad", 2},
        {"KARNWADDIR naming a file", {{"data/karn2.wad"}, "{root}/data/karn2.wad", "", {}},
         "{root}/data/karn2.wad", 1},
        {"KARNWADDIR naming a folder", {{"data/calvoria.wad"}, "{root}/data", "", {}},
         "{root}/data/calvoria.wad", 3},
        {"KARNWADPATH with several folders", {{"p2/zyber.wad"}, "", "{root}/p1:{root}/p2", {}},
         "{root}/p2/zyber.wad", 5},
        {"KARNWADPATH folder order", {{"p1/karn1.wad", "p2/karn2.wad"}, "", "{root}/p1:{root}/p2", {}},
         "{root}/p1/karn1.wad", 0},
        {"name in upper case", {{"cwd/KARN2.WAD"}, "", "", {}}, "KARN2.WAD", 1},
        {"name with a capital", {{"prog/Karn.wad"}, "", "", {}}, "{root}/prog/Karn.wad", 0},
        {"another game's file is not chosen", {{"cwd/velmora.wad"}, "", "", {}}, "", 10},
        {"no data anywhere", {{}, "", "", {}}, "", 10},
        {"-iwad of another game", {{"cwd/velmora.wad"}, "", "", {"-iwad", "velmora.wad"}}, "velmora.wad", 10},
        {"-iwad of an unknown name", {{"maps/custom.wad"}, "", "", {"-iwad", "{root}/maps/custom.wad"}},
         "{root}/maps/custom.wad", 10},
        {"-iwad found in a search folder", {{"data/KARN2.WAD"}, "{root}/data", "", {"-iwad", "karn2.wad"}},
         "{root}/data/KARN2.WAD", 1},
        {"-iwad as the last argument is ignored", {{"cwd/karn.wad"}, "", "", {"-iwad"}}, "karn.wad", 0},
        {"128th entry is searched", {{"p1/karn.wad"}, "", many_empty + "{root}/p1:{root}/p2", {}},
         "{root}/p1/karn.wad", 0},
        {"129th entry is not added", {{"p2/karn.wad"}, "", many_empty + "{root}/p1:{root}/p2", {}}, "", 10},
    };
    for (const Case &c : cases)
    {
        TempDir root;
        auto r = RunSearch(root, c.setup, [] {
            char *path = D_FindIwad();
            // Path and mission travel in one string, as game_mission is set in the child alone. A
            // null path becomes an empty one.
            std::string text = std::string(path ? path : "") + "|" + std::to_string(game_mission);
            free(path);
            return text;
        });
        EXPECT_EQ(r.exit_code, 0) << c.what;
        EXPECT_EQ(r.text, Expand(c.path, root.path()) + "|" + std::to_string(c.mission)) << c.what;
    }
}

// A FIFO named like game data in a searched folder is no game data: it is
// passed over (never opened, which would wait for a writer) for the next
// folder's file.
TEST(GameDataSearch, FifoNamedLikeGameDataIsSkipped)
{
    TempDir root;
    // RunSearch makes this folder too, but the FIFO has to be in place before it runs. As
    // karn2.wad in the first folder searched, it would win if it counted as a file.
    MakeFolders(root.File("cwd"));
    ASSERT_EQ(mkfifo(root.File("cwd/karn2.wad").c_str(), 0644), 0);
    auto r = RunSearch(root, {{"prog/karn.wad"}, "", "", {}}, [] {
        char *path = D_FindIwad();
        std::string text = std::string(path ? path : "") + "|" + std::to_string(game_mission);
        free(path);
        return text;
    });
    EXPECT_EQ(r.text, root.File("prog/karn.wad") + "|0");
}

TEST(GameDataSearch, FolderListOrder)
{
    TempDir root;
    auto r = RunSearch(root, {{}, "/w/dir", "/a::/b", {}}, [] {
        D_BuildWadDirList();
        std::string text;
        for (int i = 0; i < D_WadDirCount(); ++i)
            text += std::string(D_WadDir(i)) + "\n";
        return text;
    });
    // The current folder comes first, then the program's folder, KARNWADDIR and the entries of
    // KARNWADPATH. The empty entry between the two colons is kept and shows as a blank line, so
    // there are six lines here.
    std::string expected = ".\n" + root.File("prog") + "\n/w/dir\n/a\n\n/b\n";
    ASSERT_EQ(r.text.substr(0, expected.size()), expected);
    // The old CD folders follow, twelve of them.
    EXPECT_EQ(std::count(r.text.begin(), r.text.end(), '\n'), 6 + 12);
}

// The statement runs in a process of its own, so the arguments set there do not reach other tests.
// The message is matched against its error output.
TEST(GameDataSearchDeathTest, IwadNotFound)
{
    EXPECT_EXIT(
        {
            fixture::SetArgs({"prog", "-nogui", "-iwad", "nothere.wad"});
            D_FindIwad();
        },
        testing::ExitedWithCode(255), "IWAD file 'nothere.wad' not found!");
}

TEST(GameDataSearch, FindWadByName)
{
    TempDir root;
    auto r = RunSearch(root, {{"cwd/MAPS.WAD", "data/extra.wad"}, "{root}/data", "", {}}, [] {
        std::string text;
        for (const char *name : {"maps.wad", "extra.wad", "gone.wad"})
        {
            // The two lookups differ only when nothing is found: the first gives null, the second
            // a copy of the name asked for. The caller frees either result, and can do so for the
            // second without checking whether the file exists.
            char *found = D_FindWadByName(name);
            char *copy = D_FindWadByNameOrCopy(name);
            text += std::string(found ? found : "-") + " " + copy + "\n";
            free(found);
            free(copy);
        }
        return text;
    });
    EXPECT_EQ(r.text, "MAPS.WAD MAPS.WAD\n" + root.File("data/extra.wad") + " " + root.File("data/extra.wad") +
                          "\n- gone.wad\n");
}

TEST(GameDataSearch, InstalledList)
{
    TempDir root;
    // The same file in two plain folders is listed once (the first folder's);
    // a store edition found elsewhere is listed beside it with its label.
    auto r = RunSearch(root, {{"cwd/karn.wad", "prog/karn.wad", "store edition/x/karn.wad", "cwd/karn2.wad",
                               "cwd/velmora.wad"},
                              "",
                              "{root}/store edition/x",
                              {}},
                       [] {
                           std::string text;
                           IwadSearchResult *list = D_ListInstalledIwads();
                           // The list has no count; an entry with a null row ends it.
                           for (IwadSearchResult *e = list; e->row != nullptr; ++e)
                               text += std::string(e->row->name) + " " + e->path + " " +
                                       (e->label ? e->label : "-") + " " + std::to_string(e->addon) + "\n";
                           D_FreeIwadList(list);
                           return text;
                       });
    // Entries are grouped by file name, so both copies of karn.wad come before karn2.wad although
    // the latter lies in an earlier folder. Paths are absolute even for the current folder, unlike
    // those of D_FindIwad, and the other game's velmora.wad is left out.
    EXPECT_EQ(r.text, "karn.wad " + root.File("cwd/karn.wad") + " - 0\n" + "karn.wad " +
                          root.File("store edition/x/karn.wad") + " Store Edition 0\n" + "karn2.wad " +
                          root.File("cwd/karn2.wad") + " - 0\n");
}

TEST(GameDataSearch, CanonicalPathAndLabel)
{
    // Given a null buffer, getcwd allocates one of the needed size, which is freed below.
    char *cwd = getcwd(nullptr, 0);
    struct Case
    {
        const char *given;
        // A string rather than a literal, because one expected path depends on the current folder.
        std::string expected;
    } cases[] = {
        {"/a//b///c.wad", "/a/b/c.wad"},
        {"/a/./b/../c/", "/a/c"},
        {"/", "/"},
        {"x/y.wad", std::string(cwd) + "/x/y.wad"},
    };
    for (const Case &c : cases)
    {
        // Works on the text of the path: the folders of the first cases need not exist. Repeated
        // slashes, dots and a slash at the end disappear, and a double dot removes the folder
        // before it.
        char *p = D_CanonicalIwadPath(c.given);
        EXPECT_EQ(std::string(p), c.expected) << c.given;
        free(p);
    }
    free(cwd);
    // The label comes from a folder anywhere above the file, not just its direct parent, as the
    // base folder here shows. Without such a folder the result is null.
    EXPECT_STREQ(D_IwadEditionLabel("/games/Relic Edition/base/karn.wad"), "Relic Edition");
    EXPECT_STREQ(D_IwadEditionLabel("/home/p/Games/Store Edition/karn.wad"), "Store Edition");
    EXPECT_STREQ(D_IwadEditionLabel("/games/Classic Collection/karn.wad"), "Classic Collection");
    EXPECT_EQ(D_IwadEditionLabel("/home/p/wads/karn.wad"), nullptr);
}

TEST(GameDataSearch, NamesAndValidMaps)
{
    struct MapCase
    {
        // Many rows sit on either side of a limit: mission 6 in mode 3 allows maps up to 3 in
        // episode 6, while in mode 1 its episode 4 has map 1 but not map 2. Mission 7 ends at map
        // 60. Map 0 is refused, and so is episode 2 for mission 1.
        int mission, mode, episode, map, valid;
    } maps[] = {
        {6, 3, 6, 3, 1}, {6, 3, 6, 4, 0}, {6, 1, 4, 1, 1}, {6, 1, 4, 2, 0}, {0, 3, 4, 9, 1},
        {0, 3, 5, 1, 0}, {0, 3, 1, 0, 0}, {4, 0, 1, 1, 0}, {4, 3, 1, 5, 1}, {7, 2, 1, 60, 1},
        {7, 2, 1, 61, 0}, {8, 2, 1, 34, 1}, {1, 2, 2, 1, 0},
    };
    for (const MapCase &c : maps)
        EXPECT_EQ(D_ValidEpisodeMap(c.mission, c.mode, c.episode, c.map), c.valid)
            << c.mission << " " << c.mode << " " << c.episode << " " << c.map;

    EXPECT_STREQ(D_MissionShortName(9), "none");
    EXPECT_STREQ(D_MissionShortName(8), "orbisk");
    EXPECT_STREQ(D_GameModeName(4), "unknown");
    EXPECT_STREQ(D_GameModeName(2), "commercial");
    EXPECT_STREQ(D_MissionDescription(0), "Karn Shareware");
    EXPECT_STREQ(D_MissionDescription(7), "Sarvo: Beyond Velmora");
    // Mission 8 has a short name but no description, so it gets the fallback text.
    EXPECT_STREQ(D_MissionDescription(8), "Unknown game?");

    struct SaveCase
    {
        // The variant changes the name for some missions only: variant 2 gives librdm.wad for
        // mission 1 but plain karn.wad for mission 0.
        int variant, mission;
        const char *name;
    } saves[] = {
        {1, 0, "libram1.wad"}, {1, 1, "libram2.wad"}, {2, 1, "librdm.wad"}, {2, 0, "karn.wad"},
        {0, 0, "karn.wad"},    {0, 1, "karn2.wad"},   {0, 2, "qrn.wad"},    {0, 3, "calvoria.wad"},
        {0, 4, "krumb.wad"},   {0, 5, "zyber.wad"},   {0, 6, "velmora.wad"}, {0, 7, "sarvo.wad"},
        {0, 10, "unknown.wad"},
    };
    for (const SaveCase &c : saves)
    {
        game_variant = c.variant;
        game_mission = c.mission;
        EXPECT_STREQ(D_SaveGameIwadName(), c.name) << c.variant << " " << c.mission;
    }
    // This test runs in the test process itself, so later tests would otherwise see the last
    // case's values.
    game_variant = 0;
    game_mission = mission_none;
}

// The programs themselves: no game data stops with the notice; another game's
// program finds only its own data.
TEST(GameDataSearch, EndToEnd)
{
    TempDir cwd, home, empty;
    // Both search variables point to an empty folder and HOME to a temporary one, so data named by
    // the tester's own environment cannot change the outcome.
    std::map<std::string, std::string> env{
        {"KARNWADDIR", empty.path()}, {"KARNWADPATH", empty.path()}, {"HOME", home.path()}};
    // The configuration goes to a temporary file, never into the build folder.
    std::string ini = home.File("merid.ini");

    auto none = fixture::RunProgram("merid-karn", {"-nogui", "-config", ini}, env, cwd.path());
    EXPECT_EQ(none.exit_code, 255);
    // Position 0 means that the notice is the very first thing in the error output.
    EXPECT_EQ(none.err.find("Game mode indeterminate, no IWAD file was found.\nTry to do following:\n"), 0u)
        << none.err;
    EXPECT_NE(none.err.find("karn1.wad, karn.wad, karn2.wad, calvoria.wad, qrn.wad,\nlibram1.wad or libram2.wad"),
              std::string::npos);

    auto missing = fixture::RunProgram("merid-karn", {"-nogui", "-iwad", "nothere.wad", "-config", ini}, env, cwd.path());
    EXPECT_EQ(missing.exit_code, 255);
    // Compares the whole error output, so any additional message would fail the test.
    EXPECT_EQ(missing.err, "IWAD file 'nothere.wad' not found!\n\n");

    // The second game's data, whole enough for its start-up to go through.
    fixture::VelmoraMainData().WriteTo(cwd.File("velmora.wad"));
    // The file now lies in the current folder of all the runs that follow. This program still
    // stops with 255, since it does not take up another game's data unasked.
    auto other = fixture::RunProgram("merid-karn", {"-nogui", "-config", ini}, env, cwd.path());
    EXPECT_EQ(other.exit_code, 255);
    auto velmora =
        fixture::RunProgram("merid-velmora", fixture::WithQuitDemo({"-nogui", "-config", ini}), env, cwd.path());
    EXPECT_EQ(velmora.exit_code, 0) << velmora.out << velmora.err;
    // The third program refuses the same file, and its notice is worded differently from the first
    // one's.
    auto sarvo = fixture::RunProgram("merid-sarvo", {"-nogui", "-config", ini}, env, cwd.path());
    EXPECT_EQ(sarvo.exit_code, 255);
    EXPECT_NE(sarvo.err.find("Game mode indeterminate. No IWAD was found. Try specifying\n"
                             "one with the '-iwad' command line parameter."),
              std::string::npos);
}
