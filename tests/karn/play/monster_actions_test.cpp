/*
 * Calls the monsters' action functions directly on things placed in small test rooms, and checks
 * the result in the things themselves, in the game's globals and in the text of recorded sounds
 * and movers. All tests but the one on death cries run their body through
 * fixture::InFreshLevelProcess and load the rooms first. Random draws are pinned to one value
 * where a result depends on them, so each expected number can be worked out by hand. To find what
 * an action spawned, a test keeps thinker_ring.previous before the call and walks on from it
 * afterwards. Tests that go through several cases in one level remove their things after each
 * case, so that leftovers don't change the next one.
 */
#include <gtest/gtest.h>

#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "karn/flow/game_actions.h"
#include "karn/flow/game_main.h"
#include "karn/play/monster_actions.h"
#include "karn/play/monster_fixture.h"
#include "net/tic_loop.h"
#include "karn/flow/game_ticker.h"
#include "support/recorded_calls.h"

#include <sstream>
#include <string>


TEST(MonsterActions, BossDeathByVersionModeEpisodeMapAndType)
{
    fixture::InFreshLevelProcess([&] {
        // The doors and floors the deaths open start on sectors tagged 666 and 667.
        motion::LoadRooms();
        sectors[0].tag = 666;
        sectors[1].tag = 667;
        // One death: the game it happens in, whether another of the same type still lives, and
        // what has to follow. A row with empty movers and exits false expects the death to do
        // nothing.
        struct Case
        {
            int32_t mode, version, episode, map, type;
            bool other_alive;
            const char *movers;  // the mover calls made
            bool exits;
        };
        const Case cases[] = {
            // Before the ultimate version: map 8 of any episode, the baron only in episode 1.
            {mode_registered, version_1_9, 1, 8, MT_BARON, false, "floor 1 tag 666\n", false},
            {mode_registered, version_1_9, 2, 8, MT_BARON, false, "", false},
            {mode_registered, version_1_9, 2, 8, MT_CYBERDEMON, false, "", true},
            {mode_registered, version_1_9, 3, 8, MT_IMP, false, "", true},
            {mode_registered, version_1_9, 3, 7, MT_SPIDER, false, "", false},
            {mode_registered, version_1_9, 1, 8, MT_BARON, true, "", false},
            // From the ultimate version by episode.
            {mode_retail, version_ultimate, 1, 8, MT_BARON, false, "floor 1 tag 666\n", false},
            {mode_retail, version_ultimate, 2, 8, MT_CYBERDEMON, false, "", true},
            {mode_retail, version_ultimate, 2, 8, MT_SPIDER, false, "", false},
            {mode_retail, version_ultimate, 3, 8, MT_SPIDER, false, "", true},
            {mode_retail, version_ultimate, 3, 8, MT_IMP, false, "", false},
            {mode_retail, version_ultimate, 4, 6, MT_CYBERDEMON, false, "door 6 tag 666\n", false},
            {mode_retail, version_ultimate, 4, 6, MT_SPIDER, false, "", false},
            {mode_retail, version_ultimate, 4, 8, MT_SPIDER, false, "floor 1 tag 666\n", false},
            {mode_retail, version_ultimate, 4, 8, MT_CYBERDEMON, false, "", false},
            {mode_retail, version_ultimate, 5, 8, MT_IMP, false, "", true},
            {mode_retail, version_ultimate, 7, 8, MT_IMP, false, "", true},
            // The second edition: map 7, the mancubus and the arachnotron.
            {mode_commercial, version_1_9, 1, 7, MT_MANCUBUS, false, "floor 1 tag 666\n", false},
            {mode_commercial, version_1_9, 1, 7, MT_ARACHNOTRON, false, "floor 5 tag 667\n", false},
            {mode_commercial, version_1_9, 1, 7, MT_MANCUBUS, true, "", false},
            {mode_commercial, version_1_9, 1, 7, MT_BARON, false, "", false},
            {mode_commercial, version_1_9, 1, 8, MT_MANCUBUS, false, "", false},
        };
        // The restores at the end of the body read this array by index, so its order and theirs
        // have to change together.
        const int32_t saved[] = {game_mode, game_version, game_episode, game_map, player_in_game[0], players[0].health};
        for (const Case &c : cases)
        {
            monster::ThingWorld world;
            MapObject *dying = world.Add(c.type, 0);
            // A second thing of the dying type is present in every row and only its health
            // differs. The rows with other_alive therefore show that a living one holds the effect
            // back, and the others that a dead one does not.
            world.Add(c.type, c.other_alive ? 10 : 0);
            // The bystander must differ from the dying type. A living imp next to a dying imp
            // would count as a survivor and stop the exits that the imp rows expect.
            world.Add(MT_IMP == c.type ? MT_DEMON : MT_IMP, 50);  // another type alive does not count
            game_mode = c.mode;
            game_version = c.version;
            game_episode = c.episode;
            game_map = c.map;
            runex_episode5 = 0;
            player_in_game[0] = 1;
            // A living player is a precondition of every effect in the table; the loop further
            // down shows that the same kind of death does nothing when the player's health is 0.
            players[0].health = 100;
            game_action = ga_nothing;
            // Starts at 1 so that the 0 checked after an exit can only come from the exit itself.
            secret_exit = 1;
            // The result is dropped on purpose: reading here, before the action, keeps movers of
            // earlier rows out of the comparison that follows.
            monster::StartedMovers();
            A_BossDeath(dying, nullptr, nullptr);
            EXPECT_EQ(monster::StartedMovers(), c.movers) << c.mode << " v" << c.version << " E" << c.episode << "M" << c.map
                                                << " type " << c.type;
            EXPECT_EQ(game_action == ga_completed, c.exits)
                << c.mode << " v" << c.version << " E" << c.episode << "M" << c.map << " type " << c.type;
            // Only an exit has to clear the secret flag, so the rows without one leave it
            // unchecked.
            if (c.exits)
            {
                EXPECT_EQ(secret_exit, 0);
            }
        }

        // The fifth-episode data set ends its map 8 by its own rules; nobody alive: nothing.
        for (int32_t flag : {1, 0})
        {
            monster::ThingWorld world;
            MapObject *dying = world.Add(MT_IMP, 0);
            game_mode = mode_retail;
            game_version = version_ultimate;
            game_episode = 5;
            game_map = 8;
            runex_episode5 = flag;
            // Each pass has one reason of its own for nothing to happen. With flag 1 the player
            // lives and the data set alone prevents the exit; with flag 0 the player is dead. With
            // flag 0 and health 100 the same death does exit, as the episode 5 row of the table
            // shows.
            players[0].health = flag != 0 ? 100 : 0;
            game_action = ga_nothing;
            A_BossDeath(dying, nullptr, nullptr);
            EXPECT_EQ(game_action, ga_nothing) << flag;
        }
        runex_episode5 = 0;
        game_action = ga_nothing;
        game_mode = saved[0];
        game_version = saved[1];
        game_episode = saved[2];
        game_map = saved[3];
        player_in_game[0] = saved[4];
        players[0].health = saved[5];
    });
}

