// The built launcher's windows on a virtual X display as a player meets
// them when things go wrong: a resized window, numbers typed out of range,
// a "-merge" typed among the extra parameters, a mistyped file to merge and
// a temporary folder the response file cannot be made in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher_program.h"
#include "support/run_program.h"
#include "support/xvfb.h"

using fixture::FolderEntries;
using fixture::LauncherFolder;
using fixture::LauncherScreen;
using fixture::TempDir;

namespace {

struct Cell
{
    int x = -1, y = -1;
};

Cell FindText(const std::vector<std::string> &rows, const std::string &text)
{
    for (size_t y = 0; y < rows.size(); ++y)
    {
        const size_t at = rows[y].find(text);
        if (at != std::string::npos)
            return {int(at), int(y)};
    }
    return {};
}

// Opens the start window from the main menu of "-game karn".
bool OpenStartWindow(const LauncherScreen &screen)
{
    if (!screen.WaitFor("Start a Network Game"))
        return false;
    screen.Key("Return");
    return screen.WaitFor("Start multiplayer game");
}

}  // namespace

// The screen is drawn scaled into a resized window (in proportion, centred
// between bars when the window's shape differs): a click lands on the cell
// drawn under the pointer.
TEST(NetgameWindowProgram, TheMouseHitsTheRowsOfAResizedWindow)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    LauncherFolder folder;
    fixture::StartedProgram launcher(folder.Launcher(), {"-game", "karn"}, folder.Env());
    LauncherScreen screen;
    ASSERT_TRUE(screen.Find(launcher.pid())) << launcher.Stop().err;
    ASSERT_TRUE(screen.WaitFor("Join a Network Game")) << screen.Text();
    const Cell join = FindText(screen.Read(), "Join a Network Game");
    ASSERT_GE(join.y, 0);

    // Where the screen lies in the window: 1280 by 800 is twice as large;
    // in 800 by 700 the width limits the scale to 1.25, so the screen is
    // 800 by 500 and sits 100 pixels below the window's top.
    struct Place
    {
        int w, h;
        double scale;
        int left, top;
    };
    const Place places[] = {{1280, 800, 2.0, 0, 0}, {800, 700, 1.25, 0, 100}};
    for (const Place &p : places)
    {
        SCOPED_TRACE(std::to_string(p.w) + "x" + std::to_string(p.h));
        screen.Resize(p.w, p.h);
        // The middle of the third cell of "Join a Network Game".
        const double cx = (join.x + 2) * 8 + 4, cy = join.y * 16 + 8;
        screen.ClickAt(p.left + int(cx * p.scale), p.top + int(cy * p.scale));
        screen.Resize(640, 400);
        ASSERT_TRUE(screen.WaitFor("Join multiplayer game")) << screen.Text();
        screen.Key("Escape");
        ASSERT_TRUE(screen.WaitForNo("Join multiplayer game")) << screen.Text();
        EXPECT_EQ(screen.Text().find("Start multiplayer game"), std::string::npos) << screen.Text();
    }
    screen.Key("Escape");
    const fixture::RunResult r = launcher.Wait(30);
    EXPECT_EQ(r.exit_code, 0) << r.err;
}

// Numbers typed into the start window's boxes are taken only within their
// range: anything else is refused with a message that shows the range, and
// the box keeps its value. Then a temporary folder that is not there: the
// start is refused with the reason in a message box, and the window stays
// with the settings chosen.
TEST(NetgameWindowProgram, OutOfRangeNumbersAndAnUnwritableTemporaryFolderAreRefusedInTheWindow)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    LauncherFolder folder;
    TempDir temp;
    const std::string missing = temp.File("gone/away");
    fixture::StartedProgram launcher(folder.Launcher(), {"-game", "karn"}, folder.Env({{"TEMP", missing}}));
    LauncherScreen screen;
    ASSERT_TRUE(screen.Find(launcher.pid())) << launcher.Stop().err;
    ASSERT_TRUE(OpenStartWindow(screen)) << screen.Text();
    const std::vector<std::string> rows = screen.Read();
    const Cell port = FindText(rows, " UDP port    2342 ");
    const Cell minutes = FindText(rows, "minutes");
    ASSERT_GE(port.y, 0) << screen.Text();
    ASSERT_GE(minutes.y, 0) << screen.Text();
    const Cell port_box = {port.x + 13, port.y};
    // The box (two characters and the cursor's cell) right before its label.
    const Cell time_box = {minutes.x - 3, minutes.y};

    struct Case
    {
        const char *typed;
        Cell box;
        const char *range;
        const char *kept;  // the row as it still reads
    };
    const Case cases[] = {
        {"-1", port_box, "from 1 to 65535.", " UDP port    2342 "},
        {"99999", port_box, "from 1 to 65535.", " UDP port    2342 "},
        {"0", port_box, "from 1 to 65535.", " UDP port    2342 "},
        {"23a", port_box, "from 1 to 65535.", " UDP port    2342 "},
        {"-5", time_box, "from 0 to 99.", " Time limit  0  minutes"},
        {"ab", time_box, "from 0 to 99.", " Time limit  0  minutes"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.typed);
        screen.Click(c.box.x, c.box.y);
        screen.Type(c.typed);
        screen.Key("Return");
        ASSERT_TRUE(screen.WaitFor("Invalid value")) << screen.Text();
        const std::string text = screen.Text();
        EXPECT_NE(text.find("\"" + std::string(c.typed) + "\" is not taken here:"), std::string::npos) << text;
        EXPECT_NE(text.find("type a whole number"), std::string::npos) << text;
        EXPECT_NE(text.find(c.range), std::string::npos) << text;
        screen.Key("Escape");
        ASSERT_TRUE(screen.WaitForNo("Invalid value")) << screen.Text();
        EXPECT_NE(screen.Text().find(c.kept), std::string::npos) << screen.Text();
    }
    // Values within the range are taken.
    screen.Click(port_box.x, port_box.y);
    screen.Type("2400");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor(" UDP port    2400 ")) << screen.Text();
    screen.Click(time_box.x, time_box.y);
    screen.Type("99");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor(" Time limit  99 minutes")) << screen.Text();

    screen.Key("F10");
    ASSERT_TRUE(screen.WaitFor("Cannot start the game")) << screen.Text() << launcher.Err();
    const std::string refused = screen.Text();
    EXPECT_NE(refused.find("Error opening response file"), std::string::npos) << refused;
    EXPECT_NE(refused.find("No such file or directory"), std::string::npos) << refused;
    EXPECT_TRUE(launcher.Running());
    screen.Key("Escape");
    ASSERT_TRUE(screen.WaitForNo("Cannot start the game")) << screen.Text();
    EXPECT_NE(screen.Text().find(" UDP port    2400 "), std::string::npos) << screen.Text();
    EXPECT_NE(screen.Text().find(" Time limit  99 minutes"), std::string::npos) << screen.Text();
    screen.Key("Escape");
    ASSERT_TRUE(screen.WaitForNo("Start multiplayer game")) << screen.Text();
    screen.Key("Escape");
    const fixture::RunResult r = launcher.Wait(30);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_FALSE(folder.Game().ran);
    EXPECT_TRUE(FolderEntries(temp.path()).empty());
}

