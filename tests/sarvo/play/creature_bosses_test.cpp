// The large creatures and the bosses: the dark servant's term of service,
// the heresiarch's choice of spell ball, its summoning below a third of its
// health and its orbit, the final boss's half-health script, the dragon's
// path, the class bosses' attacks and the bosses' sequences.
#include <gtest/gtest.h>

#include <vector>

#include "state_sequences.h"
#include "engine/play/play_maths.h"
#include "sarvo/play/thing_types.h"
#include "sarvo/play/creature_bosses.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/missiles.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/pickups.h"
#include "sarvo/play/world_objects.h"
#include "sarvo/play/player.h"
#include "scripts_fixture.h"
#include "support/level_snapshot.h"
#include "world_fixture.h"

namespace {

constexpr fixed_t U = FRACUNIT;

void LoadRooms()
{
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    fixture::AddSarvoLevel(b, "MAP01", fixture::SarvoTwoRooms());
    testing::internal::CaptureStdout();
    fixture::LoadSarvoLevel(b);
    testing::internal::GetCapturedStdout();
}

MapObject *Spawn(int32_t type, int32_t x, int32_t y, fixed_t z = ONFLOORZ)
{
    return P_SpawnMobj(x * U, y * U, z, type);
}

// The play index from which the next draw is the value.
int32_t IndexBeforeDraw(int32_t value)
{
    for (int32_t k = 0; k < 256; ++k)
        if (random_table[(k + 1) & 255] == value)
            return k;
    ADD_FAILURE() << "no draw " << value;
    return 0;
}

// The index from which the next draw is below (or, with below false, at or
// above) the bound.
int32_t IndexBeforeDrawBelow(int32_t bound, bool below)
{
    for (int32_t k = 0; k < 256; ++k)
        if ((random_table[(k + 1) & 255] < bound) == below)
            return k;
    ADD_FAILURE() << "no draw against " << bound;
    return 0;
}

std::vector<MapObject *> ObjectsOfType(int32_t type)
{
    std::vector<MapObject *> found;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th) && !P_ThinkerIsRemoved(th) && reinterpret_cast<MapObject *>(th)->type == type)
            found.push_back(reinterpret_cast<MapObject *>(th));
    return found;
}

void SetSummoned(MapObject *servant, uint32_t tic)
{
    for (int i = 0; i < 4; ++i)
        servant->args[i] = uint8_t(tic >> (8 * i));
}

int32_t StateOf(const MapObject *mo)
{
    return mo->state != nullptr ? int32_t(mo->state - states) : -1;
}

}  // namespace

// Summoned at tic 1000, it serves through tic 1874 and dies by itself on
// tic 1875 (875 tics later), roaming or chasing; the term is counted in
// unsigned tics, so a summoning just before the counter wrapped still ends
// 875 tics after it.
TEST(SarvoBosses, ADarkServantDiesByItself875TicsAfterItsSummoning)
{
    struct Case
    {
        uint32_t summoned;
        int32_t now;
        bool chasing;
        bool dies;
    };
    const Case cases[] = {
        {1000, 1874, false, false}, {1000, 1875, false, true}, {1000, 1874, true, false},
        {1000, 1875, true, true},   {1000, 2000, true, true},  {0xFFFFFF00u, 0x200, false, false},
        {0xFFFFFF00u, 0x26B, false, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.summoned << " " << c.now << " " << c.chasing);
        LoadRooms();
        MapObject *servant = Spawn(MT_DARK_SERVANT, 200, 64);
        SetSummoned(servant, c.summoned);
        level_time = c.now;
        servant->target = nullptr;
        if (c.chasing)
            A_ServantChase(servant, nullptr, nullptr);
        else
            A_ServantRoam(servant, nullptr, nullptr);
        EXPECT_EQ(servant->health <= 0, c.dies);
        if (c.dies)
        {
            EXPECT_EQ(StateOf(servant), S_SERVANT_DEATH1);
        }
        EXPECT_FALSE(servant->flags & (MF_SHADOW | MF_ALTSHADOW));
    }
}

// The landed summoning missile brings the servant of the player who threw
// it: the summoning tic in its first four argument bytes (low byte first),
// its master the player's body, the player's dark-servant power for 875
// tics. A missile with no master leaves the artifact instead, marked
// dropped.
TEST(SarvoBosses, TheSummoningMissileBringsItsMastersServant)
{
    LoadRooms();
    EXPECT_EQ(states[mobjinfo[18].deathstate].action, SummonServant);
    Player *player = &players[0];
    level_time = 0x01020304;
    MapObject *missile = Spawn(18, 192, 64);
    missile->special1 = reinterpret_cast<intptr_t>(player->mo);
    SummonServant(missile, nullptr, nullptr);
    const std::vector<MapObject *> servants = ObjectsOfType(MT_DARK_SERVANT);
    ASSERT_EQ(servants.size(), 1u);
    MapObject *servant = servants[0];
    EXPECT_EQ(servant->x, 192 * U);
    EXPECT_EQ(servant->args[0], 0x04);
    EXPECT_EQ(servant->args[1], 0x03);
    EXPECT_EQ(servant->args[2], 0x02);
    EXPECT_EQ(servant->args[3], 0x01);
    EXPECT_EQ(reinterpret_cast<MapObject *>(servant->special1), player->mo);
    EXPECT_EQ(player->powers[pw_minotaur], 875);
    EXPECT_EQ(P_FindActiveDarkServant(player), servant);
    // It comes translucent and waits in its spawn sequence.
    EXPECT_TRUE(servant->flags & MF_SHADOW);
    EXPECT_EQ(StateOf(servant), S_SERVANT_SPAWN1);

    MapObject *lost = Spawn(18, 192, 64);
    SummonServant(lost, nullptr, nullptr);
    EXPECT_EQ(ObjectsOfType(MT_DARK_SERVANT).size(), 1u);
    const std::vector<MapObject *> artifacts = ObjectsOfType(17);
    ASSERT_EQ(artifacts.size(), 1u);
    EXPECT_TRUE(artifacts[0]->flags2 & MF2_DROPPED);
}

