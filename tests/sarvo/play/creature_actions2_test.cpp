// The third game's stalkers, dark bishops, wendigos and afrits: the
// stalker's floor picture, humps, surfacing and diving, the bishop's bolts
// and blur, the afrit's rocks, and their sequences' lengths.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "state_sequences.h"
#include "engine/play/play_maths.h"
#include "sarvo/play/thing_types.h"
#include "sarvo/play/bindings/creature_states2.h"
#include "sarvo/play/creature_actions.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/monster_core.h"
#include "world_fixture.h"

namespace {


struct CreatureHall
{
    CreatureHall()
    {
        testing::internal::CaptureStdout();
        fixture::LoadSarvoLevel(fixture::SarvoMainData());
        testing::internal::GetCapturedStdout();
    }
};

MapObject *Spawn(int32_t type, int32_t x, int32_t y)
{
    return P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, type);
}

// A range of values one draw of the play stream must fall in.
struct Draw
{
    int32_t low, high;
};

// The play index from which the next draws fall in the ranges, in order.
int32_t IndexBeforeDraws(const std::vector<Draw> &draws)
{
    for (int32_t k = 0; k < 256; ++k)
    {
        bool fits = true;
        for (size_t i = 0; i < draws.size() && fits; ++i)
        {
            const int32_t r = random_table[(k + 1 + int32_t(i)) & 255];
            fits = r >= draws[i].low && r <= draws[i].high;
        }
        if (fits)
            return k;
    }
    ADD_FAILURE() << "no such draws";
    return 0;
}

int32_t StateOf(const MapObject *mo)
{
    return int32_t(mo->state - states);
}

int32_t CountOfType(int32_t type)
{
    int32_t n = 0;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th) && !P_ThinkerIsRemoved(th) && reinterpret_cast<MapObject *>(th)->type == type)
            ++n;
    return n;
}

std::vector<MapObject *> OfType(int32_t type)
{
    std::vector<MapObject *> found;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th) && !P_ThinkerIsRemoved(th) && reinterpret_cast<MapObject *>(th)->type == type)
            found.push_back(reinterpret_cast<MapObject *>(th));
    return found;
}

// The fixture's MAP01: room 0 (x 0-128) floored with FLOWA, rooms 1 and 2
// (x 128-384) with FLOOR1. A stalker in room 1 chasing a target in room 0
// swims toward it but never onto the other floor, whether the move itself
// refuses the step or the chase undoes it.
TEST(SarvoStalkers, AStalkerNeverLeavesTheFloorPictureItSwimsOn)
{
    for (const bool collision_keeps_it : {true, false})
    {
        SCOPED_TRACE(collision_keeps_it);
        CreatureHall hall;
        MapObject *target = Spawn(MT_ETTIN, 40, 64);
        MapObject *stalker = Spawn(MT_STALKER, 330, 64);
        if (!collision_keeps_it)
            stalker->flags2 &= ~MF2_KEEPFLOORPIC;
        stalker->target = target;
        P_SetMobjStateNoAction(stalker, S_STALKER_SWIM1);
        const int32_t picture = stalker->subsector->sector->floor_pic;
        const fixed_t start_x = stalker->x;
        fixed_t least_x = start_x;
        for (int32_t step = 0; step < 200; ++step)
        {
            A_StalkerChase(stalker, nullptr, nullptr);
            ASSERT_EQ(stalker->subsector->sector->floor_pic, picture) << "step " << step;
            least_x = std::min(least_x, stalker->x);
        }
        EXPECT_LT(least_x, start_x - 64 * FRACUNIT);  // it did swim toward the target
    }
}

struct HumpCase
{
    const char *name;
    bool leader;
    int32_t target_distance;
    std::vector<Draw> draws;
    int32_t after;  // the state it is in afterwards
};

