// The start-game window on a virtual X display, driven through xdotool as a
// player would: the level picker, the warp button and the skill names follow
// the chosen data file and class. The cells are read back from the screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "launcher/launcher_game.h"
#include "launcher/start_game_window.h"
#include "support/run_program.h"
#include "support/xvfb.h"
#include "xdo_screen.h"

using fixture::XdoScreen;

namespace {

std::string ScreenText()
{
    std::string s;
    for (int y = 0; y < 25; ++y)
        s += XdoScreen::Row(y, 0, 80) + "\n";
    return s;
}

bool Shows(const std::string &text)
{
    return ScreenText().find(text) != std::string::npos;
}

// A row "label   value" (the label column's width follows the window's).
bool ShowsRow(const std::string &label, const std::string &value)
{
    for (int y = 0; y < 25; ++y)
    {
        const std::string row = XdoScreen::Row(y, 0, 80);
        size_t at = row.find(" " + label + " ");
        if (at == std::string::npos)
            continue;
        at += label.size() + 1;
        while (at < row.size() && row[at] == ' ')
            ++at;
        if (row.compare(at, value.size() + 1, value + " ") == 0)
            return true;
    }
    return false;
}

// The attribute of the first cell of the text on the screen (-1 when absent).
int AttrOf(const std::string &text)
{
    for (int y = 0; y < 25; ++y)
    {
        const size_t x = XdoScreen::Row(y, 0, 80).find(text);
        if (x != std::string::npos)
            return XdoScreen::Attr(int(x), y);
    }
    return -1;
}

void InstallData(const fixture::TempDir &data, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        fixture::WriteTextFile(data.File(name), "IWAD");
    setenv("KARNWADDIR", data.path().c_str(), 1);
}

}  // namespace

TEST(NetgameStartWindowDisplay, TheLevelPickerAndSkillNamesFollowTheChosenData)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::TempDir data;
    InstallData(data, {"karn.wad", "karn2.wad", "krumb.wad"});
    NG_MakeGameCurrent(&ng_games[0]);
    XdoScreen screen;
    screen.Open();
    NG_StartGameWindow();
    XdoScreen::Settle();
    // The first data file of the table: episodes and maps.
    EXPECT_TRUE(ShowsRow("Game", "Karn  ")) << ScreenText();
    EXPECT_TRUE(ShowsRow("Level warp", "E1M1")) << ScreenText();
    EXPECT_TRUE(ShowsRow("Skill", "Hurt me plenty."));
    EXPECT_TRUE(ShowsRow("Game type", "Co-operative"));

    // The second edition: map numbers, from MAP01.
    screen.Key("Return");
    screen.Key("Down");
    screen.Key("Return");
    EXPECT_TRUE(ShowsRow("Game", "Karn 2: Ashen Reign")) << ScreenText();
    EXPECT_TRUE(ShowsRow("Level warp", "MAP01")) << ScreenText();
    screen.Key("Down");
    screen.Key("Down");
    screen.Key("Return");
    ASSERT_TRUE(Shows("Select level")) << ScreenText();
    EXPECT_TRUE(Shows(" MAP32 "));
    EXPECT_FALSE(Shows(" MAP33 "));
    EXPECT_EQ(AttrOf(" MAP01 "), 0x7f) << "the current choice is selected";
    for (int i = 0; i < 6; ++i)
        screen.Key("Down");
    screen.Key("Return");
    EXPECT_FALSE(Shows("Select level")) << "a choice closes the picker";
    EXPECT_TRUE(ShowsRow("Level warp", "MAP07")) << ScreenText();

    // Back to the first edition: episode and map start again from E1M1.
    screen.Key("Up");
    screen.Key("Up");
    screen.Key("Return");
    screen.Key("Up");
    screen.Key("Return");
    EXPECT_TRUE(ShowsRow("Game", "Karn  ")) << ScreenText();
    EXPECT_TRUE(ShowsRow("Level warp", "E1M1")) << ScreenText();
    screen.Key("Down");
    screen.Key("Down");
    screen.Key("Return");
    ASSERT_TRUE(Shows("Select level")) << ScreenText();
    EXPECT_TRUE(Shows(" E1M1 ")) << ScreenText();
    EXPECT_TRUE(Shows(" E4M9 "));
    EXPECT_FALSE(Shows(" E5M1 "));
    screen.Key("Right");
    screen.Key("Down");
    screen.Key("Down");
    screen.Key("Return");
    EXPECT_TRUE(ShowsRow("Level warp", "E2M3")) << ScreenText();

    // The add-on with its own skill names, and its one short episode.
    screen.Key("Up");
    screen.Key("Up");
    screen.Key("Return");
    screen.Key("Down");
    screen.Key("Down");
    screen.Key("Return");
    EXPECT_TRUE(ShowsRow("Game", "Krumb Quest")) << ScreenText();
    EXPECT_TRUE(ShowsRow("Skill", "Gobs of goo")) << "the chosen skill stays";
    EXPECT_TRUE(ShowsRow("Level warp", "E2M3")) << "the same kind of warp keeps the level";
    screen.Key("Down");
    screen.Key("Down");
    screen.Key("Return");
    ASSERT_TRUE(Shows("Select level")) << ScreenText();
    EXPECT_TRUE(Shows(" E1M5 ")) << ScreenText();
    EXPECT_FALSE(Shows(" E1M6 "));
    EXPECT_FALSE(Shows(" E2M1 "));
    screen.Key("Escape");
    EXPECT_FALSE(Shows("Select level"));
    EXPECT_EQ(ng_episode, 2);
    EXPECT_EQ(ng_map, 3);
    screen.Close();
}

TEST(NetgameStartWindowDisplay, TheThirdGamesClassChangesTheSkillNames)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::TempDir data;
    InstallData(data, {"sarvo.wad"});
    NG_MakeGameCurrent(&ng_games[2]);
    XdoScreen screen;
    screen.Open();
    NG_StartGameWindow();
    XdoScreen::Settle();
    EXPECT_TRUE(ShowsRow("Game", "Sarvo: Beyond Velmora")) << ScreenText();
    EXPECT_TRUE(ShowsRow("Character class", "Fighter")) << ScreenText();
    EXPECT_TRUE(ShowsRow("Skill", "Warrior")) << ScreenText();
    EXPECT_TRUE(ShowsRow("Level warp", "MAP01"));
    EXPECT_TRUE(ShowsRow("Game type", "Co-operative")) << ScreenText();

    screen.Key("Return");
    screen.Key("Down");
    screen.Key("Return");
    EXPECT_TRUE(ShowsRow("Character class", "Cleric")) << ScreenText();
    EXPECT_TRUE(ShowsRow("Skill", "Priest")) << ScreenText();
    // The game types of this game are two.
    screen.Key("Down");
    screen.Key("Down");
    screen.Key("Down");
    screen.Key("Return");
    EXPECT_TRUE(Shows("Deathmatch")) << ScreenText();
    EXPECT_FALSE(Shows("Deathmatch 2.0"));
    screen.Key("Escape");
    EXPECT_EQ(ng_class, 1);
    EXPECT_EQ(ng_skill, 2);
    screen.Close();
}
