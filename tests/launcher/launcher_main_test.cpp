// The launcher's choice of the game: "-game", its own file name, the
// game-selection window and the games that are not available.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/arguments.h"
#include "display/textui/windows.h"
#include "launcher/launcher_game.h"
#include "launcher/txt_widgets.h"
#include "support/args.h"
#include "support/child_process.h"
#include "support/run_program.h"
#include "support/wad_builder.h"

using fixture::TempDir;

namespace {

struct ChoiceCase
{
    const char *what;
    std::vector<std::string> args;  // the launcher's path first
    std::vector<std::string> data;  // data files installed
    std::vector<std::string> programs;
    bool press_first_game;  // then presses the selection window's first game
    const char *windows;    // titles bottom to top, "/" between
    int mission;
    const char *program;
};

// Runs the choice in a child (the data-folder list is built once per
// process) and describes the windows it opened and the game made current.
std::string Choose(const ChoiceCase &c)
{
    TempDir root;
    mkdir(root.File("data").c_str(), 0755);
    mkdir(root.File("prog").c_str(), 0755);
    for (const std::string &f : c.data)
        fixture::WriteTextFile(root.File("data/" + f), "IWAD");
    for (const std::string &p : c.programs)
    {
        fixture::WriteTextFile(root.File("prog/" + p), "#!/bin/true\n");
        chmod(root.File("prog/" + p).c_str(), 0755);
    }
    fixture::ChildResult r = fixture::RunInChild([&] {
        if (chdir(root.path().c_str()) != 0)
            return std::string("chdir failed");
        setenv("KARNWADDIR", root.File("data").c_str(), 1);
        unsetenv("KARNWADPATH");
        free(program_folder);
        program_folder = strdup((root.File("prog") + "/").c_str());
        fixture::SetArgs(c.args);
        // The launcher starts with no game chosen, whatever a test before
        // this one left.
        ng_current_mission = 0;
        NG_ChooseGame();
        if (c.press_first_game)
        {
            TxtTable *table = &TXT_TopWindow()->table;
            for (int i = 0; i < table->num_widgets; ++i)
            {
                TxtWidget *w = table->widgets[i];
                if (w != nullptr && w != TXT_CELL_SPAN_RIGHT && w->widget_class == &txt_button_class)
                {
                    TXT_RaiseSignal(w, "pressed");
                    break;
                }
            }
        }
        std::string text;
        while (TxtWindow *top = TXT_TopWindow())
        {
            text = std::string(top->title != nullptr ? top->title : "(none)") + (text.empty() ? "" : "/") + text;
            TXT_CloseWindow(top);
        }
        return text + "|" + std::to_string(ng_current_mission) + "|" +
               (ng_program_file != nullptr ? ng_program_file : "(none)");
    });
    return r.exit_code == 0 ? r.text : "exit " + std::to_string(r.exit_code);
}

}  // namespace

TEST(NetgameChooseGame, TheGameComesFromTheCommandLineTheFileNameOrTheWindow)
{
    const std::vector<std::string> all = {"merid-karn", "merid-velmora", "merid-sarvo"};
    const ChoiceCase cases[] = {
        {"-game karn opens the main menu at once", {"/opt/merid-netgame", "-game", "karn"}, {"velmora.wad"}, all,
         false, "Multiplayer", 0, "merid-karn"},
        {"-game velmora", {"/opt/merid-netgame", "-game", "velmora"}, {}, all, false, "Multiplayer", 6,
         "merid-velmora"},
        {"-game as the last argument: the file name decides", {"/opt/velmora-netgame", "-game"}, {}, all, false,
         "Multiplayer", 6, "merid-velmora"},
        {"a file name with karn", {"karn-netgame"}, {"velmora.wad"}, all, false, "Multiplayer", 0, "merid-karn"},
        {"the first row in table order whose name is in the file name", {"/x/velmora-or-karn"}, {}, all, false,
         "Multiplayer", 0, "merid-karn"},
        {"a file name with sarvo: chosen without asking", {"/opt/sarvo-launcher"}, {"karn2.wad"}, all, false,
         "Multiplayer", 7, "merid-sarvo"},
        {"-game sarvo", {"/opt/merid-netgame", "-game", "sarvo"}, {}, all, false, "Multiplayer", 7, "merid-sarvo"},
        {"the standard name asks when two games have data", {"/opt/merid-netgame"},
         {"karn2.wad", "velmora.wad"}, all, false, "Select game", 0, "(none)"},
        {"choosing in the window opens the main menu on top", {"/opt/merid-netgame"},
         {"karn2.wad", "velmora.wad"}, all, true, "Select game/Multiplayer", 0, "merid-karn"},
        {"only the second game's data: no question", {"/opt/merid-netgame"}, {"velmora.wad"}, all, false,
         "Multiplayer", 6, "merid-velmora"},
        {"no data at all: the first game", {"/opt/merid-netgame"}, {}, all, false, "Multiplayer", 0,
         "merid-karn"},
        {"only the third game's data: no question", {"/opt/merid-netgame"}, {"sarvo.wad"}, all, false,
         "Multiplayer", 7, "merid-sarvo"},
        {"the third game's data and the first's: the window asks", {"/opt/merid-netgame"}, {"sarvo.wad", "karn.wad"},
         all, false, "Select game", 0, "(none)"},
        {"a game whose program is missing", {"/opt/merid-netgame", "-game", "karn"}, {}, {"merid-velmora"},
         false, "Game not available", 0, "(none)"},
        {"one game with data whose program is missing leaves the other", {"/opt/merid-netgame"},
         {"karn2.wad", "velmora.wad"}, {"merid-velmora"}, true, "Select game/Multiplayer", 6, "merid-velmora"},
    };
    for (const ChoiceCase &c : cases)
    {
        EXPECT_EQ(Choose(c), std::string(c.windows) + "|" + std::to_string(c.mission) + "|" + c.program) << c.what;
    }
}

