#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <string>
#include <vector>

#include "game_data/iwad_table.h"
#include "game_data/startup_launcher.h"
#include "core/string_helpers.h"
#include "support/config_table_reset.h"
#include "config/system_variables.h"

namespace {

// Runs the launcher window headless on SDL's dummy driver with a list of two
// entries and events queued before it opens.
class LauncherWindow : public testing::Test
{
  protected:
    void SetUp() override
    {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
        M_BindSystemVariables();
        list_[0] = {&iwads[0], M_StringDuplicate("/d/first.wad"), nullptr, 0};
        list_[1] = {&iwads[1], M_StringDuplicate("/d/second.wad"), nullptr, 0};
        list_[2] = {nullptr, nullptr, nullptr, 0};
        state_.params = "-fast";
        I_LauncherPrepare(&state_, list_);
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
    void TearDown() override
    {
        free(list_[0].path);
        free(list_[1].path);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        fixture::ResetConfigTable();
        system_variables.autoload_wad = 1;
    }
    static void Key(SDL_Keycode sym, Uint16 mod = 0)
    {
        SDL_Event ev{};
        ev.type = SDL_KEYDOWN;
        ev.key.keysym.sym = sym;
        ev.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
        ev.key.keysym.mod = mod;
        SDL_PushEvent(&ev);
    }
    static void Click(int x, int y, int clicks = 1)
    {
        SDL_Event ev{};
        ev.type = SDL_MOUSEBUTTONDOWN;
        ev.button.button = SDL_BUTTON_LEFT;
        ev.button.x = x;
        ev.button.y = y;
        ev.button.clicks = Uint8(clicks);
        SDL_PushEvent(&ev);
        ev.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&ev);
    }
    static void Text(const char *text)
    {
        SDL_Event ev{};
        ev.type = SDL_TEXTINPUT;
        strcpy(ev.text.text, text);
        SDL_PushEvent(&ev);
    }
    static void Drop(const char *path)
    {
        SDL_Event ev{};
        ev.type = SDL_DROPFILE;
        ev.drop.file = SDL_strdup(path);
        SDL_PushEvent(&ev);
    }
    void Run()
    {
        ASSERT_TRUE(I_LauncherRunWindow(&state_, "Meridian Karn"));
        EXPECT_EQ(state_.done, 1);
    }

