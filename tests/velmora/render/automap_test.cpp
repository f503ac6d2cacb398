// The second game's automap state and input in the test process: the colour
// pulse and blink, marks and their numbers, the pan keys under follow mode,
// the mouse pan's remainders, the key positions of the lowest skill, the
// opening on a new level and the state a saved game restores.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/input.h"
#include "display/window.h"
#include "velmora/play/map_object.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/render/automap.h"

namespace {

using fixture::Room;
constexpr fixed_t U = FRACUNIT;

// Two rooms 0 .. 256 by 0 .. 128, the player's body at (64, 64), the map
// closed and following, no marks.
class AutomapWorld
{
public:
    AutomapWorld()
    {
        fixture::LoadRooms({Room{}, Room{}});
        saved_controls_ = controls;
        saved_variables_ = system_variables;
        saved_level_[0] = game_state, saved_level_[1] = game_episode, saved_level_[2] = game_map;
        game_state = 0;
        game_episode = 1;
        game_map = 1;
        display_player = 0;
        message_lock = 0;
        system_variables.msg_show = 1;
        system_variables.vid_resolution = 1;
        saved_size_[0] = ScreenWidth, saved_size_[1] = ScreenHeight;
        ScreenWidth = 320, ScreenHeight = 200;
        body_ = P_SpawnMobj(64 * U, 64 * U, 0, 146, false);
        players[0].object = body_;
        players[0].message = nullptr;
        AM_Stop();
        // Opened and closed once, as the game does on its first level: a
        // scale pending from an earlier test's loaded save or key frame is
        // used up here.
        AM_Activate();
        AM_Stop();
        automap_follow = 1;
        automap.mark_count = 0;
    }
    ~AutomapWorld()
    {
        AM_Stop();
        automap_follow = 1;
        automap.mark_count = 0;
        players[0].object = nullptr;
        players[0].message = nullptr;
        controls = saved_controls_;
        system_variables = saved_variables_;
        ScreenWidth = saved_size_[0], ScreenHeight = saved_size_[1];
        game_state = saved_level_[0], game_episode = saved_level_[1], game_map = saved_level_[2];
    }
    int32_t Key(int32_t key)
    {
        InputEvent e{};
        e.type = ev_keydown;
        e.data1 = key;
        return AM_HandleEvent(&e);
    }
    std::string Message() const
    {
        return players[0].message != nullptr ? players[0].message : "";
    }

    MapObject *body_;

private:
    fixture::WorldGuard world_;
    Controls saved_controls_;
    SystemVariables saved_variables_;
    int32_t saved_size_[2];
    int32_t saved_level_[3];
};

}  // namespace

TEST(VelmoraAutomap, PulseRunsOnOddTicsAndBlinkEveryTicBetweenTheirEnds)
{
    AutomapWorld w;
    AM_Activate();
    // The pulse and the blink go on from wherever earlier openings left
    // them: 64 tics cover two whole rounds of the blink (32 tics) and of the
    // pulse (28 tics) from any starting point.
    std::vector<int32_t> pulse, blink;
    for (int i = 0; i < 64; ++i)
    {
        ++gametic;
        const int32_t before = automap_pulse_color;
        AM_Tick();
        if (gametic % 2 == 0)
            EXPECT_EQ(automap_pulse_color, before) << "only odd tics move the pulse";
        else
            pulse.push_back(automap_pulse_color);
        blink.push_back(automap_blink);
    }
    EXPECT_EQ(*std::max_element(pulse.begin(), pulse.end()), 159);
    EXPECT_EQ(*std::min_element(pulse.begin(), pulse.end()), 152);
    EXPECT_EQ(*std::max_element(blink.begin(), blink.end()), 35);
    EXPECT_EQ(*std::min_element(blink.begin(), blink.end()), 19);
    for (size_t i = 1; i < blink.size(); ++i)
        EXPECT_EQ(std::abs(blink[i] - blink[i - 1]), 1) << i;
    for (size_t i = 1; i < pulse.size(); ++i)
        EXPECT_EQ(std::abs(pulse[i] - pulse[i - 1]), 1) << i;
}

