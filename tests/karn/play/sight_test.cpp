#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "karn/play/level_fixture.h"
#include "karn/play/sight.h"
#include "engine/play/play_maths.h"

namespace {

constexpr fixed_t U = FRACUNIT;

MapObject Body(int x, int y)
{
    MapObject m;
    memset(&m, 0, sizeof(m));
    m.x = x * U;
    m.y = y * U;
    m.height = 56 * U;
    m.subsector = R_SubsectorAtPoint(m.x, m.y);
    return m;
}

TEST(Sight, ThroughTheTwoRooms)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            const char *what;
            int32_t version;
            void (*change)();
            int x1, y1, x2, y2;
            bool sees;
        };
        const Case cases[] = {
            {"same room", version_1_9, [] {}, 20, 20, 100, 100, true},
            {"open joining line", version_1_9, [] {}, 20, 64, 200, 64, true},
            {"closed door", version_1_9, [] { sectors[1].ceiling_height = sectors[1].floor_height; }, 20, 64, 200, 64,
             false},
            {"reject bit", version_1_9, [] { reject_matrix[0] |= 1 << 1; }, 20, 64, 200, 64, false},
            {"reject bit the other way", version_1_9, [] { reject_matrix[0] |= 1 << 2; }, 20, 64, 200, 64, true},
            {"high step", version_1_9, [] { sectors[1].floor_height = 100 * U; }, 20, 64, 200, 64, false},
            {"low step", version_1_9, [] { sectors[1].floor_height = 8 * U; }, 20, 64, 200, 64, true},
            {"one-sided line", version_1_9, [] { lines[2].flags &= uint16_t(~ML_TWOSIDED); }, 20, 64, 200, 64, false},
            {"old method, open", version_1_2, [] {}, 20, 64, 200, 64, true},
            {"old method, closed door", version_1_2, [] { sectors[1].ceiling_height = sectors[1].floor_height; }, 20,
             64, 200, 64, false},
        };
        for (const Case &c : cases)
        {
            fixture::LoadLevel(fixture::WithLevel("E1M1", fixture::TwoRooms()));
            game_version = c.version;
            c.change();
            MapObject a = Body(c.x1, c.y1), b = Body(c.x2, c.y2);
            EXPECT_EQ(P_HasLineOfSight(&a, &b), c.sees) << c.what;
            game_version = version_1_9;
        }
    });
}

TEST(Sight, LineSide)
{
    struct Case
    {
        DivLine line;
        int x, y;
        int side;
    };
    const Case cases[] = {
        // Horizontal partition at y0 = 64: the point's x is compared with y0.
        {{0, 64 * U, 10 * U, 0}, 64, 5, 2},
        {{0, 64 * U, 10 * U, 0}, 64, 500, 2},
        {{0, 64 * U, 10 * U, 0}, 3, 100, 1},
        {{0, 64 * U, 10 * U, 0}, 3, 10, 0},
        {{0, 64 * U, -10 * U, 0}, 3, 100, 0},
        // Vertical.
        {{32 * U, 0, 0, 10 * U}, 32, 77, 2},
        {{32 * U, 0, 0, 10 * U}, 40, 0, 0},
        {{32 * U, 0, 0, 10 * U}, 20, 0, 1},
        {{32 * U, 0, 0, -10 * U}, 40, 0, 1},
        // Diagonal: plain 32-bit products of whole units.
        {{0, 0, 10 * U, 10 * U}, 5, 5, 2},
        {{0, 0, 10 * U, 10 * U}, 5, 1, 0},
        {{0, 0, 10 * U, 10 * U}, 1, 5, 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(P_SightLineSide(c.x * U, c.y * U, &c.line), c.side) << c.x << "," << c.y;
}

TEST(Sight, MissingChildReachesSubsectorZero)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = fixture::TwoRooms();
        level.nodes[0].children[1] = 0xFFFFFFFFu;
        fixture::LoadLevel(fixture::WithLevel("E1M1", level));
        ASSERT_EQ(nodes[0].children[1], 0xFFFFFFFFu);
        EXPECT_EQ(R_SubsectorAtPoint(200 * U, 64 * U), &subsectors[0]);
        // From the right room the walk goes to the missing child, which is the
        // left room's subsector: its segs give the sight test what it needs.
        MapObject a = Body(200, 64), b = Body(100, 64);
        ++valid_count;
        sight_trace = {a.x, a.y, b.x - a.x, b.y - a.y};
        sight_target_x = b.x;
        sight_target_y = b.y;
        sight_eye_z = 42 * U;
        sight_top_slope = 100 * U;
        sight_bottom_slope = -100 * U;
        EXPECT_TRUE(P_SightCrossNode(0));
        EXPECT_TRUE(P_HasLineOfSight(&a, &b));
    });
}

TEST(SightDeathTest, SubsectorPastTheCount)
{
    fixture::FreshDeathTests fresh;
    EXPECT_EXIT(
        {
            fixture::LoadLevel(fixture::WithLevel("E1M1", fixture::TwoRooms()), mode_registered, 1, 1, {"p", "-nogui"});
            P_CrossSubsector(2);
        },
        testing::ExitedWithCode(255),
                fixture::Literal("P_CrossSubsector: ss 2 with numss = 2"));
}

TEST(Sight, LevelWithoutNodesTestsSubsectorZero)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(fixture::WithLevel("E1M1", fixture::OneRoom(), fixture::NodeForm::None));
        MapObject a = Body(10, 10), b = Body(100, 100);
        EXPECT_TRUE(P_HasLineOfSight(&a, &b));
    });
}