    IwadSearchResult list_[3];
    LauncherState state_{};
};

// At 96 dpi on a 340 by 480 client area: Exit at (204, 434) 120 by 30, the
// page toggle at (286, 16) 38 by 24, the list from (16, 48), items 20 high,
// the options page's third box on row 150.

TEST(LauncherWindowSizes, ScaledByTheScreensDpi)
{
    struct Case
    {
        int dpi, client_w, client_h, margin, min_w, min_h;
    };
    const Case cases[] = {{96, 340, 480, 16, 222, 302}, {144, 510, 720, 24, 333, 453}, {120, 425, 600, 20, 278, 379}};
    for (const Case &c : cases)
    {
        EXPECT_EQ(I_LauncherScale(c.dpi, 340), c.client_w);
        EXPECT_EQ(I_LauncherScale(c.dpi, 480), c.client_h);
        EXPECT_EQ(I_LauncherScale(c.dpi, 16), c.margin);
        int w, h;
        I_LauncherMinimumClientSize(c.dpi, &w, &h);
        EXPECT_EQ(w, c.min_w) << c.dpi;
        EXPECT_EQ(h, c.min_h) << c.dpi;
    }
}

TEST_F(LauncherWindow, ReturnPlaysWithTheSelection)
{
    Key(SDLK_DOWN);
    Key(SDLK_RETURN);
    Run();
    EXPECT_EQ(state_.result, 1);
    EXPECT_EQ(state_.selected, 1);
    EXPECT_EQ(state_.params, "-fast");
}

TEST_F(LauncherWindow, TabMovesTheFocusThroughThePage)
{
    Key(SDLK_TAB);
    Key(SDLK_TAB);
    Key(SDLK_TAB, KMOD_LSHIFT);
    Key(SDLK_TAB, KMOD_LSHIFT);
    Key(SDLK_TAB, KMOD_LSHIFT);
    Key(SDLK_RETURN);
    Run();
    EXPECT_EQ(state_.focus, LC_TOGGLE);
}

TEST_F(LauncherWindow, EscapeExits)
{
    Key(SDLK_ESCAPE);
    Run();
    EXPECT_EQ(state_.result, 0);
}

TEST_F(LauncherWindow, ExitButtonAndDoubleClick)
{
    Click(260, 449);
    Run();
    EXPECT_EQ(state_.result, 0);

    I_LauncherPrepare(&state_, list_);
    Click(40, 48 + 20 + 5, 2);  // the second item
    Run();
    EXPECT_EQ(state_.result, 1);
    EXPECT_EQ(state_.selected, 1);
}

TEST_F(LauncherWindow, TypingClearingAndDroppingEditTheParameters)
{
    // Text input is on while the edit box has the focus (events typed
    // before would be dropped when it is off).
    state_.focus = LC_EDIT;
    Text(" -x");
    Key(SDLK_BACKSPACE);
    Text("y");
    Drop("/games/add on.wad");
    Drop("/games/readme.txt");
    Key(SDLK_RETURN);
    Run();
    EXPECT_EQ(state_.params, "-fast -y -file \"/games/add on.wad\"");

    I_LauncherPrepare(&state_, list_);
    state_.params = "-fast";
    Click(300, 374 + 2 + 10);  // the clear button
    Key(SDLK_RETURN);
    Run();
    EXPECT_EQ(state_.params, "");
}

TEST_F(LauncherWindow, OptionsPageSwitches)
{
    system_variables.autoload_wad = 1;
    Click(300, 28);   // to the options page
    Click(20, 160);   // "Autoload WAD files"
    Key(SDLK_RETURN);
    Run();
    EXPECT_EQ(state_.page, 1);
    EXPECT_EQ(system_variables.autoload_wad, 0);
}

// Escape a little later, once the window's own events have been handled,
// noting where the window is.
static int seen_x, seen_y;
static Uint32 LateEscape(Uint32, void *param)
{
    SDL_GetWindowPosition(static_cast<LauncherState *>(param)->window, &seen_x, &seen_y);
    SDL_Event ev{};
    ev.type = SDL_KEYDOWN;
    ev.key.keysym.sym = SDLK_ESCAPE;
    SDL_PushEvent(&ev);
    return 0;
}

TEST_F(LauncherWindow, RememberedPositionIsKeptOnTheWorkArea)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    // The dummy display is 1024 by 768: a window saved off its right edge
    // ends at that edge. (The dummy driver reports no moves, so the saved
    // position itself only changes on a real display.)
    system_variables.launcher_position_x = 2000;
    system_variables.launcher_position_y = 10;
    system_variables.launcher_width_x = 0;
    system_variables.launcher_width_y = 0;
    SDL_AddTimer(150, LateEscape, &state_);
    Run();
    EXPECT_EQ(seen_x, 1024 - 340);
    EXPECT_EQ(seen_y, 10);

    // A remembered size below the minimum grows to it, one beyond the work
    // area shrinks to it; the new size is remembered as it is set.
    system_variables.launcher_width_x = 100;
    system_variables.launcher_width_y = 5000;
    I_LauncherPrepare(&state_, list_);
    SDL_AddTimer(150, LateEscape, &state_);
    Run();
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    EXPECT_EQ(system_variables.launcher_width_x, 222);
    EXPECT_EQ(system_variables.launcher_width_y, 768 - 16);
    system_variables.launcher_position_x = system_variables.launcher_position_y = 0;
    system_variables.launcher_width_x = system_variables.launcher_width_y = 0;
}

TEST_F(LauncherWindow, EmptyListSaysSoAndPlaysWithParametersOnly)
{
    free(list_[0].path);
    free(list_[1].path);
    list_[0] = {nullptr, nullptr, nullptr, 0};
    list_[1] = {nullptr, nullptr, nullptr, 0};
    I_LauncherPrepare(&state_, list_);
    EXPECT_EQ(state_.num_iwads, 0);
    EXPECT_EQ(state_.focus, LC_EDIT);
    Click(40, 58, 2);  // nothing to choose
    Key(SDLK_RETURN);
    Run();
    EXPECT_EQ(state_.result, 1);
}

}  // namespace

