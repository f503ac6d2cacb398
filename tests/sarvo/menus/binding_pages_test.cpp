// The third game's binding tables under the shared binding rules: the
// defaults of a reset, a key taken from its class only, a second press
// removing a binding, and the mouse and gamepad resets.
#include <gtest/gtest.h>

#include "config/controls.h"
#include "config/game_controls.h"
#include "display/option_rules.h"
#include "sarvo/flow/sarvo_controls.h"
#include "sarvo/menus/binding_pages.h"

namespace {

struct KeyCase
{
    int32_t action;
    int32_t first, second;
};

class SarvoBindings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MN_InitBindingPages();
        saved_controls = controls;
        saved_game = game_controls;
        saved_sarvo = sarvo_controls;
        MN_ResetKeyBindings();
        MN_ResetMouseBindings();
    }
    void TearDown() override
    {
        controls = saved_controls;
        game_controls = saved_game;
        sarvo_controls = saved_sarvo;
        MN_CancelCaptures();
    }
    static void Bind(int32_t action, int32_t key)
    {
        MN_BindActionItem(action);
        ASSERT_EQ(binding_key_capture, 1);
        binding_key_capture = 0;
        MN_BindKey(key);
    }
    Controls saved_controls;
    GameControls saved_game;
    SarvoControls saved_sarvo;
};

TEST_F(SarvoBindings, TheKeyboardResetGivesEveryRowItsDefaults)
{
    // W, A, S, D and the function keys by their game key codes.
    const KeyCase cases[] = {
        {100, 'w', 0}, {104, 'a', 0}, {108, '/', 0}, {110, 157, 0}, {411, 92, 0}, {513, 127, 0},
        {602, '=', 251}, {603, '-', 252}, {709, 196, 0}, {711, 215, 0}, {806, 't', 0}, {109, 0, 0},
    };
    for (const KeyCase &c : cases)
    {
        const BindingKeyRow *row = nullptr;
        for (const BindingKeyRow &r : binding_key_rows)
            if (r.code == c.action)
                row = &r;
        ASSERT_NE(row, nullptr) << c.action;
        EXPECT_EQ(*row->first, c.first) << c.action;
        EXPECT_EQ(*row->second, c.second) << c.action;
    }
    EXPECT_EQ(sarvo_controls.key_jump, '/');
    EXPECT_EQ(controls.key_map_zoomin2, 251);
}

TEST_F(SarvoBindings, AKeyLeavesOnlyTheRowsOfItsOwnClass)
{
    // W to TURN LEFT: gone from MOVE FORWARD, the row's first key is LEFT,
    // so W goes second.
    Bind(102, 'w');
    EXPECT_EQ(controls.key_up, 0);
    EXPECT_EQ(controls.key_left, 172);
    EXPECT_EQ(controls.key_left2, 'w');
    // F to an ordinary row stays beside the automap's FOLLOW MODE.
    Bind(109, 'f');
    EXPECT_EQ(controls.key_180turn, 'f');
    EXPECT_EQ(controls.key_map_follow, 'f');
    // Pressing the first key again removes it and moves the second up.
    Bind(102, 172);
    EXPECT_EQ(controls.key_left, 'w');
    EXPECT_EQ(controls.key_left2, 0);
}

TEST_F(SarvoBindings, TheMouseResetAndAThirdButton)
{
    EXPECT_EQ(controls.mouseb_fire, 0);
    EXPECT_EQ(controls.mouseb_forward, 2);
    EXPECT_EQ(controls.mouseb_strafe, 1);
    EXPECT_EQ(controls.mouseb_prevweapon, 4);
    EXPECT_EQ(controls.mouseb_nextweapon, 3);
    EXPECT_EQ(sarvo_controls.mouseb_arti_all, -1);
    // JUMP takes button 5, then button 6 goes second, then a seventh
    // replaces the second.
    for (int32_t button : {5, 6, 7})
    {
        MN_BindActionItem(1004);
        ASSERT_EQ(binding_mouse_capture, 1);
        binding_mouse_capture = 0;
        MN_BindMouseButton(button);
    }
    EXPECT_EQ(sarvo_controls.mouseb_jump, 5);
    EXPECT_EQ(sarvo_controls.mouseb_jump2, 7);
}

TEST(SarvoBindingNames, KeysButtonsAndAxes)
{
    EXPECT_STREQ(MN_KeyName(127), "BACKSP");
    EXPECT_STREQ(MN_KeyName(92), "BACKSLASH");
    EXPECT_STREQ(MN_KeyName(0), "---");
    EXPECT_STREQ(MN_KeyName(1), "---");
    char buffer[16];
    EXPECT_STREQ(MN_AxisName(-1, buffer), "OFF");
    EXPECT_STREQ(MN_AxisName(5, buffer), "R TRIGGER");
    EXPECT_STREQ(MN_AxisName(7, buffer), "7");
}

}  // namespace
