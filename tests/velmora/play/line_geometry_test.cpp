// The line side tests and the opening as the second game uses them: the
// first game's, compiled into the second game's program.
#include <gtest/gtest.h>

#include "core/fixed_math.h"
#include "karn/play/line_geometry.h"
#include "velmora/play/level_fixture.h"

namespace {

struct SideCase
{
    const char *what;
    int32_t x1, y1, x2, y2;  // the line, fixed point
    int32_t x, y;            // the point, fixed point
    int side;
};

constexpr int32_t U = FRACUNIT;

const SideCase side_cases[] = {
    // Vertical: right of the start gives (dy below 0), else (dy above 0).
    {"up, point right", 0, 0, 0, 128 * U, 10 * U, 5 * U, 0},
    {"up, point left", 0, 0, 0, 128 * U, -10 * U, 5 * U, 1},
    {"up, point on it", 0, 0, 0, 128 * U, 0, 50 * U, 1},
    {"down, point right", 0, 128 * U, 0, 0, 10 * U, 5 * U, 1},
    // Horizontal: above the start gives (dx above 0), else (dx below 0).
    {"east, point above", 0, 0, 128 * U, 0, 5 * U, 10 * U, 1},
    {"east, point below", 0, 0, 128 * U, 0, 5 * U, -10 * U, 0},
    {"east, point on it", 0, 0, 128 * U, 0, 5 * U, 0, 0},
    {"west, point above", 128 * U, 0, 0, 0, 5 * U, 10 * U, 0},
    // Otherwise 1 exactly when ((y - y1) x (dx >> 16)) >> 16 is at least
    // ((x - x1) x (dy >> 16)) >> 16: 0 against 1280 below the diagonal.
    {"diagonal, point below", 0, 0, 128 * U, 128 * U, 10 * U, 0, 0},
    {"diagonal, point above", 0, 0, 128 * U, 128 * U, 0, 10 * U, 1},
    {"diagonal, point on it", 0, 0, 128 * U, 128 * U, 20 * U, 20 * U, 1},
    // The deltas lose their fraction: dy of 1.5 units counts as 1, so a
    // point just below the true line (1.4 down at x = 1) is on the back.
    {"fraction of dy dropped", 0, 0, 1 * U, 3 * U / 2, 1 * U, 14 * U / 10, 1},
};

TEST(VelmoraLineGeometry, SideOfLine)
{
    for (const SideCase &c : side_cases)
    {
        Vertex a = {c.x1, c.y1, c.x1, c.y1, 0};
        Vertex b = {c.x2, c.y2, c.x2, c.y2, 0};
        Line line = {};
        line.start_vertex = &a;
        line.end_vertex = &b;
        line.dx = c.x2 - c.x1;
        line.dy = c.y2 - c.y1;
        EXPECT_EQ(P_SideOfLine(c.x, c.y, &line), c.side) << c.what;
    }
}

struct DivlineCase
{
    const char *what;
    DivLine divline;
    int32_t x, y;
    int side;
};

const DivlineCase divline_cases[] = {
    {"up, point right", {0, 0, 0, 128 * U}, 10 * U, 5 * U, 0},
    {"up, point left", {0, 0, 0, 128 * U}, -10 * U, 5 * U, 1},
    {"east, point above", {0, 0, 128 * U, 0}, 5 * U, 10 * U, 1},
    {"east, point below", {0, 0, 128 * U, 0}, 5 * U, -10 * U, 0},
    // Signs that differ decide alone: (dy xor x offset) below 0 is the back.
    {"sign shortcut, front", {0, 0, 128 * U, 128 * U}, 10 * U, -5 * U, 0},
    {"sign shortcut, back", {0, 0, 128 * U, 128 * U}, -5 * U, 10 * U, 1},
    // Same signs: (dy >> 8) x (x offset >> 8) against (y offset >> 8) x
    // (dx >> 8): 1280 against 2560 gives the back.
    {"products, back", {0, 0, 128 * U, 128 * U}, 10 * U, 20 * U, 1},
    {"products, front", {0, 0, 128 * U, 128 * U}, 20 * U, 10 * U, 0},
    // Offsets under 1/256 unit vanish in the pre-shift: both products are 0
    // and a point right of the diagonal counts as the back side.
    {"pre-shift drops small offsets", {0, 0, 1 * U, 1 * U}, 0x7F, 0x40, 1},
};

TEST(VelmoraLineGeometry, PointOnDivlineSide)
{
    for (const DivlineCase &c : divline_cases)
        EXPECT_EQ(P_PointOnDivlineSide(c.x, c.y, &c.divline), c.side) << c.what;
}

TEST(VelmoraLineGeometry, OpeningOfTheJoiningLine)
{
    fixture::InFreshProcess([&] {
        fixture::LevelData level = fixture::TwoRooms();
        level.sectors[1].floor = 16;
        level.sectors[1].ceiling = 100;
        fixture::LoadVelmoraLevel(fixture::VelmoraWithLevel("E1M1", level));
        // Top the lower ceiling, bottom the higher floor, lowest floor the
        // lower floor.
        P_ComputeOpening(&lines[2]);
        EXPECT_EQ(opening_top, 100 * FRACUNIT);
        EXPECT_EQ(opening_bottom, 16 * FRACUNIT);
        EXPECT_EQ(opening_range, 84 * FRACUNIT);
        EXPECT_EQ(lower_floor, 0);
        // A line without a back side gives range 0 and nothing else.
        opening_top = 7;
        P_ComputeOpening(&lines[0]);
        EXPECT_EQ(opening_range, 0);
        EXPECT_EQ(opening_top, 7);
    });
}

}  // namespace