// Runs the death twice, with and without a survivor. The solid flag has to go in both passes,
// while the door starts only when no other one lives.
TEST(MonsterActions, ZoltDieOpensTheDoorsWhenTheLastDies)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        sectors[0].tag = 666;
        for (bool other_alive : {false, true})
        {
            monster::ThingWorld world;
            MapObject *dying = world.Add(MT_ZOLT, 0);
            // Set by hand so that its clearing can be seen.
            dying->flags = MF_SOLID;
            // The healths sit on both sides of the limit: 1 is enough to count as alive, and a
            // negative health counts as dead just as 0 does.
            world.Add(MT_ZOLT, other_alive ? 1 : -5);
            monster::StartedMovers();
            A_ZoltDie(dying, nullptr, nullptr);
            EXPECT_FALSE(dying->flags & MF_SOLID);
            EXPECT_EQ(monster::StartedMovers(), other_alive ? "" : "door 3 tag 666\n");
        }
    });
}

TEST(MonsterActions, HitscanAttacksAimFaceAndSpread)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        // Every draw 3: the spread 3 - 3 is 0, pellet damage (3 mod 5 + 1) x 3 = 12,
        // the sergeant's (3 mod 10 + 1) x 4 = 16.
        monster::ConstantRandom draws(3);
        // One attack at one range. The damage is the target's loss of health, and 0 means that the
        // attack did not reach it.
        struct Case
        {
            StateAction action;
            int32_t version;
            int32_t distance;  // units east
            int32_t damage;    // taken by the target
        };
        // The 36 of A_SPosAttack is three pellets of 12, which all land because equal draws leave
        // no sideways spread. The two A_SargAttack rows for version_1_2 differ only in distance,
        // 50 against 160, and so lie on either side of the 64 unit reach.
        const Case cases[] = {
            {A_PosAttack, version_1_9, 160, 12},
            {A_SPosAttack, version_1_9, 160, 36},
            {A_CPosAttack, version_1_9, 160, 12},
            {A_SargAttack, version_1_2, 50, 16},   // a hitscan of 64 units in the oldest version
            {A_SargAttack, version_1_2, 160, 0},   // beyond it
            {A_SargAttack, version_1_9, 160, 0},   // later: out of melee range
        };
        for (const Case &c : cases)
        {
            game_version = c.version;
            // Actor and target share y 64 and the target has the larger x, so facing it means
            // angle 0 exactly.
            MapObject *actor = motion::Spawn(MT_ZOMBIE, 40, 64);
            MapObject *target = motion::Spawn(MT_ZOMBIE, 40 + c.distance, 64);
            // Far more health than the largest damage of 36, so the target survives and its loss
            // can be read off directly.
            target->health = 1000;
            actor->angle = 0x12345678u;
            // Turning to the target also has to drop this flag, and that is expected even in the
            // rows where the attack falls short.
            actor->flags |= MF_AMBUSH;
            actor->target = target;
            c.action(actor, nullptr, nullptr);
            EXPECT_EQ(actor->angle, 0u);
            EXPECT_FALSE(actor->flags & MF_AMBUSH);
            EXPECT_EQ(target->health, 1000 - c.damage) << c.version << " " << c.distance;

            // No target: nothing at all.
            actor->target = nullptr;
            actor->angle = 0x12345678u;
            // Comparing the index catches an action that uses up a draw before it notices the
            // missing target. Such a draw would shift all the random results after it.
            const int32_t index = play_random_index;
            c.action(actor, nullptr, nullptr);
            EXPECT_EQ(actor->angle, 0x12345678u);
            EXPECT_EQ(play_random_index, index);
            // Removed things are freed by the tic that follows. Without this the old target would
            // still stand in the line of fire of the next row.
            P_RemoveMobj(actor);
            P_RemoveMobj(target);
            P_RunTic();
        }
        game_version = version_1_9;
    });
}