TEST(VelmoraAutomap, MarksAreNumberedFromZeroAndRemovedFromTheLast)
{
    AutomapWorld w;
    controls.key_map_mark = 'm';
    controls.key_map_clearmark = 'c';
    controls.key_map_follow = 'f';
    EXPECT_EQ(w.Key('m'), 0) << "closed: the key goes to the game";
    AM_Activate();
    EXPECT_EQ(w.Key('m'), 1);
    EXPECT_EQ(w.Message(), "MARKED SPOT 0");
    // Following, a mark is the player's place.
    EXPECT_EQ(automap.marks[0].x, (64 * U) >> 4);
    EXPECT_EQ(automap.marks[0].y, (64 * U) >> 4);
    EXPECT_EQ(w.Key('f'), 1);
    EXPECT_EQ(w.Message(), "FOLLOW MODE OFF");
    EXPECT_EQ(w.Key('m'), 1);
    EXPECT_EQ(w.Message(), "MARKED SPOT 1");
    EXPECT_EQ(automap.marks[1].x, automap.m_x + automap.m_w / 2) << "else the window's centre";
    EXPECT_EQ(w.Key('c'), 1);
    EXPECT_EQ(w.Message(), "CLEARED SPOT 1");
    EXPECT_EQ(w.Key('c'), 1);
    EXPECT_EQ(w.Message(), "CLEARED SPOT 0");
    players[0].message = nullptr;
    EXPECT_EQ(w.Key('c'), 0) << "no marks: not eaten";
    EXPECT_EQ(w.Message(), "");
    // Marks outlive closing and opening.
    w.Key('m');
    AM_Stop();
    AM_Activate();
    EXPECT_EQ(automap.mark_count, 1);
}

TEST(VelmoraAutomap, FollowingLeavesThePanKeysToTheGame)
{
    AutomapWorld w;
    controls.key_map_north = 173;
    controls.key_map_east = 174;
    AM_Activate();
    EXPECT_EQ(w.Key(173), 0);
    EXPECT_EQ(w.Key(174), 0);
    EXPECT_EQ(automap.pan_x, 0);
    automap_follow = 0;
    EXPECT_EQ(w.Key(173), 1);
    EXPECT_EQ(w.Key(174), 1);
    // Four pixels (without the run key) of the frame at the inverse scale.
    EXPECT_EQ(automap.pan_y, int64_t(4) * system_variables.vid_resolution * automap.scale_ftom);
    EXPECT_EQ(automap.pan_x, automap.pan_y);
}

TEST(VelmoraAutomap, MousePanTurnsThirtyTwoMotionUnitsIntoAPixel)
{
    AutomapWorld w;
    system_variables.automap_mouse_pan = 1;
    system_variables.vid_resolution = 1;
    mouse_sensitivity = 1;
    mouse_sensitivity_y = 2;
    AM_Activate();
    automap_follow = 0;
    InputEvent e{};
    e.type = ev_mouse;
    e.data2 = 40;
    e.data3 = 20;
    EXPECT_EQ(AM_HandleEvent(&e), 1);
    EXPECT_EQ(automap.mouse_x, 1);
    EXPECT_EQ(automap.mouse_rem_x, 8);
    EXPECT_EQ(automap.mouse_y, 1);
    EXPECT_EQ(automap.mouse_rem_y, 8);
    e.data2 = 24;
    e.data3 = 12;
    AM_HandleEvent(&e);
    EXPECT_EQ(automap.mouse_x, 2);
    EXPECT_EQ(automap.mouse_rem_x, 0);
    EXPECT_EQ(automap.mouse_y, 2);
    EXPECT_EQ(automap.mouse_rem_y, 0);
    automap_follow = 1;
    EXPECT_EQ(AM_HandleEvent(&e), 0) << "following: the mouse turns the player";
}

