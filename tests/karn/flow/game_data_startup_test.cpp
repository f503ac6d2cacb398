/*
 * Runs a private copy of the program twice on a minimal main data file and checks the printed
 * start-up lines and the folders it makes. The first run shows the default folders beside the
 * program and the order in which added and merged files load; the second moves two folders by
 * option. Empty data folders and a temporary home keep other game data and settings out.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <sys/stat.h>

#include "support/run_program.h"
#include "support/wad_builder.h"

using fixture::TempDir;
using fixture::WadBuilder;

namespace {

bool IsFolder(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A copy of the program in its own folder, so the folders it keeps beside
// itself land there.
std::string InstallCopy(const TempDir &dir)
{
    std::string copy = dir.File("merid-karn");
    std::filesystem::copy_file(fixture::ProgramPath("merid-karn"), copy);
    return copy;
}

void WriteMainData(const std::string &path)
{
    fixture::MinimalMainData().WriteTo(path);
}

}  // namespace

TEST(KarnStartup, FoldersAndMergeOptions)
{
    TempDir prog, cwd, home, empty;
    std::string program = InstallCopy(prog);
    WriteMainData(cwd.File("KARN2.WAD"));
    // The same kind of file goes in twice, once with a sprite for "-file" and once with a flat for
    // "-merge"; passing false makes them added files, not main data.
    WadBuilder(false).Add("S_START").Add("TROOA0", fixture::SolidPicture(2, 2, 3)).Add("S_END").WriteTo(cwd.File("a.wad"));
    WadBuilder(false).Add("F_START").Add("FLOOR1", fixture::Flat(9)).Add("F_END").WriteTo(cwd.File("b.wad"));
    std::map<std::string, std::string> env{
        {"KARNWADDIR", empty.path()}, {"KARNWADPATH", empty.path()}, {"HOME", home.path()}};

    auto r = fixture::RunProgram(program, fixture::WithQuitDemo({"-nogui", "-file", "a.wad", "-merge", "b.wad"}), env,
                                 cwd.path());
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    // The merged b.wad is reported before a.wad, although "-file" comes first on the command line.
    // Nothing writes extras.wad, so its failed opening is expected and must not change the exit
    // code.
    EXPECT_NE(r.out.find("W_Init: Init WADfiles.\n  adding KARN2.WAD\n  adding extras.wad\n couldn't open extras.wad\n"
                         "  merging b.wad\n  merging a.wad\n"),
              std::string::npos)
        << r.out;
    // The last folder is in lower case although the data was written as KARN2.WAD.
    for (const char *folder : {"savegames", "screenshots", "autoload", "autoload/karn-all", "autoload/karn2.wad"})
        EXPECT_TRUE(IsFolder(prog.File(folder))) << folder;

    // Neither folder exists yet: the program has to create both, and it reports them with a slash
    // added.
    std::string saves = cwd.File("s"), shots = cwd.File("p");
    auto moved = fixture::RunProgram(program, fixture::WithQuitDemo({"-nogui", "-savedir", saves, "-shotdir", shots}), env,
                                      cwd.path());
    EXPECT_EQ(moved.exit_code, 0) << moved.out << moved.err;
    EXPECT_NE(moved.out.find("Save directory changed to " + saves + "/\n"), std::string::npos) << moved.out;
    EXPECT_NE(moved.out.find("Screenshot directory changed to " + shots + "/\n"), std::string::npos) << moved.out;
    EXPECT_TRUE(IsFolder(saves));
    EXPECT_TRUE(IsFolder(shots));
}
