// The built launcher on a virtual X display, used as a player uses it: keys
// through xdotool, its window read back from the X screen; the stand-in game
// beside it records the arguments it was started with.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "launcher_program.h"
#include "support/run_program.h"
#include "support/xvfb.h"

using fixture::LauncherFolder;
using fixture::LauncherScreen;
using fixture::TempDir;

using fixture::FolderEntries;

// Drives the launcher with simulated keys and checks both what its windows show and what the game
// was started with. The tests follow one path: a LauncherFolder supplies the launcher and the game
// programs beside it, LauncherScreen finds the window by process id, keys choose the options, and
// F10 writes them to a response file that the game receives as "@file". Screen text must be waited
// for after a key before the next key is sent, since the launcher redraws on its own time. The
// game's record is read only after the launcher has ended or has shown that it refuses to start.
// The temporary folder is checked too, because no response file may stay behind.
TEST(NetgameProgram, HostsTheFirstGameWithTheOptionsChosenInItsWindows)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    LauncherFolder folder({"merid-karn", "merid-velmora", "merid-sarvo"});
    TempDir data, temp, files;
    for (const char *name : {"karn2.wad", "velmora.wad", "sarvo.wad"})
        fixture::WriteTextFile(data.File(name), "IWAD");
    // The space in this folder's name forces the path to be quoted in the response file, which the
    // check of file_text relies on.
    ASSERT_EQ(mkdir(files.File("my maps").c_str(), 0755), 0);
    const std::string extra = files.File("my maps/extra.wad");
    fixture::WriteTextFile(extra, "PWAD");
    const std::string saves = files.File("save games");

    fixture::StartedProgram launcher(folder.Launcher(), {"-nomusic", "-savedir", saves},
                                     folder.Env({{"KARNWADDIR", data.path()}, {"TEMP", temp.path()}}),
                                     files.path());
    LauncherScreen screen;
    // The streamed message is evaluated only when the assertion fails, so Stop() does not end the
    // launcher on the normal path.
    ASSERT_TRUE(screen.Find(launcher.pid())) << launcher.Stop().err;

    // All three games can be set up.
    ASSERT_TRUE(screen.WaitFor("Select a game to configure:")) << screen.Text();
    EXPECT_TRUE(screen.WaitFor(" Sarvo ")) << screen.Text();
    EXPECT_NE(screen.Text().find(" Karn "), std::string::npos);
    EXPECT_NE(screen.Text().find(" Velmora "), std::string::npos);
    EXPECT_EQ(screen.Text().find("not available"), std::string::npos) << screen.Text();
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor("Start a Network Game")) << screen.Text();
    EXPECT_NE(screen.Text().find("Join a Network Game"), std::string::npos);
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor("Start multiplayer game")) << screen.Text();
    // One snapshot serves all four checks of the defaults, so they describe the same moment. The
    // trailing space in each text keeps a longer value from matching: " 2342 " does not match
    // 23420.
    const std::string fresh = screen.Text();
    EXPECT_NE(fresh.find(" Game        Karn 2: Ashen Reign "), std::string::npos) << fresh;
    EXPECT_NE(fresh.find(" Skill       Hurt me plenty. "), std::string::npos) << fresh;
    EXPECT_NE(fresh.find(" Level warp  MAP01 "), std::string::npos) << fresh;
    EXPECT_NE(fresh.find(" UDP port    2342 "), std::string::npos) << fresh;

    // Skill: the fourth name.
    screen.Key("Return");
    // The skill row shows only the chosen name, so a different skill's name on screen proves that
    // the list is open.
    ASSERT_TRUE(screen.WaitFor("NIGHTMARE!")) << screen.Text();
    // The list opens on the current choice. One step down from the third name, "Hurt me plenty.",
    // gives the fourth, which reaches the game as "-skill 4".
    screen.Key("Down");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor(" Skill       Ultra-Violence. ")) << screen.Text();
    // Level: down the first column twice, then one column right.
    screen.Key("Down");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor("Select level")) << screen.Text();
    EXPECT_NE(screen.Text().find(" MAP32 "), std::string::npos);
    // From MAP01, two steps down give MAP03, and one column to the right adds ten: MAP13, later
    // seen as "-warp 13".
    screen.Key("Down");
    screen.Key("Down");
    screen.Key("Right");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor(" Level warp  MAP13 ")) << screen.Text();
    // Game type: deathmatch.
    screen.Key("Down");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor("Deathmatch 3.0")) << screen.Text();
    screen.Key("Down");
    screen.Key("Return");
    // The word "Deathmatch" is also in the open list, so the list must be gone before the row is
    // read. Otherwise the check below could look at the wrong window.
    ASSERT_TRUE(screen.WaitForNo("Deathmatch 3.0")) << screen.Text();
    EXPECT_NE(screen.Text().find(" Game type   Deathmatch  "), std::string::npos) << screen.Text();
    // Time limit: typed into its box.
    screen.Key("Down");
    screen.Key("Return");
    // The underscore is the box's cursor. Waiting for it makes sure the digits go into the box and
    // are not taken as window keys.
    ASSERT_TRUE(screen.WaitFor(" Time limit  _")) << screen.Text();
    screen.Type("15");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor(" Time limit  15 minutes")) << screen.Text();

    // A data file through "Add WADs" (key w), its path typed in the first box.
    screen.Key("w");
    // This byte shows on the screen while the window for added files is open, so its arrival and
    // its disappearance tell when that window has opened and closed.
    ASSERT_TRUE(screen.WaitFor("\xf0 ")) << screen.Text();
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor("\xf0 _")) << screen.Text();
    screen.Type(extra);
    screen.Key("Return");
    // Only the end of the path is looked for, as the folder before it is a temporary one whose
    // name changes from run to run.
    ASSERT_TRUE(screen.WaitFor("my maps/extra.wad ")) << screen.Text();
    screen.Key("Escape");
    ASSERT_TRUE(screen.WaitForNo("\xf0")) << screen.Text();

    // An extra parameter: two words, the second in double quotes with a
    // space in it.
    for (int i = 0; i < 6; ++i)
        screen.Key("Down");
    // The six steps above depend on the order of the window's rows. If a row is added or removed
    // on the way, this key opens something else and the next wait fails.
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor("Extra command line parameters")) << screen.Text();
    screen.Key("Return");
    screen.Type("-config \"my settings.ini\"");
    screen.Key("Return");
    ASSERT_TRUE(screen.WaitFor("-config \"my settings.ini\" ")) << screen.Text();
    screen.Key("Escape");
    ASSERT_TRUE(screen.WaitForNo("Extra command line parameters")) << screen.Text();

    screen.Key("F10");
    // The launcher outlives the game it starts, so once it has ended the game's record is complete
    // and the clean-up is done.
    fixture::RunResult ended = launcher.Wait(30);
    EXPECT_EQ(ended.exit_code, 0) << ended.err;

    const fixture::GameRecord game = folder.Game();
    ASSERT_TRUE(game.ran) << ended.out << ended.err;
    const std::string rsp = temp.File("tesselat.rsp");
    // The real command line is just the program and "@" with the file's path; the options
    // themselves travel inside the file.
    EXPECT_EQ(game.raw, (std::vector<std::string>{folder.File("merid-karn"), "@" + rsp}));
    // The order is part of the check: typed extra parameters first, then the window's settings,
    // then the files to merge, and the launcher's own arguments last. The quotes typed around "my
    // settings.ini" are gone and its space is kept.
    EXPECT_EQ(game.args, (std::vector<std::string>{"-config", "my settings.ini", "-iwad", "karn2.wad", "-skill", "4",
                                                   "-warp", "13", "-server", "-port", "2342", "-deathmatch",
                                                   "-timer", "15", "-merge", extra, "-nomusic", "-savedir",
                                                   saves}));
    // A setting shares its line with its value, as in "-skill 4", while merged files and the
    // launcher's own arguments take a line each, quoted when they hold a space.
    EXPECT_EQ(game.file_text, "-config \"my settings.ini\"\n-iwad karn2.wad\n-skill 4\n-warp 13\n-server\n"
                              "-port 2342\n-deathmatch\n-timer 15\n-merge\n\"" +
                                  extra + "\"\n-nomusic\n-savedir\n\"" + saves + "\"\n");
    // Only the owner may read or write the file. The mode was recorded while the game ran, since
    // the file no longer exists here.
    EXPECT_EQ(game.file_mode, "600");
    EXPECT_FALSE(game.file_was_link);
    EXPECT_EQ(game.extra_fds, 0) << "the game inherits no descriptor of the launcher";
    // The response file is gone once the game has ended.
    EXPECT_NE(access(rsp.c_str(), F_OK), 0);
    EXPECT_TRUE(FolderEntries(temp.path()).empty());
}