TEST(MonsterActions, SpawnFlyPicksTheMonsterByTheDraw)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        struct Case
        {
            uint8_t r;
            int32_t type;
        };
        // Each type appears with the first and the last draw that gives it, so a limit shifted by
        // one fails a row. For example, 49 is still an imp and 50 already a demon, while MT_VILE
        // has only the two draws 160 and 161.
        const Case cases[] = {
            {0, MT_IMP},         {49, MT_IMP},         {50, MT_DEMON},      {89, MT_DEMON},
            {90, MT_SPECTRE},    {119, MT_SPECTRE},    {120, MT_PAIN_ELEMENTAL}, {129, MT_PAIN_ELEMENTAL},
            {130, MT_CACODEMON}, {159, MT_CACODEMON},  {160, MT_VILE},      {161, MT_VILE},
            {162, MT_REVENANT},  {171, MT_REVENANT},   {172, MT_ARACHNOTRON}, {191, MT_ARACHNOTRON},
            {192, MT_MANCUBUS},  {221, MT_MANCUBUS},   {222, MT_KNIGHT},    {245, MT_KNIGHT},
            {246, MT_BARON},     {255, MT_BARON},
        };
        for (const Case &c : cases)
        {
            MapObject *spot = motion::Spawn(MT_BOSS_TARGET, 192, 64);
            MapObject *cube = motion::Spawn(MT_SPAWN_CUBE, 40, 64, 0);
            cube->target = spot;
            // With 2 the first call only counts down to 1 and the second reaches 0 and spawns, so
            // one cube shows both the waiting and the arrival.
            cube->reaction_time = 2;
            monster::ConstantRandom draws(c.r);
            A_SpawnFly(cube, nullptr, nullptr);
            EXPECT_FALSE(P_ThinkerIsRemoved(&cube->thinker)) << "waits while its reaction time runs";
            // The cube was spawned last, so this is its own thinker. Removal only marks it until
            // the next tic runs, which is why last->next can still be followed after the second
            // call.
            Thinker *last = thinker_ring.previous;
            A_SpawnFly(cube, nullptr, nullptr);
            EXPECT_TRUE(P_ThinkerIsRemoved(&cube->thinker));
            std::vector<int32_t> spawned;
            MapObject *monster = nullptr;
            for (Thinker *th = last->next; th != &thinker_ring; th = th->next)
            {
                // The cast relies on the thinker standing at the start of MapObject and on the
                // thinkers after last all belonging to things.
                MapObject *mo = reinterpret_cast<MapObject *>(th);
                spawned.push_back(mo->type);
                monster = mo;
            }
            // Stops the body here on a wrong count, because the lines below index both entries and
            // use the monster pointer.
            ASSERT_EQ(spawned.size(), 2u) << int(c.r);
            EXPECT_EQ(spawned[0], MT_SPAWN_FIRE);
            EXPECT_EQ(spawned[1], c.type) << int(c.r);
            // The monster appears at the spot, x 192, and not at the cube, which was placed at x
            // 40.
            EXPECT_EQ(monster->x, spot->x);
            P_RemoveMobj(monster);
            P_RemoveMobj(reinterpret_cast<MapObject *>(last->next));
            P_RemoveMobj(spot);
            P_RunTic();  // frees the removed
        }
    });
}

