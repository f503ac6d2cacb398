// Event scripts fed tic by tic: page, item, glow, skull phase and sounds.
#include "karn/flow/new_game.h"
#include "karn/flow/sound_control.h"
#include "karn/menus/menu_fixture.h"

#include "config/config_table.h"
#include "karn/flow/status_face.h"
#include "karn/menus/main_pages.h"

namespace {

using fixture::MenuTest;

constexpr int32_t kEsc = 27, kEnter = 13, kUp = 173, kDown = 175, kRight = 174, kBackspace = 127;
constexpr int32_t kF4 = 190, kF11 = 215;

struct TicState
{
    const Menu *page;
    int item;
    std::vector<int> glows;
    int skull;
    const char *sounds;
};

void ExpectTic(int tic, const TicState &want, const std::string &calls)
{
    SCOPED_TRACE("tic " + std::to_string(tic));
    EXPECT_EQ(current_menu, want.page);
    EXPECT_EQ(current_item, want.item);
    for (size_t i = 0; i < want.glows.size(); ++i)
        EXPECT_EQ(current_menu->items[i].glow, want.glows[i]) << "item " << i;
    EXPECT_EQ(cursor_phase, want.skull);
    EXPECT_EQ(calls, want.sounds);
}

// Esc, Down, Down reaches LOAD GAME; the glow of a row left behind fades over
// five tics; the skull turns first after 10 tics, then every 8.
TEST_F(MenuTest, EscDownDownSelectsLoadGameWithFadingGlowAndSkull)
{
    struct Step
    {
        std::vector<InputEvent> events;
        TicState want;
    };
    const Step script[] = {
        {{Key(kEsc)}, {&main_menu, 0, {5, 0, 0, 0, 0, 0}, 0, "sound 23\n"}},
        {{Key(kDown)}, {&main_menu, 1, {4, 5, 0, 0, 0, 0}, 0, "sound 19\n"}},
        {{Key(kDown)}, {&main_menu, 2, {3, 4, 5, 0, 0, 0}, 0, "sound 19\n"}},
        {{}, {&main_menu, 2, {2, 3, 5, 0, 0, 0}, 0, ""}},
        {{}, {&main_menu, 2, {1, 2, 5, 0, 0, 0}, 0, ""}},
        {{}, {&main_menu, 2, {0, 1, 5, 0, 0, 0}, 0, ""}},
        {{}, {&main_menu, 2, {0, 0, 5, 0, 0, 0}, 0, ""}},
        {{}, {&main_menu, 2, {0, 0, 5, 0, 0, 0}, 0, ""}},
        {{}, {&main_menu, 2, {0, 0, 5, 0, 0, 0}, 0, ""}},
        {{}, {&main_menu, 2, {0, 0, 5, 0, 0, 0}, 1, ""}},
    };
    EXPECT_EQ(menu_open, 0);
    int tic = 0;
    for (const Step &step : script)
    {
        Tic(step.events);
        ExpectTic(++tic, step.want, Calls());
    }
    for (; tic < 17; ++tic)
        Tic();
    EXPECT_EQ(cursor_phase, 1);
    Tic();
    EXPECT_EQ(cursor_phase, 0);
    EXPECT_STREQ(main_menu.items[current_item].name, "M_LOADG");
}

TEST_F(MenuTest, HighlightModesTwoAndZero)
{
    system_variables.menu_highlight = 2;
    Tic({Key(kEsc)});
    Tic({Key(kDown)});
    EXPECT_EQ(main_menu.items[0].glow, 0);
    EXPECT_EQ(main_menu.items[1].glow, 5);
    system_variables.menu_highlight = 0;
    Tic();
    EXPECT_EQ(main_menu.items[1].glow, 0);
}

// Up from NEW GAME wraps to QUIT GAME, on five rows with the second edition.
TEST_F(MenuTest, UpFromNewGameWrapsToQuitGame)
{
    for (int mode : {int(mode_retail), int(mode_commercial)})
    {
        SCOPED_TRACE(mode);
        game_mode = mode;
        M_Init();
        EXPECT_EQ(main_menu.item_count, mode == mode_commercial ? 5 : 6);
        EXPECT_EQ(main_menu.y, mode == mode_commercial ? 72 : 64);
        Tic({Key(kEsc)});
        Tic({Key(kUp)});
        EXPECT_EQ(current_item, main_menu.item_count - 1);
        EXPECT_STREQ(main_menu.items[current_item].name, "M_QUITG");
        Tic({Key(kEsc)});
        EXPECT_EQ(menu_open, 0);
        Calls();
    }
}

// Backspace on the skill page goes to the episode page, or to the main page
// with second-edition data (which never shows the episode page).
TEST_F(MenuTest, BackspaceFromSkillPage)
{
    struct Case
    {
        int mode;
        const Menu *after_new_game;
        const char *sounds;
        const Menu *after_back;
    };
    const Case cases[] = {
        {mode_retail, &episode_menu, "sound 23\nsound 1\nsound 1\nsound 23\n", &episode_menu},
        {mode_commercial, &skill_menu, "sound 23\nsound 1\nsound 23\n", &main_menu},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.mode);
        game_mode = c.mode;
        M_Init();
        Tic({Key(kEsc)});
        Tic({Key(kEnter)});
        EXPECT_EQ(current_menu, c.after_new_game);
        if (current_menu == &episode_menu)
            Tic({Key(kEnter)});
        EXPECT_EQ(current_menu, &skill_menu);
        EXPECT_EQ(current_item, 2);  // gp_default_skill
        Tic({Key(kBackspace)});
        EXPECT_EQ(current_menu, c.after_back);
        EXPECT_EQ(Calls(), c.sounds);
        Tic({Key(kEsc)});
        Calls();
    }
}