// When ball 1 brings the orbit up to its full speed of 25, one draw picks
// the ball to stop at: ball 2 (the defence) below 200 while no defence
// lasts; else ball 3 (the summoning) below 200 and under half health; else
// ball 1.
TEST(SarvoBosses, TheStopBallIsTheDefenceOnlyWhileNoDefenceIsActive)
{
    struct Case
    {
        int32_t defence, health, draw;
        int32_t ball;
    };
    const Case cases[] = {
        {0, 5000, 198, MT_HERESIARCH_BALL2},   {0, 2499, 198, MT_HERESIARCH_BALL2},
        {0, 2499, 200, MT_SORCBALL1},   {0, 5000, 200, MT_SORCBALL1},
        {255, 2499, 198, MT_SORCBALL3}, {255, 2500, 198, MT_SORCBALL1},
        {17, 2499, 0, MT_SORCBALL3},    {1, 5000, 0, MT_SORCBALL1},
        {255, 2499, 200, MT_SORCBALL1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.defence << " " << c.health << " " << c.draw);
        LoadRooms();
        MapObject *sorc = Spawn(MT_SORCERER, 200, 64);
        A_HeresiarchSpinBalls(sorc, nullptr, nullptr);
        MapObject *ball = ObjectsOfType(MT_SORCBALL1).at(0);
        sorc->args[0] = uint8_t(c.defence);
        sorc->health = c.health;
        sorc->args[3] = SORC_ACCELERATE;
        sorc->args[2] = sorc->args[4] = SORC_TERMINAL_SPEED;
        play_random_index = IndexBeforeDraw(c.draw);
        A_HeresiarchBallOrbit(ball, nullptr, nullptr);
        EXPECT_EQ(sorc->args[3], SORC_STOPPING);
        EXPECT_EQ(sorc->args[1], 0);
        EXPECT_EQ(sorc->special2, c.ball);
    }
}

// The summoning ball casts at once: below a third of the heresiarch's 5000
// (1666) two summoning spells at 45 degrees either side of its facing, each
// rising at 4 units a tic; otherwise one, to the left (+45) on a draw below
// 128 and to the right at 128 or more. The heresiarch goes to its spell's
// end and the balls stop.
TEST(SarvoBosses, BelowAThirdOfItsHealthTheHeresiarchSummonsTwoBishops)
{
    struct Case
    {
        int32_t health;
        int32_t side_draw;  // -1: no side is drawn
        std::vector<uint32_t> angles;
    };
    const Case cases[] = {
        {1665, -1, {0u - ANG45, ANG45}},
        {1, -1, {0u - ANG45, ANG45}},
        {1666, 125, {ANG45}},
        {1666, 128, {0u - ANG45}},
        {5000, 0, {ANG45}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.health);
        LoadRooms();
        MapObject *sorc = Spawn(MT_SORCERER, 160, 64);
        sorc->angle = 0;
        A_HeresiarchSpinBalls(sorc, nullptr, nullptr);
        MapObject *ball = ObjectsOfType(MT_SORCBALL3).at(0);
        sorc->health = c.health;
        sorc->args[3] = SORC_FIRESPELL;
        sorc->special2 = MT_SORCBALL3;
        if (c.side_draw >= 0)
            play_random_index = IndexBeforeDraw(c.side_draw);
        A_HeresiarchBallOrbit(ball, nullptr, nullptr);
        const std::vector<MapObject *> spells = ObjectsOfType(MT_SUMMON_SPELL);
        ASSERT_EQ(spells.size(), c.angles.size());
        for (size_t i = 0; i < spells.size(); ++i)
        {
            EXPECT_EQ(spells[i]->angle, c.angles[i]) << i;
            EXPECT_EQ(spells[i]->momentum_z, 4 * U) << i;
            EXPECT_EQ(spells[i]->target, sorc);
        }
        EXPECT_EQ(sorc->args[3], SORC_STOPPED);
        EXPECT_EQ(StateOf(sorc), S_SORC_END1);
    }
}