TEST(SarvoStalkers, TheHumpDecisionSurfacesLeadersAndHumpsTheRest)
{
    const HumpCase cases[] = {
        {"no hump above 3", false, 140, {{4, 255}}, S_STALKER_SWIM1 + 2},
        {"a hump at 3 or less", false, 140, {{0, 3}}, S_STALKER_HUMP1},
        {"none in melee range", false, 40, {{0, 3}}, S_STALKER_SWIM1 + 2},
        {"a leader waits above 30", true, 140, {{31, 255}}, S_STALKER_SWIM1 + 2},
        {"a leader surfaces below 40, even in reach", true, 40, {{0, 30}, {0, 39}}, S_STALKER_SURFACE1},
        {"a leader in reach otherwise waits", true, 40, {{0, 30}, {40, 255}}, S_STALKER_SWIM1 + 2},
        {"a leader out of reach surfaces below 128", true, 140, {{0, 30}, {40, 255}, {0, 127}},
         S_STALKER_SURFACE1},
        {"a leader out of reach humps otherwise", true, 140, {{0, 30}, {40, 255}, {128, 255}}, S_STALKER_HUMP1},
    };
    for (const HumpCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        CreatureHall hall;
        MapObject *stalker = Spawn(c.leader ? MT_STALKER_LEADER : MT_STALKER, 330, 64);
        stalker->target = Spawn(MT_ETTIN, 330 - c.target_distance, 64);
        P_SetMobjStateNoAction(stalker, S_STALKER_SWIM1 + 2);
        play_random_index = IndexBeforeDraws(c.draws);
        A_StalkerHumpDecide(stalker, nullptr, nullptr);
        EXPECT_EQ(StateOf(stalker), c.after);
    }
}

struct AttackCheckCase
{
    const char *name;
    bool leader;
    int32_t target_distance;
    std::vector<Draw> draws;
    int32_t after;
};

TEST(SarvoStalkers, TheAttackCheckWalksBitesOrDives)
{
    const AttackCheckCase cases[] = {
        {"a leader out of reach attacks", true, 140, {}, S_STALKER_ATTACK1},
        {"a leader in the near band attacks", true, 100, {}, S_STALKER_ATTACK1},
        {"the near band walks", false, 100, {}, S_STALKER_WALK1},
        {"in reach below 32 it walks", false, 40, {{0, 31}}, S_STALKER_WALK1},
        {"in reach it bites otherwise", false, 40, {{32, 255}}, S_STALKER_ATTACK1},
        {"a leader in reach walks below 32", true, 40, {{0, 31}}, S_STALKER_WALK1},
        {"out of reach the rest dive on", false, 140, {}, S_STALKER_SURFACE1 + 4},
    };
    for (const AttackCheckCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        CreatureHall hall;
        MapObject *stalker = Spawn(c.leader ? MT_STALKER_LEADER : MT_STALKER, 330, 64);
        stalker->target = Spawn(MT_ETTIN, 330 - c.target_distance, 64);
        P_SetMobjStateNoAction(stalker, S_STALKER_SURFACE1 + 4);
        play_random_index = IndexBeforeDraws(c.draws);
        const int32_t index = play_random_index;
        // The walk's own step would strike at once in reach: the case
        // looks at the state the check chose.
        const StateAction walk = states[S_STALKER_WALK1].action;
        states[S_STALKER_WALK1].action = nullptr;
        A_StalkerAttackCheck(stalker, nullptr, nullptr);
        states[S_STALKER_WALK1].action = walk;
        EXPECT_EQ(StateOf(stalker), c.after);
        EXPECT_EQ(play_random_index, index + int32_t(c.draws.size()));
    }
}