TEST(MonsterActions, SkullLaunchCountsEverySkullAndDiesInWalls)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        struct Case
        {
            int32_t skulls_before;
            int32_t x;
            uint32_t angle;
            int32_t skulls_after;
            bool dies;
        };
        // The limit is tested from both sides: with 20 skulls a 21st is made, with 21 the count
        // stays. In the last row the launch point is 80 - 74.5 = 5.5, too near the wall for the
        // skull to fit.
        const Case cases[] = {
            {20, 40, 0, 21, false},        // 20 in the level: one more
            {21, 40, 0, 21, false},        // more than 20: none
            {0, 80, ANG180, 1, true},      // into the west wall: dies at once
        };
        for (const Case &c : cases)
        {
            std::vector<MapObject *> made;
            for (int i = 0; i < c.skulls_before; ++i)
            {
                MapObject *skull = motion::Spawn(MT_SKULL, 230, 110);
                // Half of the skulls are dead so that counting the living alone would fail. Of 21
                // skulls 10 get health 0, and a count of the 11 others would wrongly allow one
                // more.
                if (i % 2 == 1)
                    skull->health = 0;  // dead ones count too
                made.push_back(skull);
            }
            MapObject *pain = motion::Spawn(MT_PAIN_ELEMENTAL, c.x, 64);
            pain->target = players[0].mo;
            Thinker *last = thinker_ring.previous;
            P_LaunchSkull(pain, c.angle);
            EXPECT_EQ(motion::CountThings(MT_SKULL), c.skulls_after) << c.skulls_before;
            // Only a raised count means that last->next is a new skull; otherwise it would lead
            // back to the ring's own head.
            if (c.skulls_after > c.skulls_before)
            {
                MapObject *skull = reinterpret_cast<MapObject *>(last->next);
                ASSERT_EQ(skull->type, MT_SKULL);
                // prestep 4 + 3 x (31 + 16) / 2 = 74.5 units along the angle, 8 units up.
                if (c.dies)
                {
                    EXPECT_LE(skull->health, 0);
                    EXPECT_FALSE(skull->flags & MF_SKULLFLY);
                }
                else
                {
                    // For x 40 this is about 114.5. The expected value goes through the same
                    // cosine table and FixedMul as the launch, because the table's entry for angle
                    // 0 need not be exactly one.
                    EXPECT_EQ(skull->x, c.x * FRACUNIT + FixedMul(74 * FRACUNIT + FRACUNIT / 2, FineCosine[0]));
                    EXPECT_EQ(skull->z, 8 * FRACUNIT);
                    EXPECT_TRUE(skull->flags & MF_SKULLFLY);
                    // The skull takes over the target of the thing that launched it.
                    EXPECT_EQ(skull->target, players[0].mo);
                }
                // A skull that died in the wall is still in the level, so it is cleared away with
                // the others.
                made.push_back(skull);
            }
            for (MapObject *mo : made)
                P_RemoveMobj(mo);
            P_RemoveMobj(pain);
            P_RunTic();
        }
    });
}