// F4 opens the sound volume page on SFX VOLUME; Right raises it to 9 as the
// configuration file would store it.
TEST_F(MenuTest, F4RightRaisesSfxVolume)
{
    D_BindGameVariables();
    Tic({Key(kF4)});
    EXPECT_EQ(current_menu, &sound_volume_menu);
    EXPECT_EQ(current_item, 0);
    Tic({Key(kRight)});
    EXPECT_EQ(*static_cast<int32_t *>(M_GetConfigVariable("sfx_volume")->location), 9);
    EXPECT_EQ(sfx_effects_volume, 72);
    EXPECT_EQ(Calls(), "sound 23\nsound 22\n");
    // The slider stops at 15.
    for (int i = 0; i < 10; ++i)
        Tic({Key(kRight)});
    EXPECT_EQ(sfx_volume, 15);
}

// F11 twice steps gamma from OFF to 1.2 and says so.
TEST_F(MenuTest, F11TwiceSetsGammaTwelve)
{
    D_BindGameVariables();
    Tic({Key(kF11)});
    Tic({Key(kF11)});
    EXPECT_EQ(*static_cast<int32_t *>(M_GetConfigVariable("vid_gamma")->location), 12);
    ASSERT_NE(players[0].message, nullptr);
    EXPECT_STREQ(players[0].message, "GAMMA CORRECTION LEVEL 1.2");
    EXPECT_EQ(players[0].message_time, 140);
    EXPECT_EQ(Calls(), "sound 22\nsound 22\n");
    EXPECT_EQ(menu_open, 0);
    system_variables.vid_gamma = 40;
    Tic({Key(kF11)});
    EXPECT_EQ(system_variables.vid_gamma, 0);
}

// Version and mode fix-ups of the episode page.
TEST_F(MenuTest, EpisodeRowsByVersionAndExtraEpisodes)
{
    struct Case
    {
        int version, ep5, ep6, rows;
        const char *fifth;
    };
    const Case cases[] = {
        {version_ultimate, 1, 1, 6, "M_EPI5"}, {version_ultimate, 1, 0, 5, "M_EPI5"},
        {version_ultimate, 0, 1, 5, "M_EPI6"}, {version_ultimate, 0, 0, 4, nullptr},
        {version_1_9, 0, 0, 3, nullptr},       {version_krumb, 0, 0, 1, nullptr},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.version * 100 + c.ep5 * 10 + c.ep6);
        game_version = c.version;
        runex_episode5 = c.ep5;
        runex_episode6 = c.ep6;
        M_Init();
        EXPECT_EQ(episode_menu.item_count, c.rows);
        if (c.fifth != nullptr)
        {
            EXPECT_STREQ(episode_menu.items[4].name, c.fifth);
        }
    }
    // The fifth row with only the sixth episode starts episode 6.
    game_version = version_ultimate;
    runex_episode5 = 0;
    runex_episode6 = 1;
    M_Init();
    M_ItemChooseEpisode(4);
    EXPECT_EQ(chosen_episode, 5);
    M_ItemChooseSkill(1);
    EXPECT_EQ(game_action, 2);
    EXPECT_EQ((std::vector<int32_t>{new_game_skill, new_game_episode, new_game_map}),
              (std::vector<int32_t>{1, 6, 1}));
}

