// The multiplayer launcher's main: the choice of the game to set up, the
// text screen, the game-selection window and the main menu. Owns the game
// table and the current game.
#include "core/game_main.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/arguments.h"
#include "display/textui/label.h"
#include "display/textui/screen.h"
#include "display/textui/strut.h"
#include "game_data/game_data_search.h"
#include "launcher/launcher_game.h"
#include "launcher/start_game_window.h"
#include "launcher/txt_layout.h"
#include "launcher/txt_widgets.h"
#include "launcher/join_window.h"
#include "core/string_helpers.h"
#include "core/system.h"

// Decides which game is being set up and runs the text screen from start to exit. NG_ChooseGame
// tries the "-game" argument, then the launcher's own file name, then the selection window.
// Whichever route settles on a row passes it to NG_SetGame, which checks the program, replaces the
// current game's globals and opens the main menu. NG_Main makes this choice before it enters the
// main loop. Row order matters: names are matched and buttons are shown in it, and the first row
// is the fallback when no game has data installed.
const LauncherGame ng_games[NG_NUM_GAMES] = {
    {"Karn", 0, 0x3f, "karn", "merid-karn.ini", "merid-karn"},
    {"Velmora", 6, 0x40, "velmora", "merid-velmora.ini", "merid-velmora"},
    {"Sarvo", 7, 0x80, "sarvo", "merid-sarvo.ini", "merid-sarvo"},
};

int32_t ng_current_mission = 0;
const IwadInfo *ng_iwad_list[NUM_IWADS + 1] = {};
// Owned heap string, freed and replaced by NG_MakeGameCurrent.
char *ng_program_file = nullptr;

static const char *const launcher_title = "Multiplayer launcher";

// ---------------------------------------------------------------------------
// The game table
// ---------------------------------------------------------------------------

int NG_IwadCount(const IwadInfo *const *list)
{
    int n = 0;
    while (list[n] != nullptr)
        ++n;
    return n;
}

int NG_FindGameIwads(int32_t mask, const IwadInfo *list[NUM_IWADS + 1])
{
    int n = 0;
    for (const IwadInfo &row : iwads)
    {
        // The range test keeps the shift count within 0 to 31, since a larger or negative one is
        // undefined. With mask 0x3f, mission 5 passes (0x3f >> 5 is 1) and mission 6 does not
        // (0x3f >> 6 is 0).
        if (row.mission < 0 || row.mission >= 32 || ((uint32_t(mask) >> row.mission) & 1u) == 0)
            continue;
        char *found = D_FindWadByName(row.name);
        if (found == nullptr)
            continue;
        // Only the fact that the file was found matters here; the list keeps a pointer to the
        // table row, not the path.
        free(found);
        list[n++] = &row;
    }
    // Readers walk the list up to this null, so it is written even when nothing was found.
    list[n] = nullptr;
    return n;
}

int NG_GameAvailable(const LauncherGame *game)
{
    // The parts are joined without a separator, so program_folder has to end in one. When it is
    // null, the bare name is looked up in the working directory.
    char *path = M_StringJoin(program_folder != nullptr ? program_folder : "", game->program, nullptr);
    struct stat st;
    // The order matters: st is filled only if stat succeeds. The regular-file test is needed
    // because a directory can pass X_OK as well.
    const bool found = stat(path, &st) == 0 && S_ISREG(st.st_mode) && access(path, X_OK) == 0;
    free(path);
    return found ? 1 : 0;
}

void NG_MakeGameCurrent(const LauncherGame *game)
{
    // Does not check that the program exists; NG_SetGame does that first.
    NG_FindGameIwads(game->iwad_mask, ng_iwad_list);
    ng_current_mission = game->mission;
    free(ng_program_file);
    ng_program_file = M_StringDuplicate(game->program);
    TXT_SetDesktopTitle(launcher_title);
}

// In place of the main menu of a game whose program cannot be started.
static void NotAvailableMessage(const LauncherGame *game)
{
    TXT_MessageBox("Game not available",
                   "%s cannot be set up here:\nits program %s is not available\nbeside the launcher.", game->title,
                   game->program);
}

// ---------------------------------------------------------------------------
// Windows
// ---------------------------------------------------------------------------

void NG_MainMenu()
{
    TxtWindow *window = TXT_NewWindow("Multiplayer");
    if (window == nullptr)
        return;
    TxtButton *start = TXT_NewButton("Start a Network Game");
    TXT_ConnectSignal(&start->widget, "pressed", NG_OpenStartGameWindow, nullptr);
    TxtButton *join = TXT_NewButton("Join a Network Game");
    TXT_ConnectSignal(&join->widget, "pressed", NG_JoinGameWindow, nullptr);
    TXT_AddWidgets(&window->table, {&start->widget, &join->widget});
}

