// The third game's earthquake shake: two offsets a tic drawn from the
// fixed random table through the sound index (0, 8, 109, 220, 222, ...),
// each byte mod 4q less 2q whole units, scaled by a11y_quake_intensity
// below 20, kept for the other frames of the tic, eased by the tic's
// fraction with uncapped frames, and nothing while paused or frozen.
#include <gtest/gtest.h>

#include "config/system_variables.h"
#include "engine/play/random.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/render/view_frame.h"

namespace {

struct QuakeCase
{
    const char *name;
    int32_t q, index, setting, uncapped, fraction, paused, frozen;
    double want_x, want_y;  // units added to the eye
    int32_t index_after;
};

class SarvoQuakeShake : public testing::TestWithParam<QuakeCase>
{
};

TEST_P(SarvoQuakeShake, OffsetsFromTheSoundIndex)
{
    const QuakeCase &c = GetParam();
    const int32_t saved_setting = system_variables.a11y_quake_intensity;
    const int32_t saved_uncapped = system_variables.vid_uncapped_fps;
    system_variables.a11y_quake_intensity = c.setting;
    system_variables.vid_uncapped_fps = c.uncapped;
    paused = c.paused;
    freeze_mode = c.frozen;
    sound_random_index = c.index;
    quake_shake = {};
    ViewInput view = {};
    view.x = 100 * FRACUNIT;
    view.y = 200 * FRACUNIT;
    view.frame_fraction = c.fraction;
    R_ShakeView(view, c.q, 7);
    EXPECT_EQ(view.x, 100 * FRACUNIT + fixed_t(c.want_x * FRACUNIT));
    EXPECT_EQ(view.y, 200 * FRACUNIT + fixed_t(c.want_y * FRACUNIT));
    EXPECT_EQ(sound_random_index, c.index_after);
    system_variables.a11y_quake_intensity = saved_setting;
    system_variables.vid_uncapped_fps = saved_uncapped;
    paused = 0;
    freeze_mode = 0;
}

const QuakeCase kQuakeCases[] = {
    // 8 % 8 - 4, 109 % 8 - 4.
    {"FullSize", 2, 0, 20, 0, 0, 0, 0, -4, 1, 2},
    {"AboveTwentyIsFullSize", 2, 0, 25, 0, 0, 0, 0, -4, 1, 2},
    // Half size: -2 and 0.5 truncated to 0.
    {"HalfSetting", 2, 0, 10, 0, 0, 0, 0, -2, 0, 2},
    {"SettingZeroNoShake", 2, 0, 0, 0, 0, 0, 0, 0, 0, 2},
    // 220 % 4 - 2, 222 % 4 - 2.
    {"IntensityOne", 1, 2, 20, 0, 0, 0, 0, -2, 0, 4},
    // 0x8000 of (-4, 1).
    {"HalfATicUncapped", 2, 0, 20, 1, 0x8000, 0, 0, -2, 0.5, 2},
    {"PausedStandsStill", 2, 0, 20, 0, 0, 1, 0, 0, 0, 0},
    {"FrozenStandsStill", 2, 0, 20, 0, 0, 0, 1, 0, 0, 0},
    {"NoQuake", 0, 0, 20, 0, 0, 0, 0, 0, 0, 0},
    {"NegativeIntensityFromBadData", -3, 0, 20, 0, 0, 0, 0, 0, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, SarvoQuakeShake, testing::ValuesIn(kQuakeCases),
                         [](const testing::TestParamInfo<QuakeCase> &i) { return std::string(i.param.name); });

// The frames of one tic share its offsets; the next level time draws new
// ones; an ended quake forgets its time, so a new one at the same level
// time draws afresh.
TEST(SarvoQuakeShake, OneDrawPerTic)
{
    const int32_t saved_setting = system_variables.a11y_quake_intensity;
    const int32_t saved_uncapped = system_variables.vid_uncapped_fps;
    system_variables.a11y_quake_intensity = 20;
    system_variables.vid_uncapped_fps = 0;
    paused = 0;
    freeze_mode = 0;
    sound_random_index = 0;
    quake_shake = {};
    ViewInput view = {};
    R_ShakeView(view, 2, 7);
    R_ShakeView(view, 2, 7);
    EXPECT_EQ(view.x, -8 * FRACUNIT);
    EXPECT_EQ(view.y, 2 * FRACUNIT);
    EXPECT_EQ(sound_random_index, 2);
    // 220 % 8 - 4, 222 % 8 - 4.
    view = {};
    R_ShakeView(view, 2, 8);
    EXPECT_EQ(view.x, 0);
    EXPECT_EQ(view.y, 2 * FRACUNIT);
    EXPECT_EQ(sound_random_index, 4);
    R_ShakeView(view, 0, 8);
    EXPECT_EQ(quake_shake.time, 0);
    // 241 % 8 - 4, 149 % 8 - 4.
    view = {};
    R_ShakeView(view, 2, 8);
    EXPECT_EQ(view.x, -3 * FRACUNIT);
    EXPECT_EQ(view.y, 1 * FRACUNIT);
    system_variables.a11y_quake_intensity = saved_setting;
    system_variables.vid_uncapped_fps = saved_uncapped;
}

}  // namespace
