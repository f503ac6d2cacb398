// The third game's world objects in the running program, read off the
// trace of a made demo: the cleric's flechette drops a poison bag whose
// cloud poisons him, counts its cycles and thins away; a magic bridge's three orbs circle it a third of a turn apart.
#include <gtest/gtest.h>

#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo_program.h"

namespace {

using demo_program::Field;
using demo_program::Lines;
using demo_program::OfType;

constexpr int64_t kUnit = 65536;
constexpr int kBagType = 78;
constexpr int kCloudType = 79;
constexpr int kCleric = 1;

int64_t PlayerHealth(const std::string &tic)
{
    const std::vector<std::string> player = Lines(tic, "player 0 ");
    return player.empty() ? INT64_MIN : Field(player[0], "health");
}

// The value of the tic's only play random draw by `caller`, or -1 when it
// made none or more than one.
int OnlyDrawBy(const std::string &tic, const std::string &caller)
{
    int value = -1, count = 0;
    for (const std::string &line : Lines(tic, "random "))
        if (line.size() > caller.size() && line.compare(line.size() - caller.size() - 7, std::string::npos,
                                                        "caller=" + caller) == 0)
        {
            value = int(Field(line, "value"));
            ++count;
        }
    return count == 1 ? value : -1;
}

}  // namespace

// The cleric walks onto a flechette (editor number 8000) and uses it
// (artifact 10): his poison bag drops 16 units ahead, and 21 tics later
// it bursts into a cloud 28 units above its place on the floor. The next
// tic the cloud's first burn poisons the cleric standing in it: health
// falls by 15 + (r AND 15), r the damage code's one draw of that tic, and
// not before. The cloud's cycle count is 24 + (r AND 7), r its spawn's
// draw; it burns every 2 tics through seven states and counts at the end
// of each 14-tic cycle, so it enters state 496 11 + 14 (n - 1) tics after
// the tic it appeared in, and 26 tics later it is gone. The cleric backs
// off to the west wall a while after the first bite.
TEST(SarvoWorldObjectsProgram, AClericsPoisonBagsCloudPoisonsHimAndThinsAway)
{
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    level.things = {{0, 40, 64, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}},
                    {0, 64, 64, 0, 0, 8000, 0x7E7, 0, {0, 0, 0, 0, 0}}};
    std::vector<demo_program::Tic> tics;
    demo_program::Add(tics, 8, {25, 0, 0});
    demo_program::Add(tics, 12, {});
    demo_program::Add(tics, 1, {0, 0, 10});
    demo_program::Add(tics, 79, {});
    demo_program::Add(tics, 30, {-40, 0, 0});
    demo_program::Add(tics, 520, {});
    std::string log;
    const std::vector<std::string> traced = demo_program::TimedTrace(level, demo_program::Demo(kCleric, tics), &log);
    ASSERT_GE(traced.size(), 640u) << log;

    size_t bag_seen = 0;
    while (bag_seen < traced.size() && OfType(traced[bag_seen], kBagType).empty())
        ++bag_seen;
    ASSERT_LT(bag_seen, 40u) << "no bag was dropped\n" << log;
    size_t appeared = bag_seen;
    while (appeared < traced.size() && OfType(traced[appeared], kCloudType).empty())
        ++appeared;
    ASSERT_LT(appeared, traced.size()) << "no cloud came out\n" << log;
    // The bag's first two states last 18 and 4 tics, the first counted from
    // the tic it drops in; it bursts as its third begins.
    EXPECT_EQ(appeared - bag_seen, 21u);
    const std::vector<std::string> clouds = OfType(traced[appeared], kCloudType);
    const std::vector<std::string> bags = OfType(traced[appeared - 1], kBagType);
    ASSERT_EQ(clouds.size(), 1u);
    ASSERT_EQ(bags.size(), 1u);
    EXPECT_EQ(Field(clouds[0], "y"), Field(bags[0], "y"));
    EXPECT_LE(std::abs(Field(clouds[0], "x") - Field(bags[0], "x")), 2);
    EXPECT_EQ(Field(clouds[0], "z"), Field(bags[0], "floorz") + 28 * kUnit);
    const int spawn_draw = OnlyDrawBy(traced[appeared], "PoisonCloudSpawn");
    ASSERT_GE(spawn_draw, 0) << traced[appeared];

    // Unhurt until the first burn, then hurt by the poison's first bite.
    for (size_t t = 0; t <= appeared; ++t)
        ASSERT_EQ(PlayerHealth(traced[t]), 100) << "tic " << t + 1;
    const int bite = OnlyDrawBy(traced[appeared + 1], "P_DamageMobj");
    ASSERT_GE(bite, 0) << traced[appeared + 1];
    EXPECT_EQ(PlayerHealth(traced[appeared + 1]), 100 - (15 + (bite & 15)));

    const int cycles = 24 + (spawn_draw & 7);
    const size_t thins = appeared + 11 + 14 * size_t(cycles - 1);
    const size_t gone = thins + 26;
    ASSERT_LT(gone, traced.size());
    for (size_t t = appeared; t < thins; ++t)
    {
        const std::vector<std::string> now = OfType(traced[t], kCloudType);
        ASSERT_EQ(now.size(), 1u) << "tic " << t + 1;
        ASSERT_NE(Field(now[0], "state"), 496) << "tic " << t + 1;
    }
    const std::vector<std::string> thinning = OfType(traced[thins], kCloudType);
    ASSERT_EQ(thinning.size(), 1u);
    EXPECT_EQ(Field(thinning[0], "state"), 496);
    EXPECT_EQ(OfType(traced[gone - 1], kCloudType).size(), 1u);
    EXPECT_TRUE(OfType(traced[gone], kCloudType).empty());
}