TEST(VelmoraAutomap, TheLowestSkillRecordsTheKeysAtEveryOpening)
{
    for (int32_t skill : {0, 2})
    {
        SCOPED_TRACE(skill);
        AutomapWorld w;
        game_skill = skill;
        P_SpawnMobj(200 * U, 100 * U, 0, 144, false);
        AM_Activate();
        // The player's body is a yellow key (type 146) here: the last one found wins.
        EXPECT_EQ(automap_key_x[0], skill == 0 ? 64 * U : 0);
        EXPECT_EQ(automap_key_x[1], skill == 0 ? 200 * U : 0);
        EXPECT_EQ(automap_key_y[1], skill == 0 ? 100 * U : 0);
        EXPECT_EQ(automap_key_x[2], 0);
        AM_ForgetKeyPosition(1);
        EXPECT_EQ(automap_key_x[1], 0);
        AM_Stop();
        AM_Activate();
        EXPECT_EQ(automap_key_x[1], skill == 0 ? 200 * U : 0) << "recorded again";
    }
}

TEST(VelmoraAutomap, OpeningOnANewLevelSetsItUpAndTheSameLevelKeepsTheZoom)
{
    AutomapWorld w;
    game_map = 7;  // a level the map has not seen
    AM_Activate();
    const int32_t start = automap.scale_mtof;
    EXPECT_EQ(automap.f_h, 200 - 42) << "above the status bar";
    EXPECT_EQ(start, 1849059) << "Div(Div(158 << 16, 524288), 45875)";
    automap.scale_mtof = start * 2;
    AM_Stop();
    AM_Activate();
    EXPECT_EQ(automap.scale_mtof, start * 2) << "the same level keeps the zoom";
    AM_Stop();
    game_map = 8;
    AM_Activate();
    EXPECT_EQ(automap.scale_mtof, start);
}

TEST(VelmoraAutomap, ACentreOutsideTheLevelIsPulledOntoTheNearestBound)
{
    AutomapWorld w;
    w.body_->x = 1000 * U;
    w.body_->y = -300 * U;
    AM_Activate();
    EXPECT_EQ(automap.m_x + automap.m_w / 2, automap.max_x);
    EXPECT_EQ(automap.m_y + automap.m_h / 2, automap.min_y);
}

TEST(VelmoraAutomap, ASavedStateLoadsBack)
{
    AutomapWorld w;
    AM_Activate();
    automap_follow = 0;
    automap_grid = 1;
    automap.rotation_angle = 0x12345678u;
    AutomapSavedState state;
    const int64_t *marks = nullptr;
    int32_t count = 0;
    AM_GetSavedState(&state, &marks, &count);
    EXPECT_EQ(state.active, 1);
    const std::vector<int64_t> saved_marks = {100, 200, -300, 400};
    state.view_x = 12345;
    state.view_y = -6789;
    state.scale = automap.min_scale + 1000;
    AM_Stop();
    automap_follow = 1;
    automap_grid = 0;
    automap.rotation_angle = 0;
    AM_RestoreSavedState(state, saved_marks.data(), 2);
    EXPECT_EQ(automap_active, 1) << "saved open, restored open";
    EXPECT_EQ(automap_follow, 0);
    EXPECT_EQ(automap_grid, 1);
    EXPECT_EQ(automap.m_x, 12345);
    EXPECT_EQ(automap.m_y, -6789);
    EXPECT_EQ(automap.scale_mtof, state.scale);
    EXPECT_EQ(automap.m_w, int64_t(automap.f_w) * automap.scale_ftom);
    EXPECT_EQ(automap.rotation_angle, 0x12345678u);
    ASSERT_EQ(automap.mark_count, 2);
    EXPECT_EQ(automap.marks[1].x, -300);
    EXPECT_EQ(automap.marks[1].y, 400);
    // What is saved again is what was restored.
    AM_GetSavedState(&state, &marks, &count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(std::vector<int64_t>(marks, marks + 4), saved_marks);
    // Restored open, the scale is in place and nothing stays pending: the
    // next level opens at its own fitted scale.
    AM_Stop();
    game_map = 9;
    AM_Activate();
    EXPECT_EQ(automap.scale_mtof, 1849059) << "Div(Div(158 << 16, 524288), 45875)";
}
