// The third game's level navigation keys of the closed menu (previous,
// restart, next: which map they leave for by the map information's warp
// numbers and next maps, and when they are refused), the save key in played
// and recorded games, and the suicide prompt's answer.
#include <gtest/gtest.h>

#include <string>

#include "config/controls.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "engine/flow/game_states.h"
#include "engine/menus/menu_core.h"
#include "sarvo/flow/demos.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/game_main.h"
#include "sarvo/flow/level_start.h"
#include "sarvo/flow/screens.h"
#include "sarvo/flow/tic_command.h"
#include "sarvo/menus/menu_services.h"
#include "sarvo/play/world_fixture.h"

namespace {

constexpr int32_t kPrevious = 'k', kRestart = 'l', kNext = 'm';

// Three maps chained 1 -> 2 -> 3 -> 1 by warp numbers that equal the map
// numbers, and map 7 whose warp number 4 no map leads to.
fixture::WadBuilder ChainedMaps()
{
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    b.Add("MAPINFO", std::string("map 1 \"ONE\"\nwarptrans 1\nnext 2\n\n"
                                 "map 2 \"TWO\"\nwarptrans 2\nnext 3\n\n"
                                 "map 3 \"THREE\"\nwarptrans 3\nnext 1\n\n"
                                 "map 7 \"SEVEN\"\nwarptrans 4\nnext 2\n"));
    fixture::AddSarvoLevel(b, "MAP01", fixture::SarvoTwoRooms());
    return b;
}

class SarvoLevelKeys : public ::testing::Test
{
protected:
    void SetUp() override
    {
        controls_ = controls;
        fixture::LoadSarvoLevel(ChainedMaps());
        controls.key_prevlevel = kPrevious;
        controls.key_reloadlevel = kRestart;
        controls.key_nextlevel = kNext;
        controls.key_prevlevel2 = controls.key_reloadlevel2 = controls.key_nextlevel2 = 0;
        MenuActive = 0;
        menu_message_active = 0;
        chat_mode = 0;
        gamestate = GS_LEVEL;
        usergame = 1;
        demoplayback = demorecording = netgame = netdemo = 0;
    }
    void TearDown() override
    {
        controls = controls_;
        gameaction = GA_NOTHING;
        navigation_jump = 0;
        netgame = demorecording = 0;
        // The other tests' map information.
        fixture::LoadSarvoLevel(fixture::SarvoLevelArchive());
    }
    Controls controls_;
};

int Press(int32_t key)
{
    InputEvent e = {ev_keydown, key, 0, 0, 0, 0};
    return MN_HandleEvent(&e);
}

TEST_F(SarvoLevelKeys, LeaveForTheMapTheWarpNumbersGive)
{
    struct Case
    {
        int32_t map;
        int32_t key;
        int32_t leave_to;  // 0: no leave request
        int32_t jump;
    } cases[] = {
        {1, kPrevious, 1, 0},  // map 1 restarts map 1
        {2, kPrevious, 1, 0},  // map 1 leads to warp 2; its warp 1 is map 1
        {3, kPrevious, 2, 1},  // map 2 leads to warp 3
        {1, kNext, 2, 1},
        {2, kNext, 3, 1},
    };
    for (const Case &c : cases)
    {
        gamemap = c.map;
        gameaction = GA_NOTHING;
        leavemap = leavepos = -1;
        navigation_jump = 0;
        EXPECT_EQ(Press(c.key), 1);
        EXPECT_EQ(gameaction, GA_COMPLETED) << c.map << " " << char(c.key);
        EXPECT_EQ(leavemap, c.leave_to) << c.map << " " << char(c.key);
        EXPECT_EQ(leavepos, 0);
        EXPECT_EQ(navigation_jump, c.jump) << c.map << " " << char(c.key);
    }
}

TEST_F(SarvoLevelKeys, WithNoMapToGoToANewGameStarts)
{
    struct Case
    {
        int32_t map;
        int32_t key;
    } cases[] = {
        {3, kNext},      // the next map is 1
        {7, kPrevious},  // no map leads to warp 4
    };
    for (const Case &c : cases)
    {
        gamemap = c.map;
        gameaction = GA_NOTHING;
        leavemap = -1;
        EXPECT_EQ(Press(c.key), 1);
        EXPECT_EQ(gamemap, 1) << c.map;
        EXPECT_EQ(leavemap, -1) << c.map;
        EXPECT_EQ(gameaction, GA_NOTHING) << c.map;
    }
}

TEST_F(SarvoLevelKeys, RestartAsksForTheSameLevelAgain)
{
    gamemap = 1;
    gameskill = 3;
    EXPECT_EQ(Press(kRestart), 1);
    EXPECT_EQ(gameaction, GA_RESTARTMAP);
    EXPECT_EQ(new_game_map, 1);
    EXPECT_EQ(new_game_skill, 3);
}

TEST_F(SarvoLevelKeys, RefusedKeysAreStillTaken)
{
    struct Case
    {
        int32_t key;
        int32_t net, recording;
    } cases[] = {
        {kPrevious, 1, 0}, {kPrevious, 0, 1}, {kRestart, 1, 0}, {kNext, 1, 0},
    };
    for (const Case &c : cases)
    {
        gamemap = 2;
        gameaction = GA_NOTHING;
        netgame = c.net;
        demorecording = c.recording;
        EXPECT_EQ(Press(c.key), 1) << char(c.key);
        EXPECT_EQ(gameaction, GA_NOTHING) << char(c.key) << c.net << c.recording;
        EXPECT_EQ(navigation_jump, 0);
    }
}

// The save key opens the save page in a level a player plays, a recorded
// one too (whose user-game flag is clear); it is swallowed while a demo
// plays and outside a game.
TEST_F(SarvoLevelKeys, TheSaveKeyOpensTheSavePageInARecordedGameButNotInAPlayedOne)
{
    struct Case
    {
        int32_t user, recording, playback;
        int32_t opens;
    } cases[] = {
        {1, 0, 0, 1},
        {0, 1, 0, 1},
        {0, 0, 1, 0},
        {0, 0, 0, 0},
    };
    for (const Case &c : cases)
    {
        MenuActive = 0;
        paused = 0;
        usergame = c.user;
        demorecording = c.recording;
        demoplayback = c.playback;
        EXPECT_EQ(Press(controls.key_menu_save), 1);
        EXPECT_EQ(MenuActive, c.opens) << c.user << c.recording << c.playback;
    }
    MenuActive = 0;
    paused = 0;
    demoplayback = 0;
}

TEST_F(SarvoLevelKeys, YesToTheSuicidePromptAsksForIt)
{
    suicide_request = 0;
    MN_RaiseMessage(5);
    InputEvent yes = {ev_keydown, controls.key_menu_confirm, 0, 0, 0, 0};
    MN_HandleEvent(&yes);
    EXPECT_EQ(suicide_request, 1);
    EXPECT_EQ(menu_message_active, 0);
    suicide_request = 0;
}

}  // namespace
