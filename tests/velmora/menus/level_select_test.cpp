// The level-select pages in the test process: every row steps or flips its
// value within its range, the limits that follow the bag of holding and the
// armour type, the shareware rows, and the scroll row.
#include <gtest/gtest.h>

#include "display/events.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "game_data/game_data_search.h"
#include "velmora/flow/game_requests.h"
#include "velmora/menus/level_select_pages.h"
#include "velmora/menus/menu_engine.h"

namespace {

// Runs the level-select pages by writing the menu's global state directly and sending key events
// to the menu's handler. The pages, the cursor and the chosen values are all globals, so each test
// starts from a copy taken in SetUp and TearDown puts it back; without that, one test's page or
// values would leak into the next.
class VelmoraLevelSelect : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        values_ = level_select;
        mode_ = game_mode;
        page_ = current_menu;
        cursor_ = menu_cursor;
        active_ = MenuActive;
        // Set only after the old mode is saved. The table below shows three episodes under this
        // mode, five under mode 3, and locked rows under mode 0.
        game_mode = 2;
    }
    void TearDown() override
    {
        level_select = values_;
        game_mode = mode_;
        current_menu = page_;
        menu_cursor = cursor_;
        MenuActive = active_;
    }
    // Sends a single key-down with no matching release and hands back the handler's result, which
    // is 1 when the menu took the key.
    static int Key(int32_t key)
    {
        InputEvent event = {ev_keydown, key, 0, 0, 0, 0};
        return MN_HandleEvent(&event);
    }
    // Puts the menu on a page and row without walking there by key presses. Neither index is
    // checked, so both must exist in the menu tables.
    static void OpenOn(int32_t page, int32_t cursor)
    {
        MenuActive = 1;
        current_menu = &menu_pages[page];
        menu_cursor = cursor;
    }

  private:
    // The values are held as a full copy, but the page only as a pointer: a change made inside
    // menu_pages itself would not be undone.
    LevelSelectValues values_;
    int32_t mode_;
    Menu *page_;
    int32_t cursor_, active_;
};

constexpr int32_t kRight = 174, kLeft = 172, kEnter = 13;
// The second page is reached as the first plus one, so the two must stay neighbours in menu_pages.
constexpr int32_t kPage1 = MENU_LEVELSELECT1, kPage2 = MENU_LEVELSELECT1 + 1, kPage3 = MENU_LEVELSELECT3;

LevelSelectValues &ls = level_select;

// One key press on one row: `before` is stored through `value`, `key` is sent, and `after` must
// then be read back. `value` points into the global level_select, so it stays valid when the
// fixture assigns the saved values back.
struct RowCase
{
    const char *what;
    int32_t mode, page, row;
    int32_t *value;
    int32_t before, key, after;
};