TEST(MonsterActions, TracerTurnsAtMostATwelfthAndHomesEveryFourthTic)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        MapObject *dest = motion::Spawn(MT_ZOMBIE, 64, 120);  // due north of the missile
        struct Case
        {
            int32_t tic, frozen;
            uint32_t start;
            uint32_t after;
        };
        // Taken from the engine's own angle function rather than written as a quarter turn, so
        // that the exact matches below don't depend on how its tables round.
        const uint32_t north = R_AngleBetweenPoints(64 * FRACUNIT, 40 * FRACUNIT, 64 * FRACUNIT, 120 * FRACUNIT);
        // The limit 0x0C000000 is 16.875 degrees of the full 32-bit circle. A start 0x08000000
        // short of north lies within it and lands on north itself, while a start a quarter turn or
        // so away moves by the limit only.
        const Case cases[] = {
            {8, 0, 0, 0x0C000000u},                      // turns left by the limit
            {9, 0, 0, 0},                                // off the fourth tic: nothing
            {10, 2, 0, 0x0C000000u},                     // the frozen tics shift the phase
            {12, 0, ANG180, ANG180 - 0x0C000000u},       // turns right
            {16, 0, north - 0x08000000u, north},         // closer than the limit: exact
            {20, 0, north + 0x04000000u, north},
        };
        for (const Case &c : cases)
        {
            MapObject *missile = motion::Spawn(MT_TRACER, 64, 40, 32 * FRACUNIT);
            missile->tracer = dest;
            missile->angle = c.start;
            gametic = c.tic;
            frozen_tic_count = c.frozen;
            // Counted before and after, since the puffs and smoke of earlier rows stay in the
            // level and would spoil a total.
            const int32_t puffs = motion::CountThings(MT_PUFF);
            const int32_t smoke = motion::CountThings(MT_SMOKE);
            A_Tracer(missile, nullptr, nullptr);
            EXPECT_EQ(missile->angle, c.after) << c.tic;
            // Frozen tics are taken off before the test for every fourth tic: 10 - 2 = 8 homes,
            // while 9 - 0 leaves a remainder of 1 and does not.
            const bool homes = ((c.tic - c.frozen) & 3) == 0;
            EXPECT_EQ(motion::CountThings(MT_PUFF) - puffs, homes ? 1 : 0);
            EXPECT_EQ(motion::CountThings(MT_SMOKE) - smoke, homes ? 1 : 0);
            P_RemoveMobj(missile);
        }
        gametic = 0;
        frozen_tic_count = 0;
    });
}

TEST(MonsterActions, BrainSpitWithoutSpotsCollectsOnce)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        MapObject *brain = motion::Spawn(MT_BOSS_BRAIN, 64, 64);
        // At this skill no spit is skipped, so each of the three calls really looks for a spot.
        game_skill = 2;
        ClearRecordedCalls();
        for (int i = 0; i < 3; ++i)
            A_BrainSpit(brain, nullptr, nullptr);
        // The -1 records a search that found nothing. It differs from the 0 of a newly loaded
        // level, and this keeps the later calls from searching again.
        EXPECT_EQ(brain_target_count, -1);
        // First and last occurrence at the same place mean that the sound was played at most once.
        // Both would also be equal if it were missing, so the next check rules that out.
        EXPECT_EQ(std::string(recorded_calls).find("sound 96"), std::string(recorded_calls).rfind("sound 96"));
        EXPECT_NE(std::string(recorded_calls).find("sound 96"), std::string::npos);
        EXPECT_EQ(motion::CountThings(MT_SPAWN_CUBE), 0);

        // With two spots the cubes go to each in turn; a new level empties the list.
        MapObject *a = motion::Spawn(MT_BOSS_TARGET, 200, 20);
        MapObject *b = motion::Spawn(MT_BOSS_TARGET, 200, 100);
        // The list has to be gathered by hand here, because the spits above have already settled
        // on having no spots.
        R_BrainAwake();
        ASSERT_EQ(brain_target_count, 2);
        EXPECT_EQ(brain_targets[0], a);
        EXPECT_EQ(brain_targets[1], b);
        A_BrainSpit(brain, nullptr, nullptr);
        A_BrainSpit(brain, nullptr, nullptr);
        EXPECT_EQ(motion::CountThings(MT_SPAWN_CUBE), 2);
        // Two spits over two spots bring the index round to the first again.
        EXPECT_EQ(brain_target_next, 0);
        motion::LoadRooms();
        // The spots belonged to the level just replaced, so entries kept across the load would
        // point at things that are gone.
        EXPECT_EQ(brain_target_count, 0);
    });
}

