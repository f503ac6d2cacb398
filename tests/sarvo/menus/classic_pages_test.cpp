// The third game's class and skill pages: the skill page's place and names
// by class, the new-game request, RANDOM's draw from the program's random
// state, and the screen-size steps.
#include <gtest/gtest.h>

#include <cstring>

#include "config/system_variables.h"
#include "display/game_hooks.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/level_start.h"
#include "sarvo/menus/menu_pages.h"

namespace {

// MN_ClassItem rewrites the one shared skill page on each call, so the page is read back after
// every option; rows 0 and 4 are checked as its two ends.
TEST(SarvoClassPage, SkillPagePlaceAndNamesFollowTheClass)
{
    struct Case
    {
        int32_t option;
        int32_t x;
        const char *first;
        const char *last;
    } cases[] = {
        {0, 120, "SQUIRE", "TITAN"},
        {1, 116, "ALTAR BOY", "POPE"},
        {2, 112, "APPRENTICE", "ARCHIMAGE"},
        {4, 38, "THOU NEEDETH A WET-NURSE", "BLACK PLAGUE POSSESSES THEE"},
    };
    netgame = 0;
    for (const Case &c : cases)
    {
        MN_ClassItem(c.option);
        const Menu &skill = menu_pages[MENU_SKILL];
        EXPECT_EQ(skill.x, c.x) << c.option;
        EXPECT_STREQ(skill.items[0].caption, c.first);
        EXPECT_STREQ(skill.items[4].caption, c.last);
        EXPECT_EQ(current_menu, &menu_pages[MENU_SKILL]);
        // The option is kept as it was picked, 4 for RANDOM included; it becomes a real class only
        // in MN_SkillItem.
        EXPECT_EQ(chosen_class, c.option);
    }
}

TEST(SarvoClassPage, NetgameRefusesAndStays)
{
    // Class 1 differs from the option 2 pressed below, so a refusal that still stored the choice
    // would show.
    chosen_class = 1;
    current_menu = &menu_pages[MENU_CLASS];
    netgame = 1;
    MN_ClassItem(2);
    netgame = 0;
    EXPECT_EQ(chosen_class, 1);
    EXPECT_EQ(current_menu, &menu_pages[MENU_CLASS]);
}

TEST(SarvoSkillPage, RequestsTheNewGameWithTheClass)
{
    consoleplayer = 0;
    demoplayback = 0;
    MN_ClassItem(2);
    // Cleared after the class is picked, so that the GA_NEWGAME checked below can only come from
    // MN_SkillItem.
    gameaction = GA_NOTHING;
    MN_SkillItem(3);
    EXPECT_EQ(PlayerClass[0], 2);
    EXPECT_EQ(new_game_skill, 3);
    EXPECT_EQ(gameaction, GA_NEWGAME);
    EXPECT_EQ(MenuActive, 0);
    gameaction = GA_NOTHING;
}

TEST(SarvoSkillPage, RandomDrawsFromTheRandomState)
{
    // State 1 becomes 1 * 214013 + 2531011 = 2745024; 2745024 >> 17 = 20;
    // 20 mod 3 = 2. The second draw wraps at 32 bits.
    MN_ClassItem(4);
    menu_random_state = 1;
    MN_SkillItem(0);
    EXPECT_EQ(PlayerClass[consoleplayer], 2);
    EXPECT_EQ(menu_random_state, 2745024u);
    // The product needs 64 bits: 587473352323 with the addend, whose low 32 bits are 3357800067.
    // Shifted right by 17 that is 25617, and mod 3 it gives class 0.
    const uint32_t next = uint32_t(uint64_t(2745024u) * 214013u + 2531011u);
    // RANDOM is still the chosen class, so a second press draws again.
    MN_SkillItem(0);
    EXPECT_EQ(menu_random_state, next);
    EXPECT_EQ(PlayerClass[consoleplayer], int32_t((next >> 17) % 3));
    gameaction = GA_NOTHING;
}

TEST(SarvoVolumePage, ScreenSizeSteps)
{
    struct Case
    {
        // Choice 1 steps up, 0 down, and -1 changes nothing. Size 11 exists only in widescreen, so
        // without it 10 and 12 are neighbours; 3 and 13 are the ends, where a further step stays
        // put.
        int32_t widescreen, from, choice, to;
    } cases[] = {
        {0, 10, 1, 12}, {1, 10, 1, 11}, {0, 12, 0, 10}, {1, 12, 0, 11},
        {0, 13, 1, 13}, {0, 3, 0, 3},   {0, 4, 0, 3},   {0, 7, -1, 7},
    };
    const int32_t old_size = system_variables.dp_screen_size;
    const int32_t old_wide = system_variables.vid_widescreen;
    for (const Case &c : cases)
    {
        system_variables.vid_widescreen = c.widescreen;
        system_variables.dp_screen_size = c.from;
        MN_ScreenSizeItem(c.choice);
        EXPECT_EQ(system_variables.dp_screen_size, c.to) << c.widescreen << " " << c.from << " " << c.choice;
    }
    system_variables.dp_screen_size = old_size;
    system_variables.vid_widescreen = old_wide;
}

}  // namespace