namespace {

// The list tooltip's lines: each letter converted to the code page once, and
// a line too long for the tooltip's width cut with an ellipsis.
TEST(LauncherTooltipLines, ConvertedOnceAndCutWithAnEllipsis)
{
    // U+00E9 is 130 in the text screen's code page.
    EXPECT_EQ(I_LauncherTooltipLines("WAD: \xC3\xA9.wad\nPath: /g/\xC3\xA9.wad", 64),
              (std::vector<std::string>{"WAD: \x82.wad", "Path: /g/\x82.wad"}));
    EXPECT_EQ(I_LauncherTooltipLines("WAD: a.wad\nPath: /games/a/very/long/path/a.wad", 20),
              (std::vector<std::string>{"WAD: a.wad", "Path: /games/a/ve..."}));
    EXPECT_EQ(I_LauncherTooltipLines("12345678901234567890", 20), (std::vector<std::string>{"12345678901234567890"}));
}

// The thumb of 20 items with 15 shown on a 316-pixel track: 237 high; the
// thumb's middle dragged to the track's end shows the last 15 items.
TEST(LauncherScrollBar, ThumbGeometry)
{
    int y = 0, h = 0;
    I_LauncherThumb(20, 15, 0, 316, 10, &y, &h);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(h, 237);
    I_LauncherThumb(20, 15, 5, 316, 10, &y, &h);
    EXPECT_EQ(y, 79);
    EXPECT_EQ(I_LauncherTopForThumb(20, 15, 316, 10, 315), 5);
    EXPECT_EQ(I_LauncherTopForThumb(20, 15, 316, 10, 0), 0);
    EXPECT_EQ(I_LauncherTopForThumb(20, 15, 316, 10, 118 + 40), 3);  // (158 - 118) * 5 / 79, rounded
    EXPECT_EQ(I_LauncherTopForThumb(10, 15, 316, 10, 200), 0);
}

}  // namespace

// Twenty entries: 15 fit the list at 96 dpi, so a scroll bar S(10) wide runs
// along its right edge (x 313 to 322, y 49 to 364).
class LauncherLongList : public LauncherWindow
{
  protected:
    void SetUp() override
    {
        LauncherWindow::SetUp();
        paths_.reserve(20);  // the entries point into these strings
        for (int i = 0; i < 20; ++i)
        {
            paths_.push_back("/d/" + std::to_string(i) + ".wad");
            many_[i] = {&iwads[0], paths_.back().data(), nullptr, 0};
        }
        many_[20] = {nullptr, nullptr, nullptr, 0};
        I_LauncherPrepare(&state_, many_);
    }
    std::vector<std::string> paths_ = std::vector<std::string>();
    IwadSearchResult many_[21];
};

TEST_F(LauncherLongList, ClickOnTheScrollBarScrollsAndKeepsTheSelection)
{
    Click(318, 362);  // the bottom of the bar
    Key(SDLK_ESCAPE);
    Run();
    EXPECT_EQ(state_.selected, 0);
    EXPECT_EQ(state_.list_top, 5);

    // Beside the bar the click still chooses the item.
    I_LauncherPrepare(&state_, many_);
    Click(200, 49 + 2 * 20 + 5);
    Key(SDLK_ESCAPE);
    Run();
    EXPECT_EQ(state_.selected, 2);
    EXPECT_EQ(state_.list_top, 0);
}