// A stalker is shootable from its surfacing's third state to its dive's
// fourth; every surfacing, walk, attack, fireball and pain sequence ends in
// the dive, and the dive in the hidden swim.
TEST(SarvoStalkers, AStalkerIsShootableOnlyBetweenSurfacingAndDive)
{
    CreatureHall hall;
    MapObject *stalker = Spawn(MT_STALKER, 330, 64);
    EXPECT_FALSE(stalker->flags & MF_SHOOTABLE);
    EXPECT_TRUE(stalker->flags2 & (MF2_NONSHOOTABLE | MF2_NODRAW));
    const int32_t expected[] = {0, 0, 1, 1, 1};
    for (int32_t i = 0; i < 5; ++i)
    {
        P_SetMobjState(stalker, S_STALKER_SURFACE1 + i);
        EXPECT_EQ(bool(stalker->flags & MF_SHOOTABLE), bool(expected[i])) << i;
    }
    EXPECT_FALSE(stalker->flags2 & MF2_NODRAW);
    for (int32_t i = 0; i < 10; ++i)
    {
        P_SetMobjState(stalker, S_STALKER_DIVE1 + i);
        EXPECT_EQ(bool(stalker->flags & MF_SHOOTABLE), i < 3) << i;
    }
    EXPECT_TRUE(stalker->flags2 & MF2_NODRAW);
    EXPECT_EQ(stalker->floor_clip, 0);

    for (const int32_t first : {S_STALKER_SURFACE1, S_STALKER_WALK1, S_STALKER_ATTACK1, S_STALKER_FIREBALL,
                                S_STALKER_PAIN1})
    {
        int32_t n = first;
        for (int32_t guard = 0; guard < 20 && states[n].next_state != S_STALKER_DIVE1; ++guard)
            n = states[n].next_state;
        EXPECT_EQ(states[n].next_state, S_STALKER_DIVE1) << first;
    }
    EXPECT_EQ(states[S_STALKER_DIVE1 + 9].next_state, S_STALKER_SWIM1);
    EXPECT_EQ(mobjinfo[MT_STALKER].meleestate, S_STALKER_SURFACE1);
    EXPECT_EQ(mobjinfo[MT_STALKER].seestate, S_STALKER_SWIM1);
}

// An attack out of reach loads (r AND 3) + 5 bolts: 5 to 8, one a bolt
// state, then the walk.
TEST(SarvoBishops, ABishopFiresFiveToEightBoltsAnAttack)
{
    for (int32_t extra = 0; extra < 4; ++extra)
    {
        SCOPED_TRACE(extra);
        CreatureHall hall;
        MapObject *bishop = Spawn(MT_DARK_BISHOP, 330, 64);
        MapObject *target = Spawn(MT_ETTIN, 150, 64);
        bishop->target = target;
        P_SetMobjStateNoAction(bishop, S_BISHOP_ATTACK1 + 3);
        play_random_index = 0;
        while ((random_table[(play_random_index + 1) & 255] & 3) != extra)
            ++play_random_index;
        A_BishopAttackStart(bishop, nullptr, nullptr);
        EXPECT_EQ(bishop->special1, 5 + extra);
        P_SetMobjState(bishop, S_BISHOP_ATTACK1 + 4);
        int32_t calls = 1;
        while (StateOf(bishop) == S_BISHOP_ATTACK1 + 4 && calls < 20)
        {
            A_BishopBolt(bishop, nullptr, nullptr);
            ++calls;
        }
        EXPECT_EQ(StateOf(bishop), S_BISHOP_WALK1);
        EXPECT_EQ(CountOfType(MT_BISHOP_FX), 5 + extra);
        for (MapObject *bolt : OfType(MT_BISHOP_FX))
        {
            EXPECT_EQ(bolt->special1, reinterpret_cast<intptr_t>(target));
            EXPECT_EQ(bolt->special2, 16);
        }
    }
}