// Ball 1 stopped where the heresiarch faces starts rapid fire on a draw
// below 200: 18 spells, one each orbit step, their angles swinging by 20
// degrees times the sine of the index (from 128, 15 more each shot, 32
// fine steps a unit); then the balls stop and the heresiarch ends its
// spell. On 200 or more it throws its two bouncing spells at once, 70
// degrees either side.
TEST(SarvoBosses, BallOneFiresEighteenRapidSpellsOrTwoBouncingOnes)
{
    LoadRooms();
    MapObject *sorc = Spawn(MT_SORCERER, 160, 64);
    sorc->angle = 0;
    A_HeresiarchSpinBalls(sorc, nullptr, nullptr);
    MapObject *ball = ObjectsOfType(MT_SORCBALL1).at(0);
    sorc->args[3] = SORC_FIRESPELL;
    sorc->special2 = MT_SORCBALL1;
    play_random_index = IndexBeforeDraw(198);
    A_HeresiarchBallOrbit(ball, nullptr, nullptr);
    EXPECT_EQ(sorc->args[3], SORC_FIRING_SPELL);
    EXPECT_EQ(StateOf(sorc), S_SORC_CAST1);
    EXPECT_EQ(ball->special2, SORC_RAPID_SHOTS);
    for (int shot = 0; shot < 18; ++shot)
        A_HeresiarchBallOrbit(ball, nullptr, nullptr);
    std::vector<MapObject *> spells = ObjectsOfType(MT_RAPID_SPELL);
    ASSERT_EQ(spells.size(), 18u);
    for (int shot = 0; shot < 18; ++shot)
    {
        const uint32_t fine = (uint32_t(uint8_t(128 + 15 * shot)) << 5) & FINEMASK;
        EXPECT_EQ(spells[size_t(shot)]->angle, uint32_t(FixedMul(int32_t(ANGLE_1 * 20), FineSine[fine]))) << shot;
    }
    EXPECT_EQ(sorc->args[3], SORC_FIRING_SPELL);
    A_HeresiarchBallOrbit(ball, nullptr, nullptr);
    EXPECT_EQ(ObjectsOfType(MT_RAPID_SPELL).size(), 18u);
    EXPECT_EQ(sorc->args[3], SORC_STOPPED);
    EXPECT_EQ(StateOf(sorc), S_SORC_END1);

    sorc->args[3] = SORC_FIRESPELL;
    play_random_index = IndexBeforeDraw(200);
    A_HeresiarchBallOrbit(ball, nullptr, nullptr);
    spells = ObjectsOfType(MT_BOUNCING_SPELL);
    ASSERT_EQ(spells.size(), 2u);
    EXPECT_EQ(spells[0]->angle, 0u - ANGLE_1 * 70);
    EXPECT_EQ(spells[1]->angle, ANGLE_1 * 70);
    for (MapObject *spell : spells)
    {
        EXPECT_EQ(spell->args[3], 15);
        EXPECT_EQ(spell->args[4], BOUNCE_TIME_UNIT);
    }
    EXPECT_EQ(sorc->args[3], SORC_STOPPED);
}

// The defence ball raises the defence: a defence spell 45 units above the
// heresiarch's feet, the heresiarch reflective and invulnerable for 255
// steps. The spell splits into two orbiters; the counter-clockwise one
// counts the defence down, and the first orbiter to find it at 0 ends it
// and both flags.
TEST(SarvoBosses, TheDefenceLastsUntilItsOrbiterCountsItDown)
{
    LoadRooms();
    MapObject *sorc = Spawn(MT_SORCERER, 160, 64);
    A_HeresiarchSpinBalls(sorc, nullptr, nullptr);
    MapObject *ball = ObjectsOfType(MT_HERESIARCH_BALL2).at(0);
    sorc->args[3] = SORC_FIRESPELL;
    sorc->special2 = MT_HERESIARCH_BALL2;
    A_HeresiarchBallOrbit(ball, nullptr, nullptr);
    EXPECT_EQ(sorc->args[0], SORC_DEFENCE_TIME);
    EXPECT_EQ(sorc->flags2 & (MF2_REFLECTIVE | MF2_INVULNERABLE), MF2_REFLECTIVE | MF2_INVULNERABLE);
    std::vector<MapObject *> spells = ObjectsOfType(MT_DEFENCE_SPELL);
    ASSERT_EQ(spells.size(), 1u);
    EXPECT_EQ(spells[0]->z, sorc->z + 45 * U);

    A_DefenceSpellSplit(spells[0], nullptr, nullptr);
    spells = ObjectsOfType(MT_DEFENCE_SPELL);
    ASSERT_EQ(spells.size(), 2u);
    MapObject *clockwise = spells[0]->args[0] == 0 ? spells[0] : spells[1];
    MapObject *counter = spells[0]->args[0] == 0 ? spells[1] : spells[0];
    EXPECT_EQ(StateOf(clockwise), S_SORCFX2_ORBIT1);
    // Each orbit step: 10 degrees round at the heresiarch's radius.
    A_DefenceSpellOrbit(counter, nullptr, nullptr);
    EXPECT_EQ(sorc->args[0], 254);
    EXPECT_EQ(uint32_t(counter->special1), ANGLE_1 * 10);
    EXPECT_EQ(counter->x, sorc->x + FixedMul(40 * U, FineCosine[(ANGLE_1 * 10) >> ANGLETOFINESHIFT]));
    EXPECT_EQ(counter->z, sorc->z + 45 * U + FixedMul(15 * U, FineCosine[(ANGLE_1 * 10) >> ANGLETOFINESHIFT]));
    A_DefenceSpellOrbit(clockwise, nullptr, nullptr);
    EXPECT_EQ(sorc->args[0], 254);
    EXPECT_EQ(uint32_t(clockwise->special1), 0u - ANGLE_1 * 10);
    // Counted down to 0 it still circles; its next step ends the defence.
    sorc->args[0] = 1;
    A_DefenceSpellOrbit(counter, nullptr, nullptr);
    EXPECT_EQ(sorc->args[0], 0);
    EXPECT_EQ(StateOf(counter), S_SORCFX2_ORBIT1);
    A_DefenceSpellOrbit(counter, nullptr, nullptr);
    EXPECT_EQ(sorc->flags2 & (MF2_REFLECTIVE | MF2_INVULNERABLE), 0u);
    EXPECT_EQ(StateOf(counter), S_SORCFX2_DEATH1);
    A_DefenceSpellOrbit(clockwise, nullptr, nullptr);
    EXPECT_EQ(StateOf(clockwise), S_SORCFX2_DEATH1);
}