TEST(MonsterActions, TheResurrectorRaisesACrushedCorpseAsAGhost)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        struct Case
        {
            fixed_t corpse_height;  // after death (a quarter of the type's)
            fixed_t corpse_radius;
            bool ghost;
        };
        // Raising multiplies the height by four: 14 becomes the full 56 again, but the 0 of a
        // crushed corpse stays 0. A raised monster without height and radius is the ghost.
        const Case cases[] = {{14 * FRACUNIT, 20 * FRACUNIT, false}, {0, 0, true}};
        for (const Case &c : cases)
        {
            MapObject *vile = motion::Spawn(MT_VILE, 40, 64);
            // The try point is 35 units from the corpse at x 90. The second row is found from
            // there too, although its own radius is 0.
            vile->move_dir = DI_EAST;  // try point 15 units east: (55, 64)
            vile->target = players[0].mo;
            MapObject *corpse = motion::Spawn(MT_ZOMBIE, 90, 64);
            corpse->flags = (corpse->flags & ~(MF_SHOOTABLE | MF_SOLID)) | MF_CORPSE;
            corpse->health = 0;
            // Tics of -1 mean that the death frames have ended and the corpse lies still, which it
            // must before it can be raised.
            corpse->tics = -1;
            corpse->height = c.corpse_height;
            corpse->radius = c.corpse_radius;
            // A raised monster no longer counts as killed, so the 3 has to become 2.
            level_totals.kill_count = 3;
            ClearRecordedCalls();
            // The ghost is reported on the error stream. Capturing it lets the ordinary row prove
            // that no report is made.
            testing::internal::CaptureStderr();
            A_VileChase(vile, nullptr, nullptr);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(vile->state, &states[S_VILE_HEAL1]);
            EXPECT_EQ(vile->target, players[0].mo) << "the real target is kept";
            EXPECT_EQ(vile->angle, 0u) << "faces the corpse";
            EXPECT_EQ(corpse->state, &states[mobjinfo[MT_ZOMBIE].raise_state]);
            EXPECT_EQ(corpse->health, mobjinfo[MT_ZOMBIE].spawn_health);
            EXPECT_EQ(corpse->height, c.corpse_height * 4);
            EXPECT_EQ(level_totals.kill_count, 2);
            EXPECT_NE(std::string(recorded_calls).find("sound 31"), std::string::npos);
            EXPECT_EQ((corpse->flags & MF_TRANSLUCENT) != 0, c.ghost);
            EXPECT_EQ(err.find("A_VileChase: Resurrected ghost monster (1) at (90/64)!") != std::string::npos, c.ghost)
                << err;
            P_RemoveMobj(vile);
            P_RemoveMobj(corpse);
            P_RunTic();
        }
    });
}

TEST(MonsterActions, TheResurrectorsAttackThrowsByMass)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        struct Case
        {
            int32_t mass;
            fixed_t momentum_z;  // 1000 units / mass
        };
        // The throw is an integer division: 65536000 / 3 gives 21845333 with the rest cut off.
        // Mass 0 must not be divided by and gives the whole 1000 units, the same as a mass of 1
        // would.
        const Case cases[] = {{100, 10 * FRACUNIT}, {1000, FRACUNIT}, {3, 65536000 / 3}, {0, 65536000}};
        for (const Case &c : cases)
        {
            // The mass belongs to the type and is read through the shared table, so each row
            // writes it there anew.
            mobjinfo[MT_BARREL].mass = c.mass;
            MapObject *vile = motion::Spawn(MT_VILE, 40, 64);
            MapObject *victim = motion::Spawn(MT_BARREL, 200, 64);
            // Enough health to outlive the attack, so that the row measures only the upward throw.
            victim->health = 1000;
            vile->target = victim;
            blast_spot = nullptr;
            A_VileAttack(vile, nullptr, nullptr);
            EXPECT_EQ(victim->momentum_z, c.momentum_z) << c.mass;
            EXPECT_EQ(blast_spot, nullptr) << "no fire: no blast";
            P_RemoveMobj(vile);
            P_RemoveMobj(victim);
            P_RunTic();
        }
    });
}

TEST(MonsterActions, DeathCriesPickAmongTheirVariants)
{
    monster::ConstantRandom draws(4);  // mod 3 gives 1, & 1 gives 0
    fixture::WatchSounds();
    struct Case
    {
        int32_t death_sound;
        const char *played;  // null: none
    };
    // With the draw of 4 the group 59 to 61 plays 59 + 1 = 60 and the pair 62 and 63 plays 62 + 0
    // = 62, whichever member the type names. The neighbours 58 and 64 lie outside both groups and
    // are played as they are.
    const Case cases[] = {{0, nullptr}, {59, "sound 60\n"}, {61, "sound 60\n"}, {62, "sound 62\n"},
                          {63, "sound 62\n"}, {64, "sound 64\n"}, {58, "sound 58\n"}};
    // A copy, so that changing the sound leaves the shared type table alone. It is declared
    // outside the loop because each actor keeps a pointer to it.
    MobjInfo info = mobjinfo[MT_ZOMBIE];
    for (const Case &c : cases)
    {
        info.death_sound = c.death_sound;
        MapObject actor{};
        actor.info = &info;
        actor.type = MT_ZOMBIE;
        ClearRecordedCalls();
        A_Scream(&actor, nullptr, nullptr);
        EXPECT_STREQ(recorded_calls, c.played != nullptr ? c.played : "") << c.death_sound;
    }
    // The gibbing cry and the player's two deaths.
    ClearRecordedCalls();
    MapObject body{};
    // The limit lies between -51 and -50: in the commercial mode only the lower one gives sound
    // 58. In the registered mode even -100 stays with sound 57.
    body.health = -51;
    // This test runs without the fresh level around it, so the mode has to be put back for the
    // tests that follow.
    const int32_t mode = game_mode;
    game_mode = mode_commercial;
    A_PlayerScream(&body, nullptr, nullptr);
    body.health = -50;
    A_PlayerScream(&body, nullptr, nullptr);
    game_mode = mode_registered;
    body.health = -100;
    A_PlayerScream(&body, nullptr, nullptr);
    A_XScream(&body, nullptr, nullptr);
    EXPECT_STREQ(recorded_calls, "sound 58\nsound 57\nsound 57\nsound 31\n");
    game_mode = mode;
}

