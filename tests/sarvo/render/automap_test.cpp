// The third game's automap control on the two-room fixture level: marks
// numbered from 0 with their messages, the clear key passed on without
// marks, the pan keys left to the game while following, the level's bounds
// from every vertex, the paced gamepad toggle, the highlight's three steps
// with its links, no opening outside a level, and the colour cycle and
// blink by tic.
#include <gtest/gtest.h>

#include <string>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/window.h"
#include "net/tic_loop.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/player.h"
#include "sarvo/play/world.h"
#include "sarvo/render/automap.h"
#include "../play/world_fixture.h"

namespace {

class SarvoAutomap : public testing::Test
{
protected:
    void SetUp() override
    {
        fixture::WadBuilder b = fixture::SarvoLevelArchive();
        fixture::AddSarvoLevel(b, "MAP01", fixture::SarvoTwoRooms());
        fixture::LoadSarvoLevel(b);
        saved = system_variables;
        saved_controls = controls;
        saved_width = ScreenWidth;
        saved_height = ScreenHeight;
        ScreenWidth = 320;
        ScreenHeight = 200;
        system_variables.vid_resolution = 1;
        system_variables.msg_show = 1;
        system_variables.automap_rotate = 0;
        system_variables.gp_flip_levels = 0;
        game_state = 0;
        gametic = 0;
        displayplayer = 0;
        AM_Stop();
        automap.mark_count = 0;
        automap.setup_map = -1;
        automap_follow = 1;
        automap_cycle_color = 175;
        automap_blink = 16;
        ASSERT_NE(players[0].mo, nullptr);
    }
    void TearDown() override
    {
        AM_Stop();
        automap.mark_count = 0;
        automap_follow = 1;
        system_variables = saved;
        controls = saved_controls;
        ScreenWidth = saved_width;
        ScreenHeight = saved_height;
        game_state = 3;
    }
    static int Key(int32_t key, int type = ev_keydown)
    {
        InputEvent e{};
        e.type = type;
        e.data1 = key;
        return AM_HandleEvent(&e);
    }
    static std::string Message()
    {
        return players[0].message;
    }
    SystemVariables saved;
    Controls saved_controls;
    int32_t saved_width = 0, saved_height = 0;
};

}  // namespace

TEST_F(SarvoAutomap, FiveMarksAreNumberedFromZeroAndClearingTakesTheLast)
{
    ASSERT_EQ(Key(controls.key_map_toggle), 1);
    ASSERT_TRUE(automap_active);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(Key(controls.key_map_mark), 1);
        EXPECT_EQ(Message(), "MARKED SPOT " + std::to_string(i));
        // Following, a mark lies at the player's object.
        EXPECT_EQ(automap.marks[i].x, int64_t(64) << 12);
        EXPECT_EQ(automap.marks[i].y, int64_t(64) << 12);
    }
    EXPECT_EQ(automap.mark_count, 5);
    EXPECT_EQ(Key(controls.key_map_clearmark), 1);
    EXPECT_EQ(Message(), "CLEARED SPOT 4");
    EXPECT_EQ(automap.mark_count, 4);
    // Closing and opening again keeps them.
    Key(controls.key_map_toggle);
    EXPECT_FALSE(automap_active);
    Key(controls.key_map_toggle);
    EXPECT_EQ(automap.mark_count, 4);
}

TEST_F(SarvoAutomap, TheClearKeyWithoutMarksIsPassedOn)
{
    Key(controls.key_map_toggle);
    players[0].message[0] = '\0';
    EXPECT_EQ(Key(controls.key_map_clearmark), 0);
    EXPECT_EQ(Message(), "");
}

