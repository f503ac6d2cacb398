#include <gtest/gtest.h>

#include <string>

#include "karn/play/combat_fixture.h"
#include "support/recorded_calls.h"

// The player stands at (16, 112) in the left room; the two-sided line 2 at
// x = 128 joins it to the right room; shoot z is 36 units.

TEST(Hitscan, BloodStartsByTheDamage)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int32_t damage;
            int32_t state;
        };
        const Case cases[] = {{8, S_BLOOD3}, {9, S_BLOOD2}, {10, S_BLOOD2}, {12, S_BLOOD2}, {13, S_BLOOD1}};
        for (const Case &c : cases)
        {
            combat::Load();
            MapObject *baron = motion::Spawn(MT_BARON, 100, 112);
            P_FireHitscan(combat::Body(), 0, MISSILERANGE, 0, c.damage);
            MapObject *blood = combat::FindThing(MT_BLOOD);
            ASSERT_NE(blood, nullptr) << c.damage;
            EXPECT_EQ(combat::StateOf(blood), c.state) << c.damage;
            EXPECT_EQ(blood->target, baron);
            EXPECT_EQ(blood->momentum_z, 2 * FRACUNIT);
            EXPECT_EQ(baron->health, 1000 - c.damage);
        }
    });
}

TEST(Hitscan, OnlyTheMeleeRangeSettlesThePuff)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            fixed_t range;
            int32_t state;
        };
        const Case cases[] = {{MELEERANGE, S_PUFF3}, {SAWRANGE, S_PUFF1}, {MISSILERANGE, S_PUFF1}};
        for (const Case &c : cases)
        {
            combat::Load();
            P_FireHitscan(combat::Body(), ANG180, c.range, 0, 0);  // the west wall, 16 units away
            MapObject *puff = combat::FindThing(MT_PUFF);
            ASSERT_NE(puff, nullptr) << c.range;
            EXPECT_EQ(combat::StateOf(puff), c.state) << c.range;
        }
    });
}

TEST(Hitscan, ShotLineSpecials)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int32_t special;
            bool by_player;
            bool moves;           // the right room (tagged) gets a mover
            int32_t special_after;  // one-shot lines lose their special
        };
        const Case cases[] = {
            {24, true, true, 0},   {46, true, true, 46},  {47, true, true, 0},
            {24, false, false, 24}, {46, false, true, 46}, {47, false, false, 47},
            {1, true, false, 1},
        };
        for (const Case &c : cases)
        {
            combat::Load();
            lines[2].special = static_cast<int16_t>(c.special);
            lines[2].tag = 5;
            sectors[1].tag = 5;
            MapObject *shooter = c.by_player ? combat::Body() : motion::Spawn(MT_ZOMBIE, 16, 40);
            P_FireHitscan(shooter, 0, MISSILERANGE, 0, 0);
            EXPECT_EQ(sectors[1].special_data != nullptr, c.moves) << c.special << " " << c.by_player;
            EXPECT_EQ(lines[2].special, c.special_after) << c.special << " " << c.by_player;
            // The shot passed the line and puffed on the far wall.
            MapObject *puff = combat::FindThing(MT_PUFF);
            ASSERT_NE(puff, nullptr);
            EXPECT_GT(puff->x, 200 * FRACUNIT);
        }
    });
}

// With blood colours at 2, a lost soul shot spouts a puff and the blood of a
// shadowy thing takes its shadow, in demos and net games as in a game of
// one's own: the setting is not one of those kept to private games.
TEST(Hitscan, ColouredBloodInEveryGame)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int32_t colored;
            bool demo, net;
            int32_t type;
            bool puff, shadow;
        };
        const Case cases[] = {
            {0, false, false, MT_SKULL, false, false}, {2, false, false, MT_SKULL, true, false},
            {2, true, false, MT_SKULL, true, false},   {2, false, true, MT_SKULL, true, false},
            {1, true, false, MT_SKULL, false, false},  {0, true, false, MT_SPECTRE, false, false},
            {2, true, false, MT_SPECTRE, false, true}, {2, false, false, MT_SPECTRE, false, true},
        };
        for (const Case &c : cases)
        {
            combat::Load();
            system_variables.vis_colored_blood = c.colored;
            NetGameFlags.demoplayback = c.demo;
            net_game = c.net;
            MapObject *target = motion::Spawn(c.type, 100, 112);
            target->z = 0;
            P_FireHitscan(combat::Body(), 0, MISSILERANGE, 0, 1);
            NetGameFlags.demoplayback = 0;
            net_game = 0;
            const std::string label = std::to_string(c.colored) + " " + std::to_string(c.demo) + " " +
                                      std::to_string(c.net) + " " + std::to_string(c.type);
            EXPECT_EQ(combat::CountThings(MT_PUFF), c.puff ? 1 : 0) << label;
            MapObject *blood = combat::FindThing(MT_BLOOD);
            EXPECT_EQ(blood != nullptr, !c.puff) << label;
            if (blood != nullptr)
            {
                EXPECT_EQ((blood->flags & MF_SHADOW) != 0, c.shadow) << label;
            }
        }
    });
}

