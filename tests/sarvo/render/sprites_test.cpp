// The third game's sprites: the brightmap each thing and weapon state
// number gets with brightmaps on and off and the palette indexes of the
// tables, the depth limits of a thing in front of the eye, and how far each
// class's weapon sinks in a view without the status bar.
#include <gtest/gtest.h>

#include "config/system_variables.h"
#include "core/fixed_math.h"
#include "engine/render/sprites.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "sarvo/render/brightmaps.h"
#include "sarvo/render/view_frame.h"

namespace {

// One row serves both the thing and the weapon test. The two tests pass `state` to different
// look-ups, so a number means something only within its own case list.
struct StateCase
{
    int32_t state, on, off;  // the tables with vis_brightmaps 1 and 0
};

TEST(SarvoSpriteBrightmaps, ByStateNumber)
{
    // Neighbouring states pin the edges of a range: 183 gets no table, 184 and 187 get A, 188 none
    // again. Between 816 and 820 the answer changes at nearly each step, so single states matter
    // there. Off does not always mean dark: 455 goes from A to the full table, while 779 goes from
    // full to none.
    const StateCase cases[] = {
        {183, kBrightNone, kBrightNone}, {184, kBrightA, kBrightNone},  {187, kBrightA, kBrightNone},
        {188, kBrightNone, kBrightNone}, {455, kBrightA, kBrightFull},  {530, kBrightA, kBrightFull},
        {599, kBrightD, kBrightNone},    {724, kBrightF, kBrightFull},  {765, kBrightE, kBrightFull},
        {779, kBrightFull, kBrightNone}, {780, kBrightC, kBrightFull},  {816, kBrightNone, kBrightNone},
        {817, kBrightG, kBrightFull},    {818, kBrightG, kBrightNone},  {819, kBrightNone, kBrightNone},
        {820, kBrightG, kBrightFull},    {821, kBrightI, kBrightFull},  {842, kBrightJ, kBrightFull},
        {843, kBrightNone, kBrightNone}, {905, kBrightF, kBrightFull},  {921, kBrightH, kBrightFull},
        {1940, kBrightB, kBrightNone},   {2478, kBrightB, kBrightNone}, {2798, kBrightB, kBrightNone},
        {2799, kBrightNone, kBrightNone}, {0, kBrightNone, kBrightNone},
    };
    // The setting is a global shared with the other tests of this process, so it is put back at
    // the end. The checks are EXPECT, which carry on after a failure, so the restoring line is
    // still reached.
    const int32_t saved = system_variables.vis_brightmaps;
    for (const StateCase &c : cases)
    {
        // The setting changes between two look-ups of the same state, so the look-up has to read
        // it at each call. An answer kept from the first call would fail the second check.
        system_variables.vis_brightmaps = 1;
        EXPECT_EQ(R_SpriteBrightmapForState(c.state), R_SpriteBrightmapTable(c.on)) << c.state << " on";
        system_variables.vis_brightmaps = 0;
        EXPECT_EQ(R_SpriteBrightmapForState(c.state), R_SpriteBrightmapTable(c.off)) << c.state << " off";
    }
    system_variables.vis_brightmaps = saved;
}

struct IndexCase
{
    // `bright` is only lit or unlit; a table may mark a lit index with any value but 0.
    int32_t table, index, bright;
};

TEST(SarvoSpriteBrightmaps, TablesMarkTheirIndexes)
{
    // Pairs of adjacent indexes catch a range that is off by one: A is dark at 145 and lit at 146,
    // C is lit at 227 and dark at 228, where D is lit.
    const IndexCase cases[] = {
        {kBrightNone, 150, 0}, {kBrightFull, 0, 1}, {kBrightFull, 255, 1}, {kBrightA, 145, 0},
        {kBrightA, 146, 1},    {kBrightA, 186, 0},  {kBrightA, 239, 1},    {kBrightB, 205, 0},
        {kBrightB, 230, 1},    {kBrightC, 227, 1},  {kBrightC, 228, 0},    {kBrightD, 228, 1},
        {kBrightE, 203, 1},    {kBrightF, 126, 1},  {kBrightF, 127, 0},    {kBrightG, 101, 0},
        {kBrightH, 83, 1},     {kBrightI, 1, 1},    {kBrightI, 186, 1},    {kBrightI, 0, 0},
        {kBrightJ, 164, 1},    {kBrightJ, 165, 0},
    };
    for (const IndexCase &c : cases)
        EXPECT_EQ(R_SpriteBrightmapTable(c.table)[c.index] != 0, c.bright != 0) << c.table << " " << c.index;
}

// Looking east from the origin: a thing 8191 units ahead is in range, one
// at 8192.5 is not, nor one nearer than 4 units.
TEST(SarvoSpriteDepth, NearAndFarLimits)
{
    // With sine 0 and cosine 1 from the origin, a thing's x is its depth, and y 0 keeps it on the
    // line of sight.
    view_x = view_y = 0;
    view_sin = 0;
    view_cos = FRACUNIT;
    const fixed_t saved_projection = projection_scale;
    const int32_t saved_ratio = sprite_cull_ratio;
    projection_scale = 160 * FRACUNIT;
    sprite_cull_ratio = 4;
    struct DepthCase
    {
        // Fixed point, so `4 * FRACUNIT - 1` is the nearest value below 4 units; the near limit
        // itself is still drawn.
        fixed_t x;
        bool drawn;
    } cases[] = {{8191 * FRACUNIT, true}, {8192 * FRACUNIT + FRACUNIT / 2, false}, {4 * FRACUNIT, true},
                 {4 * FRACUNIT - 1, false}, {64 * FRACUNIT, true}};
    for (const DepthCase &c : cases)
    {
        fixed_t tx = 0, scale = 0;
        EXPECT_EQ(R_SpriteDepth(c.x, 0, &tx, &scale), c.drawn) << c.x;
        if (c.drawn)
        {
            // The scale is the projection over the depth: at 64 units, 160 / 64 gives 2.5 in fixed
            // point. For a refused thing the outputs are not checked.
            EXPECT_EQ(scale, FixedDiv(160 * FRACUNIT, c.x));
        }
    }
    projection_scale = saved_projection;
    sprite_cull_ratio = saved_ratio;
}

TEST(SarvoWeaponSprites, BrightmapsByState)
{
    // The gap at 1197 lies between two states that both get K, so that span cannot be treated as
    // one range.
    const StateCase cases[] = {
        {1024, kBrightNone, kBrightNone}, {1025, kBrightB, kBrightNone}, {1098, kBrightB, kBrightFull},
        {1123, kBrightB, kBrightFull},    {1124, kBrightNone, kBrightNone}, {1193, kBrightK, kBrightNone},
        {1197, kBrightNone, kBrightNone}, {1199, kBrightK, kBrightNone}, {1242, kBrightB, kBrightNone},
        {1373, kBrightL, kBrightFull},    {1409, kBrightL, kBrightFull}, {1510, kBrightB, kBrightNone},
        {1565, kBrightL, kBrightNone},    {1566, kBrightNone, kBrightNone},
    };
    const int32_t saved = system_variables.vis_brightmaps;
    for (const StateCase &c : cases)
    {
        system_variables.vis_brightmaps = 1;
        EXPECT_EQ(R_WeaponBrightmapForState(c.state), R_SpriteBrightmapTable(c.on)) << c.state << " on";
        system_variables.vis_brightmaps = 0;
        EXPECT_EQ(R_WeaponBrightmapForState(c.state), R_SpriteBrightmapTable(c.off)) << c.state << " off";
    }
    system_variables.vis_brightmaps = saved;
    // The index test above stops at J, so K and L are probed here. Index 164 is dark in L though
    // lit in J, which tells those two apart.
    EXPECT_NE(R_SpriteBrightmapTable(kBrightK)[202], 0);
    EXPECT_EQ(R_SpriteBrightmapTable(kBrightK)[203], 0);
    EXPECT_NE(R_SpriteBrightmapTable(kBrightL)[223], 0);
    EXPECT_EQ(R_SpriteBrightmapTable(kBrightL)[164], 0);
}

TEST(SarvoWeaponSprites, FullScreenDropByClassAndWeapon)
{
    struct DropCase
    {
        // `units` are whole units, scaled to fixed point in the check; a negative one moves the
        // weapon the opposite way from a drop. Class -1 must give 0, so the class cannot serve as
        // an index before its range is checked.
        int32_t player_class, weapon, units;
    } cases[] = {{0, 0, 0}, {0, 1, -12}, {0, 3, 10}, {1, 0, -8}, {1, 1, 10}, {2, 0, 9}, {2, 1, 20},
                 {3, 2, 10}, {4, 0, 0}, {2, 4, 0}, {-1, 1, 0}};
    for (const DropCase &c : cases)
        EXPECT_EQ(R_WeaponFullScreenDrop(c.player_class, c.weapon), c.units * FRACUNIT)
            << c.player_class << " " << c.weapon;
}

}  // namespace