// The balls' orbit: ball 1 at the base angle, balls 2 and 3 a third and two
// thirds of a turn on (120 degrees of 0xB60B60), each 30 units out (the
// heresiarch's radius 40 less twice the ball's 5) at the heresiarch's top
// (110 units); ball 1 then advances the base by the current speed (7
// degrees) each orbit step.
TEST(SarvoBosses, TheHeresiarchsBallsOrbitAtItsTop)
{
    LoadRooms();
    MapObject *sorc = Spawn(MT_SORCERER, 160, 64);
    A_HeresiarchSpinBalls(sorc, nullptr, nullptr);
    EXPECT_EQ(uint32_t(sorc->special1), ANGLE_1);
    EXPECT_EQ(sorc->args[4], SORC_INITIAL_SPEED);
    MapObject *balls[3] = {ObjectsOfType(MT_SORCBALL1).at(0), ObjectsOfType(MT_HERESIARCH_BALL2).at(0),
                           ObjectsOfType(MT_SORCBALL3).at(0)};
    EXPECT_EQ(balls[0]->special2, SORC_RAPID_SHOTS);
    for (int step = 0; step < 3; ++step)
    {
        const uint32_t before = ANGLE_1 * uint32_t(1 + 7 * step);
        const uint32_t after = ANGLE_1 * uint32_t(1 + 7 * (step + 1));
        const uint32_t angles[3] = {before, after + ANGLE_1 * 120, after + ANGLE_1 * 240};
        for (int k = 0; k < 3; ++k)
        {
            SCOPED_TRACE(testing::Message() << step << " " << k);
            A_HeresiarchBallOrbit(balls[k], nullptr, nullptr);
            const uint32_t fine = angles[k] >> ANGLETOFINESHIFT;
            EXPECT_EQ(balls[k]->x, sorc->x + FixedMul(30 * U, FineCosine[fine]));
            EXPECT_EQ(balls[k]->y, sorc->y + FixedMul(30 * U, FineSine[fine]));
            EXPECT_EQ(balls[k]->z, sorc->z + 110 * U);
        }
    }
    // A dead heresiarch lets its balls fall.
    sorc->health = 0;
    A_HeresiarchBallOrbit(balls[1], nullptr, nullptr);
    EXPECT_EQ(StateOf(balls[1]), S_SORCBALL2_POP1);
    EXPECT_FALSE(balls[1]->flags & MF_NOGRAVITY);
}

// At half its health or below, the final boss's chase teleports it to the
// first spot of thing ID 248 and starts script 249 once; later chases at
// low health never start it again.
TEST(SarvoBosses, TheFinalBossRunsItsHalfHealthScriptOnlyOnce)
{
    testing::internal::CaptureStdout();
    fixture::LoadScripts("script 249\n delaydirect 1000\n terminate\n");
    testing::internal::GetCapturedStdout();
    // Two spots of thing ID 248 in the east room: the search starts at the
    // second entry of the thing-ID list, so the first is passed over.
    MapObject *first = Spawn(377, 200, 32);
    MapObject *second = Spawn(377, 200, 96);
    second->angle = ANG180;
    P_InsertMobjIntoTIDList(first, 248);
    P_InsertMobjIntoTIDList(second, 248);
    MapObject *boss = Spawn(MT_FINAL_BOSS, 64, 64);
    boss->radius = 16 * U;  // to fit the fixture's rooms
    boss->health = 2501;
    A_KoraxChase(boss, nullptr, nullptr);
    EXPECT_EQ(fixture::ScriptThinker(249), nullptr);
    EXPECT_EQ(boss->special2, 0);

    boss->health = 2500;
    A_KoraxChase(boss, nullptr, nullptr);
    ASSERT_NE(fixture::ScriptThinker(249), nullptr);
    EXPECT_EQ(fixture::ScriptThinker(249)->activator, boss);
    EXPECT_NE(boss->special2, 0);
    EXPECT_EQ(boss->x, 200 * U);
    EXPECT_EQ(boss->y, 96 * U);
    EXPECT_EQ(boss->angle, ANG180);

    ACS_TerminateScript(249);
    fixture::RunThinkerTics(1);
    ASSERT_EQ(fixture::ScriptThinker(249), nullptr);
    for (int i = 0; i < 20; ++i)
    {
        boss->health = 100;
        A_KoraxChase(boss, nullptr, nullptr);
    }
    EXPECT_EQ(fixture::ScriptThinker(249), nullptr);
}