TEST(Hitscan, SkyHackWalls)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            bool front_sky;
            fixed_t slope;
            int32_t puffs;
            int32_t play_draws, cosmetic_draws;
        };
        // The right room's floor is 50 and its sky ceiling 100: at slope 0
        // the shot meets line 2 at z 36, at 40000 near 102, at 60000 above 128.
        const Case cases[] = {
            {true, 0, 1, 0, 4},
            {true, 40000, 0, 0, 0},
            {true, 60000, 0, 0, 0},
            {false, 0, 1, 4, 0},
        };
        for (const Case &c : cases)
        {
            combat::Load();
            sectors[1].floor_height = 50 * FRACUNIT;
            sectors[1].ceiling_height = 100 * FRACUNIT;
            sectors[1].ceiling_pic = static_cast<int16_t>(sky_flat);
            if (c.front_sky)
                sectors[0].ceiling_pic = static_cast<int16_t>(sky_flat);
            const int32_t play = play_random_index;
            const int32_t cosmetic = cosmetic_random_index;
            P_FireHitscan(combat::Body(), 0, MISSILERANGE, c.slope, 0);
            EXPECT_EQ(combat::CountThings(MT_PUFF), c.puffs) << c.front_sky << " " << c.slope;
            EXPECT_EQ(play_random_index, (play + c.play_draws) & 255) << c.front_sky << " " << c.slope;
            EXPECT_EQ(cosmetic_random_index, (cosmetic + c.cosmetic_draws) & 255) << c.front_sky << " " << c.slope;
        }
    });
}

TEST(BlastDamage, ByDistanceAndSight)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        combat::Place(combat::Body(), 240, 112);
        MapObject *spot = motion::Spawn(MT_TELEPORT_FOG, 64, 64);
        struct Case
        {
            int32_t type, x;
            int32_t want_health;
        };
        // Baron radius 24: at 60 units the distance counts 36, at 152 it is 128.
        const Case cases[] = {
            {MT_BARON, 64, 1000 - 128}, {MT_BARON, 124, 1000 - 92}, {MT_BARON, 216, 1000},
            {MT_SPIDER, 64, 3000},      {MT_CYBERDEMON, 64, 4000},
        };
        MapObject *things[5];
        for (int i = 0; i < 5; ++i)
            things[i] = motion::Spawn(cases[i].type, cases[i].x, 64);
        P_BlastRadius(spot, nullptr, 128);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(things[i]->health, cases[i].want_health) << i;
        EXPECT_EQ(combat::P().health, 100);
    });
}

TEST(BlastDamage, AWallHidesTheSpot)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        sectors[1].ceiling_height = 0;  // the right room closes like a shut door
        MapObject *spot = motion::Spawn(MT_TELEPORT_FOG, 120, 64);
        MapObject *behind = motion::Spawn(MT_BARON, 160, 64);
        MapObject *before = motion::Spawn(MT_BARON, 80, 64);
        P_BlastRadius(spot, nullptr, 128);
        EXPECT_EQ(behind->health, 1000);
        EXPECT_EQ(before->health, 1000 - 112);
    });
}