// The fifth skill asks first; the abort key leaves things as they were.
TEST_F(MenuTest, FifthSkillAsksFirst)
{
    Tic({Key(kEsc)});
    Tic({Key(kEnter)});
    Tic({Key(kEnter)});
    Tic({Key('n', 'n')});
    EXPECT_EQ(current_item, 4);
    Calls();
    Tic({Key(kEnter)});
    EXPECT_EQ(message_shown, 1);
    EXPECT_EQ(message_routine, M_ConfirmNightmare);
    Tic({Key('x')});  // not an answer key: passed, still asking
    EXPECT_EQ(message_shown, 1);
    Tic({Key('n')});
    EXPECT_EQ(message_shown, 0);
    EXPECT_EQ(menu_open, 0);
    EXPECT_EQ(Calls(), "sound 1\nsound 24\n");
    Tic({Key(kEsc)});
    Tic({Key(kEnter)});
    Tic({Key(kEnter)});
    EXPECT_EQ(current_menu, &skill_menu);
    EXPECT_EQ(current_item, 4);
    Tic({Key(kEnter)});
    Tic({Key('y')});
    EXPECT_EQ(game_action, 2);
    EXPECT_EQ((std::vector<int32_t>{new_game_skill, new_game_episode, new_game_map}),
              (std::vector<int32_t>{4, 1, 1}));
    EXPECT_EQ(menu_open, 0);
}

// The pointer hit test: bands include their lower edge; blank rows and the
// margins select nothing; a slider takes two picture rows.
TEST_F(MenuTest, PointerHitTest)
{
    system_variables.vid_resolution = 2;
    struct Case
    {
        Menu *page;
        int x, y, item;
    };
    const Case cases[] = {
        {&main_menu, 2 * 97, 2 * 64, 0},      {&main_menu, 2 * 97, 2 * 80, 0},  {&main_menu, 2 * 97, 2 * 80 + 1, 1},
        {&main_menu, 2 * 97 - 1, 2 * 70, -1}, {&main_menu, 2 * 223, 2 * 70, 0}, {&main_menu, 2 * 223 + 1, 2 * 70, -1},
        {&main_menu, 2 * 100, 2 * 63, -1},    {&main_menu, 2 * 100, 2 * 160, 5}, {&main_menu, 2 * 100, 2 * 161, -1},
        {&sound_volume_menu, 2 * 100, 2 * 96, 0}, {&sound_volume_menu, 2 * 100, 2 * 97, 2},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        current_menu = c.page;
        MenuPointerX = c.x;
        MenuPointerY = c.y;
        M_PointerHitTest();
        EXPECT_EQ(current_item, c.item);
    }
}

// Opening with the pointer in use shows no selection; the first motion
// over a row selects it.
TEST_F(MenuTest, PointerOpensWithNoSelection)
{
    pointer_mode = 1;
    M_OpenMainMenu();
    EXPECT_EQ(current_item, -1);
    EXPECT_EQ(pointer_mode, 0);
    MenuPointerX = 110;
    MenuPointerY = 100;
    Tic({Mouse(0, 3, 4)});
    EXPECT_EQ(pointer_mode, 1);
    EXPECT_EQ(current_item, 2);
}

// Hot keys search after the selection and wrap; Caps Lock finds the first
// row without a hot key.
TEST_F(MenuTest, HotKeys)
{
    Tic({Key(kEsc)});
    EXPECT_EQ(Feed(Key('L', 'l')), 1);
    EXPECT_EQ(current_item, 2);
    EXPECT_EQ(Feed(Key('z', 'z')), 0);
    EXPECT_EQ(current_item, 2);
    M_SetNextMenu(&sound_volume_menu);
    EXPECT_EQ(Feed(Key(186)), 1);
    EXPECT_EQ(current_item, 1);
}

// A quit event over another question first answers it with the abort key,
// then asks about quitting.
TEST_F(MenuTest, QuitEventOverAnotherQuestion)
{
    NetGameFlags.usergame = 1;
    M_ItemOptionsEndGame(0);
    EXPECT_EQ(message_routine, M_ConfirmEndGame);
    InputEvent quit = {ev_quit, 0, 0, 0, 0, 0};
    EXPECT_EQ(M_HandleEvent(&quit), 1);
    EXPECT_EQ(message_shown, 1);
    EXPECT_EQ(message_routine, M_ConfirmQuit);
    EXPECT_EQ(Calls(), "sound 24\nsound 23\n");
    // The quit text is the format with a message of the first table.
    EXPECT_STREQ(message_text, "are you sure you want to\nquit this great game?\n\n(press y to quit to windows.)");
}

// Ending the game drops the tint the level showed: the palette number is 0
// again when the title screens start.
TEST_F(MenuTest, EndingTheGameReturnsThePaletteToNone)
{
    NetGameFlags.usergame = 1;
    last_palette = 5;
    M_ItemOptionsEndGame(0);
    ASSERT_EQ(message_routine, M_ConfirmEndGame);
    M_ConfirmEndGame(controls.key_menu_confirm);
    EXPECT_EQ(last_palette, 0);
    EXPECT_EQ(ST_CurrentPalette(), 0);
    EXPECT_EQ(advance_demo, 1);
    message_shown = 0;
}

}  // namespace