// The bolt weaves four tics and seeks once: a seek turns it 3 degrees
// toward a target far off its line, no more.
TEST(SarvoBishops, ABoltTurnsAtMostThreeDegreesEveryFourTics)
{
    int32_t n = S_BISHOP_FX1;
    for (int32_t i = 0; i < 4; ++i, n = states[n].next_state)
    {
        EXPECT_EQ(states[n].action, A_BishopBoltWeave) << i;
        EXPECT_EQ(states[n].tics, 1) << i;
    }
    EXPECT_EQ(states[n].action, A_BishopBoltSeek);
    EXPECT_EQ(states[n].tics, 0);
    EXPECT_EQ(states[n].next_state, S_BISHOP_FX1);

    CreatureHall hall;
    MapObject *target = Spawn(MT_ETTIN, 200, 100);
    MapObject *bolt = Spawn(MT_BISHOP_FX, 200, 40);
    bolt->angle = 0;  // east: the target lies a quarter turn to the left
    bolt->special1 = reinterpret_cast<intptr_t>(target);
    A_BishopBoltSeek(bolt, nullptr, nullptr);
    EXPECT_EQ(bolt->angle, ANGLE_1 * 3);
}

struct BlurCase
{
    const char *name;
    std::vector<Draw> draws;  // the blur count's, then the side's
    int32_t side;             // 1 left, -1 right, 0 ahead
};

TEST(SarvoBishops, TheBlurPushesLeftRightOrAhead)
{
    const BlurCase cases[] = {
        {"left below 120", {{0, 255}, {0, 119}}, 1},
        {"right at 126 or more", {{0, 255}, {120, 255}, {126, 255}}, -1},
        {"ahead between", {{0, 255}, {120, 255}, {0, 125}}, 0},
    };
    for (const BlurCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        CreatureHall hall;
        MapObject *bishop = Spawn(MT_DARK_BISHOP, 330, 64);
        bishop->angle = 0;
        play_random_index = IndexBeforeDraws(c.draws);
        const int32_t count = (random_table[(play_random_index + 1) & 255] & 3) + 3;
        A_BishopBlurStart(bishop, nullptr, nullptr);
        EXPECT_EQ(bishop->special1, count);
        // The fine sine's steps leave a few hundred units either way.
        const fixed_t push = 11 * FRACUNIT;
        const fixed_t slack = 512;
        if (c.side == 0)
        {
            EXPECT_NEAR(bishop->momentum_x, push, slack);
            EXPECT_NEAR(bishop->momentum_y, 0, slack);
        }
        else
        {
            EXPECT_NEAR(bishop->momentum_x, 0, slack);
            EXPECT_NEAR(bishop->momentum_y, c.side * push, slack);
        }
    }
    // Frozen, it blurs in place.
    CreatureHall hall;
    MapObject *bishop = Spawn(MT_DARK_BISHOP, 330, 64);
    freeze_mode = 1;
    A_BishopBlurStart(bishop, nullptr, nullptr);
    freeze_mode = 0;
    EXPECT_EQ(bishop->momentum_x, 0);
    EXPECT_EQ(bishop->momentum_y, 0);
}

// Five rocks, each of the kind of its first draw, placed by the next three
// and thrown by the three after the spawn's own draw of its last-look slot.
TEST(SarvoAfrits, AnAfritWakesOutOfFiveRocks)
{
    CreatureHall hall;
    MapObject *afrit = Spawn(MT_AFRIT, 330, 64);
    afrit->special2 = 3;
    afrit->flags |= MF_JUSTATTACKED;
    play_random_index = 40;
    A_AfritRocks(afrit, nullptr, nullptr);
    EXPECT_EQ(afrit->special2, 0);
    EXPECT_FALSE(afrit->flags & MF_JUSTATTACKED);
    std::vector<MapObject *> rocks;
    for (int32_t type = MT_AFRIT_ROCK1; type < MT_AFRIT_ROCK1 + 5; ++type)
        for (MapObject *rock : OfType(type))
            rocks.push_back(rock);
    ASSERT_EQ(rocks.size(), 5u);
    for (int32_t k = 0; k < 5; ++k)
    {
        SCOPED_TRACE(k);
        auto draw = [&](int32_t i) { return int32_t(random_table[(40 + 1 + 8 * k + i) & 255]); };
        MapObject *rock = nullptr;
        for (MapObject *r : rocks)
            if (r->x == afrit->x + (draw(1) - 128) * 4096 && r->y == afrit->y + (draw(2) - 128) * 4096)
                rock = r;
        ASSERT_NE(rock, nullptr);
        EXPECT_EQ(rock->type, MT_AFRIT_ROCK1 + draw(0) % 5);
        EXPECT_EQ(rock->momentum_x, (draw(5) - 128) * 1024);
        EXPECT_EQ(rock->momentum_y, (draw(6) - 128) * 1024);
        EXPECT_EQ(rock->momentum_z, draw(7) * 1024);
        EXPECT_EQ(rock->special1, 2);
        EXPECT_EQ(rock->target, afrit);
    }
}

