// The third game's world objects in the running program, read off the
// trace of a made demo: a poison mushroom the mage's wand hurts puffs a
// poison cloud that poisons the mage beside it, counts its cycles and thins
// away.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "demo_program.h"

namespace {

using demo_program::Field;
using demo_program::Lines;
using demo_program::OfType;

constexpr int64_t kUnit = 65536;
constexpr int kMushroomType = 194;
constexpr int kCloudType = 79;
constexpr int kMage = 2;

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

// The mage stands 48 units west of the mushroom (editor number 8104), faces
// it and fires one wand shot once the wand is up, then backs off to the
// west wall after a while. The hurt mushroom goes through its pain and puffs
// a cloud 28 units above itself. The next tic the cloud's first burn
// poisons the mage (32 units from the cloud's edge reach, inside its 40):
// health falls by 15 + (r AND 15), r the damage code's one draw of that
// tic, and not before. The cloud's cycle count is 24 + (r AND 7), r its
// spawn's draw; it burns every 2 tics through seven states and counts at
// the end of each 14-tic cycle, so it enters state 496 11 + 14 (n - 1)
// tics after the tic it appeared in, and 26 tics later it is gone.
TEST(SarvoWorldObjectsProgram, AHurtMushroomsPoisonCloudPoisonsTheMageAndThinsAway)
{
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    level.things = {{0, 64, 64, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}},
                    {0, 112, 64, 0, 0, 8104, 0x7E7, 0, {0, 0, 0, 0, 0}}};
    std::vector<demo_program::Tic> tics;
    demo_program::Add(tics, 40, {});
    demo_program::Add(tics, 2, {0, 1});  // attack
    demo_program::Add(tics, 78, {});
    demo_program::Add(tics, 30, {-40, 0});
    demo_program::Add(tics, 500, {});
    std::string log;
    const std::vector<std::string> traced = demo_program::TimedTrace(level, demo_program::Demo(kMage, tics), &log);
    ASSERT_GE(traced.size(), 640u) << log;

    size_t appeared = 0;
    while (appeared < traced.size() && OfType(traced[appeared], kCloudType).empty())
        ++appeared;
    ASSERT_LT(appeared, 120u) << "no cloud came out\n" << log;
    ASSERT_GT(appeared, 40u);
    // Only one cloud, where the mushroom stands, 28 units up.
    const std::vector<std::string> clouds = OfType(traced[appeared], kCloudType);
    const std::vector<std::string> mushrooms = OfType(traced[appeared], kMushroomType);
    ASSERT_EQ(clouds.size(), 1u);
    ASSERT_EQ(mushrooms.size(), 1u);
    EXPECT_EQ(Field(clouds[0], "y"), 64 * kUnit);
    EXPECT_LE(std::abs(Field(clouds[0], "x") - 112 * kUnit), 2);
    EXPECT_EQ(Field(clouds[0], "z"), Field(mushrooms[0], "z") + 28 * kUnit);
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
