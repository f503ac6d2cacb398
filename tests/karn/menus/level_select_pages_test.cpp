// The level select pages driven through the menu's event handler: the rows
// stepped by keys, what each row shows by game mode and value, the page turn,
// and START GAME on real levels: the player state it gives, and its refusals.
#include "karn/menus/menu_fixture.h"

#include <functional>

#include "karn/flow/new_game.h"
#include "karn/menus/level_select_pages.h"
#include "karn/menus/options_pages.h"
#include "karn/menus/page_value_fixture.h"
#include "karn/play/level_fixture.h"
#include "karn/play/map_object.h"

namespace {

using fixture::MenuTest;

Menu *const level_page = &level_select_menus[0];
Menu *const ammo_page = &level_select_menus[1];

class LevelSelectTest : public MenuTest
{
  protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        // The record is global, so it is reset for each test. After this copy the check below
        // really looks at level_select_initial, which has to hold the default skill by the time
        // the base class has set up.
        level_select_state = level_select_initial;
        // M_Init takes the skill from the default skill.
        EXPECT_EQ(level_select_state.skill, system_variables.gp_default_skill);
    }
    void TearDown() override
    {
        level_select_state = level_select_initial;
        // One of the table's cases sets this global, and it changes how many episodes there are.
        runex_episode5 = 0;
        MenuTest::TearDown();
    }
    // Opens a page on a row. It does not empty the recorder, so a test that compares sounds calls
    // Calls() itself before its keys. The row comes after M_SetNextMenu, which moves the cursor.
    static void OnRow(Menu *page, int row)
    {
        menu_open = 1;
        M_SetNextMenu(page);
        current_item = int16_t(row);
    }
};

struct StepCase
{
    const char *what;
    // The game mode decides how far maps and episodes go and whether the super shotgun can be
    // chosen.
    int32_t mode;
    Menu *page;
    int row;
    // Changes the freshly reset record, so a case names just the fields that differ from the
    // initial ones.
    std::function<void(LevelSelectState &)> prepare;
    std::vector<int32_t> keys;
    std::function<void(const LevelSelectState &)> check;
    const char *calls;
};