TEST_F(SarvoAutomap, FollowingLeavesThePanKeysToTheGame)
{
    Key(controls.key_map_toggle);
    for (int32_t key : {controls.key_map_east, controls.key_map_west, controls.key_map_north, controls.key_map_south})
        EXPECT_EQ(Key(key), 0) << key;
    EXPECT_EQ(automap.pan_x, 0);
    EXPECT_EQ(Key(controls.key_map_follow), 1);
    EXPECT_EQ(Message(), "FOLLOW MODE OFF");
    // Free: east pans by 4 pixels at the scale, and letting go stops it.
    EXPECT_EQ(Key(controls.key_map_east), 1);
    EXPECT_EQ(automap.pan_x, int64_t(4) * automap.scale_ftom);
    EXPECT_EQ(Key(controls.key_map_east, ev_keyup), 0);
    EXPECT_EQ(automap.pan_x, 0);
}

TEST_F(SarvoAutomap, EveryVertexCountsForBothBounds)
{
    // The first vertex made the largest: it is still the right bound.
    vertexes[0].x = 1000 * FRACUNIT;
    AM_SetupLevel(0);
    EXPECT_EQ(automap.max_x, int64_t(1000) << 12);
    EXPECT_EQ(automap.min_x, 0);
    EXPECT_EQ(automap.max_y, int64_t(128) << 12);
    // Frame 320 x 161 (39 bar rows): the level 1000 x 128 fits by its width,
// 320 pixels over 1000 units of 4096 in 16.16.
    EXPECT_EQ(automap.f_h, 161);
    EXPECT_EQ(automap.min_scale, int32_t((int64_t(320) << 32) / (int64_t(1000) << 12)));
    EXPECT_EQ(automap.max_scale, 161 << 15);
}

TEST_F(SarvoAutomap, TheGamepadToggleTwiceInARowTogglesOnce)
{
    controls.joybtn_toggle_automap = 3;
    InputEvent e{};
    e.type = ev_joystick;
    e.data1 = 1 << 3;
    EXPECT_EQ(AM_HandleEvent(&e), 0);
    EXPECT_TRUE(automap_active);
    EXPECT_EQ(AM_HandleEvent(&e), 0);
    EXPECT_TRUE(automap_active) << "the second press came within 5 tics";
}

TEST_F(SarvoAutomap, TheHighlightKeyGoesSectorLineCleared)
{
    // Sector 0 tagged 5 and the bottom wall's first argument 5: the sector's
    // highlight links its centre to that line.
    sectors[0].tag = 5;
    line_specials[3].args[0] = 5;
    Key(controls.key_map_toggle);
    EXPECT_EQ(Key(controls.key_map_highlight), 1);
    EXPECT_EQ(Message(), "HIGHLIGHT SECTOR 0, TAG 5");
    EXPECT_EQ(automap.link_count, 1);
    // The window's centre (64, 64) is 64 from each wall of room 0; the first
    // of its lines wins.
    Key(controls.key_map_highlight);
    EXPECT_EQ(Message(), "HIGHLIGHT LINE 0, TAG 0");
    EXPECT_EQ(automap.link_count, 0);
    Key(controls.key_map_highlight);
    EXPECT_EQ(Message(), "HIGHLIGHT CLEARED");
}

TEST_F(SarvoAutomap, OutsideALevelItDoesNotOpen)
{
    game_state = 1;
    EXPECT_EQ(Key(controls.key_map_toggle), 0);
    AM_Activate();
    EXPECT_FALSE(automap_active);
}

TEST_F(SarvoAutomap, TheCycleStepsOnOddTicsAndTheBlinkEveryTic)
{
    AM_Activate();  // at tic 0: the blink steps, the cycle waits for an odd tic
    EXPECT_EQ(automap_cycle_color, 175);
    EXPECT_EQ(automap_blink, 17);
    struct
    {
        int tic, cycle, blink;
    } const cases[] = {
        {1, 176, 18}, {2, 176, 19}, {13, 182, 30}, {15, 181, 32}, {16, 181, 31}, {27, 175, 20}, {29, 176, 18},
        {31, 177, 16}, {32, 177, 17},
    };
    int tic = 0;
    for (const auto &c : cases)
    {
        while (tic < c.tic)
        {
            gametic = ++tic;
            AM_Tick();
        }
        EXPECT_EQ(automap_cycle_color, c.cycle) << "tic " << c.tic;
        EXPECT_EQ(automap_blink, c.blink) << "tic " << c.tic;
    }
}