// The parameter box is an ordinary one-line edit box. Its text starts at
// x = 20 (characters 8 wide) on the row y = 406 to 425.
TEST_F(LauncherWindow, ParameterBoxEditsLikeAnEditBox)
{
    struct Step
    {
        enum Kind { kClick, kKey, kText, kDrag } kind;
        int x;             // click or drag: window x (drag: from x to to_x)
        int to_x;
        SDL_Keycode key;
        Uint16 mod;
        const char *text;
    };
    struct Case
    {
        const char *name;
        std::vector<Step> steps;
        const char *expected;
    };
    using S = Step;
    const Case cases[] = {
        {"a click places the caret", {{S::kClick, 28, 0, 0, 0, nullptr}, {S::kText, 0, 0, 0, 0, "x"}}, "-xfast"},
        {"arrows, Home and End",
         {{S::kKey, 0, 0, SDLK_HOME, 0, nullptr}, {S::kKey, 0, 0, SDLK_RIGHT, 0, nullptr},
          {S::kText, 0, 0, 0, 0, "a"}, {S::kKey, 0, 0, SDLK_END, 0, nullptr}, {S::kKey, 0, 0, SDLK_LEFT, 0, nullptr},
          {S::kText, 0, 0, 0, 0, "b"}},
         "-afasbt"},
        {"Backspace and Delete",
         {{S::kClick, 28, 0, 0, 0, nullptr}, {S::kKey, 0, 0, SDLK_DELETE, 0, nullptr},
          {S::kKey, 0, 0, SDLK_BACKSPACE, 0, nullptr}},
         "ast"},
        {"Shift selects, typing replaces",
         {{S::kKey, 0, 0, SDLK_HOME, 0, nullptr}, {S::kKey, 0, 0, SDLK_RIGHT, KMOD_LSHIFT, nullptr},
          {S::kKey, 0, 0, SDLK_RIGHT, KMOD_LSHIFT, nullptr}, {S::kText, 0, 0, 0, 0, "+"}},
         "+ast"},
        {"cut and paste",
         {{S::kClick, 28, 0, 0, 0, nullptr}, {S::kKey, 0, 0, SDLK_END, KMOD_LSHIFT, nullptr},
          {S::kKey, 0, 0, SDLK_x, KMOD_LCTRL, nullptr}, {S::kKey, 0, 0, SDLK_HOME, 0, nullptr},
          {S::kKey, 0, 0, SDLK_v, KMOD_LCTRL, nullptr}},
         "fast-"},
        {"select all, copy, paste twice",
         {{S::kKey, 0, 0, SDLK_a, KMOD_LCTRL, nullptr}, {S::kKey, 0, 0, SDLK_c, KMOD_LCTRL, nullptr},
          {S::kKey, 0, 0, SDLK_v, KMOD_LCTRL, nullptr}, {S::kKey, 0, 0, SDLK_v, KMOD_LCTRL, nullptr}},
         "-fast-fast"},
        {"a mouse drag selects", {{S::kDrag, 20, 44, 0, 0, nullptr}, {S::kKey, 0, 0, SDLK_DELETE, 0, nullptr}},
         "st"},
        {"Backspace removes the selection",
         {{S::kDrag, 52, 28, 0, 0, nullptr}, {S::kKey, 0, 0, SDLK_BACKSPACE, 0, nullptr}}, "-t"},
    };
    for (const Case &c : cases)
    {
        I_LauncherPrepare(&state_, list_);
        state_.focus = LC_EDIT;
        for (const Step &s : c.steps)
        {
            switch (s.kind)
            {
            case Step::kClick: Click(s.x, 415); break;
            case Step::kKey: Key(s.key, s.mod); break;
            case Step::kText: Text(s.text); break;
            case Step::kDrag:
            {
                SDL_Event ev{};
                ev.type = SDL_MOUSEBUTTONDOWN;
                ev.button.button = SDL_BUTTON_LEFT;
                ev.button.x = s.x;
                ev.button.y = 415;
                ev.button.clicks = 1;
                SDL_PushEvent(&ev);
                SDL_Event move{};
                move.type = SDL_MOUSEMOTION;
                move.motion.x = s.to_x;
                move.motion.y = 415;
                SDL_PushEvent(&move);
                ev.type = SDL_MOUSEBUTTONUP;
                ev.button.x = s.to_x;
                SDL_PushEvent(&ev);
                break;
            }
            }
        }
        Key(SDLK_RETURN);
        Run();
        EXPECT_EQ(state_.params, c.expected) << c.name;
        state_.params = "-fast";
    }
}

TEST_F(LauncherWindow, SavedPositionNearTheIntegerLimitIsClamped)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_TIMER), 0);
    system_variables.launcher_position_x = INT32_MAX - 5;
    system_variables.launcher_position_y = INT32_MAX - 5;
    system_variables.launcher_width_x = 0;
    system_variables.launcher_width_y = 0;
    SDL_AddTimer(150, LateEscape, &state_);
    Run();
    SDL_QuitSubSystem(SDL_INIT_TIMER);
    EXPECT_EQ(seen_x, 1024 - 340);
    EXPECT_EQ(seen_y, 768 - 480);
    system_variables.launcher_position_x = system_variables.launcher_position_y = 0;
}
