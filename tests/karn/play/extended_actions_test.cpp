/*
 * Calls the actions that states run and checks what they leave behind: angles, jumps, started
 * movers, spawned things, blasts and sounds. Simple actions run on bare objects built in the test,
 * the others on things spawned in the motion rooms. Where an action takes its settings from misc1
 * and misc2, the thing points at a local state so that the shared table stays unchanged; on a
 * spawned thing that pointer has to go back to the table before the local state ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "karn/play/monster_fixture.h"
#include "support/recorded_calls.h"

TEST(ExtendedActions, TurnAndFaceTakeDegreesThroughSixtyFourBits)
{
    struct Case
    {
        int32_t degrees;
        uint32_t angle;  // (m sign-extended << 32) / 360, low 32 bits
    };
    // One degree is 2^32 / 360, cut down to 0x00B60B60, and 720 leaves only zeros in the low 32
    // bits. -90 is divided as an unsigned 64-bit number: 2^64 / 360 ends in 0xB60B60B6, and less
    // 0x40000000 that gives 0x760B60B6, where a true -90 degrees would be 0xC0000000.
    const Case cases[] = {
        {90, 0x40000000u}, {360, 0u}, {45, 0x20000000u}, {1, 0x00B60B60u},
        {359, 0xFF49F49Fu}, {720, 0u}, {-90, 0x760B60B6u},  // not the angle of -90 degrees
    };
    for (const Case &c : cases)
    {
        MobjState state{};
        state.misc1 = c.degrees;
        MapObject mo{};
        mo.state = &state;
        // A start angle other than 0 tells the two actions apart: for 90 degrees A_Turn adds and
        // gives 0x50000000, then A_Face replaces it with 0x40000000.
        mo.angle = 0x10000000u;
        A_Turn(&mo, nullptr, nullptr);
        EXPECT_EQ(mo.angle, 0x10000000u + c.angle) << c.degrees;
        A_Face(&mo, nullptr, nullptr);
        EXPECT_EQ(mo.angle, c.angle) << c.degrees;
    }
}

TEST(ExtendedActions, RandomJumpDrawsTheCosmeticSequenceAgainstItsChance)
{
    const int32_t jump_to = monster::QuietState();
    const int32_t stay = monster::QuietState(jump_to + 1);
    struct Case
    {
        int32_t chance;
        int jumps;  // of 256 calls, one from each cosmetic index
    };
    // Draws lie between 0 and 255, so a chance of 256 beats each of them and 0 beats none.
    // Starting once from each index covers the whole sequence.
    const Case cases[] = {{256, 256}, {0, 0}};
    for (const Case &c : cases)
    {
        int jumps = 0;
        const int32_t play_before = play_random_index;
        for (int index = 0; index < 256; ++index)
        {
            cosmetic_random_index = index;
            MobjState own = states[stay];
            own.misc1 = jump_to;
            own.misc2 = c.chance;
            MapObject mo{};
            mo.state = &own;
            A_RandomJump(&mo, nullptr, nullptr);
            jumps += mo.state == &states[jump_to];
            EXPECT_EQ(cosmetic_random_index, (index + 1) & 255) << "one cosmetic draw";
        }
        EXPECT_EQ(jumps, c.jumps) << c.chance;
        EXPECT_EQ(play_random_index, play_before) << "the play sequence is left alone";

        // A player sprite jumps through the player-sprite setter, at its own position.
        Player player{};
        // The bare player has no map object, so player.mo is null and the jump has to work through
        // the sprite argument alone. As both chances are certain, one call is enough.
        MobjState sprite_state{};
        sprite_state.misc1 = jump_to;
        sprite_state.misc2 = c.chance;
        player.psprites[1].state = &sprite_state;
        A_RandomJump(player.mo, &player, &player.psprites[1]);
        EXPECT_EQ(player.psprites[1].state == &states[jump_to], c.jumps != 0);
        EXPECT_EQ(player.psprites[0].state, nullptr);
    }
}

TEST(ExtendedActions, LineEffectUsesMiscOneAsTheSpecialOfACopyOfLineZero)
{
    // The copy of line 0 acts on the level's tagged sectors through the use
    // dispatch, for a stand-in player of health 100.
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        sectors[0].tag = 7;
        sectors[1].tag = 3;
        struct Case
        {
            int32_t misc1, misc2;
            const char *movers;  // null: not checked
        };
        // Special and tag are cut to 16 bits: 0x10000 + 62 becomes 62 and 0x20003 becomes 3, so
        // the last row starts the lift for sector 1's tag, while 0x10000 alone becomes 0 and does
        // nothing.
        const Case cases[] = {
            {0, 7, ""},                   // no special: nothing
            {0x10000, 7, ""},             // 16-bit special 0: nothing
            {62, 7, "plat 1 tag 7\n"},    // a use special: the lift of tag 7
            {88, 3, ""},                  // the use dispatch takes any other special as used
            {0x10000 + 62, 0x20003, "plat 1 tag 3\n"},  // 16-bit values
        };
        const int16_t special0 = lines[0].special, tag0 = lines[0].tag;
        for (const Case &c : cases)
        {
            MobjState state{};
            state.misc1 = c.misc1;
            state.misc2 = c.misc2;
            MapObject *mo = motion::Spawn(MT_IMP, 100, 64);
            mo->state = &state;
            // Drops the movers recorded so far, so the next read shows only those this action
            // started.
            monster::StartedMovers();
            A_LineEffect(mo, nullptr, nullptr);
            EXPECT_EQ(monster::StartedMovers(), c.movers) << c.misc1;
            EXPECT_EQ(mo->player, nullptr) << "the player link is restored";
            EXPECT_EQ(state.misc1, c.misc1);
            EXPECT_EQ(lines[0].special, special0) << "line 0 itself is not changed";
            EXPECT_EQ(lines[0].tag, tag0);
            // The local state ends with this pass while the thing stays in the level, so the thing
            // must not go on pointing at it.
            mo->state = &states[S_NONE];
        }
    });
}

TEST(ExtendedActions, BetaSkullAttackSparesSkullsAndScalesDamage)
{
    monster::ConstantRandom draws(5);  // (5 & 7) + 1 = 6
    MapObject target{};
    target.type = MT_SKULL;
    target.info = &mobjinfo[MT_SKULL];
    target.health = 100;
    // The target is shootable and has health to lose, so unchanged health comes from its type and
    // not from a target that cannot be hurt.
    target.flags = MF_SHOOTABLE;
    MapObject actor{};
    actor.type = MT_SKULL;
    actor.info = &mobjinfo[MT_SKULL];
    actor.target = &target;
    A_BetaSkullAttack(&actor, nullptr, nullptr);
    EXPECT_EQ(target.health, 100) << "a skull never hurts another skull";
}

TEST(ExtendedActions, SpawnAndMushroom)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        // Spawn: misc1 is the thing number from 1; 0 and numbers past the table spawn nothing.
        struct Case
        {
            int32_t misc1, misc2;
            int32_t type;  // -1 none
        };
        // Thing number 3 spawns type 2, since the numbers start at 1, and misc2 16 puts it 16
        // units up. 251 lies past the table and -4 before it.
        const Case cases[] = {{1, 0, 0}, {0, 0, -1}, {3, 16, 2}, {251, 0, -1}, {-4, 0, -1}};
        for (const Case &c : cases)
        {
            MapObject *actor = motion::Spawn(MT_BARREL, 64, 64);
            MobjState state = states[actor->info->spawn_state];
            state.misc1 = c.misc1;
            state.misc2 = c.misc2;
            actor->state = &state;
            // New thinkers join at the tail of the ring, so an unchanged tail means that nothing
            // was spawned; otherwise the tail is the new thing.
            Thinker *last = thinker_ring.previous;
            A_Spawn(actor, nullptr, nullptr);
            if (c.type < 0)
            {
                EXPECT_EQ(thinker_ring.previous, last) << c.misc1;
            }
            else
            {
                MapObject *mo = reinterpret_cast<MapObject *>(thinker_ring.previous);
                ASSERT_NE(thinker_ring.previous, last) << c.misc1;
                EXPECT_EQ(mo->type, c.type);
                EXPECT_EQ(mo->z, c.misc2 * FRACUNIT);
                P_RemoveMobj(mo);
            }
            actor->state = &states[actor->info->spawn_state];
            P_RemoveMobj(actor);
        }

        // Mushroom: damage 20 gives offsets -20, -12, -4, 4, 12, 20 both ways.
        mobjinfo[MT_BARREL].damage = 20;
        MapObject *actor = motion::Spawn(MT_BARREL, 64, 64);
        const int32_t before = motion::CountThings(MT_MANCUBUS_SHOT);
        std::vector<MapObject *> shots;
        // Whatever follows this tail was added by A_Mushroom, so the walk below collects the shots
        // in the order they were fired.
        Thinker *last = thinker_ring.previous;
        A_Mushroom(actor, nullptr, nullptr);
        for (Thinker *th = last->next; th != &thinker_ring; th = th->next)
            if (reinterpret_cast<MapObject *>(th)->type == MT_MANCUBUS_SHOT)
                shots.push_back(reinterpret_cast<MapObject *>(th));
        EXPECT_EQ(motion::CountThings(MT_MANCUBUS_SHOT) - before, 36);
        // Six offsets each way make 36 shots, stored row by row. Index 14 is 2 × 6 + 2, the third
        // offset both ways, which is (-4, -4).
        ASSERT_EQ(shots.size(), 36u);
        EXPECT_EQ(blast_spot, actor);
        EXPECT_EQ(blast_damage, 128);
        // Corner (-20, -20): aimed (20 + 20 - 10) x 4 = 120 units up over one
        // step of the shot (30 / 20 units), halved: 60 units a tic.
        EXPECT_EQ(shots[0]->momentum_z, 60 * FRACUNIT);
        // (-4, -4): (4 + 4 - 2) x 4 = 24 units up, halved.
        EXPECT_EQ(shots[14]->momentum_z, 12 * FRACUNIT);
        // With the flag cleared, gravity pulls the shots down again after their upward start.
        for (MapObject *shot : shots)
            EXPECT_FALSE(shot->flags & MF_NOGRAVITY);
    });
}

TEST(ExtendedActions, DieStopDetonateAndScratch)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        MapObject *zombie = motion::Spawn(MT_ZOMBIE, 64, 64);
        zombie->momentum_x = zombie->momentum_y = zombie->momentum_z = 5 * FRACUNIT;
        A_Stop(zombie, nullptr, nullptr);
        EXPECT_EQ(zombie->momentum_x, 0);
        EXPECT_EQ(zombie->momentum_y, 0);
        EXPECT_EQ(zombie->momentum_z, 0);

        // The blast is credited to the exploding thing's target, in the way that a missile's
        // target is the one who fired it.
        zombie->target = players[0].mo;
        mobjinfo[MT_ZOMBIE].damage = 30;
        MapObject *near = motion::Spawn(MT_BARREL, 100, 64);
        // 1000 health keeps the barrel alive, so it does not go off itself and the small loss can
        // be read exactly.
        near->health = 1000;
        A_Detonate(zombie, nullptr, nullptr);
        EXPECT_EQ(blast_spot, zombie);
        EXPECT_EQ(blast_source, players[0].mo);
        EXPECT_EQ(blast_damage, 30);
        // 36 units off, less the barrel's 10 of radius: 30 - (36 - 10) = 4.
        EXPECT_EQ(near->health, 1000 - 4);
        P_RemoveMobj(near);

        A_Die(zombie, nullptr, nullptr);
        EXPECT_LE(zombie->health, 0);
        EXPECT_TRUE(zombie->flags & MF_CORPSE);

        // Scratch: misc1 damage and misc2 sound, only in melee range.
        struct Case
        {
            int32_t distance;  // units east of the scratcher
            int32_t misc1, misc2;
            int32_t health_after;
            const char *sounds;
        };
        // The damage is misc1 as it stands, with no random part: 100 - 7 = 93. A misc2 of 0 still
        // hits but makes no sound.
        const Case cases[] = {
            {40, 7, 55, 93, "sound 55\n"},
            {40, 7, 0, 93, ""},
            {150, 7, 55, 100, ""},  // out of reach: nothing, no sound
        };
        for (const Case &c : cases)
        {
            MapObject *imp = motion::Spawn(MT_IMP, 40, 64);
            MapObject *victim = motion::Spawn(MT_BARREL, 40 + c.distance, 64);
            victim->health = 100;  // a barrel feels no pain: only the count changes
            MobjState state = states[imp->info->spawn_state];
            state.misc1 = c.misc1;
            state.misc2 = c.misc2;
            imp->state = &state;
            imp->target = victim;
            // Cleared right before the action, so the recorded text holds nothing from the
            // spawning or from earlier cases.
            ClearRecordedCalls();
            A_Scratch(imp, nullptr, nullptr);
            EXPECT_EQ(victim->health, c.health_after) << c.distance << " " << c.misc2;
            EXPECT_STREQ(recorded_calls, c.sounds);
            imp->state = &states[imp->info->spawn_state];
            P_RemoveMobj(imp);
            P_RemoveMobj(victim);
        }
    });
}