TEST(Autoaim, TargetDisplay)
{
    fixture::InFreshLevelProcess([&] {
        combat::Load();
        MapObject *body = combat::Body();
        MapObject *zombie = motion::Spawn(MT_ZOMBIE, 100, 112);
        Player &p = combat::P();
        EXPECT_EQ(P_AutoaimForDisplay(body, 0, MISSILERANGE), aim_slope);
        EXPECT_EQ(line_target, zombie);
        EXPECT_STREQ(p.target_name, "ZOMBIEMAN");
        EXPECT_EQ(p.target_health, 20);
        EXPECT_EQ(p.target_spawn_health, 20);
        EXPECT_EQ(p.target_widget_time, 35);
        EXPECT_EQ(display_aim, 1);

        // The simulation's own aim clears the mark and fills nothing.
        p.target_widget_time = 3;
        P_AutoaimSlope(body, 0, MISSILERANGE);
        EXPECT_EQ(display_aim, 0);
        EXPECT_EQ(p.target_widget_time, 3);

        // Freshly killed under the crosshair: the display hides.
        zombie->health = 0;
        zombie->flags &= ~MF_SHOOTABLE;
        P_SetMobjState(zombie, mobjinfo[MT_ZOMBIE].death_state);
        P_AutoaimForDisplay(body, 0, MISSILERANGE);
        EXPECT_EQ(p.target_widget_time, 0);
        EXPECT_EQ(line_target, nullptr);

        // A barrel is aimed at but not shown.
        MapObject *barrel = motion::Spawn(MT_BARREL, 60, 112);
        p.target_widget_time = 0;
        P_AutoaimForDisplay(body, 0, MISSILERANGE);
        EXPECT_EQ(line_target, barrel);
        EXPECT_EQ(p.target_widget_time, 0);
    });
}

TEST(Autoaim, TargetNames)
{
    struct Case
    {
        int32_t type;
        const char *name;
    };
    const Case cases[] = {{1, "ZOMBIEMAN"}, {10, "HEAVY WEAPON DUDE"}, {12, "DEMON"}, {13, "DEMON"},
                          {19, "THE SPIDER MASTERMIND"}, {22, "PAIN ELEMENTAL"}, {4, ""}, {16, ""},
                          {23, ""}, {-1, ""}};
    for (const Case &c : cases)
        EXPECT_STREQ(P_TargetName(c.type), c.name) << c.type;
}

TEST(Autoaim, TheWindowAndTheWalls)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            fixed_t floor, ceiling;  // of the right room
            bool found;
        };
        // A zombie in the right room on a floor of 120 is above the window;
        // one behind a shut door is hidden; under a lintel of 20 the aim still
        // finds its legs.
        const Case cases[] = {{0, 128, true}, {16, 128, true}, {120, 256, false}, {0, 0, false}, {0, 20, true}};
        for (const Case &c : cases)
        {
            combat::Load();
            sectors[1].floor_height = c.floor * FRACUNIT;
            sectors[1].ceiling_height = c.ceiling * FRACUNIT;
            MapObject *zombie = motion::Spawn(MT_ZOMBIE, 200, 112);
            const fixed_t slope = P_AutoaimSlope(combat::Body(), 0, MISSILERANGE);
            EXPECT_EQ(line_target == zombie, c.found) << c.floor << " " << c.ceiling;
            if (!c.found)
            {
                EXPECT_EQ(slope, 0);
            }
        }
    });
}

TEST(Use, LinesAheadAndTheGrunt)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int32_t x;
            uint32_t angle;
            int32_t special;
            fixed_t right_floor;
            bool door;  // the manual door of the line's back sector opens
            bool grunt;
        };
        const Case cases[] = {
            {120, 0, 1, 0, true, false},
            {136, ANG180, 1, 0, false, false},        // from the back the line refuses
            {120, 0, 0, 0, false, false},             // an open line to walk through
            {120, 0, 0, 40 * FRACUNIT, false, true},  // a step too high to reach over
            {120, 0, 0, 24 * FRACUNIT, false, false},
            {16, ANG180, 0, 0, false, true},          // the west wall
        };
        for (const Case &c : cases)
        {
            combat::Load();
            MapObject *body = combat::Body();
            combat::Place(body, c.x, 64);
            body->angle = c.angle;
            lines[2].special = static_cast<int16_t>(c.special);
            sectors[1].floor_height = c.right_floor;
            ClearRecordedCalls();
            P_UseLinesAhead(body);
            EXPECT_EQ(sectors[1].special_data != nullptr, c.door) << c.x << " " << c.special;
            EXPECT_EQ(combat::CountCalls("sound 81\n"), c.grunt ? 1 : 0) << c.x << " " << c.right_floor;
        }
    });
}

TEST(Use, LineBlocksUse)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            int32_t floor, ceiling;  // of the right room
            bool blocks;
        };
        const Case cases[] = {{0, 128, false}, {24, 128, false}, {25, 128, true}, {0, 56, false}, {0, 55, true},
                              {100, 100, true}};
        combat::Load();
        use_thing = combat::Body();
        for (const Case &c : cases)
        {
            sectors[1].floor_height = c.floor * FRACUNIT;
            sectors[1].ceiling_height = c.ceiling * FRACUNIT;
            EXPECT_EQ(P_LineBlocksUse(&lines[2]), c.blocks) << c.floor << " " << c.ceiling;
        }
    });
}
