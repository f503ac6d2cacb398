/*
 * Checks where saved games, autoload files and screenshots go, given command-line options,
 * configured paths and the program's own folder. The code under test reads and writes shared
 * variables, so Fresh resets them to a new temporary root before a case adds its own settings. The
 * tests then compare the path, the printed message and the variable left behind, and look on disk
 * for the folder. Save and screenshot paths come back with a trailing slash, while the path
 * variables hold the same folder without one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "core/arguments.h"
#include "game_data/game_folders.h"
#include "core/string_helpers.h"
#include "support/args.h"
#include "support/run_program.h"

using fixture::TempDir;

namespace {

// A path that does not exist gives false, because a failing stat stops the test before st is read.
// Links are followed, so a link to a folder counts as one.
bool IsFolder(const std::string &path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A program stored in root/ with empty folder variables.
void Fresh(const TempDir &root, const std::vector<std::string> &options)
{
    std::vector<std::string> args{root.File("merid-karn")};
    args.insert(args.end(), options.begin(), options.end());
    fixture::SetArgs(args);
    // The old value is freed here, so on entry the variable must hold heap memory or null, never a
    // literal.
    free(program_folder);
    program_folder = M_StringJoin(root.path().c_str(), "/", nullptr);
    free(config_folder);
    // Cleared after the free so that the next call does not free it twice, and so that cases
    // without -cdrom start with no folder set.
    config_folder = nullptr;
    // The three path variables are overwritten without being freed, since they may point at
    // literals or into configured_text.
    savegames_path = "";
    screenshots_path = "";
    autoload_path = "";
    organize_screenshots = 0;
}

// Texts the tests put into the variables; they outlive each case.
std::string configured_text;

// Takes ownership of a returned heap string, so a test can compare it without leaking it. Null
// becomes "(null)", which fails a comparison readably; building a std::string from null would be
// undefined.
std::string Take(char *text)
{
    std::string s = text != nullptr ? text : "(null)";
    free(text);
    return s;
}

}  // namespace

TEST(GameFolders, SaveFolder)
{
    TempDir root;
    std::string given = root.File("my saves");
    struct Case
    {
        const char *what;
        std::vector<std::string> options;
        // Relative to root. An empty text means nothing is configured, and "@" stands for whatever
        // the previous case left in savegames_path.
        const char *configured;  // savegames_path before
        std::string expected;
        std::string stored;  // savegames_path after
        std::string message;
    } cases[] = {
        {"default", {}, "", root.File("savegames/"), root.File("savegames"), ""},
        {"read back", {}, "@", root.File("savegames/"), root.File("savegames"), ""},
        {"-savedir", {"-savedir", given}, "", given + "/", "", "Save directory changed to " + given + "/\n"},
        {"-savedir last is not used", {"-savedir"}, "", root.File("savegames/"), root.File("savegames"), ""},
        {"-savedir before -cdrom", {"-cdrom", "-savedir", given}, "", given + "/", "",
         "Save directory changed to " + given + "/\n"},
        {"-cdrom", {"-cdrom"}, "", root.File("cd/"), "", ""},
        {"configured, missing", {}, "elsewhere/deep", root.File("elsewhere/deep/"), root.File("elsewhere/deep"), ""},
    };
    // Carried from one case to the next, so "read back" must stay directly after "default": it
    // proves that a path the code stored itself gives the same folder when configured again.
    std::string last_stored;
    for (const Case &c : cases)
    {
        Fresh(root, c.options);
        // Creates just the parent, so "elsewhere/deep" is one missing level. From the second case
        // on the folder exists and the failing call does no harm.
        mkdir(root.File("elsewhere").c_str(), 0755);
        if (std::string(c.configured) == "@")
            configured_text = last_stored;
        else
            configured_text = c.configured[0] != '\0' ? root.File(c.configured) : "";
        // Points into configured_text instead of copying it, so that string must not change until
        // the checks are done. Fresh moves the pointer away before the next case assigns new text.
        savegames_path = configured_text.c_str();
        // Has to follow Fresh, which clears the variable, and must be a heap copy because the next
        // Fresh frees it.
        if (M_OptionPresent("-cdrom"))
            config_folder = strdup(root.File("cd/").c_str());
        testing::internal::CaptureStdout();
        std::string got = Take(M_SaveFolderPath("karn.wad"));
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.what;
        EXPECT_EQ(got, c.expected) << c.what;
        // With -savedir the variable stays empty: an option given for one run must not end up as
        // the configured path.
        EXPECT_EQ(std::string(savegames_path), c.stored) << c.what;
        // The -cdrom path is compared as text only; the test neither makes cd/ nor expects it to
        // exist.
        if (!M_OptionPresent("-cdrom"))
        {
            EXPECT_TRUE(IsFolder(got)) << c.what;
        }
        last_stored = savegames_path;
    }
}

// Covers two ways for folder creation to fail. With a plain file as a parent, "blocker/saves"
// gives "Not a directory"; with the file at the target itself, "blocker" gives "File exists".
TEST(GameFolders, FolderThatCannotBeMadeIsReported)
{
    TempDir root;
    fixture::WriteTextFile(root.File("blocker"), "x");
    Fresh(root, {"-savedir", root.File("blocker/saves")});
    // Captured and thrown away, because the option also announces the changed folder on stdout and
    // only the error text matters here.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::string got = Take(M_SaveFolderPath("karn.wad"));
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "M_SaveFolderPath: Failed to create folder " + root.File("blocker/saves") + ": Not a directory\n");

    Fresh(root, {"-shotdir", root.File("blocker")});
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    M_SetScreenshotDir(nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "M_SetScreenshotDir: Failed to create folder " + root.File("blocker") + ": File exists\n");
}

TEST(GameFolders, AutoloadFolder)
{
    TempDir root;
    // Called once for all the cases, so later calls run with the autoload_path that earlier ones
    // left behind.
    Fresh(root, {});
    struct Case
    {
        const char *name;
        // For names with separators the last part is what counts: "../../escape.wad" gives
        // "escape.wad", and a backslash separates too, so "maps\sub.wad" gives "sub.wad". A bare
        // ".." leaves no usable name and becomes "unnamed".
        std::string expected;
    } cases[] = {
        {"karn-all", root.File("autoload/karn-all")},
        {"karn-all", root.File("autoload/karn-all")},  // twice: the same folder
        {"karn2.wad", root.File("autoload/karn2.wad")},
        // Names from the data never leave the autoload folder.
        {"../../escape.wad", root.File("autoload/escape.wad")},
        {"maps\\sub.wad", root.File("autoload/sub.wad")},
        {"..", root.File("autoload/unnamed")},
    };
    for (const Case &c : cases)
    {
        std::string got = Take(M_GetAutoloadDir(c.name));
        EXPECT_EQ(got, c.expected) << c.name;
        EXPECT_TRUE(IsFolder(got)) << c.name;
    }
    // Holds the parent folder shared by the cases, without the name of any one file.
    EXPECT_EQ(std::string(autoload_path), root.File("autoload"));
    EXPECT_FALSE(IsFolder(root.File("escape.wad")));
}

TEST(GameFolders, ScreenshotFolder)
{
    TempDir root;
    std::string shots = root.File("shots");
    struct Case
    {
        const char *what;
        std::vector<std::string> options;
        int organize;
        const char *name;
        std::string expected;
        std::string message;
    } cases[] = {
        {"default", {}, 0, "maps.wad", root.File("screenshots/"), ""},
        {"organized", {}, 1, "maps.wad", root.File("screenshots/maps.wad/"), ""},
        {"organized, no name", {}, 1, nullptr, root.File("screenshots/"), ""},
        {"organized, name from data", {}, 1, "../../up.wad", root.File("screenshots/up.wad/"), ""},
        {"-shotdir", {"-shotdir", shots}, 0, "maps.wad", shots + "/", "Screenshot directory changed to " + shots + "/\n"},
        {"-cdrom", {"-cdrom"}, 0, "maps.wad", root.File("cd/"), ""},
    };
    for (const Case &c : cases)
    {
        Fresh(root, c.options);
        // Must come after Fresh, which sets the switch back to 0.
        organize_screenshots = c.organize;
        if (M_OptionPresent("-cdrom"))
            config_folder = strdup(root.File("cd/").c_str());
        testing::internal::CaptureStdout();
        M_SetScreenshotDir(c.name);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.message) << c.what;
        EXPECT_EQ(std::string(screenshot_dir), c.expected) << c.what;
        if (!M_OptionPresent("-cdrom"))
        {
            EXPECT_TRUE(IsFolder(screenshot_dir)) << c.what;
            if (c.options.empty())
            {
                // The name of the game data is never part of the stored path: the "organized" case
                // uses screenshots/maps.wad/ but still stores screenshots. Otherwise the next
                // start would nest one folder inside another.
                EXPECT_EQ(std::string(screenshots_path), root.File("screenshots")) << c.what;
            }
        }
    }
}