TEST(MonsterActions, TheFatShotsSpreadFromTheAimAtTheTarget)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        // One of the three attacks, with the angle it leaves the actor at and the angles of both
        // shots in the order they are spawned.
        struct Case
        {
            StateAction action;
            uint32_t actor_turn;  // added to the facing
            uint32_t shots[2];    // the two missiles' angles
        };
        // The target is due east (angle 0): the first shot of each pair flies
        // at it whatever the actor's turn, the turned one as given.
        const Case cases[] = {
            {A_FatAttack1, 0x08000000u, {0u, 0x08000000u}},
            {A_FatAttack2, 0xF8000000u, {0u, 0xF0000000u}},
            {A_FatAttack3, 0u, {0xFC000000u, 0x04000000u}},
        };
        // The angles are unsigned and wrap: turning right by 0x08000000, or 11.25 degrees, from 0
        // gives 0xF8000000, and twice that gives 0xF0000000. The third attack keeps the facing and
        // turns its shots by half the step, one to each side.
        for (const Case &c : cases)
        {
            MapObject *fat = motion::Spawn(MT_MANCUBUS, 48, 64);
            MapObject *target = motion::Spawn(MT_ZOMBIE, 200, 64);
            fat->target = target;
            Thinker *last = thinker_ring.previous;
            c.action(fat, nullptr, nullptr);
            EXPECT_EQ(fat->angle, c.actor_turn);
            std::vector<MapObject *> shots;
            for (Thinker *th = last->next; th != &thinker_ring; th = th->next)
                shots.push_back(reinterpret_cast<MapObject *>(th));
            ASSERT_EQ(shots.size(), 2u);
            for (int i = 0; i < 2; ++i)
            {
                EXPECT_EQ(shots[i]->type, MT_MANCUBUS_SHOT);
                EXPECT_EQ(shots[i]->angle, c.shots[i]) << i;
                // Turning a missile must also redirect its flight. The momentum is therefore
                // worked out again from the turned angle, shifted down to an index into the sine
                // tables, at a speed of 20 units.
                const uint32_t fine = c.shots[i] >> ANGLETOFINESHIFT;
                EXPECT_EQ(shots[i]->momentum_x, FixedMul(20 * FRACUNIT, FineCosine[fine])) << i;
                EXPECT_EQ(shots[i]->momentum_y, FixedMul(20 * FRACUNIT, FineSine[fine])) << i;
            }
            for (MapObject *mo : shots)
                P_RemoveMobj(mo);
            P_RemoveMobj(fat);
            P_RemoveMobj(target);
            P_RunTic();
        }
    });
}

