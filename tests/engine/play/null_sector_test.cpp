/*
 * Checks the heights of the null sector, which come from a table chosen by the -setmem argument,
 * and the contrast and length values that P_SegLengths stores in segs. The first part runs once
 * per entry of null_cases. The second loads a one-room triangle and calls P_SegLengths again after
 * each change of settings, because the stored values do not follow the settings by themselves.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/textures.h"
#include "engine/render/view_setup.h"
#include "karn/play/level_fixture.h"
#include "engine/play/null_sector.h"
#include "engine/play/play_maths.h"

namespace {

struct NullCase
{
    std::vector<std::string> args;
    uint32_t floor, ceiling;
};

// Typed numbers fill 16 bits each, low half first: 1 and 2 give the floor 0x00020001, 3 and 4 the
// ceiling. Only the low byte of a number counts, so 257 gives 1. Hexadecimal and octal are read,
// 0x10 and 020 both being 16; an unreadable x repeats the number before it, and an argument
// starting with a dash ends the list.
const NullCase null_cases[] = {
        {{"p"}, 0x00199257, 0x007006F4},
        {{"p", "-setmem", "dos622"}, 0x00199257, 0x007006F4},
        {{"p", "-setmem", "DOS71"}, 0x00C90F9E, 0x00700465},
        {{"p", "-setmem", "dosbox"}, 0xF1000000, 0},
        {{"p", "-setmem", "1", "2", "3", "4", "5", "6"}, 0x00020001, 0x00040003},
        {{"p", "-setmem", "0x10", "020", "x", "-nogui"}, 0x00100010, 0x00000010},
        {{"p", "-setmem", "257", "-2"}, 0x00000001, 0},
        {{"p", "-nogui", "-setmem"}, 0x00199257, 0x007006F4},
};

// The table is chosen once per run, so each case runs in a fresh copy of
// the program.
class NullSectorTable : public testing::TestWithParam<NullCase>
{
};

TEST_P(NullSectorTable, HeightsByMemoryTable)
{
    const NullCase c = GetParam();
    fixture::FreshDeathTests fresh;
    fixture::InFreshProcess([&] {
        fixture::SetArgs(c.args);
        const Sector *s = P_GetNullSector();
        // The new argument must have no effect: the pointer stays the same, and the heights
        // checked below are still those of the first table.
        fixture::SetArgs({"p", "-setmem", "dosbox"});
        EXPECT_EQ(P_GetNullSector(), s) << "made once";
        EXPECT_EQ(uint32_t(s->floor_height), c.floor);
        EXPECT_EQ(uint32_t(s->ceiling_height), c.ceiling);
        EXPECT_EQ(s->light_level, 0);
        EXPECT_EQ(s->lines, nullptr);
    });
}

INSTANTIATE_TEST_SUITE_P(NullSector, NullSectorTable, testing::ValuesIn(null_cases),
                         [](const testing::TestParamInfo<NullCase> &info) { return "C" + std::to_string(info.index); });

TEST(SegLengths, FakeContrastBySetting)
{
    fixture::InFreshLevelProcess([&] {
        // Horizontal walls get -step, vertical +step, all others 0 without true
        // colour; the two rooms are all axis-aligned, so add a diagonal room.
        fixture::LevelData l;
        // A right triangle: seg 0 is horizontal, seg 1 the shallow slope and seg 2 vertical, in
        // the order of the expected lists.
        l.vertices = {{0, 0}, {128, 0}, {0, 32}};
        l.lines = {{0, 1, 1, 0, 0, 0, 0xFFFF}, {1, 2, 1, 0, 0, 1, 0xFFFF}, {2, 0, 1, 0, 0, 2, 0xFFFF}};
        l.sides = {{0, 0, "-", "-", "WALL", 0}, {0, 0, "-", "-", "WALL", 0}, {0, 0, "-", "-", "WALL", 0}};
        l.sectors = {{0, 128, "FLOOR1", "FLOOR1", 160, 0, 0}};
        l.things = {{10, 10, 0, 1, 7}};
        l.segs = {{0, 1, 0, 0}, {1, 2, 1, 0}, {2, 0, 2, 0}};
        l.subsectors = {{3, 0}};
        fixture::LoadLevel(fixture::WithLevel("E1M1", l, fixture::NodeForm::None));

        struct Case
        {
            int32_t fake_contrast, truecolor;
            std::vector<int32_t> expected;
        };
        const int32_t step = light_bright;
        const Case cases[] = {
            {0, 0, {0, 0, 0}},
            {0, 1, {0, 0, 0}},
            {1, 0, {-step, 0, step}},
        };
        for (const Case &c : cases)
        {
            system_variables.vis_fake_contrast = c.fake_contrast;
            system_variables.vid_truecolor = c.truecolor;
            P_SegLengths(1);
            EXPECT_EQ((std::vector<int32_t>{segs[0].fake_contrast, segs[1].fake_contrast, segs[2].fake_contrast}),
                      c.expected);
        }
        // True colour shades the shallow slope by its sine, s = |sin| of the
        // render angle below one half: (c * s) / 32760 - c.
        system_variables.vis_fake_contrast = 1;
        system_variables.vid_truecolor = 1;
        light_bright = 16;  // the light tables' step in true colour
        P_SegLengths(1);
        EXPECT_LT(segs[1].fake_contrast, 0);
        EXPECT_GT(segs[1].fake_contrast, -16);
        const double dx = 128.0 * 65536, dy = 32.0 * 65536;
        EXPECT_EQ(segs[1].length, uint32_t(std::sqrt(dx * dx + dy * dy) * 0.5));
        // Shifting by 19 leaves the top 13 bits, an index from 0 to 8191. The slope's sine is 32 /
        // 131.9, about 0.243 or 15,900 in fixed point, so 16 * 15,900 / 32760 truncates to 7, and
        // less 16 the contrast is -9.
        const int index = int(segs[1].render_angle >> 19);
        EXPECT_EQ(segs[1].fake_contrast, (16 * std::abs(FineSine[index])) / 32760 - 16);
        system_variables.vid_truecolor = 0;
        system_variables.vis_fake_contrast = 1;
    });
}

}  // namespace
