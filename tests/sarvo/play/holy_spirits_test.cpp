// The firestorm's burst and the wraithverge's spirits on the fixture rooms:
// the ring of circle flames round what the firestorm hit (none on a wall),
// the four spirits with their weave indexes, tracer and three-piece tails,
// their turn toward the tracer, the tracer dropped when it stops being a
// creature, their last breath, and the tail that follows and goes with them.
#include <gtest/gtest.h>

#include <vector>

#include "engine/play/play_maths.h"
#include "engine/play/thinker.h"
#include "sarvo/play/attacks.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/weapons.h"
#include "combat_fixture.h"

namespace {

using combat::U;

constexpr int32_t kEttin = 350;
constexpr int32_t kCircleFlame = 244;
constexpr int32_t kFirestorm = 245;
constexpr int32_t kSpirit = 246;
constexpr int32_t kTail = 247;
constexpr int32_t kHolyMissile = 249;
constexpr int32_t kTailLeadState = 3400;
constexpr int32_t kTailFollowState = 3401;
constexpr int32_t kFirestormPuffState = 1098;

std::vector<MapObject *> OfType(int32_t type)
{
    std::vector<MapObject *> out;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th) && !P_ThinkerIsRemoved(th) && reinterpret_cast<MapObject *>(th)->type == type &&
            reinterpret_cast<MapObject *>(th)->state != &states[S_FREETARGMOBJ])
            out.push_back(reinterpret_cast<MapObject *>(th));
    return out;
}

MapObject *Linked(int64_t special)
{
    return reinterpret_cast<MapObject *>(static_cast<intptr_t>(special));
}

// Runs the object's own thinker until it leaves the states before `state`
// (at most `tics` tics); true when it got there.
bool ThinkUntilState(MapObject *mo, int32_t state, int tics)
{
    for (int i = 0; i < tics; ++i)
    {
        if (mo->state == &states[state])
            return true;
        mo->thinker.function(&mo->thinker);
    }
    return mo->state == &states[state];
}

TEST(SarvoFirestorm, BurstsIntoFourPairsOfCircleFlamesRoundWhatItHits)
{
    Player *p = combat::LoadRooms(PCLASS_CLERIC);
    MapObject *ettin = combat::Spawn(kEttin, 192, 64);
    ettin->health = 1000;
    p->mana[MANA_2] = 10;
    FirestormFire(p->mo, p, &p->psprites[ps_weapon]);
    EXPECT_EQ(p->mana[MANA_2], 6);
    const std::vector<MapObject *> missiles = OfType(kFirestorm);
    ASSERT_EQ(missiles.size(), 1u);
    MapObject *missile = missiles[0];
    ASSERT_TRUE(ThinkUntilState(missile, kFirestormPuffState, 10));
    EXPECT_LT(ettin->health, 1000);

    // Ettin radius 25 + 18: pairs at 0, 45, 90 and 135 degrees and
    // opposite, 5 units above the ettin's feet, drifting outward at 0.45.
    const std::vector<MapObject *> flames = OfType(kCircleFlame);
    ASSERT_EQ(flames.size(), 8u);
    for (size_t k = 0; k < flames.size(); ++k)
    {
        const MapObject *f = flames[k];
        const uint32_t angle = uint32_t(k / 2) * ANG45 + (k % 2 ? ANG180 : 0);
        const int side = k % 2 ? -1 : 1;
        const uint32_t fine = (uint32_t(k / 2) * ANG45) >> ANGLETOFINESHIFT;
        SCOPED_TRACE(k);
        EXPECT_EQ(f->angle, angle);
        EXPECT_EQ(f->x, ettin->x + side * FixedMul(43 * U, FineCosine[fine]));
        EXPECT_EQ(f->y, ettin->y + side * FixedMul(43 * U, FineSine[fine]));
        EXPECT_EQ(f->z, ettin->z + 5 * U);
        EXPECT_EQ(f->momentum_x, side * FixedMul(29491, FineCosine[fine]));
        EXPECT_EQ(f->momentum_y, side * FixedMul(29491, FineSine[fine]));
        EXPECT_EQ(f->special1, f->momentum_x);
        EXPECT_EQ(f->special2, f->momentum_y);
        EXPECT_EQ(f->target, p->mo);
        EXPECT_GE(f->tics, 0);
        EXPECT_LE(f->tics, 3);
    }
}