TEST(MonsterActions, TheBrainsDeathFillsARowWithExplosions)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        monster::ConstantRandom draws(10);  // z 128 + 20 units, rise 5120, tics less 2
        MapObject *brain = motion::Spawn(MT_BOSS_BRAIN, 200, 400);
        Thinker *last = thinker_ring.previous;
        ClearRecordedCalls();
        A_BrainScream(brain, nullptr, nullptr);
        std::vector<MapObject *> blasts;
        for (Thinker *th = last->next; th != &thinker_ring; th = th->next)
            blasts.push_back(reinterpret_cast<MapObject *>(th));
        // x from 196 units left while below 320 units right, by 8: 65 of them.
        ASSERT_EQ(blasts.size(), 65u);
        for (size_t i = 0; i < blasts.size(); ++i)
        {
            const MapObject *b = blasts[i];
            EXPECT_EQ(b->type, MT_ROCKET);
            // The brain stands at x 200, so the row starts at 4 and ends at 516, the last step of
            // 8 below 520. That is 64 steps and 65 blasts.
            EXPECT_EQ(b->x, (200 - 196 + 8 * int32_t(i)) * FRACUNIT);
            // The row lies 320 units below the brain's own y of 400.
            EXPECT_EQ(b->y, 80 * FRACUNIT);
            // The 128 is a raw fixed-point amount, a small fraction of one unit, so the blasts sit
            // just above a height of 20.
            EXPECT_EQ(b->z, 128 + 20 * FRACUNIT);
            EXPECT_EQ(b->momentum_z, 10 * 512);
            EXPECT_EQ(b->state, &states[S_BRAIN_BLAST1]);
            EXPECT_EQ(b->tics, states[S_BRAIN_BLAST1].tics - (10 & 7));
            EXPECT_FALSE(b->flags & MF_TRANSLUCENT);
        }
        EXPECT_STREQ(recorded_calls, "sound 98\n");

        // One more explosion beside it: spread 0 with equal draws, translucent.
        last = thinker_ring.previous;
        A_BrainExplode(brain, nullptr, nullptr);
        MapObject *b = reinterpret_cast<MapObject *>(last->next);
        EXPECT_EQ(b->x, 200 * FRACUNIT);
        // Unlike the row above, this explosion appears at the brain's own position.
        EXPECT_EQ(b->y, 400 * FRACUNIT);
        EXPECT_TRUE(b->flags & MF_TRANSLUCENT);
    });
}

TEST(MonsterActions, SpawnCubesTimeTheirFlightToTheSpot)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        MapObject *brain = motion::Spawn(MT_BOSS_BRAIN, 64, 20);
        MapObject *north = motion::Spawn(MT_BOSS_TARGET, 64, 120);
        MapObject *level = motion::Spawn(MT_BOSS_TARGET, 200, 20);
        // Keeps every spit active, so that the calls below match the spots one to one.
        game_skill = 2;
        R_BrainAwake();
        ASSERT_EQ(brain_target_count, 2);
        Thinker *last = thinker_ring.previous;
        A_BrainSpit(brain, nullptr, nullptr);
        MapObject *cube = reinterpret_cast<MapObject *>(last->next);
        ASSERT_EQ(cube->type, MT_SPAWN_CUBE);
        EXPECT_EQ(cube->target, north);
        // (100 units / its y momentum) / the tics of its state.
        ASSERT_NE(cube->momentum_y, 0);
        // Both divisions cut off their remainder, so the expected value must divide in this same
        // order. The result counts passes through the cube's state, not tics.
        EXPECT_EQ(cube->reaction_time, ((100 * FRACUNIT) / cube->momentum_y) / cube->state->tics);
        EXPECT_GT(cube->reaction_time, 0);

        // A spot level with the brain: the fine sine of angle 0 still gives a
        // little y momentum, and the flight time comes out 0.
        last = thinker_ring.previous;
        A_BrainSpit(brain, nullptr, nullptr);
        cube = reinterpret_cast<MapObject *>(last->next);
        ASSERT_EQ(cube->type, MT_SPAWN_CUBE);
        EXPECT_EQ(cube->target, level);
        EXPECT_EQ(cube->momentum_y, FixedMul(mobjinfo[MT_SPAWN_CUBE].speed, FineSine[0]));
        // The distance in y is 0, and 0 divided by any momentum other than 0 stays 0.
        EXPECT_EQ(cube->reaction_time, 0);

        // A patched cube of speed 0 has no momentum to divide by: it spawns at its first chance.
        mobjinfo[MT_SPAWN_CUBE].speed = 0;
        last = thinker_ring.previous;
        // The third spit goes round to the first spot again, 100 units away in y, so only the
        // speed explains the missing momentum.
        A_BrainSpit(brain, nullptr, nullptr);
        cube = reinterpret_cast<MapObject *>(last->next);
        ASSERT_EQ(cube->type, MT_SPAWN_CUBE);
        EXPECT_EQ(cube->momentum_y, 0);
        // One countdown takes 1 to 0, which is when a cube lets its monster out.
        EXPECT_EQ(cube->reaction_time, 1);

        // On the easiest skills every second spit is skipped.
        game_skill = 1;
        // The earlier cubes are still in the level, so only the difference counts. An even number
        // of calls gives two cubes whichever of the first two is the one skipped.
        const int32_t cubes = motion::CountThings(MT_SPAWN_CUBE);
        for (int i = 0; i < 4; ++i)
            A_BrainSpit(brain, nullptr, nullptr);
        EXPECT_EQ(motion::CountThings(MT_SPAWN_CUBE) - cubes, 2);
    });
}
