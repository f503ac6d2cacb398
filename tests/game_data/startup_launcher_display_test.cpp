// The start-up launcher on a real (virtual) X display: shown by the same call
// the game main makes, with two game-data files where the search looks,
// driven by keys, leaving its result in the argument vector and the
// configuration file.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/arguments.h"
#include "config/config_file.h"
#include "config/config_table.h"
#include "game_data/startup_launcher.h"
#include "support/args.h"
#include "support/run_program.h"
#include "support/wad_builder.h"
#include "support/xvfb.h"
#include "config/system_variables.h"

namespace {

void PushKey(SDL_Keycode sym)
{
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = sym;
    ev.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    SDL_PushEvent(&ev);
}

// Runs the launcher with keys queued before it opens; returns its result.
int32_t RunWithKeys(std::initializer_list<SDL_Keycode> keys)
{
    // Video is started here so that the queued keys survive until the
    // window reads them.
    EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    EXPECT_TRUE(I_LauncherDisplayAvailable());
    for (SDL_Keycode k : keys)
    {
        PushKey(k);
    }
    int32_t result = I_RunStartupLauncher();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return result;
}

void CheckLauncherOnDisplay()
{
    fixture::TempDir dir;
    std::string first = fixture::WadBuilder().Add("E1M1").WriteTo(dir.File("karn.wad"));
    std::string second = fixture::WadBuilder().Add("MAP01").WriteTo(dir.File("karn2.wad"));
    setenv("KARNWADDIR", dir.path().c_str(), 1);
    std::string config = dir.File("merid-karn.ini");
    config_collection.file_name = config.data();
    M_BindSystemVariables();
    system_variables.launcher_command_line = "-warp 1";

    const bool listed = true;

    // Return plays with the selection; Down first chooses the second file.
    fixture::SetArgs({"merid-karn"});
    EXPECT_EQ(RunWithKeys({SDLK_DOWN, SDLK_RETURN}), 1);
    std::vector<std::string> args = fixture::GetArgs();
    if (listed)
    {
        EXPECT_EQ(args, (std::vector<std::string>{"merid-karn", "-iwad", second, "-warp", "1"}));
    }
    else
    {
        EXPECT_EQ(args, (std::vector<std::string>{"merid-karn", "-warp", "1"}));
    }

    // Escape quits: the arguments stay, the configuration file is written.
    fixture::SetArgs({"merid-karn"});
    EXPECT_EQ(RunWithKeys({SDLK_ESCAPE}), 0);
    EXPECT_EQ(fixture::GetArgs(), std::vector<std::string>{"merid-karn"});
    std::string saved = fixture::ReadTextFile(config);
    EXPECT_NE(saved.find("show_startup_launcher         1"), std::string::npos) << saved;
    EXPECT_NE(saved.find("launcher_command_line         \"-warp 1\""), std::string::npos) << saved;
    if (listed)
    {
        EXPECT_NE(saved.find("launcher_default_iwad         \"" + second + "\""), std::string::npos) << saved;
    }

    // Files dropped on the program move from the command line into the
    // parameter text when the window opens.
    fixture::SetArgs({"merid-karn", "-file", "/x/a b.wad"});
    loose_files_given = 1;
    EXPECT_EQ(RunWithKeys({SDLK_ESCAPE}), 0);
    loose_files_given = 0;
    EXPECT_EQ(fixture::GetArgs(), std::vector<std::string>{"merid-karn"});
    saved = fixture::ReadTextFile(config);
    EXPECT_NE(saved.find("launcher_command_line         \"-file \"/x/a b.wad\"\""), std::string::npos) << saved;

    config_collection.file_name = nullptr;
    unsetenv("KARNWADDIR");
}

}  // namespace

TEST(StartupLauncherDisplay, ReturnPlaysAndEscapeQuits)
{
    if (fixture::InXvfbChild())
    {
        CheckLauncherOnDisplay();
        return;
    }
    if (!fixture::XvfbAvailable())
    {
        GTEST_SKIP() << "xvfb-run is not installed";
    }
    EXPECT_EQ(fixture::RunTestUnderXvfb("StartupLauncherDisplay.ReturnPlaysAndEscapeQuits"), 0);
}