TEST(SarvoFirestorm, OnAWallOnlyThePuff)
{
    Player *p = combat::LoadRooms(PCLASS_CLERIC);
    p->mo->angle = ANG180;  // the west room's west wall
    p->mana[MANA_2] = 10;
    FirestormFire(p->mo, p, &p->psprites[ps_weapon]);
    const std::vector<MapObject *> missiles = OfType(kFirestorm);
    ASSERT_EQ(missiles.size(), 1u);
    ASSERT_TRUE(ThinkUntilState(missiles[0], kFirestormPuffState, 10));
    EXPECT_EQ(missiles[0]->flags2 & MF2_NODRAW, 0u);
    EXPECT_TRUE(OfType(kCircleFlame).empty());
}

struct SpiritCase
{
    const char *name;
    bool aimed;      // the last aim found the ettin
    int32_t deathmatch;
};

class SarvoWraithvergeSpirits : public testing::TestWithParam<SpiritCase>
{
};

TEST_P(SarvoWraithvergeSpirits, FourSpiritsEachWithItsTail)
{
    const SpiritCase &c = GetParam();
    Player *p = combat::LoadRooms(PCLASS_CLERIC);
    MapObject *ettin = combat::Spawn(kEttin, 200, 64);
    MapObject *holy = P_SpawnMobj(p->mo->x, p->mo->y, 32 * U, kHolyMissile);
    holy->angle = ANG90;
    holy->target = p->mo;
    line_target = c.aimed ? ettin : nullptr;
    deathmatch = c.deathmatch;
    freeze_mode = 0;
    // Per spirit five draws: its spawn's, the weave index's, and one for
    // the spawn of each tail piece.
    int draws[4];
    for (int j = 0; j < 4; ++j)
        draws[j] = combat::Upcoming(5 * j + 2) & 7;
    WraithvergeSpirits(holy, nullptr, nullptr);
    deathmatch = 0;

    const std::vector<MapObject *> spirits = OfType(kSpirit);
    ASSERT_EQ(spirits.size(), 4u);
    const uint32_t angles[4] = {ANG90 + ANG45 + ANG45 / 2, ANG90 + ANG45 / 2, ANG90 - ANG45 / 2,
                                ANG90 - ANG45 - ANG45 / 2};
    const int64_t weaves[4] = {draws[0], 32 + draws[1], int64_t(32 + draws[2]) << 16,
                               (int64_t(32 + draws[3]) << 16) + 32 + draws[3]};
    for (int j = 0; j < 4; ++j)
    {
        SCOPED_TRACE(j);
        const MapObject *s = spirits[size_t(j)];
        EXPECT_EQ(s->angle, angles[j]);
        const uint32_t fine = angles[j] >> ANGLETOFINESHIFT;
        EXPECT_EQ(s->momentum_x, FixedMul(12 * U, FineCosine[fine]));
        EXPECT_EQ(s->momentum_y, FixedMul(12 * U, FineSine[fine]));
        EXPECT_EQ(s->target, p->mo);
        EXPECT_EQ(s->args[0], 10);
        EXPECT_EQ(s->args[1], 0);
        EXPECT_EQ(s->health, c.deathmatch ? 85 : 105);
        EXPECT_EQ(s->special2, weaves[j]);
        if (c.aimed)
        {
            EXPECT_EQ(Linked(s->special1), ettin);
            EXPECT_NE(s->flags & MF_NOCLIP, 0u);
            EXPECT_NE(s->flags & MF_SKULLFLY, 0u);
            EXPECT_EQ(s->flags & MF_MISSILE, 0u);
        }
        else
        {
            EXPECT_EQ(s->special1, 0);
            EXPECT_NE(s->flags & MF_MISSILE, 0u);
        }
    }
    // Twelve tail pieces: each spirit's leader names it; the chain runs
    // through special1 over two followers in their second state.
    const std::vector<MapObject *> pieces = OfType(kTail);
    ASSERT_EQ(pieces.size(), 12u);
    int leaders = 0;
    for (const MapObject *piece : pieces)
    {
        if (piece->state != &states[kTailLeadState])
            continue;
        ++leaders;
        const MapObject *spirit = Linked(piece->special2);
        ASSERT_NE(spirit, nullptr);
        EXPECT_EQ(spirit->type, kSpirit);
        const MapObject *second = Linked(piece->special1);
        ASSERT_NE(second, nullptr);
        const MapObject *third = Linked(second->special1);
        ASSERT_NE(third, nullptr);
        EXPECT_EQ(second->state, &states[kTailFollowState]);
        EXPECT_EQ(third->state, &states[kTailFollowState]);
        EXPECT_EQ(third->special1, 0);
    }
    EXPECT_EQ(leaders, 4);
}