// Sight through a subsector of many segs by its nested runs and the ends
// kept beside them, and seg by seg (runs made for other subsectors are not
// used): the same answer for sight lines of every direction (level and
// upright ones too, and ones through the lines' ends) between places all
// over a level of lines of every
// slope, one-sided and two-sided between sectors of other heights, and for
// the long lines out to the far corners of the map, whose boxes do not fit
// the 32-bit test.
TEST(Sight, RunsOfSegsMatchTheSegBySegLook)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(fixture::WithLevel("E1M1", fixture::ScatteredLines(32000), fixture::NodeForm::None));
        ASSERT_EQ(numsubsectors, 1);
        ASSERT_GT(subsectors[0].num_lines, 128);
        ASSERT_NE(subsectors[0].num_lines % 4, 0);
        struct Look
        {
            int x1, y1, x2, y2;
            fixed_t z1, z2;
        };
        std::vector<Look> looks;
        std::vector<std::pair<int, int>> places;
        for (int x = 5; x <= 1265; x += 45)
            for (int y = 11; y <= 1265; y += 45)
                places.push_back({x, y});
        places.push_back({-31995, -31980});
        places.push_back({32004, 31020});
        places.push_back({-20000, 25000});
        const fixed_t heights[][2] = {{0, 0}, {24 * U, 0}, {-8 * U, 40 * U}};
        const size_t n = places.size();
        for (size_t i = 0; i < n; ++i)
        {
            const auto [x, y] = places[i];
            for (size_t k = 1; k <= 12; ++k)
            {
                const auto [x2, y2] = places[(i * 7919 + k * 104729) % n];
                const fixed_t *h = heights[(i + k) % 3];
                looks.push_back({x, y, x2, y2, h[0], h[1]});
            }
            looks.push_back({x, y, x + 333, y, 0, 0});
            looks.push_back({x, y, x, y - 271, 0, 0});
            looks.push_back({x, y, x + 1, y + 700, 0, 0});
        }
        // Through the lines' ends exactly: there the side test meets its
        // "on the line" answer, which a run's box may touch at a corner.
        for (int32_t v = 0; v < numvertexes; ++v)
        {
            const int vx = vertexes[v].x >> FRACBITS, vy = vertexes[v].y >> FRACBITS;
            if (vx < -1000 || vx > 2000 || vy < -1000 || vy > 2000)
                continue;
            for (size_t k = 0; k < 6; ++k)
            {
                const auto [x, y] = places[(size_t(v) * 31 + k * 97) % (n - 3)];
                looks.push_back({x, y, 2 * vx - x, 2 * vy - y, 0, 0});
            }
        }
        const auto answers = [&looks] {
            std::vector<bool> sees;
            for (const Look &l : looks)
            {
                MapObject a = Body(l.x1, l.y1), b = Body(l.x2, l.y2);
                a.z = l.z1;
                b.z = l.z2;
                sees.push_back(P_HasLineOfSight(&a, &b));
            }
            return sees;
        };
        const std::vector<bool> by_runs = answers();
        const int32_t count = numsubsectors;
        numsubsectors = 0;
        P_PrepareSightRuns();
        numsubsectors = count;
        const std::vector<bool> by_segs = answers();
        P_PrepareSightRuns();
        int seen = 0;
        for (size_t i = 0; i < looks.size(); ++i)
        {
            EXPECT_EQ(by_runs[i], by_segs[i]) << looks[i].x1 << ", " << looks[i].y1 << " to " << looks[i].x2 << ", "
                                              << looks[i].y2;
            seen += by_segs[i];
        }
        const int all = int(looks.size());
        EXPECT_GT(seen, all / 10) << "sight lines are clear as well as blocked";
        EXPECT_LT(seen, all - all / 10);
    });
}

// The grid of 30 x 25 closed rooms 128 square, 160 apart, has no nodes: its
// one subsector holds all 3,000 segs, and a sight line runs past most of
// them. Within a room every line of sight is clear; from one room into any
// other it meets a one-sided wall, however long it is, whichever way it
// runs, and however near it passes other rooms' corners.
TEST(Sight, AcrossTheGridWithoutNodes)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(fixture::WithLevel("E1M1", fixture::GridOfRooms(30, 25), fixture::NodeForm::None));
        struct Case
        {
            const char *what;
            int x1, y1, x2, y2;
            bool sees;
        };
        const Case cases[] = {
            {"same room, diagonal", 20, 20, 100, 100, true},
            {"same room, along x", 20, 64, 100, 64, true},
            {"same room, along y", 64, 20, 64, 100, true},
            {"same far room, the other diagonal", 4750, 3860, 4660, 3950, true},
            {"same room, a shallow slope", 2 * 160 + 4, 10 * 160 + 60, 2 * 160 + 124, 10 * 160 + 62, true},
            {"next room along x", 64, 64, 224, 64, false},
            {"next room along y", 64, 64, 64, 224, false},
            {"next room, diagonal", 100, 100, 180, 180, false},
            {"across the whole grid", 20, 20, 4740, 3940, false},
            {"across the whole grid the other way", 4740, 20, 20, 3940, false},
            {"a long row along x", 20, 64, 4700, 64, false},
            {"a long column along y", 64, 20, 64, 3900, false},
            {"from corner to corner of two rooms", 127, 127, 4481, 3841, false},
        };
        for (const Case &c : cases)
        {
            MapObject a = Body(c.x1, c.y1), b = Body(c.x2, c.y2);
            EXPECT_EQ(P_HasLineOfSight(&a, &b), c.sees) << c.what;
            EXPECT_EQ(P_HasLineOfSight(&b, &a), c.sees) << c.what << ", looking back";
        }
    });
}

}  // namespace
