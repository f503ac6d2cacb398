// The third game's weapons in the running program, driven by made demos on
// a fixture level and seen in every frame SDL's dummy video driver saves,
// heard through its disk audio driver and followed in the demo trace's
// world: each class fires its first weapon (its attack frames come on
// screen, its sound is heard); the fighter's punch and the cleric's mace
// take from the ettin ahead a blow in their range of damage; the mage's
// wand missile passes the ettin and explodes at the east wall; a player
// killed on a line dies and the view sinks to the dead view.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "demo_program.h"

namespace {

using namespace demo_program;

constexpr int kEttinType = 350;
constexpr int kEttinHealth = 175;
constexpr int kWandMissileType = 253;
constexpr int kWandMissileDeath = 1117;  // its three death states follow
constexpr int kReadyColour = 171;        // frame A of the weapon
constexpr int kAttackColour = 172;       // frame B on, one colour a frame
constexpr int kWallColour = 5;

// The fixture's level: the two rooms in full light, player 1 at (64, 64)
// facing east, the ettin at (150, 64) facing west unless left out.
fixture::SarvoLevel Level(bool ettin)
{
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    for (auto &sector : level.geometry.sectors)
        sector.light = 255;
    level.things[0].angle = 0;
    if (ettin)
        level.things.push_back({0, 150, 64, 0, 180, 10030, 0x7E7, 0, {0, 0, 0, 0, 0}});
    return level;
}

// Plays the demo with the weapon's frames in colours of their own (frame A
// kReadyColour, frame B on kAttackColour + 0, 1, ...) and the sound named
// mapped to an effect, no other.
DemoRun PlayWeapon(const fixture::SarvoLevel &level, const Bytes &demo, const std::string &weapon_sprite,
                   int frames, const std::string &sound)
{
    std::vector<fixture::Lump> sprites;
    for (int f = 0; f < frames; ++f)
    {
        const std::string name = weapon_sprite + char('A' + f) + "0";
        // 32 x 32, its left edge 16 units left of the centre, near the top.
        sprites.push_back({name, fixture::SolidPicture(32, 32, uint8_t(kReadyColour + f), -144, -40)});
    }
    return Play(level, demo, sprites, "; the weapon's sound alone\n" + sound + " WEAPSND\n");
}

// The weapon's frames seen over the run, by frame letter: a frame counts
// as shown when most of its 32 x 32 square (64 x 64 in the doubled window)
// has its colour; a few pixels of each colour show elsewhere.
std::set<int> WeaponFramesSeen(const DemoRun &run, int frames)
{
    std::set<int> seen;
    for (const fixture::Image &frame : run.frames)
        for (int f = 0; f < frames; ++f)
            if (Count(frame, kReadyColour + f) > 2000)
                seen.insert(f);
    return seen;
}

// 20 tics for the weapon to come up, the attack held for 25, then 35 still.
std::vector<Tic> FireTics()
{
    std::vector<Tic> tics;
    Add(tics, 20, {});
    Add(tics, 25, {0, 1});
    Add(tics, 35, {});
    return tics;
}

struct ClassCase
{
    const char *name;
    int player_class;
    const char *sprite;
    int frames;       // its frames A to ...
    const char *sound;
    int least, most;  // the blow's damage; 0, 0 for the missile
};

class SarvoWeaponsProgram : public testing::TestWithParam<ClassCase>
{
};

TEST_P(SarvoWeaponsProgram, EachClassFiresItsFirstWeapon)
{
    const ClassCase &c = GetParam();
    const DemoRun run = PlayWeapon(Level(true), Demo(c.player_class, FireTics()), c.sprite, c.frames, c.sound);
    ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    ASSERT_GE(run.tics.size(), 79u) << run.result.out << run.result.err;
    ASSERT_GT(run.frames.size(), 10u);

    // On screen: the ready frame, and frames of the attack after it.
    const std::set<int> seen = WeaponFramesSeen(run, c.frames);
    EXPECT_EQ(seen.count(0), 1u);
    EXPECT_GE(seen.size(), 3u) << "attack frames on screen: " << seen.size() - seen.count(0);
    // Heard: the weapon's sound is the only one the data has.
    EXPECT_GT(run.loud, 1000u) << run.result.out << run.result.err;

    if (c.most > 0)
    {
        // The ettin's first loss of health is one blow of the weapon.
        int64_t before = kEttinHealth, after = kEttinHealth;
        for (const std::string &tic : run.tics)
        {
            const std::vector<std::string> ettins = OfType(tic, kEttinType);
            ASSERT_EQ(ettins.size(), 1u);
            after = Field(ettins[0], "health");
            if (after != before)
                break;
        }
        EXPECT_GE(before - after, c.least);
        EXPECT_LE(before - after, c.most);
    }
    else
    {
        // The wand's missile passes the ettin (it rips) and explodes on the
        // east wall: its centre stops within one of its eighth steps (23
        // units) of touching the wall at 256 with its radius of 12.
        bool exploded = false;
        for (const std::string &tic : run.tics)
        {
            for (const std::string &line : OfType(tic, kWandMissileType))
            {
                const int64_t state = Field(line, "state");
                if (state < kWandMissileDeath || state > kWandMissileDeath + 2 || exploded)
                    continue;
                exploded = true;
                EXPECT_GT(Field(line, "x"), (244 - 23) * 65536) << line;
                EXPECT_LE(Field(line, "x"), 244 * 65536) << line;
                EXPECT_EQ(Field(line, "momx"), 0) << line;
            }
        }
        EXPECT_TRUE(exploded);
    }
}

INSTANTIATE_TEST_SUITE_P(Classes, SarvoWeaponsProgram,
                         testing::Values(ClassCase{"Fighter", 0, "FPCH", 5, "FighterPunchHitThing", 40, 55},
                                         ClassCase{"Cleric", 1, "CMCE", 17, "FighterHammerHitThing", 25, 40},
                                         ClassCase{"Mage", 2, "MWND", 5, "MageWandFire", 0, 0}),
                         [](const testing::TestParamInfo<ClassCase> &info) { return std::string(info.param.name); });

// The lowest row of the wall's colour in the centre column of a 320 x 200
// frame's view, or -1.
int WallBottom(const fixture::Image &frame)
{
    const int scale = frame.width / 320 > 0 ? frame.width / 320 : 1;
    int bottom = -1;
    for (int y = 0; y < 160; ++y)
        if ((frame.At(160 * scale, y * scale) & 0xFFFFFF) == Shown(kWallColour))
            bottom = y;
    return bottom;
}

// The line between the rooms deals 125 to whoever crosses it, more than
// the fighter's 100 health and armour can take, too little to burst the
// body; the fighter walks over it, falls, and the view sinks: the east
// wall's foot rises on screen as the eye goes down toward the floor.
TEST(SarvoWeaponsProgram, APlayerKilledOnALineDiesAndTheViewSinks)
{
    fixture::SarvoLevel level = Level(false);
    level.lines[2].special = 73;
    level.lines[2].args = {125, 0, 0, 0, 0};
    level.lines[2].flags |= 0x200;  // repeatable, crossed by players
    std::vector<Tic> tics;
    Add(tics, 10, {});
    Add(tics, 30, {25, 0});
    Add(tics, 70, {});
    const DemoRun run = PlayWeapon(level, Demo(0, tics), "FPCH", 5, "FighterPunchHitThing");
    ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    ASSERT_GE(run.tics.size(), 100u) << run.result.out << run.result.err;

    size_t died = 0;
    for (size_t t = 0; t < run.tics.size() && died == 0; ++t)
    {
        const std::vector<std::string> player = Lines(run.tics[t], "player 0 ");
        ASSERT_EQ(player.size(), 1u);
        if (Field(player[0], "health") <= 0)
            died = t;
    }
    ASSERT_GT(died, 0u) << "the player never died";
    const std::string last = Lines(run.tics.back(), "player 0 ")[0];
    EXPECT_LE(Field(last, "health"), 0) << last;
    EXPECT_GT(Field(last, "health"), -50) << last;
    EXPECT_EQ(Field(last, "state"), 1) << last;  // dead
    // The dead view: 6 units above the body's place at the end.
    EXPECT_EQ(Field(last, "viewz"), Field(last, "z") + 6 * 65536) << last;

    ASSERT_GT(run.frames.size(), 20u);
    const int alive = WallBottom(run.frames[run.frames.size() / 8]);
    const int dead = WallBottom(run.frames.back());
    ASSERT_GT(alive, 0);
    EXPECT_LT(dead, alive - 5) << "alive " << alive << ", dead " << dead;
}

}  // namespace