INSTANTIATE_TEST_SUITE_P(Cases, SarvoWraithvergeSpirits,
                         testing::Values(SpiritCase{"Aimed", true, 0}, SpiritCase{"Unaimed", false, 0},
                                         SpiritCase{"AimedInDeathmatch", true, 1}),
                         [](const testing::TestParamInfo<SpiritCase> &info) { return std::string(info.param.name); });

struct TurnCase
{
    const char *name;
    int16_t tx, ty;      // the tracer's place; the spirit at (100, 64) faces east
    uint8_t threshold;   // args[0] in degrees
    uint32_t angle;      // after the step; 0 with `half`: half the angle to the tracer
    bool half = false;
};

class SarvoSpiritTurns : public testing::TestWithParam<TurnCase>
{
};

TEST_P(SarvoSpiritTurns, TowardItsTracer)
{
    const TurnCase &c = GetParam();
    combat::LoadRooms(PCLASS_CLERIC);
    MapObject *ettin = combat::Spawn(kEttin, c.tx, c.ty);
    MapObject *spirit = P_SpawnMobj(100 * U, 64 * U, ettin->z + 20 * U, kSpirit);
    spirit->angle = 0;
    spirit->args[0] = c.threshold;
    spirit->special1 = reinterpret_cast<intptr_t>(ettin);
    spirit->flags |= MF_NOCLIP | MF_SKULLFLY;
    spirit->flags &= ~MF_MISSILE;
    level_time = 1;  // no height aim, no new threshold
    const uint32_t wanted =
        c.half ? R_AngleBetweenPoints(spirit->x, spirit->y, ettin->x, ettin->y) >> 1 : c.angle;
    SpiritSeek(spirit, nullptr, nullptr);
    EXPECT_EQ(spirit->angle, wanted);
    const uint32_t fine = wanted >> ANGLETOFINESHIFT;
    EXPECT_EQ(spirit->momentum_x, FixedMul(12 * U, FineCosine[fine]));
    EXPECT_EQ(spirit->momentum_y, FixedMul(12 * U, FineSine[fine]));
    EXPECT_EQ(spirit->health, 104);
}

// 10 degrees of threshold turn at most 20; a wider difference is halved
// first; within the threshold the spirit faces its tracer at once.
INSTANTIATE_TEST_SUITE_P(
    Cases, SarvoSpiritTurns,
    testing::Values(TurnCase{"RightAngleLeftCappedAtTwiceTheThreshold", 100, 264, 10, 20 * ANGLE_1},
                    TurnCase{"RightAngleRightCapped", 100, -136, 10, 0u - 20 * ANGLE_1},
                    TurnCase{"WideThresholdHalvesTheDifference", 100, 264, 60, 0, true},
                    TurnCase{"WithinTheThresholdAtOnce", 300, 64, 10, 0}),
    [](const testing::TestParamInfo<TurnCase> &info) { return std::string(info.param.name); });