// Both ends of a range are tried where a value wraps: health runs 1 to 100, so Right on 100 gives
// 1 and Left on 1 gives 100. In a shareware case `after` equals `before`, because the row must not
// move. `row` is the cursor index on the page, so moving a page's rows means renumbering here.
const RowCase row_cases[] = {
    {"skill up", 2, kPage1, 0, &ls.skill, 2, kRight, 3},
    {"skill wraps to 0", 2, kPage1, 0, &ls.skill, 4, kRight, 0},
    {"skill wraps to 4", 2, kPage1, 0, &ls.skill, 0, kLeft, 4},
    {"episode up", 2, kPage1, 1, &ls.episode, 1, kRight, 2},
    {"episode wraps past 3", 2, kPage1, 1, &ls.episode, 3, kRight, 1},
    {"episode below 1 to 3", 2, kPage1, 1, &ls.episode, 1, kLeft, 3},
    {"five episodes: 4 to 5", 3, kPage1, 1, &ls.episode, 4, kRight, 5},
    {"five episodes: 5 wraps", 3, kPage1, 1, &ls.episode, 5, kRight, 1},
    {"shareware: the episode stays", 0, kPage1, 1, &ls.episode, 1, kRight, 1},
    {"map up", 2, kPage1, 2, &ls.map, 1, kRight, 2},
    {"map wraps past 9", 2, kPage1, 2, &ls.map, 9, kRight, 1},
    {"map below 1 to 9", 2, kPage1, 2, &ls.map, 1, kLeft, 9},
    {"health down", 2, kPage1, 4, &ls.health, 100, kLeft, 99},
    {"health wraps past 100", 2, kPage1, 4, &ls.health, 100, kRight, 1},
    {"health below 1 to 100", 2, kPage1, 4, &ls.health, 1, kLeft, 100},
    {"armour up", 2, kPage1, 5, &ls.armor, 0, kRight, 1},
    {"armour below 0 to 100 with type 1", 2, kPage1, 5, &ls.armor, 0, kLeft, 100},
    {"armour type to 2", 2, kPage1, 6, &ls.armor_type, 1, kRight, 2},
    {"armour type wraps", 2, kPage1, 6, &ls.armor_type, 2, kRight, 1},
    {"gauntlets", 2, kPage1, 8, &ls.gauntlets, 0, kLeft, 1},
    {"crossbow", 2, kPage1, 9, &ls.crossbow, 0, kRight, 1},
    {"dragon claw off", 2, kPage1, 10, &ls.dragon_claw, 1, kRight, 0},
    {"hellstaff", 2, kPage1, 11, &ls.hellstaff, 0, kRight, 1},
    {"phoenix rod", 2, kPage1, 12, &ls.phoenix_rod, 0, kEnter, 1},
    {"firemace", 2, kPage1, 13, &ls.firemace, 0, kRight, 1},
    {"shareware: no hellstaff", 0, kPage1, 11, &ls.hellstaff, 0, kRight, 0},
    {"shareware: no phoenix rod", 0, kPage1, 12, &ls.phoenix_rod, 0, kRight, 0},
    {"shareware: no firemace", 0, kPage1, 13, &ls.firemace, 0, kRight, 0},
    {"bag of holding", 2, kPage2, 0, &ls.bag_of_holding, 0, kRight, 1},
    {"wand crystals up", 2, kPage2, 1, &ls.ammo[0], 50, kRight, 51},
    {"wand crystals wrap past 100", 2, kPage2, 1, &ls.ammo[0], 100, kRight, 0},
    {"arrows below 0 to 50", 2, kPage2, 2, &ls.ammo[1], 0, kLeft, 50},
    {"claw orbs below 0 to 200", 2, kPage2, 3, &ls.ammo[2], 0, kLeft, 200},
    {"runes up", 2, kPage2, 4, &ls.ammo[3], 0, kRight, 1},
    {"flame orbs wrap past 20", 2, kPage2, 5, &ls.ammo[4], 20, kRight, 0},
    {"mace spheres below 0 to 150", 2, kPage2, 6, &ls.ammo[5], 0, kLeft, 150},
    {"yellow key", 2, kPage2, 8, &ls.keys[0], 0, kRight, 1},
    {"green key", 2, kPage2, 9, &ls.keys[1], 0, kLeft, 1},
    {"blue key", 2, kPage2, 10, &ls.keys[2], 0, kRight, 1},
    {"fast monsters", 2, kPage2, 12, &ls.fast_monsters, 0, kRight, 1},
    {"respawning monsters", 2, kPage2, 13, &ls.respawn_monsters, 0, kRight, 1},
    {"co-op spawns", 2, kPage2, 14, &ls.coop_spawns, 0, kRight, 1},
    {"quartz flask", 2, kPage3, 0, &ls.artifacts[0], 0, kRight, 1},
    {"mystic urn below 0 to 16", 2, kPage3, 1, &ls.artifacts[1], 0, kLeft, 16},
    {"time bomb", 2, kPage3, 2, &ls.artifacts[2], 3, kRight, 4},
    {"tome of power", 2, kPage3, 3, &ls.artifacts[3], 0, kRight, 1},
    {"ring of invincibility", 2, kPage3, 4, &ls.artifacts[4], 0, kRight, 1},
    {"morph ovum", 2, kPage3, 5, &ls.artifacts[5], 0, kRight, 1},
    {"chaos device", 2, kPage3, 6, &ls.artifacts[6], 0, kRight, 1},
    {"shadowsphere", 2, kPage3, 7, &ls.artifacts[7], 0, kRight, 1},
    {"wings of wrath", 2, kPage3, 8, &ls.artifacts[8], 0, kRight, 1},
    {"torch wraps past 16", 2, kPage3, 9, &ls.artifacts[9], 16, kRight, 0},
};

}  // namespace