namespace {

// One run of the launcher for the first game: "Start a Network Game", then
// Start at once with the window's choices; waits for the launcher to end.
fixture::RunResult StartAtOnce(const LauncherFolder &folder, const std::vector<std::string> &args,
                               const std::map<std::string, std::string> &env)
{
    fixture::StartedProgram launcher(folder.Launcher(), args, folder.Env(env));
    LauncherScreen screen;
    // Without a window no key can be sent. The stopped launcher's result goes back so that the
    // caller can show its error output.
    if (!screen.Find(launcher.pid()))
        return launcher.Stop();
    // ASSERT_TRUE cannot be used here because it returns without a value, and this function
    // returns a result. A failed wait is noted and the run goes on.
    EXPECT_TRUE(screen.WaitFor("Start a Network Game")) << screen.Text();
    screen.Key("Return");
    EXPECT_TRUE(screen.WaitFor("Start multiplayer game")) << screen.Text();
    screen.Key("F10");
    return launcher.Wait(30);
}

}  // namespace

// Each block has its own launcher folder and temporary folder, so a record or file left by one
// case cannot satisfy the checks of another.
TEST(NetgameProgram, TheResponseFileIsTheLaunchersOwnAndGoesWithTheGame)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    const std::vector<std::string> karn = {"-game", "karn", "-nomusic"};
    {
        SCOPED_TRACE("TEMP unset: TMPDIR; the launcher's own arguments come last");
        LauncherFolder folder;
        TempDir tmpdir;
        fixture::RunResult r = StartAtOnce(folder, karn, {{"TEMP", ""}, {"TMPDIR", tmpdir.path()}});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const fixture::GameRecord game = folder.Game();
        EXPECT_EQ(game.raw, (std::vector<std::string>{folder.File("merid-karn"), "@" + tmpdir.File("tesselat.rsp")}));
        // The first game's warp takes two numbers, and both stay on one line. The launcher's own
        // "-game" and "karn" are separate arguments and so get separate lines.
        EXPECT_EQ(game.file_text, "-iwad karn.wad\n-skill 3\n-warp 1 1\n-server\n-port 2342\n-game\nkarn\n-nomusic\n");
        EXPECT_TRUE(FolderEntries(tmpdir.path()).empty());
    }
    {
        SCOPED_TRACE("a temporary folder whose name has an accent and a space");
        LauncherFolder folder;
        TempDir base;
        // The two escaped bytes are the UTF-8 form of the accented letter. The path is compared
        // byte for byte below, so the launcher must pass it on unchanged.
        const std::string temp = base.File("t\xc3\xa9mp files");
        ASSERT_EQ(mkdir(temp.c_str(), 0700), 0);
        fixture::RunResult r = StartAtOnce(folder, karn, {{"TEMP", temp}});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        const fixture::GameRecord game = folder.Game();
        ASSERT_EQ(game.raw.size(), 2u);
        EXPECT_EQ(game.raw[1], "@" + temp + "/tesselat.rsp");
        EXPECT_EQ(game.args, (std::vector<std::string>{"-iwad", "karn.wad", "-skill", "3", "-warp", "1", "1",
                                                       "-server", "-port", "2342", "-game", "karn", "-nomusic"}));
        EXPECT_TRUE(FolderEntries(temp).empty());
    }
    {
        SCOPED_TRACE("a symlink planted under the file's name is never followed");
        LauncherFolder folder;
        TempDir temp, elsewhere;
        fixture::WriteTextFile(elsewhere.File("victim.txt"), "keep me");
        // The link takes the usual file name before the launcher starts, so the launcher has to
        // choose another name.
        ASSERT_EQ(symlink(elsewhere.File("victim.txt").c_str(), temp.File("tesselat.rsp").c_str()), 0);
        fixture::RunResult r = StartAtOnce(folder, karn, {{"TEMP", temp.path()}, {"MERID_RECORD_EXIT", "3"}});
        EXPECT_EQ(r.exit_code, 0) << "whatever the game's exit code";
        const fixture::GameRecord game = folder.Game();
        ASSERT_EQ(game.raw.size(), 2u);
        // Drops the leading "@" to leave the bare path.
        const std::string own = game.raw[1].substr(1);
        EXPECT_EQ(own.substr(0, temp.File("tesselat-").size()), temp.File("tesselat-"));
        // The six characters in the middle differ from run to run, so only the beginning and the
        // length of the name can be compared.
        EXPECT_EQ(own.size(), temp.File("tesselat-XXXXXX.rsp").size());
        EXPECT_EQ(game.file_mode, "600");
        EXPECT_FALSE(game.file_was_link);
        EXPECT_EQ(game.args.size(), 13u);
        EXPECT_EQ(fixture::ReadTextFile(elsewhere.File("victim.txt")), "keep me");
        // Only the planted link is left: the launcher deleted its own file and did not touch the
        // link.
        EXPECT_EQ(FolderEntries(temp.path()), std::vector<std::string>{"tesselat.rsp"});
    }
    {
        SCOPED_TRACE("a game program that cannot be started");
        LauncherFolder folder({"merid-velmora"});
        fixture::WriteTextFile(folder.File("merid-karn"), "\x01\x02 no program\n");
        // With the executable bit set the launcher offers the game as usual, and the failure comes
        // only when the program is started.
        chmod(folder.File("merid-karn").c_str(), 0755);
        TempDir temp;
        fixture::RunResult r = StartAtOnce(folder, karn, {{"TEMP", temp.path()}});
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_FALSE(folder.Game().ran);
        EXPECT_TRUE(FolderEntries(temp.path()).empty()) << "deleted although the game never ran";
    }
    {
        SCOPED_TRACE("an own argument that no response-file line can carry");
        LauncherFolder folder;
        TempDir temp;
        // The spaces call for quotes around the argument, but it holds quotes itself. StartAtOnce
        // does not fit here, as it waits for the launcher to end while this one stays open with a
        // message.
        fixture::StartedProgram launcher(folder.Launcher(), {"-game", "karn", "say \"hi\" there"},
                                         folder.Env({{"TEMP", temp.path()}}));
        LauncherScreen screen;
        ASSERT_TRUE(screen.Find(launcher.pid()));
        ASSERT_TRUE(screen.WaitFor("Start a Network Game")) << screen.Text();
        screen.Key("Return");
        ASSERT_TRUE(screen.WaitFor("Start multiplayer game")) << screen.Text();
        screen.Key("F10");
        ASSERT_TRUE(screen.WaitFor("Cannot start the game")) << screen.Text();
        EXPECT_NE(screen.Text().find("say \"hi\" there"), std::string::npos) << screen.Text();
        // Checked while the message is still up, so the refusal itself must leave no file, not
        // just the launcher's end.
        EXPECT_TRUE(FolderEntries(temp.path()).empty());
        // The windows stay: the message box, the start window, the main menu.
        screen.Key("Escape");
        ASSERT_TRUE(screen.WaitForNo("Cannot start the game")) << screen.Text();
        EXPECT_NE(screen.Text().find("Start multiplayer game"), std::string::npos);
        screen.Key("Escape");
        screen.Key("Escape");
        fixture::RunResult r = launcher.Wait(30);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_FALSE(folder.Game().ran);
    }
}