// The widget is ignored because the function is also called directly, with null, when no button
// was pressed.
void NG_SetGame(TxtWidget *, void *row)
{
    const auto *game = static_cast<const LauncherGame *>(row);
    // Tested before any global changes, so an unavailable game leaves the current one untouched.
    if (!NG_GameAvailable(game))
    {
        NotAvailableMessage(game);
        return;
    }
    NG_MakeGameCurrent(game);
    NG_MainMenu();
}

void NG_SelectGameWindow()
{
    TxtWindow *window = TXT_NewWindow("Select game");
    if (window == nullptr)
        return;
    TXT_AddWidget(window, &TXT_NewLabel("Select a game to configure:\n")->widget);
    int buttons = 0, unavailable = 0;
    const LauncherGame *only = nullptr;
    for (const LauncherGame &game : ng_games)
    {
        // A scratch list, used only for its count; ng_iwad_list stays as it is until a game is
        // chosen.
        const IwadInfo *list[NUM_IWADS + 1];
        if (NG_FindGameIwads(game.iwad_mask, list) == 0)
            continue;
        if (!NG_GameAvailable(&game))
        {
            // Its data is there but its program is not: shown, never chosen.
            char *text = M_StringJoin(game.title, " (not available)", nullptr);
            TXT_AddWidget(window, &TXT_NewLabel(text)->widget);
            free(text);
            ++unavailable;
            continue;
        }
        TxtButton *button = TXT_NewButton(game.title);
        TXT_ConnectSignal(&button->widget, "pressed", NG_SetGame, const_cast<LauncherGame *>(&game));
        TXT_AddWidget(window, &button->widget);
        // Holds the last startable game, so it is used only when exactly one button was made.
        only = &game;
        ++buttons;
    }
    TXT_AddWidget(window, &TXT_NewStrut(0, 1)->widget);

    // The window stays when there is a choice to make or a missing program to show. Two startable
    // games keep it open, and so does one startable game beside an unavailable one; a single
    // startable game with none unavailable is chosen at once.
    if (unavailable > 0 || buttons >= 2)
        return;
    TXT_CloseWindow(window);
    // With no data found for any game the first row is tried, which leads to its main menu or to
    // the message that it is not available.
    NG_SetGame(nullptr, const_cast<LauncherGame *>(buttons == 1 ? only : &ng_games[0]));
}

void NG_ChooseGame()
{
    const int p = M_CheckParmArgs("-game", 1);
    if (p > 0)
    {
        const char *name = argument_vector.values[p + 1];
        for (const LauncherGame &game : ng_games)
        {
            // The argument must equal the short name exactly, whereas the file name below only has
            // to contain it.
            if (strcmp(game.short_name, name) == 0)
            {
                NG_SetGame(nullptr, const_cast<LauncherGame *>(&game));
                return;
            }
        }
        I_Error("Invalid parameter - '%s'", name);
    }

    // The launcher's own file name, without its folder.
    const char *exe = argument_vector.count > 0 && argument_vector.values[0] != nullptr ? argument_vector.values[0] : "";
    // Moves past each separator, so "/sarvo/merid-karn-setup" leaves "merid-karn-setup" and the
    // folder's name cannot select a game.
    const char *base = exe;
    for (const char *c = exe; *c != '\0'; ++c)
    {
        if (*c == '/' || *c == '\\')
            base = c + 1;
    }
    for (const LauncherGame &game : ng_games)
    {
        if (strstr(base, game.short_name) != nullptr)
        {
            NG_SetGame(nullptr, const_cast<LauncherGame *>(&game));
            return;
        }
    }
    NG_SelectGameWindow();
}

// ---------------------------------------------------------------------------
// Entry
// ---------------------------------------------------------------------------

void NG_Main()
{
    // The arguments are copied, response files and dropped files expanded
    // by the program entry all programs share.
    NG_ChooseGame();

    if (!TXT_Init())
    {
        fprintf(stderr, "Failed to initialize GUI\n");
        exit(-1);
    }
    TXT_SetColor(1, 0, 57, 134);
    TXT_SetColor(3, 0, 137, 208);
    TXT_SetColor(7, 140, 151, 168);
    TXT_SetColor(11, 0, 168, 255);
    TXT_SetColor(10, 84, 255, 255);
    // Needed when the selection window is still open, since NG_MakeGameCurrent has not set the
    // title then.
    TXT_SetDesktopTitle(launcher_title);

    TXT_GUIMainLoop();
    TXT_Shutdown();
    I_Quit();
}