// Within 512 units and below 30 the afrit strafes: 8 units a tic to the
// left of the line to its target below 128, to the right otherwise; it
// does not walk while the count of three runs down, and walks again in the
// step that brings it to 0.
TEST(SarvoAfrits, AnAfritStrafesAcrossTheLineToItsTarget)
{
    for (const int32_t side : {1, -1})
    {
        SCOPED_TRACE(side);
        CreatureHall hall;
        MapObject *afrit = Spawn(MT_AFRIT, 200, 64);
        afrit->target = Spawn(MT_ETTIN, 330, 64);  // due east
        afrit->special2 = 0;
        play_random_index = IndexBeforeDraws({{0, 29}, side > 0 ? Draw{0, 127} : Draw{128, 255}});
        const int32_t move_count = afrit->move_count;
        const fixed_t x = afrit->x, y = afrit->y;
        A_AfritChase(afrit, nullptr, nullptr);
        EXPECT_EQ(afrit->special2, 3);
        EXPECT_NEAR(afrit->momentum_x, 0, 512);
        EXPECT_NEAR(afrit->momentum_y, side * 8 * FRACUNIT, 512);
        for (int32_t left = 2; left >= 1; --left)
        {
            A_AfritChase(afrit, nullptr, nullptr);
            EXPECT_EQ(afrit->special2, left);
            EXPECT_EQ(afrit->move_count, move_count);  // no walking step
            EXPECT_EQ(afrit->x, x);
            EXPECT_EQ(afrit->y, y);
        }
        A_AfritChase(afrit, nullptr, nullptr);
        EXPECT_EQ(afrit->special2, 0);
        EXPECT_NE(afrit->move_count, move_count);
    }
}

// The ice missile's burst: eight shards a 45-degree turn apart, 3 units
// above it, falling 0.3 units a tic, owned by the wendigo that threw it.
TEST(SarvoWendigos, TheIceMissileBurstsIntoEightShards)
{
    CreatureHall hall;
    MapObject *wendigo = Spawn(MT_WENDIGO, 330, 64);
    MapObject *ice = P_SpawnMobj(250 * FRACUNIT, 64 * FRACUNIT, 40 * FRACUNIT, MT_WENDIGO_FX);
    ice->target = wendigo;
    A_WendigoShardBurst(ice, nullptr, nullptr);
    const std::vector<MapObject *> shards = OfType(MT_WENDIGO_SHARD);
    ASSERT_EQ(shards.size(), 8u);
    std::vector<uint32_t> angles;
    for (const MapObject *shard : shards)
    {
        angles.push_back(shard->angle);
        EXPECT_EQ(shard->target, wendigo);
        EXPECT_EQ(shard->momentum_z, -19660);
    }
    std::sort(angles.begin(), angles.end());
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(angles[i], i * ANG45);
}