TEST_F(LevelSelectTest, RowsSteppedByKeys)
{
    constexpr int32_t L = 172, R = 174, E = 13;
    // Health runs from 1 to 200 and has no 0, while armour runs from 0 to 200. Maps go to 9, or to
    // 32 in the second edition. Episodes end at 1, 3, 4 or 5 by mode and by the fifth episode
    // flag. The backpack doubles the limits for ammunition: 200 bullets become 400 and 300 cells
    // become 600. Enter gives its sound even where the value cannot change, as on the episode row
    // with one episode.
    const StepCase cases[] = {
        {"health up from 200 wraps to 1", mode_retail, level_page, 4, [](auto &s) { s.health = 200; }, {R},
         [](auto &s) { EXPECT_EQ(s.health, 1); }, "sound 22\n"},
        {"health down from 1 wraps to 200", mode_retail, level_page, 4, [](auto &s) { s.health = 1; }, {L},
         [](auto &s) { EXPECT_EQ(s.health, 200); }, "sound 22\n"},
        {"skill up from NM wraps to TYTD", mode_retail, level_page, 0, [](auto &s) { s.skill = 4; }, {R},
         [](auto &s) { EXPECT_EQ(s.skill, 0); }, "sound 22\n"},
        {"armour type up from 2 wraps to 1", mode_retail, level_page, 6, [](auto &s) { s.armor_type = 2; }, {R},
         [](auto &s) { EXPECT_EQ(s.armor_type, 1); }, "sound 22\n"},
        {"armour down from 0 wraps to 200", mode_retail, level_page, 5, [](auto &) {}, {L},
         [](auto &s) { EXPECT_EQ(s.armor, 200); }, "sound 22\n"},
        {"map up from 9 wraps to 1", mode_retail, level_page, 2, [](auto &s) { s.map = 9; }, {R},
         [](auto &s) { EXPECT_EQ(s.map, 1); }, "sound 22\n"},
        {"second edition: map 9 up is 10", mode_commercial, level_page, 2, [](auto &s) { s.map = 9; }, {R},
         [](auto &s) { EXPECT_EQ(s.map, 10); }, "sound 22\n"},
        {"second edition: map 32 up wraps to 1", mode_commercial, level_page, 2, [](auto &s) { s.map = 32; }, {R},
         [](auto &s) { EXPECT_EQ(s.map, 1); }, "sound 22\n"},
        {"four episodes: down from 1 is 4", mode_retail, level_page, 1, [](auto &) {}, {L},
         [](auto &s) { EXPECT_EQ(s.episode, 4); }, "sound 22\n"},
        {"fifth episode: down from 1 is 5", mode_retail, level_page, 1, [](auto &) { runex_episode5 = 1; }, {L},
         [](auto &s) { EXPECT_EQ(s.episode, 5); }, "sound 22\n"},
        {"three episodes: up from 3 is 1", mode_registered, level_page, 1, [](auto &s) { s.episode = 3; }, {R},
         [](auto &s) { EXPECT_EQ(s.episode, 1); }, "sound 22\n"},
        {"second edition: no episode step", mode_commercial, level_page, 1, [](auto &) {}, {R, L},
         [](auto &s) { EXPECT_EQ(s.episode, 1); }, ""},
        {"one episode: Enter changes nothing but sounds", mode_shareware, level_page, 1, [](auto &) {}, {E},
         [](auto &s) { EXPECT_EQ(s.episode, 1); }, "sound 22\n"},
        {"super shotgun outside the second edition", mode_retail, level_page, 10, [](auto &) {}, {E},
         [](auto &s) { EXPECT_EQ(s.super_shotgun, 0); }, "sound 22\n"},
        {"super shotgun in the second edition", mode_commercial, level_page, 10, [](auto &) {}, {E},
         [](auto &s) { EXPECT_EQ(s.super_shotgun, 1); }, "sound 22\n"},
        {"plasma rifle toggles with one episode", mode_shareware, level_page, 13, [](auto &) {}, {R},
         [](auto &s) { EXPECT_EQ(s.plasma_rifle, 1); }, ""},
        {"bullets down from 0 wraps to 200", mode_retail, ammo_page, 1, [](auto &s) { s.bullets = 0; }, {L},
         [](auto &s) { EXPECT_EQ(s.bullets, 200); }, "sound 22\n"},
        {"bullets down from 0 wraps to 400 with the backpack", mode_retail, ammo_page, 1,
         [](auto &s) { s.bullets = 0; s.backpack = 1; }, {L}, [](auto &s) { EXPECT_EQ(s.bullets, 400); },
         "sound 22\n"},
        {"shells up from 50 wrap to 0", mode_retail, ammo_page, 2, [](auto &s) { s.shells = 50; }, {R},
         [](auto &s) { EXPECT_EQ(s.shells, 0); }, "sound 22\n"},
        {"cells up from 600 wrap to 0 with the backpack", mode_retail, ammo_page, 4,
         [](auto &s) { s.cells = 600; s.backpack = 1; }, {R}, [](auto &s) { EXPECT_EQ(s.cells, 0); }, "sound 22\n"},
        {"backpack off lowers what is above the plain maxima", mode_retail, ammo_page, 0,
         [](auto &s) {
             // Three of the four counts lie above the plain maxima; the 40 rockets do not.
             s.backpack = 1;
             s.bullets = 400;
             s.shells = 100;
             s.rockets = 40;
             s.cells = 301;
         },
         {E},
         [](auto &s) {
             // Taking the backpack off cuts 400 bullets to 200, 100 shells to 50 and 301 cells to
             // 300, and leaves the 40 rockets as they are.
             EXPECT_EQ(s.backpack, 0);
             EXPECT_EQ(s.bullets, 200);
             EXPECT_EQ(s.shells, 50);
             EXPECT_EQ(s.rockets, 40);
             EXPECT_EQ(s.cells, 300);
         },
         "sound 22\n"},
        {"backpack off and on again leaves 200 bullets", mode_retail, ammo_page, 0,
         [](auto &s) { s.backpack = 1; s.bullets = 400; }, {L, R},
         [](auto &s) {
             // The cut is not undone: putting the backpack on again raises the limit, not the
             // count.
             EXPECT_EQ(s.backpack, 1);
             EXPECT_EQ(s.bullets, 200);
         },
         ""},
        {"red skull key", mode_retail, ammo_page, 11, [](auto &) {}, {R},
         [](auto &s) { EXPECT_EQ(s.keys[5], 1); }, ""},
        {"co-op spawns", mode_retail, ammo_page, 15, [](auto &) {}, {R},
         [](auto &s) { EXPECT_EQ(s.coop_spawns, 1); }, ""},
    };
    for (const StepCase &c : cases)
    {
        SCOPED_TRACE(c.what);
        // Cases share one global record, so it is reset along with the episode flag and the mode
        // before the case makes its own changes.
        level_select_state = level_select_initial;
        runex_episode5 = 0;
        game_mode = c.mode;
        OnRow(c.page, c.row);
        c.prepare(level_select_state);
        // Reading the calls empties the recorder, so what is compared below comes from the keys.
        Calls();
        for (int32_t k : c.keys)
            Feed(Key(k));
        c.check(level_select_state);
        EXPECT_EQ(Calls(), c.calls);
        menu_open = 0;
    }
}