TEST(NetgameProgram, EscapeGoesBackAWindowAndTheLastOneEndsTheLauncher)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    LauncherFolder folder;
    TempDir data;
    for (const char *name : {"karn2.wad", "velmora.wad"})
        fixture::WriteTextFile(data.File(name), "IWAD");
    {
        fixture::StartedProgram launcher(folder.Launcher(), {}, folder.Env({{"KARNWADDIR", data.path()}}));
        LauncherScreen screen;
        ASSERT_TRUE(screen.Find(launcher.pid()));
        ASSERT_TRUE(screen.WaitFor("Select a game to configure:")) << screen.Text();
        // Picks the second game, so going back is tested from a choice other than the preselected
        // one.
        screen.Key("Down");
        screen.Key("Return");
        ASSERT_TRUE(screen.WaitFor("Join a Network Game")) << screen.Text();
        screen.Key("Escape");
        // The selection window's title may be on screen behind the menu, so the menu's
        // disappearance is what shows that Escape was handled.
        ASSERT_TRUE(screen.WaitForNo("Join a Network Game")) << screen.Text();
        EXPECT_NE(screen.Text().find("Select a game to configure:"), std::string::npos);
        screen.Key("Escape");
        fixture::RunResult r = launcher.Wait(30);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_FALSE(folder.Game().ran);
    }
}