TEST(SarvoSpirits, DropATracerThatIsNoLongerACreatureAndBecomeMissilesAgain)
{
    combat::LoadRooms(PCLASS_CLERIC);
    MapObject *ettin = combat::Spawn(kEttin, 200, 64);
    MapObject *spirit = P_SpawnMobj(100 * U, 64 * U, 20 * U, kSpirit);
    spirit->target = players[0].mo;
    spirit->special1 = reinterpret_cast<intptr_t>(ettin);
    spirit->flags |= MF_NOCLIP | MF_SKULLFLY;
    spirit->flags &= ~MF_MISSILE;
    ettin->flags &= ~MF_SHOOTABLE;
    SpiritSeek(spirit, nullptr, nullptr);
    EXPECT_EQ(spirit->special1, 0);
    EXPECT_NE(spirit->flags & MF_MISSILE, 0u);
    EXPECT_EQ(spirit->flags & (MF_NOCLIP | MF_SKULLFLY), 0u);

    // Without a tracer the crying step searches: the ettin, shootable
    // again, is taken.
    ettin->flags |= MF_SHOOTABLE;
    SpiritSeekCry(spirit, nullptr, nullptr);
    EXPECT_EQ(Linked(spirit->special1), ettin);
    EXPECT_EQ(spirit->flags & MF_MISSILE, 0u);
}

TEST(SarvoSpirits, TheLastBreathSlowsItAndTheTailGoesWithIt)
{
    combat::LoadRooms(PCLASS_CLERIC);
    MapObject *spirit = P_SpawnMobj(100 * U, 64 * U, 32 * U, kSpirit);
    spirit->momentum_x = 12 * U;
    spirit->momentum_y = -8 * U;
    spirit->momentum_z = 3 * U;
    spirit->health = 1;
    // A tail behind it: leader at (60, 64), then (50, 64) and (20, 64).
    MapObject *lead = P_SpawnMobj(60 * U, 64 * U, 40 * U, kTail);
    MapObject *second = P_SpawnMobj(50 * U, 64 * U, 40 * U, kTail);
    MapObject *third = P_SpawnMobj(20 * U, 64 * U, 30 * U, kTail);
    P_SetMobjState(second, kTailFollowState);
    P_SetMobjState(third, kTailFollowState);
    lead->special2 = reinterpret_cast<intptr_t>(spirit);
    lead->special1 = reinterpret_cast<intptr_t>(second);
    second->special1 = reinterpret_cast<intptr_t>(third);

    // Facing east: the leader goes 14 units behind, 5 below the spirit;
    // the second is pulled to 10 units of it, the third to 9 of the second,
    // each height keeping its share of the old difference.
    spirit->angle = 0;
    SpiritTail(lead, nullptr, nullptr);
    EXPECT_EQ(lead->x, 100 * U - FixedMul(14 * U, FineCosine[0]));
    EXPECT_EQ(lead->y, 64 * U - FixedMul(14 * U, FineSine[0]));
    EXPECT_EQ(lead->z, 27 * U);
    // Each follower lies along the line from its leader toward where it
    // was, at the pulled-in distance.
    const auto expect_pulled = [](const MapObject *piece, const MapObject *leader, fixed_t x0, fixed_t y0,
                                  fixed_t z0, fixed_t distance) {
        const fixed_t old_distance = P_ApproxDistance(x0 - leader->x, y0 - leader->y);
        const uint32_t fine = R_AngleBetweenPoints(leader->x, leader->y, x0, y0) >> ANGLETOFINESHIFT;
        EXPECT_EQ(piece->x, leader->x + FixedMul(distance, FineCosine[fine]));
        EXPECT_EQ(piece->y, leader->y + FixedMul(distance, FineSine[fine]));
        EXPECT_EQ(piece->z, leader->z + FixedMul(FixedDiv(distance, old_distance), z0 - leader->z));
    };
    expect_pulled(second, lead, 50 * U, 64 * U, 40 * U, 10 * U);
    expect_pulled(third, second, 20 * U, 64 * U, 30 * U, 9 * U);
    EXPECT_NEAR(second->x, 76 * U, U);
    EXPECT_NEAR(third->x, 67 * U, U);
    // The death state's puff spawns (one draw) before the tics are cut.
    const int drawn = combat::Upcoming(2) & 3;
    SpiritSeek(spirit, nullptr, nullptr);
    EXPECT_EQ(spirit->state, &states[spirit->info->deathstate]);
    EXPECT_EQ(spirit->momentum_x, 3 * U);
    EXPECT_EQ(spirit->momentum_y, -2 * U);
    EXPECT_EQ(spirit->momentum_z, 0);
    EXPECT_EQ(spirit->tics, states[spirit->info->deathstate].tics - drawn);

    SpiritTail(lead, nullptr, nullptr);
    EXPECT_TRUE(OfType(kTail).empty());
}

}  // namespace
