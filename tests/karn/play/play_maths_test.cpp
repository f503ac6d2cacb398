/*
 * Recomputes the fixed-point sine, tangent and arctangent tables from double maths, then checks
 * the angle, side and subsector lookups against hand-worked values. The angle checks take their
 * expected values from TanToAngle, so a wrong entry there would also upset them. The viewpoint,
 * the node and subsector arrays and the map identity are globals, which each test sets before its
 * lookup. Lookups that must stop the program run in a child process, judged by exit code and
 * message.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include <unistd.h>

#include "core/fixed_math.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/play/play_maths.h"
#include "karn/play/play_services.h"
#include "support/args.h"
#include "support/fresh_process.h"

// The derivation the table files give in their headers, recomputed here so a
// changed entry cannot go unnoticed.
static int32_t TruncatedSingle(double v)
{
    // Rounding to single comes first, then the cast cuts toward zero. The cut gives v and -v the
    // same magnitude, which the mirrored entries rely on: the first sine step is 25.13, stored as
    // 25, and its mirror is -25.
    return static_cast<int32_t>(static_cast<float>(v));
}

TEST(TrigTables, SineMatchesItsDerivationAndSymmetries)
{
    // Only the first quarter is compared exactly, with the angle itself also rounded to single.
    // The other quarters are tied to it by the symmetry loop below.
    for (int i = 0; i < 2048; ++i)
    {
        const double a = static_cast<float>((i + 0.5) * M_PI / 4096);
        EXPECT_EQ(FineSine[i], TruncatedSingle(65536 * std::sin(a))) << i;
    }
    for (int i = 0; i < 8192; ++i)
    {
        const double exact = std::sin((i + 0.5) * 2 * M_PI / 8192) * 65536;
        EXPECT_LE(std::fabs(FineSine[i] - exact), 1.0) << i;
    }
    // Samples sit half a step off the axes, so 4095 - i is the exact mirror of i: 4095 - i + 0.5
    // equals 4096 - (i + 0.5). The table runs a quarter past the full circle, which lets cosine be
    // read as sine 2048 entries further on.
    for (int i = 0; i < 2048; ++i)
    {
        EXPECT_EQ(FineSine[4095 - i], FineSine[i]);
        EXPECT_EQ(FineSine[4096 + i], -FineSine[i]);
        EXPECT_EQ(FineSine[8191 - i], -FineSine[i]);
        EXPECT_EQ(FineSine[8192 + i], FineSine[i]);
        EXPECT_EQ(FineCosine[i], FineSine[i + 2048]);
    }
    // The axis steps are never 0 or a whole unit.
    EXPECT_EQ(FineSine[0], 25);
    EXPECT_EQ(FineSine[2048], 65535);
    EXPECT_EQ(FineSine[4096], -25);
    EXPECT_EQ(FineSine[6144], -65535);
    EXPECT_EQ(FineCosine[0], 65535);
}

TEST(TrigTables, TangentMatchesItsDerivationAndQuotedValues)
{
    for (int i = 0; i < 4096; ++i)
    {
        // The half step keeps the angle off plus and minus a quarter turn, where the tangent has
        // no value. Entry 3072 lies half a step past an eighth turn, hence 65586 and not 65536.
        const double a = static_cast<float>((i - 2048 + 0.5) * M_PI / 4096);
        EXPECT_EQ(FineTangent[i], TruncatedSingle(65536 * std::tan(a))) << i;
        EXPECT_EQ(FineTangent[4095 - i], -FineTangent[i]) << i;
    }
    EXPECT_EQ(FineTangent[0], -170910304);
    EXPECT_EQ(FineTangent[2047], -25);
    EXPECT_EQ(FineTangent[2048], 25);
    EXPECT_EQ(FineTangent[3072], 65586);
    EXPECT_EQ(FineTangent[4095], 170910304);
}

TEST(TrigTables, TangentToAngleWithinTolerance)
{
    for (int i = 0; i <= 2048; ++i)
    {
        const double exact = std::atan(i / 2048.0) * 4294967296.0 / (2 * M_PI);
        // The index is a slope in 2048ths and the result a part of a 2^32 circle, so the last
        // entry, slope 1, is an eighth turn. Near that end neighbouring singles are 32 apart, and
        // the tolerance is half that gap.
        EXPECT_LE(std::fabs(TanToAngle[i] - exact), 16.0) << i;
        if (i > 0)
        {
            EXPECT_GT(TanToAngle[i], TanToAngle[i - 1]) << i;
        }
    }
    EXPECT_EQ(TanToAngle[0], 0u);
    EXPECT_EQ(TanToAngle[1], 333772u);
    EXPECT_EQ(TanToAngle[2], 667544u);
    EXPECT_EQ(TanToAngle[2047], 536704000u);
    EXPECT_EQ(TanToAngle[2048], 0x20000000u);
}

TEST(PointToAngle, OctantsAndTies)
{
    // Angles counted back from an axis come out one lower than those counted forward. Straight
    // north is 0x40000000 - 1 - 0, and the north-east tie is 0x3FFFFFFF - 0x20000000 = 0x1FFFFFFF,
    // while the north-west tie is 0x40000000 + 0x20000000.
    struct Case { fixed_t dx, dy; uint32_t angle; };
    const Case cases[] = {
        {0, 0, 0},
        {FRACUNIT, 0, 0},
        {0, FRACUNIT, 0x3FFFFFFF},
        {-FRACUNIT, 0, 0x7FFFFFFF},
        {0, -FRACUNIT, 0xC0000000},
        {FRACUNIT, FRACUNIT, 0x1FFFFFFF},    // a tie takes the dy row
        {-FRACUNIT, FRACUNIT, 0x60000000},
        {-FRACUNIT, -FRACUNIT, 0x9FFFFFFF},
        {FRACUNIT, -FRACUNIT, 0xE0000000},
        {0, 1, 0x1FFFFFFF},                   // below 512 in the larger: an eighth
        {2 * FRACUNIT, FRACUNIT, TanToAngle[1024]},  // tangent index 1024
        {-2 * FRACUNIT, -FRACUNIT, 0x80000000u + TanToAngle[1024]},
        {FRACUNIT, -2 * FRACUNIT, 0xC0000000u + TanToAngle[1024]},
    };
    for (const Case &c : cases)
    {
        EXPECT_EQ(R_AngleBetweenPoints(5 * FRACUNIT, -3 * FRACUNIT, 5 * FRACUNIT + c.dx, -3 * FRACUNIT + c.dy),
                  c.angle) << c.dx << "," << c.dy;
        // The call leaves its first point behind as the global viewpoint, so a caller must not
        // expect an earlier view_x or view_y to survive it.
        EXPECT_EQ(view_x, 5 * FRACUNIT);
        EXPECT_EQ(view_y, -3 * FRACUNIT);
    }
}

TEST(PointToAngle, SafeFormHalvesFarOffsets)
{
    view_x = -0x70000000;
    view_y = 0;
    // 0x70000000 - (-0x70000000) does not fit in 32 bits; halved it does.
    EXPECT_EQ(R_ViewAngleToPointSafe(0x70000000, 0), 0u);
    // Both targets have slope one half as seen from the viewpoint: 0xE0000000 across with
    // 0x70000000 up, and 0x70000000 across with 0x38000000 up. Halving both offsets must therefore
    // leave the angle unchanged.
    EXPECT_EQ(R_ViewAngleToPointSafe(0x70000000, 0x70000000), R_ViewAngleToPointSafe(0, 0x38000000));
    // 20000 units east and 10000 north: the 32-bit form wraps the product,
    // the safe form does not.
    view_x = 0;
    view_y = 0;
    const fixed_t x = 20000 * FRACUNIT, y = 10000 * FRACUNIT;
    EXPECT_EQ(R_ViewAngleToPointSafe(x, y), TanToAngle[1024]);
    EXPECT_NE(R_ViewAngleToPoint(x, y), TanToAngle[1024]);
}

TEST(SubsectorAtPoint, WalksNodesFromTheRoot)
{
    Subsector ss[3] = {};
    Node tree[2] = {};
    // Node 0: the line x = 100 running north; its back (west) is subsector 1.
    tree[0].x = 100 * FRACUNIT;
    tree[0].dy = 50 * FRACUNIT;
    // Child 0 is the front and child 1 the back. NF_SUBSECTOR marks a leaf; without it the number
    // is a node index, so the plain 0 in the root below leads to this node. The root is the last
    // node in the array.
    tree[0].children[0] = NF_SUBSECTOR | 0;
    tree[0].children[1] = NF_SUBSECTOR | 1;
    // Node 1, the root: the line y = 0 running east; north is its back.
    tree[1].dx = 50 * FRACUNIT;
    tree[1].children[0] = 0;
    tree[1].children[1] = NF_SUBSECTOR | 2;
    subsectors = ss;
    numsubsectors = 3;
    nodes = tree;
    numnodes = 2;
    struct Case { double x, y; int subsector; };
    // Points on a line depend on how it runs: (100, -10) on the northward line goes to the back,
    // but (50, 0) on the eastward root goes to the front and then west to subsector 1.
    const Case cases[] = {{50, -10, 1}, {150, -10, 0}, {100, -10, 1}, {50, 10, 2}, {50, 0, 1}};
    for (const Case &c : cases)
        EXPECT_EQ(R_SubsectorAtPoint(static_cast<fixed_t>(c.x * FRACUNIT), static_cast<fixed_t>(c.y * FRACUNIT)),
                  &ss[c.subsector]) << c.x << "," << c.y;
    // A level without nodes puts any point in subsector 0, so the coordinates here are arbitrary.
    numnodes = 0;
    EXPECT_EQ(R_SubsectorAtPoint(123, 456), &ss[0]);
}

TEST(SubsectorAtPoint, SlopedPartition)
{
    // The side follows the sign of dx * y - dy * x, with zero counted as back. In whole units (2,
    // 8) gives 80 - 20 = 60, back, and (8, 2) gives 20 - 80 = -60, front.
    Node node{};
    node.x = 0;
    node.y = 0;
    node.dx = 10 * FRACUNIT;
    node.dy = 10 * FRACUNIT;
    EXPECT_EQ(R_PointOnSide(2 * FRACUNIT, 8 * FRACUNIT, &node), 1);   // left of north-east: back
    EXPECT_EQ(R_PointOnSide(8 * FRACUNIT, 2 * FRACUNIT, &node), 0);
    EXPECT_EQ(R_PointOnSide(5 * FRACUNIT, 5 * FRACUNIT, &node), 1);   // on the line: back
    EXPECT_EQ(R_PointOnSide(-1 * FRACUNIT, 1 * FRACUNIT, &node), 1);  // signs decide
    EXPECT_EQ(R_PointOnSide(1 * FRACUNIT, -1 * FRACUNIT, &node), 0);
}

// Root: the line y = 0 running east; south (front) is a missing child,
// north (back) names node 0, whose children both name `back`.
static void BrokenTree(Subsector (&ss)[2], Node (&tree)[2], uint32_t back)
{
    // Clearing both nodes first leaves the root horizontal and node 0 vertical, both through the
    // origin. The globals keep pointing at the caller's arrays, which must outlive the lookups.
    tree[1] = {};
    tree[0] = {};
    tree[1].dx = 50 * FRACUNIT;
    tree[1].children[0] = 0xFFFFFFFFu;
    tree[1].children[1] = 0;
    tree[0].dy = 50 * FRACUNIT;
    tree[0].children[0] = back;
    tree[0].children[1] = back;
    subsectors = ss;
    numsubsectors = 2;
    nodes = tree;
    numnodes = 2;
}

TEST(SubsectorAtPoint, MissingChildAndSubsectorBeyondTheLevelGiveSubsectorZero)
{
    Subsector ss[2] = {};
    Node tree[2] = {};
    BrokenTree(ss, tree, NF_SUBSECTOR | 1);
    EXPECT_EQ(R_SubsectorAtPoint(0, -10 * FRACUNIT), &ss[0]) << "missing child";
    // This lookup shows that the path through node 0 works, so the fallback checked next comes
    // from the changed children alone: index 7 with only two subsectors.
    EXPECT_EQ(R_SubsectorAtPoint(0, 10 * FRACUNIT), &ss[1]);
    tree[0].children[0] = tree[0].children[1] = NF_SUBSECTOR | 7;
    EXPECT_EQ(R_SubsectorAtPoint(0, 10 * FRACUNIT), &ss[0]) << "subsector out of range";
    numnodes = 0;
}

// A cycle, or a child naming a node the level lacks, stops like the BSP
// walk does, naming the map.
TEST(SubsectorAtPointDeathTest, BrokenNodeTreeNamesTheMap)
{
    struct Case
    {
        const char *what;
        // A value without the subsector mark is followed as a node: 1 leads back to the root and
        // loops, while 9 is beyond the two nodes present.
        uint32_t back;
        int32_t mode, episode, map;
        const char *message;
    };
    const Case cases[] = {
        {"cycle", 1, mode_registered, 2, 3, "R_SubsectorAtPoint: broken node tree in E2M3"},
        {"node out of range", 9, mode_commercial, 1, 5, "R_SubsectorAtPoint: broken node tree in MAP05"},
    };
    for (const Case &c : cases)
    {
        fixture::UseFreshProcesses();
        // The tree and the map identity are set up inside the statement because it runs in the
        // child process. If the lookup returned, the child would exit with 0 and fail the expected
        // 255.
        EXPECT_EXIT(
            {
                fixture::SetArgs({"prog", "-nogui"});
                Subsector ss[2] = {};
                Node tree[2] = {};
                BrokenTree(ss, tree, c.back);
                game_mode = c.mode;
                game_episode = c.episode;
                game_map = c.map;
                R_SubsectorAtPoint(0, 10 * FRACUNIT);
                _exit(0);
            },
            testing::ExitedWithCode(255), c.message)
            << c.what;
    }
}