struct ShownCase
{
    int32_t mode;
    Menu *page;
    int row;
    std::function<void(LevelSelectState &)> prepare;
    const char *text;
    ValueColours colours;
};

TEST_F(LevelSelectTest, RowsShowTheirValues)
{
    // Colour pairs of the two lowest skills.
    const ValueColours olive = {18, 19}, dark_green = {16, 17};
    // Builds a prepare function that writes one field through a pointer to member. Both captures
    // are by value, since the function is called long after set has returned.
    auto set = [](int32_t LevelSelectState::*field, int32_t value) {
        return [field, value](LevelSelectState &s) { s.*field = value; };
    };
    // Leaves the initial record as it is, so these cases also pin the initial values, such as 50
    // bullets, armour 0 and armour type 1.
    auto none = [](LevelSelectState &) {};
    // Ammunition is coloured by its share of the plain maximum: red below a quarter, gold below
    // half, then the ON colour up to the maximum and blue above it. For shells the quarter of 50
    // is rounded down, so 12 is gold and 11 red. Health turns gold at 34, ON at 67 and blue at
    // 101. Armour takes the colour of its type, but 0 is red. A weapon the mode lacks shows "N/A"
    // even when its field is 1.
    const ShownCase cases[] = {
        {mode_shareware, level_page, 1, none, "1", kColourOff},
        {mode_commercial, level_page, 1, none, "N/A", kColourOff},
        {mode_registered, level_page, 1, set(&LevelSelectState::episode, 2), "2", kColourRed},
        {mode_retail, level_page, 1, set(&LevelSelectState::episode, 4), "4", kColourRed},
        {mode_retail, level_page, 2, set(&LevelSelectState::map, 7), "7", kColourRed},
        {mode_shareware, level_page, 13, set(&LevelSelectState::plasma_rifle, 1), "N/A", kColourOff},
        {mode_shareware, level_page, 14, none, "N/A", kColourOff},
        {mode_retail, level_page, 13, set(&LevelSelectState::plasma_rifle, 1), "YES", kColourOn},
        {mode_retail, level_page, 14, none, "NO", kColourRed},
        {mode_retail, level_page, 10, set(&LevelSelectState::super_shotgun, 1), "N/A", kColourOff},
        {mode_commercial, level_page, 10, none, "NO", kColourRed},
        {mode_retail, level_page, 8, set(&LevelSelectState::chainsaw, 1), "YES", kColourOn},
        {mode_retail, level_page, 0, set(&LevelSelectState::skill, 0), "TYTD", olive},
        {mode_retail, level_page, 0, set(&LevelSelectState::skill, 1), "HNTR", dark_green},
        {mode_retail, level_page, 0, set(&LevelSelectState::skill, 2), "HMP", kColourOn},
        {mode_retail, level_page, 0, set(&LevelSelectState::skill, 3), "UV", kColourGold},
        {mode_retail, level_page, 0, set(&LevelSelectState::skill, 4), "NM", kColourOrange},
        {mode_retail, level_page, 0, set(&LevelSelectState::skill, 7), "?", kColourRed},
        {mode_retail, level_page, 0, set(&LevelSelectState::skill, -1), "?", kColourRed},
        {mode_retail, level_page, 4, set(&LevelSelectState::health, 101), "101", kColourBlue},
        {mode_retail, level_page, 4, set(&LevelSelectState::health, 100), "100", kColourOn},
        {mode_retail, level_page, 4, set(&LevelSelectState::health, 67), "67", kColourOn},
        {mode_retail, level_page, 4, set(&LevelSelectState::health, 66), "66", kColourGold},
        {mode_retail, level_page, 4, set(&LevelSelectState::health, 34), "34", kColourGold},
        {mode_retail, level_page, 4, set(&LevelSelectState::health, 33), "33", kColourRed},
        {mode_retail, level_page, 5, none, "0", kColourRed},
        {mode_retail, level_page, 5, set(&LevelSelectState::armor, 5), "5", kColourOn},
        {mode_retail, level_page, 5, [](auto &s) { s.armor = 5; s.armor_type = 2; }, "5", kColourBlue},
        {mode_retail, level_page, 6, none, "1", kColourOn},
        {mode_retail, level_page, 6, set(&LevelSelectState::armor_type, 2), "2", kColourBlue},
        {mode_retail, ammo_page, 0, none, "NO", kColourRed},
        {mode_retail, ammo_page, 1, set(&LevelSelectState::bullets, 49), "49", kColourRed},
        {mode_retail, ammo_page, 1, none, "50", kColourGold},
        {mode_retail, ammo_page, 1, set(&LevelSelectState::bullets, 99), "99", kColourGold},
        {mode_retail, ammo_page, 1, set(&LevelSelectState::bullets, 100), "100", kColourOn},
        {mode_retail, ammo_page, 1, set(&LevelSelectState::bullets, 200), "200", kColourOn},
        {mode_retail, ammo_page, 1, set(&LevelSelectState::bullets, 201), "201", kColourBlue},
        {mode_retail, ammo_page, 2, set(&LevelSelectState::shells, 11), "11", kColourRed},
        {mode_retail, ammo_page, 2, set(&LevelSelectState::shells, 12), "12", kColourGold},
        {mode_retail, ammo_page, 3, set(&LevelSelectState::rockets, 25), "25", kColourOn},
        {mode_retail, ammo_page, 3, set(&LevelSelectState::rockets, 51), "51", kColourBlue},
        {mode_retail, ammo_page, 4, set(&LevelSelectState::cells, 74), "74", kColourRed},
        {mode_retail, ammo_page, 4, set(&LevelSelectState::cells, 75), "75", kColourGold},
        {mode_retail, ammo_page, 4, set(&LevelSelectState::cells, 150), "150", kColourOn},
        {mode_retail, ammo_page, 4, set(&LevelSelectState::cells, 301), "301", kColourBlue},
        {mode_retail, ammo_page, 7, [](auto &s) { s.keys[1] = 1; }, "YES", kColourOn},
        {mode_retail, ammo_page, 13, none, "NO", kColourRed},
    };
    for (const ShownCase &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " page " << (c.page == level_page ? 1 : 2)
                                        << " row " << c.row << " " << c.text);
        level_select_state = level_select_initial;
        game_mode = c.mode;
        // Runs after the reset; the mode is already set, because the same value can be shown
        // differently by mode.
        c.prepare(level_select_state);
        EXPECT_TRUE(fixture::ShowsValue(c.page, c.row, c.text, c.colours, true));
    }

    // Both pages write START GAME at (64, 180) in 32/33 over the backdrop.
    for (Menu *page : {level_page, ammo_page})
    {
        fixture::Screen drawn(1);
        fixture::DrawPageOnly(page, -1);
        fixture::Screen want(1);
        // The expected band is drawn by hand, the backdrop first because the text lies over it.
        // Just the band at y 180 is compared, so the other rows do not matter.
        M_DrawFlatBackdrop();
        M_DrawTextGlow(64, 180, "START GAME", 32, 33, 0);
        EXPECT_TRUE(fixture::SameBand(drawn, want, 180, 0, 320));
    }
}