// The final boss's command: a lightning bolt 27 units to its right and
// 120 up, then script 250 + r modulo 4, or modulo 5 at half health or
// below, with the boss as the activator. The bolt's spawn draws first.
TEST(SarvoBosses, TheFinalBossCommandsOneOfItsScripts)
{
    for (const int32_t health : {5000, 2501, 2500, 1})
    {
        for (const int32_t index : {0, 17, 90, 201})
        {
            SCOPED_TRACE(testing::Message() << health << " " << index);
            testing::internal::CaptureStdout();
            fixture::LoadScripts(
                "script 250\n delaydirect 9\nscript 251\n delaydirect 9\nscript 252\n delaydirect 9\n"
                "script 253\n delaydirect 9\nscript 254\n delaydirect 9\n");
            testing::internal::GetCapturedStdout();
            MapObject *boss = Spawn(MT_FINAL_BOSS, 64, 64);
            boss->angle = ANG90;  // facing north: its right is east
            boss->health = health;
            play_random_index = index;
            const int32_t r = random_table[(index + 2) & 255];
            A_KoraxCommand(boss, nullptr, nullptr);
            const int32_t script = 250 + r % (health <= 2500 ? 5 : 4);
            for (int32_t n = 250; n <= 254; ++n)
                EXPECT_EQ(fixture::ScriptThinker(n) != nullptr, n == script) << n;
            ASSERT_NE(fixture::ScriptThinker(script), nullptr);
            EXPECT_EQ(fixture::ScriptThinker(script)->activator, boss);
            const std::vector<MapObject *> bolts = ObjectsOfType(MT_KORAX_BOLT);
            ASSERT_EQ(bolts.size(), 1u);
            EXPECT_EQ(bolts[0]->x, boss->x + FixedMul(27 * U, FineCosine[0]));
            EXPECT_EQ(bolts[0]->y, boss->y + FixedMul(27 * U, FineSine[0]));
            EXPECT_EQ(bolts[0]->z, boss->z + 120 * U);
        }
    }
}

// A ball of a type no ball has stops the program; so does a final boss
// whose level lacks the script it must start.
TEST(SarvoBosses, ABrokenBallOrAMissingBossScriptStopsTheProgram)
{
    LoadRooms();
    MapObject *sorc = Spawn(MT_SORCERER, 160, 64);
    MapObject *stray = Spawn(MT_DEFENCE_SPELL, 160, 64);
    stray->target = sorc;
    EXPECT_EXIT(A_HeresiarchBallOrbit(stray, nullptr, nullptr), testing::ExitedWithCode(255),
                fixture::Literal("corrupted sorcerer"));
    MapObject *boss = Spawn(MT_FINAL_BOSS, 64, 64);
    boss->health = 2500;
    EXPECT_EXIT(A_KoraxChase(boss, nullptr, nullptr), testing::ExitedWithCode(255),
                fixture::Literal("Required ACS script 249 not initialized"));
}

// The fighter boss fans five sword missiles at +11.25, +5.625, 0, -5.625
// and -11.25 degrees of its facing; the mage boss three bloodscourge
// missiles at 0 and 5 degrees either side.
TEST(SarvoBosses, TheClassBossesFanTheirMissiles)
{
    LoadRooms();
    MapObject *target = Spawn(MT_SORCERER, 220, 64);
    MapObject *fighter = Spawn(MT_FIGHTER_BOSS, 40, 64);
    fighter->angle = 0;
    fighter->target = target;
    A_FighterBossAttack(fighter, nullptr, nullptr);
    std::vector<MapObject *> swords = ObjectsOfType(MT_FSWORD_MISSILE);
    const uint32_t fan[5] = {ANG45 / 4, ANG45 / 8, 0, 0u - ANG45 / 8, 0u - ANG45 / 4};
    ASSERT_EQ(swords.size(), 5u);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(swords[size_t(i)]->angle, fan[i]) << i;
        EXPECT_EQ(swords[size_t(i)]->target, fighter) << i;
    }

    MapObject *mage = Spawn(MT_MAGE_BOSS, 40, 100);
    mage->angle = 0;
    mage->target = target;
    A_MageBossAttack(mage, nullptr, nullptr);
    std::vector<MapObject *> scourges = ObjectsOfType(259);
    ASSERT_EQ(scourges.size(), 3u);
    EXPECT_EQ(scourges[0]->angle, 0u);
    EXPECT_EQ(scourges[1]->angle, 0u - ANGLE_1 * 5);
    EXPECT_EQ(scourges[2]->angle, ANGLE_1 * 5);
    for (MapObject *mo : scourges)
        EXPECT_EQ(mo->target, mage);

    // In a cooperative game the class bosses start with five times their
    // health, once.
    netgame = 1;
    deathmatch = 0;
    MapObject *cleric = Spawn(MT_CLERIC_BOSS, 64, 32);
    A_ClassBossHealth(cleric, nullptr, nullptr);
    A_ClassBossHealth(cleric, nullptr, nullptr);
    EXPECT_EQ(cleric->health, 4000);
    deathmatch = 1;
    MapObject *other = Spawn(MT_CLERIC_BOSS, 100, 32);
    A_ClassBossHealth(other, nullptr, nullptr);
    EXPECT_EQ(other->health, 800);
    netgame = deathmatch = 0;
}