// The sequences as the creatures' rows enter them: (first state, lengths
// of its states in order, the state the last leads to; -1 for itself).
TEST(SarvoCreatures, TheLaterCreaturesSequencesRunTheirStatesForTheirTics)
{
    const sarvo_states::Sequence sequences[] = {
        {"stalker swim", S_STALKER_SWIM1, {1, 1, 2}, S_STALKER_SWIM1},
        {"stalker hump", S_STALKER_HUMP1, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, S_STALKER_SWIM1},
        {"stalker surfacing", S_STALKER_SURFACE1, {1, 1, 3, 3, 4}, S_STALKER_DIVE1},
        {"stalker walk", S_STALKER_WALK1, {5, 5, 5, 5}, S_STALKER_DIVE1},
        {"stalker attack", S_STALKER_ATTACK1, {6, 5, 5}, S_STALKER_DIVE1},
        {"stalker dive", S_STALKER_DIVE1, {4, 4, 4, 4, 3, 3, 4, 4, 3, 3}, S_STALKER_SWIM1},
        {"stalker death", S_STALKER_DEATH1, {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 0},
        {"stalker extreme death", S_STALKER_XDEATH1, {4, 4, 4, 4, 4, 3, 3, 3}, 0},
        {"stalker gib", S_STALKER_GIB1_1, {6, 6, 8, 8, 12, 12, 232, 12, 12, 8, 8, 8}, 0},
        {"bishop walk", S_BISHOP_WALK1, {2, 2, 2, 2, 2, 2, 1}, S_BISHOP_WALK1},
        {"bishop missile", S_BISHOP_ATTACK1, {3, 3, 3, 3, 5}, S_BISHOP_ATTACK1 + 4},
        {"bishop pain", S_BISHOP_PAIN1, {6, 6, 6, 6, 0}, S_BISHOP_WALK1},
        {"bishop death", S_BISHOP_DEATH1, {6, 6, 5, 5, 5, 4, 4, 4, 4, -1}, -1},
        {"bishop blur image", S_BISHOP_BLUR_IMAGE1, {16, 8}, 0},
        {"wendigo chase", S_WENDIGO_CHASE1, {4, 4, 4, 4}, S_WENDIGO_CHASE1},
        {"wendigo missile", S_WENDIGO_ATTACK1, {3, 3, 8, 4}, S_WENDIGO_CHASE1},
        {"wendigo ice missile", S_WENDIGO_FX1, {3, 3, 3}, S_WENDIGO_FX1},
        {"wendigo ice missile's death", S_WENDIGO_FX_DEATH1, {4, 4, 4, 4, 3}, 0},
        {"afrit spawn", S_AFRIT_SPAWN, {5, 10, 10, 10}, S_AFRIT_LOOK1},
        {"afrit waking", S_AFRIT_WAKE1, {8, 6, 5, 8, 6, 7, 5, 5, 5}, S_AFRIT_CHASE1},
        {"afrit chase", S_AFRIT_CHASE1, {5, 5, 5}, S_AFRIT_CHASE1},
        {"afrit missile", S_AFRIT_ATTACK1, {3, 5, 5, 5}, S_AFRIT_CHASE1},
        {"afrit death", S_AFRIT_DEATH1, {4, 4, 4, 200}, 0},
        {"afrit crash", S_AFRIT_CRASH1, {5, 5, 5}, 0},
        {"afrit rock's death", S_AFRIT_ROCK1 + 1, {5, 200}, 0},
        {"afrit splotch", S_AFRIT_SPLOTCH1, {3, 6, -1}, -1},
    };
    sarvo_states::ExpectSequences(sequences);
    EXPECT_EQ(mobjinfo[MT_AFRIT].crashstate, S_AFRIT_CRASH1);
    EXPECT_EQ(mobjinfo[MT_AFRIT].xdeathstate, S_AFRIT_CRASH1);
    EXPECT_TRUE(mobjinfo[MT_AFRIT].flags2 & MF2_INVULNERABLE);  // until it wakes
    EXPECT_EQ(mobjinfo[MT_WENDIGO].deathstate, S_WENDIGO_DEATH);
}

}  // namespace