// A "-merge" typed among the extra parameters and the files of "Add WADs"
// reach the game as one "-merge" list (the game takes the files of its
// first "-merge" only); a file to merge that is not there is named in a
// message box before anything starts.
TEST(NetgameWindowProgram, ATypedMergeLoadsTogetherWithTheAddedFiles)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    LauncherFolder folder;
    TempDir temp, files;
    fixture::WriteTextFile(files.File("typed.wad"), "PWAD");
    const std::string added = files.File("added.wad");
    fixture::WriteTextFile(added, "PWAD");
    fixture::StartedProgram launcher(folder.Launcher(), {"-game", "karn"}, folder.Env({{"TEMP", temp.path()}}),
                                     files.path());
    LauncherScreen screen;
    ASSERT_TRUE(screen.Find(launcher.pid())) << launcher.Stop().err;
    ASSERT_TRUE(OpenStartWindow(screen)) << screen.Text();

    // A file through "Add WADs" (key w), its path typed into the first box.
    screen.Key("w");
    ASSERT_TRUE(screen.WaitFor("\xf0 ")) << screen.Text();
    screen.Key("Return");
    screen.Type(added);
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor("added.wad ")) << screen.Text();
    screen.Key("Escape");
    ASSERT_TRUE(screen.WaitForNo("\xf0")) << screen.Text();

    // The extra parameters, typed into the first box of their window.
    auto type_parameters = [&](const std::string &text) {
        const Cell button = FindText(screen.Read(), "Add extra parameters...");
        ASSERT_GE(button.y, 0) << screen.Text();
        screen.Click(button.x + 2, button.y);
        ASSERT_TRUE(screen.WaitFor("Extra command line parameters")) << screen.Text();
        // Delete empties the selected box; Enter then types anew.
        screen.Key("Delete");
        screen.Key("Return");
        screen.Type(text);
        screen.Key("Return");
        ASSERT_TRUE(screen.WaitFor(text + " ")) << screen.Text();
        screen.Key("Escape");
        ASSERT_TRUE(screen.WaitForNo("Extra command line parameters")) << screen.Text();
    };

    // A mistyped name: named, and nothing starts.
    type_parameters("-merge typo.wad -nomusic");
    screen.Key("F10");
    ASSERT_TRUE(screen.WaitFor("This file to merge is not found:")) << screen.Text();
    EXPECT_NE(screen.Text().find("typo.wad"), std::string::npos) << screen.Text();
    EXPECT_TRUE(FolderEntries(temp.path()).empty());
    screen.Key("Escape");
    ASSERT_TRUE(screen.WaitForNo("This file to merge is not found:")) << screen.Text();
    EXPECT_FALSE(folder.Game().ran);

    // Put right: both files reach the game, the typed one first.
    type_parameters("-merge typed.wad -nomusic");
    screen.Key("F10");
    const fixture::RunResult ended = launcher.Wait(30);
    EXPECT_EQ(ended.exit_code, 0) << ended.err;
    const fixture::GameRecord game = folder.Game();
    ASSERT_TRUE(game.ran) << ended.err;
    EXPECT_EQ(game.args, (std::vector<std::string>{"-nomusic", "-iwad", "karn.wad", "-skill", "3", "-warp", "1", "1",
                                                   "-server", "-port", "2342", "-merge", "typed.wad", added, "-game",
                                                   "karn"}));
    EXPECT_TRUE(FolderEntries(temp.path()).empty());
}