// A class boss within 640 units of its target dashes sideways now and
// then: on a draw below 100, 13 units a tic to the left of the direction to
// the target on a second draw below 128, else to the right, counting three
// chase steps down before it walks again; beyond 640 units, or on 100 or more, it
// stands with no momentum.
TEST(SarvoBosses, AClassBossStrafesBesideItsTarget)
{
    struct Case
    {
        int32_t target_x;
        bool dash, left;  // the first draw below 100, the second below 128
        int side;         // 1 left, -1 right, 0 none
    };
    const Case cases[] = {
        {220, true, true, 1}, {220, true, false, -1}, {220, false, true, 0}, {1000, true, true, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.target_x << " " << c.dash << " " << c.left);
        LoadRooms();
        MapObject *target = Spawn(MT_SORCERER, c.target_x, 64);
        MapObject *boss = Spawn(MT_MAGE_BOSS, 40, 64);
        boss->target = target;
        boss->momentum_x = boss->momentum_y = 5 * U;
        boss->move_count = 1;  // no missile this step
        int32_t index = 0;
        while ((random_table[(index + 1) & 255] < 100) != c.dash || (random_table[(index + 2) & 255] < 128) != c.left)
            ASSERT_LT(++index, 256) << "no such draws";
        play_random_index = index;
        A_ClassBossChase(boss, nullptr, nullptr);
        if (c.side == 0)
        {
            EXPECT_EQ(boss->momentum_x, 0);
            EXPECT_EQ(boss->momentum_y, 0);
            EXPECT_EQ(boss->special2, 0);
            continue;
        }
        const uint32_t fine = (c.side > 0 ? ANG90 : 0u - ANG90) >> ANGLETOFINESHIFT;
        EXPECT_EQ(boss->momentum_x, FixedMul(13 * U, FineCosine[fine]));
        EXPECT_EQ(boss->momentum_y, FixedMul(13 * U, FineSine[fine]));
        EXPECT_EQ(boss->special2, 3);
        // No walking while the count lasts; the step that counts it down
        // to 0 walks again.
        const fixed_t x = boss->x;
        for (int step = 2; step >= 1; --step)
        {
            A_ClassBossChase(boss, nullptr, nullptr);
            EXPECT_EQ(boss->special2, step);
            EXPECT_EQ(boss->x, x);
        }
        A_ClassBossChase(boss, nullptr, nullptr);
        EXPECT_EQ(boss->special2, 0);
    }
}

// The dragon takes the first other object of its own thing ID as its
// destination and leaves the thing-ID list; close to a spot with a target
// about, it flies on to the argument spot whose direction is closest to the
// target's; a spot naming a missing thing ID is reported.
TEST(SarvoBosses, TheDragonFollowsItsPathTowardItsTarget)
{
    LoadRooms();
    MapObject *dragon = Spawn(MT_DRAGON, 64, 64, 40 * U);
    MapObject *spot = Spawn(MT_DRAGON, 70, 64, 40 * U);  // any object serves as a spot
    MapObject *north = Spawn(MT_DRAGON, 70, 120, 40 * U);
    MapObject *east = Spawn(MT_DRAGON, 250, 64, 40 * U);
    P_InsertMobjIntoTIDList(dragon, 20);
    P_InsertMobjIntoTIDList(spot, 20);
    P_InsertMobjIntoTIDList(north, 21);
    P_InsertMobjIntoTIDList(east, 22);
    spot->flags &= ~MF_SHOOTABLE;  // no attack on the spot draws
    spot->args[0] = 21;
    spot->args[1] = 22;
    spot->args[2] = 99;  // no such thing ID
    A_DragonFindPath(dragon, nullptr, nullptr);
    EXPECT_EQ(reinterpret_cast<MapObject *>(dragon->special1), spot);
    int32_t search = -1;
    EXPECT_EQ(P_FindMobjFromTID(20, &search), spot);

    // The target lies east: the east spot is chosen.
    MapObject *target = Spawn(MT_SORCERER, 220, 64);
    dragon->target = target;
    play_random_index = IndexBeforeDrawBelow(200, true);
    testing::internal::CaptureStderr();
    A_DragonFly(dragon, nullptr, nullptr);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(reinterpret_cast<MapObject *>(dragon->special1), east);
    EXPECT_NE(err.find("DragonSeek: P_FindMobjFromTID() returned NULL mobj!\n"), std::string::npos) << err;
    // It flies at its flight speed of 10 units toward its spot.
    EXPECT_EQ(P_ApproxDistance(dragon->momentum_x, dragon->momentum_y) / U, 10);
}