TEST_F(LevelSelectTest, PageTurnKeepsTheFooterRow)
{
    // The menu entry opens the first of the two pages.
    M_ItemLevelSelect(0);
    EXPECT_EQ(current_menu, level_page);
    // Row 17 turns the page, to the right and back to the left, and the arrow keys do it silently.
    OnRow(level_page, 17);
    Feed(Key(174));
    EXPECT_EQ(current_menu, ammo_page);
    EXPECT_EQ(current_item, 17);
    Feed(Key(172));
    EXPECT_EQ(current_menu, level_page);
    EXPECT_EQ(current_item, 17);
    EXPECT_EQ(Calls(), "");
    menu_open = 0;
}

// START GAME on real levels, in a new copy of the program (the levels stay in
// its lump directory).
TEST_F(LevelSelectTest, StartGameGivesTheRecordOrRefuses)
{
    // The lambda captures nothing and sets up its own data. The game state it changes belongs to
    // the new process, so most of it needs no restoring at the end.
    fixture::InFreshLevelProcess([] {
        fixture::WadBuilder wad = fixture::LevelArchive();
        // The one level in this data, which is why map 5 can serve below as a level that is not
        // there.
        fixture::AddLevel(wad, "E1M1", fixture::TwoRooms());
        fixture::PrepareLevel(wad, mode_shareware);
        fixture::UseRecordingSound();
        sound_start_observer = nullptr;  // the recording module writes each sound once
        // A reference, so the lines below fill in the live record that START GAME reads.
        LevelSelectState &s = level_select_state;
        s = level_select_initial;
        s.skill = 3;
        s.episode = 3;  // one episode: the start forces 1
        s.health = 150;
        s.armor = 80;
        s.armor_type = 2;
        s.chainsaw = s.shotgun = s.super_shotgun = s.chaingun = s.rocket_launcher = 1;
        s.plasma_rifle = s.bfg = 1;
        s.backpack = 1;
        s.bullets = 400;
        s.shells = 100;
        s.rockets = 5;
        s.cells = 600;
        s.keys[0] = s.keys[2] = s.keys[5] = 1;
        s.fast_monsters = s.respawning_monsters = s.coop_spawns = 1;
        // Kept to show that the start does not alter the record, and to refill it before the later
        // starts.
        const LevelSelectState chosen = s;

        // Row 18 is START GAME on both pages; this start goes from the ammunition page and later
        // ones from the level page.
        OnRow(ammo_page, 18);
        Feed(Key(13));
        EXPECT_EQ(menu_open, 0);
        EXPECT_EQ(game_state, 0);
        EXPECT_EQ(game_skill, 3);
        EXPECT_EQ(game_episode, 1);
        EXPECT_EQ(game_map, 1);
        EXPECT_EQ(fast_monsters, 1);
        EXPECT_EQ(respawn_monsters, 1);
        EXPECT_EQ(coop_spawns, 1);
        const Player &p = players[0];
        EXPECT_EQ(p.health, 150);
        ASSERT_NE(p.mo, nullptr);
        // Health is held by the player and by its map object, and the two have to agree after the
        // start.
        EXPECT_EQ(p.mo->health, 150);
        EXPECT_EQ(p.armor_points, 80);
        EXPECT_EQ(p.armor_type, 2);
        // Weapons the mode lacks are dropped from the start rather than making it fail. Six are
        // owned: four chosen here and two that the start gives without being asked.
        const int32_t owned[NUMWEAPONS] = {1, 1, 1, 1, 1, 0, 0, 1, 0};  // no plasma, BFG or super shotgun
        for (int w = 0; w < NUMWEAPONS; ++w)
            EXPECT_EQ(p.weapon_owned[w], owned[w]) << "weapon " << w;
        EXPECT_EQ(p.backpack, 1);
        // The player's order puts cells before rockets, unlike the fields of the record. The
        // maxima are the doubled ones, as the backpack was chosen.
        const int32_t max_ammo[NUMAMMO] = {400, 100, 600, 100};
        const int32_t ammo[NUMAMMO] = {400, 100, 600, 5};  // clip, shell, cell, missile
        // The keys 0, 2 and 5 chosen above arrive as the cards of the same index.
        const int32_t cards[NUMCARDS] = {1, 0, 1, 0, 0, 1};
        for (int i = 0; i < NUMAMMO; ++i)
        {
            EXPECT_EQ(p.max_ammo[i], max_ammo[i]) << i;
            EXPECT_EQ(p.ammo[i], ammo[i]) << i;
        }
        for (int i = 0; i < NUMCARDS; ++i)
            EXPECT_EQ(p.cards[i], cards[i]) << i;
        // Starting changes nothing of the choice.
        EXPECT_EQ(memcmp(&s, &chosen, sizeof(s)), 0);

        // Refusals: the menu stays on the page and the game goes on untouched.
        struct Refusal
        {
            const char *what;
            std::function<void()> prepare;
            const char *calls;
            // Null where the refusal shows no message box.
            const char *message;
        };
        // Two refusals give sound 34 and open no message; the network game opens one, and its list
        // also covers the key that closes it.
        const Refusal refusals[] = {
            {"a level the data lacks", [] { level_select_state.map = 5; }, "sound 34\nsound 1\n", nullptr},
            {"a network game", [] { net_game = 1; }, "sound 1\nsound 24\n",
             "you can't start a new game\nwhile in a network game.\n\npress a key."},
            {"a demo being recorded", [] { NetGameFlags.demorecording = 1; }, "sound 34\nsound 1\n", nullptr},
        };
        for (const Refusal &r : refusals)
        {
            SCOPED_TRACE(r.what);
            s = chosen;
            // A mark that a start would overwrite with 150, so finding 42 afterwards proves that
            // no new game began.
            players[0].health = 42;
            game_map = 1;
            // Comes after the record is refilled, since the first case changes the map in it.
            r.prepare();
            OnRow(level_page, 18);
            Calls();
            Feed(Key(13));
            if (r.message != nullptr)
            {
                ASSERT_EQ(message_shown, 1);
                EXPECT_STREQ(message_text, r.message);
                // The message waits for a key; without this one it would stay open and take the
                // next case's Enter.
                Feed(Key(' '));
            }
            EXPECT_EQ(Calls(), r.calls);
            EXPECT_EQ(players[0].health, 42);
            EXPECT_EQ(game_map, 1);
            // Cleared so that the next case is refused for its own reason and not for this one's.
            net_game = 0;
            NetGameFlags.demorecording = 0;
            menu_open = 0;
        }

        // The playback of a network demo may be left for a level-select game.
        s = chosen;
        // The same network flag that was refused above; the playback flag beside it is what lets
        // the start through.
        net_game = 1;
        NetGameFlags.demoplayback = 1;
        player_in_game[1] = 1;
        OnRow(level_page, 18);
        Feed(Key(13));
        // The start ends the playback and leaves a single-player game: both flags are cleared and
        // the second player is out.
        EXPECT_EQ(net_game, 0);
        EXPECT_EQ(NetGameFlags.demoplayback, 0);
        EXPECT_EQ(player_in_game[1], 0);
        // The mark of 42 is gone, so the new game really began.
        EXPECT_EQ(players[0].health, 150);

        // The second edition: the super shotgun, the plasma rifle and the BFG
        // 9000 are given; the episode is 1 whatever the record says.
        fixture::WadBuilder second = fixture::LevelArchive();
        fixture::AddLevel(second, "MAP07", fixture::TwoRooms());
        // Prepares the second archive in the same process, now in the mode where levels are named
        // MAP07 rather than E1M1.
        fixture::PrepareLevel(second, mode_commercial);
        s = chosen;
        // The copied choice names another map, and this data holds no level but MAP07.
        s.map = 7;
        OnRow(level_page, 18);
        Feed(Key(13));
        EXPECT_EQ(game_map, 7);
        EXPECT_EQ(game_episode, 1);
        // The same choices that were dropped in the first start are given here, so the mode alone
        // decides.
        EXPECT_EQ(players[0].weapon_owned[WP_SUPERSHOTGUN], 1);
        EXPECT_EQ(players[0].weapon_owned[WP_PLASMA], 1);
        EXPECT_EQ(players[0].weapon_owned[WP_BFG], 1);
    });
}

}  // namespace