TEST_F(VelmoraLevelSelect, EveryRowStepsOrFlipsItsValue)
{
    for (const RowCase &c : row_cases)
    {
        game_mode = c.mode;
        // These two set the limits for armour and ammunition, and must come before the case's own
        // value: some cases point at armor_type or bag_of_holding themselves. Set afterwards,
        // "armour type wraps" would start from 1 instead of 2 and end on 2.
        ls.armor_type = 1;
        ls.bag_of_holding = 0;
        *c.value = c.before;
        OpenOn(c.page, c.row);
        // The key counts as taken even on the shareware rows that leave their value alone.
        EXPECT_EQ(Key(c.key), 1) << c.what;
        EXPECT_EQ(*c.value, c.after) << c.what;
    }
}

TEST_F(VelmoraLevelSelect, TurningTheBagOffLowersTheAmmunition)
{
    ls.bag_of_holding = 1;
    // Three amounts lie above what is allowed without the bag (100, 50 and 20); the spheres' 100
    // is below their 150.
    ls.ammo[0] = 180;
    ls.ammo[1] = 100;
    ls.ammo[4] = 30;
    ls.ammo[5] = 100;
    OpenOn(kPage2, 6);
    // With the bag the spheres go to 300.
    Key(kRight);
    EXPECT_EQ(ls.ammo[5], 101);
    OpenOn(kPage2, 0);
    // Turning the bag off cuts only what is over the smaller limit: 180 becomes 100, 100 becomes
    // 50 and 30 becomes 20, while the 101 spheres stay.
    Key(kRight);
    EXPECT_EQ(ls.bag_of_holding, 0);
    EXPECT_EQ(ls.ammo[0], 100);
    EXPECT_EQ(ls.ammo[1], 50);
    EXPECT_EQ(ls.ammo[4], 20);
    EXPECT_EQ(ls.ammo[5], 101);
}

TEST_F(VelmoraLevelSelect, ArmourTypeOneHoldsTheArmourAtAHundred)
{
    ls.armor_type = 2;
    ls.armor = 200;
    OpenOn(kPage1, 5);
    Key(kRight);
    EXPECT_EQ(ls.armor, 0) << "type 2 wraps past 200";
    // Allowed under type 2, but over type 1's limit of 100, so the step down to type 1 has
    // something to cut.
    ls.armor = 150;
    OpenOn(kPage1, 6);
    Key(kLeft);
    EXPECT_EQ(ls.armor_type, 1);
    EXPECT_EQ(ls.armor, 100);
}

TEST_F(VelmoraLevelSelect, TheScrollRowTurnsThePagesOnItsRow)
{
    // Right goes from the first page to the second, and Left wraps from the first to the third.
    // The cursor stays on row 15, so the same key can be pressed again to go on turning.
    OpenOn(kPage1, 15);
    Key(kRight);
    EXPECT_EQ(current_menu, &menu_pages[kPage2]);
    EXPECT_EQ(menu_cursor, 15);
    OpenOn(kPage1, 15);
    Key(kLeft);
    EXPECT_EQ(current_menu, &menu_pages[kPage3]);
    EXPECT_EQ(menu_cursor, 15);
    // Page Down turns them from any row.
    OpenOn(kPage3, 3);
    // Pressed on the last page, so this also checks that paging forward wraps to the first.
    Key(209);
    EXPECT_EQ(current_menu, &menu_pages[kPage1]);
}