// The bosses' sequences, each as the tics of its states in order and the
// state that follows the last (-1: the last state holds forever or repeats
// itself; -2: its action always leaves it, so what follows is never seen).
TEST(SarvoBosses, TheBossesSequencesRunTheirStatesForTheirTics)
{
    std::vector<int32_t> heresiarch_death(18, 5);
    heresiarch_death.push_back(-1);
    const sarvo_states::Sequence sequences[] = {
        {"dragon spawn", S_DRAGON_LOOK, {10}, -1},
        {"dragon see", S_DRAGON_INIT, {5, 5, 5}, S_DRAGON_FLY1},
        {"dragon flight", S_DRAGON_FLY1, {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, S_DRAGON_FLY1},
        {"dragon missile", S_DRAGON_ATTACK1, {8}, S_DRAGON_FLY1},
        {"dragon pain", S_DRAGON_PAIN1, {10}, S_DRAGON_FLY1},
        {"dragon death", S_DRAGON_DEATH1, {5, 4, 4, 4}, -1},
        {"dragon crash", S_DRAGON_CRASH1, {5, 5, -1}, -1},
        {"dragon fireball", S_DRAGON_FX1, {4, 4, 4, 4, 4, 4}, S_DRAGON_FX1},
        {"dragon fireball's death", S_DRAGON_FX_DEATH1, {4, 4, 4, 4, 3, 3}, 0},
        {"dragon burst", S_DRAGON_BURST1, {1, 4, 3, 4, 3, 4, 3, 4, 3}, 0},
        {"servant spawn", S_SERVANT_SPAWN1, {15, 15, 3}, S_SERVANT_LOOK1},
        {"servant look", S_SERVANT_LOOK1, {10, 10}, S_SERVANT_LOOK1},
        {"servant see", S_SERVANT_CHASE1, {5, 5, 5, 5}, S_SERVANT_CHASE1},
        {"servant roam", S_SERVANT_ROAM1, {5, 5, 5, 5}, S_SERVANT_ROAM1},
        {"servant melee", S_SERVANT_MELEE1, {10, 7, 12}, S_SERVANT_CHASE1},
        {"servant missile", S_SERVANT_DECIDE1, {10, 4, 9}, S_SERVANT_CHASE1},
        {"servant floor fire", S_SERVANT_FLOORFIRE1, {10, 7, 12}, S_SERVANT_CHASE1},
        {"servant floor fire again", S_SERVANT_FLOORFIRE_AGAIN, {12}, S_SERVANT_FLOORFIRE1},
        {"servant charge", S_SERVANT_CHARGE1, {2}, -1},
        {"servant pain", S_SERVANT_PAIN1, {3, 6}, S_SERVANT_CHASE1},
        {"servant death", S_SERVANT_DEATH1, {6, 2, 5, 5, 5, 5, 5, 5, 10}, 0},
        {"servant floor fire missile", S_SERVANT_FLOORFIRE_FX1, {2}, -1},
        {"servant floor fire's death", S_SERVANT_FIRE_DEATH1, {4, 4, 4, 4, 4}, 0},
        {"servant flame", S_SERVANT_FLAME1, {4, 4, 5, 5, 5, 5, 4, 4, 4}, 0},
        {"heresiarch spawn", S_SORC_SPAWN1, {3, 2, 10}, S_SORC_LOOK1},
        {"heresiarch see", S_SORC_CHASE1, {5, 5, 5, 5}, S_SORC_CHASE1},
        {"heresiarch pain", S_SORC_PAIN1, {8, 8}, S_SORC_CHASE1},
        {"heresiarch missile", S_SORC_ATTACK1, {6, 6, 6}, S_SORC_WAIT1},
        {"heresiarch spell cast", S_SORC_CAST1, {6, 6, 5}, S_SORC_CAST3},
        {"heresiarch spell end", S_SORC_END1, {2, 2}, S_SORC_CHASE1},
        {"heresiarch death", S_SORC_DEATH1, heresiarch_death, -1},
        {"ball 1", S_SORCBALL1_1, std::vector<int32_t>(16, 2), S_SORCBALL1_1},
        {"ball 1 pop", S_SORCBALL1_POP1, {5, 2}, S_SORCBALL1_BOUNCE},
        {"ball 1 death", S_SORCBALL1_DEATH1, {5, 5, 6, 6, 6}, 0},
        {"ball 2", S_SORCBALL2_1, std::vector<int32_t>(16, 2), S_SORCBALL2_1},
        {"ball 2 pop", S_SORCBALL2_POP1, {5, 2}, S_SORCBALL2_BOUNCE},
        {"ball 2 death", S_SORCBALL2_DEATH1, {5, 5, 6, 6, 6}, 0},
        {"ball 3", S_SORCBALL3_1, std::vector<int32_t>(16, 2), S_SORCBALL3_1},
        {"ball 3 pop", S_SORCBALL3_POP1, {5, 2}, S_SORCBALL3_BOUNCE},
        {"ball 3 death", S_SORCBALL3_DEATH1, {5, 5, 6, 6, 6}, 0},
        {"bouncing spell", S_SORCFX1_1, {2, 3, 3, 3}, S_SORCFX1_1 + 1},
        {"bouncing spell's death", S_SORCFX1_DEATH1, {2, 6, 6}, 0},
        {"defence spell", S_SORCFX2_SPLIT1, {3}, -2},
        {"defence orbiter", S_SORCFX2_ORBIT1, std::vector<int32_t>(16, 2), S_SORCFX2_ORBIT1},
        {"defence orbiter's death", S_SORCFX2_DEATH1, {10}, 0},
        {"summoning missile", S_SORCFX3_1, {2, 2, 2}, S_SORCFX3_1},
        {"summoning missile's death", S_SORCFX3_DEATH1, {4, 4, 4, 4, 3, 3, 3, 3, 3, 3, 3}, 0},
        {"rapid spell", S_SORCFX4_1, {2, 2, 2}, S_SORCFX4_1},
        {"rapid spell's death", S_SORCFX4_DEATH1, {2, 2, 2, 2, 2}, 0},
        {"final boss spawn", S_KORAX_LOOK1, {5}, -1},
        {"final boss see", S_KORAX_CHASE1, std::vector<int32_t>(16, 3), S_KORAX_CHASE1},
        {"final boss pain", S_KORAX_PAIN1, {5, 5}, S_KORAX_CHASE1},
        {"final boss missile", S_KORAX_ATTACK1, {2, 5}, -2},
        {"final boss missile attack", S_KORAX_MISSILE1, {4, 8, 8}, S_KORAX_CHASE1},
        {"final boss command", S_KORAX_COMMAND1, {5, 10, 15, 10, 5}, S_KORAX_CHASE1},
        {"final boss death", S_KORAX_DEATH1, {5, 5, 5, 5, 5, 5, 5, 5, 10, 5, 5, 5, 5, -1}, -1},
        {"final boss spirit", S_KORAX_SPIRIT1, {5, 5}, S_KORAX_SPIRIT1},
        {"final boss spirit's death", S_KORAX_SPIRIT_DEATH1, {5, 5, 5, 5, 5, 5}, 0},
        {"final boss bolt", S_KORAX_BOLT1, {2, 2, 2, 2, 2, 2, 2}, S_KORAX_BOLT3},
        {"fighter boss spawn", S_FIGHTER_BOSS_SPAWN1, {2, 3, 5}, S_FIGHTER_BOSS_LOOK1},
        {"fighter boss see", S_FIGHTER_BOSS_CHASE1, {4, 4, 4, 4}, S_FIGHTER_BOSS_CHASE1},
        {"fighter boss pain", S_FIGHTER_BOSS_PAIN1, {4, 4}, S_FIGHTER_BOSS_CHASE1},
        {"fighter boss attack", S_FIGHTER_BOSS_ATTACK1, {8, 8}, S_FIGHTER_BOSS_CHASE1},
        {"fighter boss death", S_FIGHTER_BOSS_DEATH1, {6, 6, 6, 6, 6, 6, -1}, -1},
        {"fighter boss extreme death", S_FIGHTER_BOSS_XDEATH1, {5, 5, 5, 5, 5, 5, 5, -1}, -1},
        {"cleric boss spawn", S_CLERIC_BOSS_SPAWN1, {2, 3, 5}, S_CLERIC_BOSS_LOOK1},
        {"cleric boss see", S_CLERIC_BOSS_CHASE1, {4, 4, 4, 4}, S_CLERIC_BOSS_CHASE1},
        {"cleric boss pain", S_CLERIC_BOSS_PAIN1, {4, 4}, S_CLERIC_BOSS_CHASE1},
        {"cleric boss attack", S_CLERIC_BOSS_ATTACK1, {8, 8, 10}, S_CLERIC_BOSS_CHASE1},
        {"cleric boss death", S_CLERIC_BOSS_DEATH1, {6, 6, 6, 6, 6, 6, 6, 6, -1}, -1},
        {"cleric boss extreme death", S_CLERIC_BOSS_XDEATH1, {5, 5, 5, 5, 5, 5, 5, 5, 5, -1}, -1},
        {"mage boss spawn", S_MAGE_BOSS_SPAWN1, {2, 3, 5}, S_MAGE_BOSS_LOOK1},
        {"mage boss see", S_MAGE_BOSS_CHASE1, {4, 4, 4, 4}, S_MAGE_BOSS_CHASE1},
        {"mage boss pain", S_MAGE_BOSS_PAIN1, {4, 4}, S_MAGE_BOSS_CHASE1},
        {"mage boss attack", S_MAGE_BOSS_ATTACK1, {8, 8}, S_MAGE_BOSS_CHASE1},
        {"mage boss death", S_MAGE_BOSS_DEATH1, {6, 6, 6, 6, 6, 6, -1}, -1},
        {"mage boss extreme death", S_MAGE_BOSS_XDEATH1, {5, 5, 5, 5, 5, 5, 5, 5, -1}, -1},
    };
    sarvo_states::ExpectSequences(sequences);
}