// A bridge (editor number 118) in the east room. Each of its orbs stands
// 15 units out (983025.07 in fixed point: the point (983025, 375) turned),
// at a whole step of 1/256 of a turn from that point; the three steps lie
// 85 and 170 apart; each orb moves on by 3 steps every 5 tics and no
// other way.
TEST(SarvoWorldObjectsProgram, AMagicBridgesThreeOrbsCircleItAThirdOfATurnApart)
{
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    level.things.push_back({0, 192, 64, 16, 0, 118, 0x7E7, 0, {0, 0, 0, 0, 0}});
    std::vector<demo_program::Tic> tics;
    demo_program::Add(tics, 60, {});
    std::string log;
    const std::vector<std::string> traced = demo_program::TimedTrace(level, demo_program::Demo(0, tics), &log);
    ASSERT_GE(traced.size(), 59u) << log;

    const double turn = 2 * std::acos(-1.0);
    const double first = std::atan2(375.0, 983025.0);
    std::vector<int> steps;  // the first orb's step, tic by tic
    size_t last_change = 0;
    for (size_t t = 0; t < traced.size(); ++t)
    {
        SCOPED_TRACE(testing::Message() << "tic " << t + 1);
        const std::vector<std::string> bridge = OfType(traced[t], 186);
        const std::vector<std::string> orbs = OfType(traced[t], 187);
        ASSERT_EQ(bridge.size(), 1u);
        if (orbs.empty() && steps.empty() && t < 5)
            continue;
        ASSERT_EQ(orbs.size(), 3u);
        int step[3];
        for (int i = 0; i < 3; ++i)
        {
            const double dx = double(Field(orbs[size_t(i)], "x") - Field(bridge[0], "x"));
            const double dy = double(Field(orbs[size_t(i)], "y") - Field(bridge[0], "y"));
            EXPECT_NEAR(std::hypot(dx, dy), 983025.07, 1.0);
            EXPECT_EQ(Field(orbs[size_t(i)], "z"), Field(bridge[0], "z"));
            double at = (std::atan2(dy, dx) - first) / turn * 256;
            at -= 256 * std::floor(at / 256);
            step[i] = int(std::lround(at)) & 255;
            EXPECT_NEAR(at, std::lround(at), 0.001);
        }
        EXPECT_EQ((step[1] - step[0]) & 255, 85);
        EXPECT_EQ((step[2] - step[0]) & 255, 170);
        if (!steps.empty() && step[0] != steps.back())
        {
            EXPECT_EQ((step[0] - steps.back()) & 255, 3);
            if (last_change != 0)
            {
                EXPECT_EQ(t - last_change, 5u);
            }
            last_change = t;
        }
        steps.push_back(step[0]);
    }
    EXPECT_GE(steps.size(), 50u);
    EXPECT_NE(last_change, 0u);
}
