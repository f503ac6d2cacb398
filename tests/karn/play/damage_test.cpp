/*
 * Checks P_DamageMobj by its visible results: armour and health, thrust, death with its drop, and
 * the choice of a new target. Each test loads the motion rooms and calls the damage function
 * directly, with no tic run in between, so momentum, threshold and state are read just as the call
 * left them. The cases share the global player, sector and mobjinfo tables, which is why the loops
 * set their inputs anew.
 */
#include <gtest/gtest.h>

#include "karn/play/damage.h"
#include "karn/play/motion_fixture.h"
#include "engine/play/play_maths.h"
#include "karn/flow/game_actions.h"

TEST(Damage, PlayersArmourGodModeAndTheExitSector)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        struct Case
        {
            int32_t armor_type, armor_points, cheats, sector_special, damage;
            int32_t want_type, want_points, want_health;
            bool dead;
        };
        // Type 1 saves a third of the damage and type 2 half, limited by the points left. In the
        // first row type 2 would save 15 of 30 but has 10 points, so 20 reaches health and the
        // spent armour falls to type 0. God mode holds at 999 but not at 10000; sector special 11
        // and CF_BUDDHA stop health at 1.
        const Case cases[] = {
            {2, 10, 0, 0, 30, 0, 0, 80, false},
            {1, 100, 0, 0, 30, 1, 90, 80, false},
            {2, 100, 0, 0, 30, 2, 85, 85, false},
            {0, 0, CF_GODMODE, 0, 999, 0, 0, 100, false},
            {0, 0, CF_GODMODE, 0, 10000, 0, 0, 0, true},
            {0, 0, 0, 11, 200, 0, 0, 1, false},
            {0, 0, CF_BUDDHA, 0, 500, 0, 0, 1, false},
        };
        MapObject *body = players[0].mo;
        ASSERT_NE(body, nullptr);
        for (const Case &c : cases)
        {
            Player &p = players[0];
            p.health = body->health = 100;
            p.armor_type = c.armor_type;
            p.armor_points = c.armor_points;
            p.cheats = c.cheats;
            p.player_state = PST_LIVE;
            body->flags |= MF_SHOOTABLE;
            sectors[0].special = static_cast<int16_t>(c.sector_special);
            P_DamageMobj(body, nullptr, nullptr, c.damage);
            EXPECT_EQ(p.armor_type, c.want_type) << c.damage;
            EXPECT_EQ(p.armor_points, c.want_points) << c.damage;
            EXPECT_EQ(p.health, c.want_health) << c.damage;
            EXPECT_EQ(p.player_state == PST_DEAD, c.dead) << c.damage;
            if (c.dead)
            {
                // Put the body back as it stood.
                P_SetMobjState(body, S_PLAYER_STAND);
                // Dying changes the flags and cuts the height, so both come back from mobjinfo;
                // otherwise the exit-sector and Buddha rows would strike a corpse.
                body->flags = static_cast<uint32_t>(mobjinfo[MT_PLAYER].flags);
                body->height = mobjinfo[MT_PLAYER].height;
            }
        }
        sectors[0].special = 0;
    });
}

TEST(Damage, ThrustWrapsInThirtyTwoBitsAndSurvivesMassZero)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        struct Case
        {
            int32_t damage, mass;
            fixed_t thrust;
        };
        // The thrust is damage × 819200 / mass, so 10 at mass 100 gives 81920. For 10000 the
        // product 8192000000 wraps to -397934592 before the division. Mass 0 gives no thrust, and
        // mass -1 flips the sign.
        const Case cases[] = {
            {10000, 100, -397934592 / 100},  // 10000 × 819200 wraps
            {10, 100, 81920},
            {10, 0, 0},
            {10000, -1, 397934592},
        };
        for (const Case &c : cases)
        {
            // Both stand at y 64 with the target to the east, so the push has angle 0 and entry 0
            // of the cosine and sine tables applies.
            MapObject *inflictor = motion::Spawn(MT_ZOMBIE, 100, 64);
            MapObject *target = motion::Spawn(MT_SHOTGUY, 200, 64);
            mobjinfo[MT_SHOTGUY].mass = c.mass;
            P_DamageMobj(target, inflictor, inflictor, c.damage);
            EXPECT_EQ(target->momentum_x, FixedMul(c.thrust, FineCosine[0])) << c.damage << " " << c.mass;
            EXPECT_EQ(target->momentum_y, FixedMul(c.thrust, FineSine[0]));
            P_RemoveMobj(inflictor);
            P_RemoveMobj(target);
        }
        mobjinfo[MT_SHOTGUY].mass = 100;
    });
}

TEST(Damage, DeathCountsChoosesTheAnimationAndDrops)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        struct Case
        {
            int32_t damage;
            int32_t state;  // first death row entered
        };
        // Spawn health 30: the extreme death below -30.
        const Case cases[] = {{30, S_SHOTGUY_DIE1}, {60, S_SHOTGUY_DIE1}, {61, S_SHOTGUY_GIB1}};
        // Damage 60 leaves exactly -30, still the plain death; 61 leaves -31 and takes the extreme
        // one.
        for (const Case &c : cases)
        {
            // Corpses and drops of earlier cases stay in the level, so kills and dropped items are
            // compared with counts taken just before the hit.
            const int32_t kills = level_totals.kill_count;
            MapObject *victim = motion::Spawn(MT_SHOTGUY, 200, 64);
            const int32_t shotguns = motion::CountThings(mobjinfo[MT_SHOTGUY].dropped_item);
            P_DamageMobj(victim, nullptr, players[0].mo, c.damage);
            EXPECT_TRUE(victim->flags & MF_CORPSE);
            EXPECT_FALSE(victim->flags & MF_SHOOTABLE);
            EXPECT_EQ(victim->height, mobjinfo[MT_SHOTGUY].height >> 2);
            EXPECT_EQ(victim->gear_tics, 525);
            EXPECT_EQ(level_totals.kill_count, kills + 1);
            EXPECT_GE(victim->state - states, c.state) << c.damage;
            EXPECT_LE(victim->state - states, c.state + 1) << c.damage;
            EXPECT_EQ(motion::CountThings(mobjinfo[MT_SHOTGUY].dropped_item), shotguns + 1);
        }
    });
}

TEST(Damage, MonstersTurnOnTheirAttacker)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        MapObject *vile = motion::Spawn(MT_VILE, 40, 40);
        MapObject *zombie = motion::Spawn(MT_ZOMBIE, 200, 64);
        MapObject *imp = motion::Spawn(MT_IMP, 200, 100);
        P_DamageMobj(zombie, nullptr, vile, 1);
        EXPECT_EQ(zombie->target, nullptr) << "nobody turns against the summoner type";
        P_DamageMobj(zombie, nullptr, imp, 1);
        EXPECT_EQ(zombie->target, imp);
        // Turning sets the threshold to 100 and no tic runs to count it down, so the player's hit
        // that follows cannot win the zombie over.
        EXPECT_EQ(zombie->threshold, 100);
        P_DamageMobj(zombie, nullptr, players[0].mo, 1);
        EXPECT_EQ(zombie->target, imp) << "the threshold still runs";
        vile->threshold = 50;
        P_DamageMobj(vile, nullptr, imp, 1);
        EXPECT_EQ(vile->target, imp) << "the summoner type turns even while its threshold runs";
    });
}