TEST(NetgameChooseGame, AGameNameInAnotherCaseIsFatal)
{
    fixture::RunResult r = fixture::RunProgram("merid-netgame", {"-nogui", "-game", "Karn"});
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_NE(r.err.find("Invalid parameter - 'Karn'\n\n"), std::string::npos) << r.err;
}

TEST(NetgameChooseGame, WithoutAScreenTheLauncherStops)
{
    fixture::RunResult r =
        fixture::RunProgram("merid-netgame", {"-nogui", "-game", "karn"}, {{"SDL_VIDEODRIVER", "no-such-driver"}});
    EXPECT_EQ(r.exit_code, 255);
    EXPECT_EQ(r.err, "Failed to initialize GUI\n");
}

namespace {

// A display name no X server answers: one whose socket is not there.
std::string UnreachableDisplay()
{
    for (int n = 9001; n < 9999; ++n)
    {
        if (access(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), F_OK) != 0)
            return ":" + std::to_string(n);
    }
    return ":9999";
}

// The ways of having no display, none of them naming a video driver: SDL
// then falls back by itself to a driver that shows nothing.
std::vector<std::pair<std::string, std::map<std::string, std::string>>> NoDisplays()
{
    std::map<std::string, std::string> none = {
        {"SDL_VIDEODRIVER", ""}, {"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"XAUTHORITY", ""}};
    // The display libraries SDL tries on the way (D-Bus among them) keep a
    // few allocations to the end of the process; the leak check of a
    // sanitizer build would count them.
    const char *asan = getenv("ASAN_OPTIONS");
    none["ASAN_OPTIONS"] = std::string(asan != nullptr ? asan : "") + ":detect_leaks=0";
    std::map<std::string, std::string> unreachable = none;
    unreachable["DISPLAY"] = UnreachableDisplay();
    return {{"DISPLAY unset", none}, {"DISPLAY naming no server", unreachable}};
}

}  // namespace

// No display: the launcher says so and stops at once (a deadline of 5
// seconds), instead of waiting for keys on a screen nobody sees.
TEST(NetgameChooseGame, WithNoDisplayTheLauncherStopsAtOnce)
{
    for (const auto &[what, env] : NoDisplays())
    {
        SCOPED_TRACE(what);
        fixture::RunResult r = fixture::RunProgram("merid-netgame", {"-game", "karn"}, env, "", 5);
        EXPECT_EQ(r.exit_code, 255) << r.err;
        // After whatever the display libraries SDL tried said.
        const std::string message = "Failed to initialize GUI\n";
        ASSERT_GE(r.err.size(), message.size()) << r.err;
        EXPECT_EQ(r.err.substr(r.err.size() - message.size()), message) << r.err;
    }
}

// A game program, as the launcher starts it, likewise stops with a message
// rather than playing in a window nobody sees. (A driver that shows nothing
// chosen by name is still taken: every other program test runs the games
// with SDL_VIDEODRIVER=dummy.)
TEST(NetgameChooseGame, AGameWithNoDisplayStopsWithAMessage)
{
    TempDir dir;
    const std::pair<const char *, std::string> games[] = {{"merid-karn", fixture::TestIwadPath()},
                                                          {"merid-velmora", fixture::VelmoraTestIwadPath()}};
    for (const auto &[program, iwad] : games)
    {
        for (const auto &[what, env] : NoDisplays())
        {
            SCOPED_TRACE(std::string(program) + ", " + what);
            fixture::RunResult r = fixture::RunProgram(
                program, {"-iwad", iwad, "-noautoload", "-nosound", "-savedir", dir.File("saves"), "-warp", "1"},
                env, dir.path(), 30);
            EXPECT_EQ(r.exit_code, 255) << r.err;
            EXPECT_NE(r.err.find("Failed to initialize video: no display to show the game on"), std::string::npos)
                << r.err;
        }
    }
}