// A game chosen by "-game" whose program is missing beside the launcher
// cannot be set up and says why.
TEST(NetgameProgram, AGameThatCannotBeSetUpSaysWhy)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    struct Case
    {
        const char *game;
        std::vector<std::string> programs;  // beside the launcher
        const char *line1, *line2;  // the why, on two lines
    };
    const Case cases[] = {
        {"sarvo", {"merid-karn", "merid-velmora"}, "its program merid-sarvo is not available",
         "beside the launcher."},
        {"velmora", {"merid-karn"}, "its program merid-velmora is not available", "beside the launcher."},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.game);
        // Only the listed programs are put beside the launcher, and the list leaves out the game
        // that "-game" asks for.
        LauncherFolder folder(c.programs);
        fixture::StartedProgram launcher(folder.Launcher(), {"-game", c.game}, folder.Env());
        LauncherScreen screen;
        ASSERT_TRUE(screen.Find(launcher.pid()));
        ASSERT_TRUE(screen.WaitFor("Game not available")) << screen.Text();
        const std::string text = screen.Text();
        const size_t first = text.find(c.line1);
        ASSERT_NE(first, std::string::npos) << text;
        // The second line right below the first.
        const size_t second = text.find(c.line2, first);
        ASSERT_NE(second, std::string::npos) << text;
        // The screen text has 81 characters a row, 80 cells and a line break, so dividing an
        // offset by 81 gives its row. Offsets 830 and 905, for example, lie in rows 10 and 11.
        EXPECT_EQ(second / 81, first / 81 + 1) << text;
        EXPECT_EQ(screen.Text().find("Start a Network Game"), std::string::npos) << screen.Text();
        // No main menu lies behind this message, so a single Escape ends the launcher.
        screen.Key("Escape");
        fixture::RunResult r = launcher.Wait(30);
        EXPECT_EQ(r.exit_code, 0) << r.err;
        EXPECT_FALSE(folder.Game().ran);
    }
}
