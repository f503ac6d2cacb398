// The third game's monster core: a creature on a loaded level wakes when it
// sees the player and chases him; the far-attack chance by distance, the
// nightmare haste, the look behind, the player slots a search examines, the
// noise through sound-blocking lines and the corpse and body queues.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "engine/play/play_maths.h"
#include "sarvo/play/thing_types.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/monster_core.h"
#include "sarvo/play/play_tick.h"
#include "sarvo/play/player.h"
#include "sarvo/play/render_services.h"
#include "support/level_snapshot.h"
#include "world_fixture.h"

namespace {


// Each test builds one of these first: it loads the level and sets the globals the play code
// reads, and its destructor puts back what the tests change most. Cheats, player records and table
// rows are not among them, so a test that touches those restores them itself.
struct MonsterState
{
    MonsterState()
    {
        paused = 0;
        freeze_mode = 0;
        consoleplayer = 0;
        displayplayer = 0;
        // Whatever the loader prints is captured and dropped, so it does not mix with the test's
        // own output.
        testing::internal::CaptureStdout();
        fixture::LoadSarvoLevel(fixture::SarvoMainData());
        testing::internal::GetCapturedStdout();
        // Both translation tables map each number to itself. The flat table is sized after the
        // load, since its length comes from R_FlatCount, with one entry more than that count.
        flat_translation.resize(size_t(R_FlatCount()) + 1);
        std::iota(flat_translation.begin(), flat_translation.end(), 0);
        tex_translation.resize(5);
        std::iota(tex_translation.begin(), tex_translation.end(), 0);
    }
    ~MonsterState()
    {
        flat_translation.clear();
        tex_translation.clear();
        netgame = 0;
        gameskill = 2;
        // Slot 0 is left as it stands, so a test that clears it must set it again.
        for (int32_t i = 1; i < kSarvoPlayerSlots; ++i)
            playeringame[i] = 0;
    }
};

// Walks the ring from the entry after its head until it comes round to the head. The type is read
// after P_IsMapObject has accepted the thinker, since other thinkers are not map objects. Returns
// null when there is none.
MapObject *FirstOfType(int32_t type)
{
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th) && reinterpret_cast<MapObject *>(th)->type == type)
            return reinterpret_cast<MapObject *>(th);
    return nullptr;
}

// The play index from which the next draw is value.
int32_t IndexBeforeDraw(int32_t value)
{
    // A draw steps the index on before it reads the table, so the result is one place short of the
    // value. A value at place 0 gives 255, and the mask wraps it round.
    for (int32_t k = 0; k < 256; ++k)
        if (random_table[(k + 1) & 255] == value)
            return k;
    // This marks the test as failed but does not stop it; the caller goes on with index 0.
    ADD_FAILURE() << "no draw " << value;
    return 0;
}

// Takes whole map units and sets the thing on the floor. The product is 32-bit fixed point, so x
// and y must stay within the map's 16-bit range.
MapObject *Spawn(int32_t type, int32_t x, int32_t y)
{
    return P_SpawnMobj(x * FRACUNIT, y * FRACUNIT, ONFLOORZ, type);
}

bool InStates(const MapObject *mo, int32_t first, int32_t count)
{
    // The distance from the start of the state table is the state's number; the range runs from
    // first up to but not including first + count.
    const int32_t n = int32_t(mo->state - states);
    return n >= first && n < first + count;
}

TEST(SarvoMonsters, AnEttinThatSeesThePlayerWakesChasesAndStrikesHim)
{
    MonsterState state;
    MapObject *ettin = FirstOfType(MT_ETTIN);
    MapObject *player = players[0].mo;
    ASSERT_NE(ettin, nullptr);
    ASSERT_NE(player, nullptr);
    // Measured before the first tic, so that the end can show that he has come nearer.
    const fixed_t start_distance = P_ApproxDistance(player->x - ettin->x, player->y - ettin->y);
    int32_t woke = -1, struck = -1;
    // Ends at the first strike, or after 400 tics with struck still -1, which the comparison with
    // woke then reports.
    for (int32_t tic = 0; tic < 400 && struck < 0; ++tic)
    {
        P_RunTic();
        // Looked at right after the tic that set the target, so the ettin must already be in one
        // of its four chase states, not merely hold a target.
        if (woke < 0 && ettin->target == player)
        {
            woke = tic;
            EXPECT_TRUE(InStates(ettin, S_ETTIN_CHASE1, 4));
        }
        // The third attack state alone counts as the strike; being in the earlier two is just the
        // wind-up.
        if (InStates(ettin, S_ETTIN_ATTACK1 + 2, 1))
            struck = tic;
    }
    // It looks as each of its two standing states (10 tics) begins.
    EXPECT_GE(woke, 0);
    // Tics count from 0, so 20 allows for the start of the third look.
    EXPECT_LE(woke, 20);
    ASSERT_GT(struck, woke);
    const fixed_t distance = P_ApproxDistance(player->x - ettin->x, player->y - ettin->y);
    EXPECT_LT(distance, 64 * FRACUNIT);
    EXPECT_LT(distance, start_distance);
    EXPECT_LT(player->health, 100);
}

// Each run loads the level anew and the first state is gone before the second is built. The
// digests are compared tic by tic, so anything that carries over from one run to the next, or
// varies between them, shows up as a difference.
TEST(SarvoMonsters, TheSameChaseTwiceGivesTheSameWorldEveryTic)
{
    std::vector<uint64_t> digests[2];
    for (auto &run : digests)
    {
        MonsterState state;
        for (int32_t tic = 0; tic < 300; ++tic)
        {
            P_RunTic();
            run.push_back(fixture::SarvoWorldDigest());
        }
    }
    EXPECT_EQ(digests[0], digests[1]);
}

// One far-attack trial: whether the ettin has a melee state, the random draw it is given, and
// whether it should fire.
struct MissileCase
{
    bool melee;
    int32_t draw;
    bool fires;
};

TEST(SarvoMonsters, AMonsterWithoutMeleeFiresFromFarther)
{
    MonsterState state;
    // 304 units apart: 240 past the melee range, 200 at most with a melee
    // state; 112 without one.
    const MissileCase cases[] = {
        {true, 149, false}, {false, 149, true}, {true, 198, false}, {true, 200, true},
        {false, 111, false}, {false, 112, true},
    };
    // The row is shared by all the tests, so the true melee state is kept here and put back after
    // the loop. The checks inside do not leave the test early, so that line is reached.
    const int32_t melee = mobjinfo[MT_ETTIN].meleestate;
    MapObject *target = Spawn(MT_ETTIN, 48, 64);
    for (const MissileCase &c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.melee ? "melee" : "no melee") << " draw " << c.draw);
        // A zero melee state stands for a monster without a melee attack. Draw 149 tells the two
        // apart: it is below 200 but not below 112, so the same draw holds one back and lets the
        // other fire.
        mobjinfo[MT_ETTIN].meleestate = c.melee ? melee : 0;
        MapObject *actor = Spawn(MT_ETTIN, 352, 64);
        actor->target = target;
        actor->reaction_time = 0;
        // Set directly before the call, so that the next draw is the one the case names and
        // nothing done earlier can use it up.
        play_random_index = IndexBeforeDraw(c.draw);
        EXPECT_EQ(P_MayFireMissile(actor), c.fires);
        // A reaction time still running holds the attack back whatever the draw. The just-hit flag
        // set next overrides even that, and is used up by the one call.
        actor->reaction_time = 1;
        EXPECT_FALSE(P_MayFireMissile(actor));
        actor->flags |= MF_JUSTHIT;
        EXPECT_TRUE(P_MayFireMissile(actor));
        EXPECT_FALSE(actor->flags & MF_JUSTHIT);
        P_RemoveMobj(actor);
    }
    mobjinfo[MT_ETTIN].meleestate = melee;
}

TEST(SarvoMonsters, NightmareChaseStatesLastHalfAsLongAndAtLeastThree)
{
    MonsterState state;
    // Tics before and after: 8 becomes 4 and 10 becomes 5, while 4 would halve to 2 and 1 to 0, so
    // both are raised to 3.
    const int32_t cases[][2] = {{5, 3}, {8, 4}, {4, 3}, {1, 3}, {10, 5}};
    MapObject *ettin = FirstOfType(MT_ETTIN);
    gameskill = 4;
    for (const auto &c : cases)
    {
        ettin->target = players[0].mo;
        // Set again for each case, because A_Chase clears it.
        ettin->flags |= MF_JUSTATTACKED;
        ettin->tics = c[0];
        const int32_t dir = ettin->move_dir;
        A_Chase(ettin, nullptr, nullptr);
        EXPECT_EQ(ettin->tics, c[1]) << c[0];
        // On this skill the just-attacked step chooses no new direction.
        EXPECT_EQ(ettin->move_dir, dir);
        EXPECT_FALSE(ettin->flags & MF_JUSTATTACKED);
    }
}

TEST(SarvoMonsters, OnlyAPlayerCloseBehindIsNoticedWithoutLookingAround)
{
    MonsterState state;
    MapObject *player = players[0].mo;
    // The player stands at (64, 64) and the actors due east of him, so angle 0 faces away from him
    // and ANG180 towards him. The 60 units of the second case lie within the melee range of 64;
    // the 136 of the third do not.
    const struct
    {
        int32_t x;
        uint32_t angle;
        bool all_around;
        bool found;
    } cases[] = {
        {124, ANG180, false, true},   // ahead
        {124, 0, false, true},        // behind, 60 units
        {200, 0, false, false},       // behind, 136 units
        {200, 0, true, true},         // behind, looking around
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.x);
        MapObject *actor = Spawn(MT_ETTIN, c.x, 64);
        actor->angle = c.angle;
        // The search begins at slot 0, the one player in this game.
        actor->last_look = 0;
        EXPECT_EQ(P_LookForPlayers(actor, c.all_around), c.found);
        // A freshly spawned actor has no target, so a failed search must leave it without one.
        EXPECT_EQ(actor->target == player, c.found);
        P_RemoveMobj(actor);
    }
}

TEST(SarvoMonsters, PlayersFiveToEightAreSeenOnlyAsTheFirstSlot)
{
    MonsterState state;
    netgame = 1;
    playeringame[5] = 1;
    MapObject *sixth = Spawn(MT_PLAYER_MAGE, 100, 100);
    players[5].mo = sixth;
    players[5].health = 100;
    // Player 1 is ruled out as a target, so a successful search can have found nobody but the
    // sixth player.
    players[0].cheats |= CF_NOTARGET;
    MapObject *actor = Spawn(MT_ETTIN, 200, 64);

    // Slot 5 is examined because the search starts on it; after that the steps stay within 0 to 3.
    actor->last_look = 5;
    EXPECT_TRUE(P_LookForPlayers(actor, true));
    EXPECT_EQ(actor->target, sixth);

    // Once stepped into 0 to 3, slot 5 is never reached: the search meets
    // player 1 (not a target) at its stop slot and fails.
    actor->target = nullptr;
    actor->last_look = 1;
    EXPECT_FALSE(P_LookForPlayers(actor, true));
    EXPECT_EQ(actor->target, nullptr);
    EXPECT_EQ(actor->last_look, 0);
    // The fixture does not reset player records. The sixth one would otherwise keep pointing at a
    // body of this test's level.
    players[0].cheats = 0;
    players[5] = Player{};
}

TEST(SarvoMonsters, ANoiseStopsAtTheSecondSoundBlockingLine)
{
    MonsterState state;
    // Makes each opening between rooms a sound-blocking line, so the number of lines crossed
    // equals the number of rooms away.
    for (int32_t i = 0; i < numlines; ++i)
        if (lines[i].flags & ML_TWOSIDED)
            lines[i].flags |= ML_SOUNDBLOCK;
    MapObject *player = players[0].mo;
    P_WakeByNoise(player, player);
    // The rooms are 128 units wide: the noise is made in the first, crosses one blocking line into
    // the second, and would need to cross another to reach the third.
    EXPECT_EQ(R_SubsectorAtPoint(64 * FRACUNIT, 64 * FRACUNIT)->sector->sound_target, player);
    EXPECT_EQ(R_SubsectorAtPoint(192 * FRACUNIT, 64 * FRACUNIT)->sector->sound_target, player);
    EXPECT_EQ(R_SubsectorAtPoint(320 * FRACUNIT, 64 * FRACUNIT)->sector->sound_target, nullptr);

    // The no-target cheat: no noise, and every target and noise forgotten.
    MapObject *ettin = FirstOfType(MT_ETTIN);
    ettin->target = player;
    players[0].cheats |= CF_NOTARGET;
    P_ForgetPlayerTargets(&players[0]);
    EXPECT_EQ(ettin->target, nullptr);
    EXPECT_EQ(R_SubsectorAtPoint(64 * FRACUNIT, 64 * FRACUNIT)->sector->sound_target, nullptr);
    // The sound targets were just cleared, so a null one here shows that this second noise was not
    // spread at all.
    P_WakeByNoise(player, player);
    EXPECT_EQ(R_SubsectorAtPoint(64 * FRACUNIT, 64 * FRACUNIT)->sector->sound_target, nullptr);
    players[0].cheats = 0;
}

TEST(SarvoMonsters, TheSixtyFifthCorpseRemovesTheFirstAndTheThirtyThirdBodyTheFirstBody)
{
    MonsterState state;
    // One more than the queue's 64 places, so the last corpse comes round to place 0 and pushes
    // out the one put there first.
    MapObject *corpses[65];
    for (MapObject *&c : corpses)
    {
        c = Spawn(MT_ETTIN, 320, 64);
        c->flags |= MF_CORPSE;
        A_AddCorpseToQueue(c, nullptr, nullptr);
    }
    // The thinker of a removed corpse is still read here, and no tic is run between the removal
    // and this check.
    EXPECT_TRUE(P_ThinkerIsRemoved(&corpses[0]->thinker));
    for (int32_t i = 1; i < 65; ++i)
        EXPECT_FALSE(P_ThinkerIsRemoved(&corpses[i]->thinker)) << i;
    EXPECT_EQ(corpse_queue[0], corpses[64]);
    // The counter goes on past the queue's length instead of wrapping; the place is its remainder
    // by 64, so the corpse added at count 64 went to place 0.
    EXPECT_EQ(corpse_queue_slot, 65);

    // The players' bodies have a queue of their own with 32 places, so the 33rd takes the place of
    // the first and the second stays.
    MapObject *bodies[33];
    for (MapObject *&b : bodies)
    {
        b = Spawn(MT_PLAYER_FIGHTER, 320, 96);
        A_AddPlayerBodyToQueue(b, nullptr, nullptr);
    }
    EXPECT_TRUE(P_ThinkerIsRemoved(&bodies[0]->thinker));
    EXPECT_FALSE(P_ThinkerIsRemoved(&bodies[1]->thinker));
    EXPECT_EQ(body_queue[0], bodies[32]);
    // A body removed by other means leaves its slot empty, so the queue
    // never removes it again.
    P_RemoveMobj(bodies[1]);
    EXPECT_EQ(body_queue[1], nullptr);
}

// One explosion: the type that explodes, who stands near it and how far off, and the health he
// should lose.
struct BlastCase
{
    const char *name;
    int32_t type;
    int32_t victim_type;
    int32_t distance;  // units between the spot and the victim's edge
    bool victim_is_source;
    int32_t damage;
};

TEST(SarvoMonsters, ExplosionsHurtByDistanceTypeAndVictim)
{
    MonsterState state;
    // Damage falls in a straight line with distance: (range - distance) * damage / range + 1, in
    // whole numbers, and nothing from the range outward. The bloodscourge gives 92 * 80 / 192 =
    // 38, plus 1, so 39. The player's 89 is cut to 22 and his armour keeps off 3, leaving 19.
    const BlastCase cases[] = {
        {"default: 128 over 128", MT_ICECHUNK_HEAD, MT_ETTIN, 40, false, (128 - 40) * 128 / 128 + 1},
        {"at the very edge of the range", MT_ICECHUNK_HEAD, MT_ETTIN, 128, false, 0},
        {"the source is hurt by default", MT_ICECHUNK_HEAD, MT_ETTIN, 40, true, 89},
        // A quarter, less the 15 per cent the armour of the player record's
        // class (a fighter's) keeps off.
        {"a player takes a quarter", MT_ICECHUNK_HEAD, MT_PLAYER_CLERIC, 40, false, 89 / 4 - 89 / 4 * 15 / 100},
        {"sword missile: 64, never its source", 235, MT_ETTIN, 40, true, 0},
        {"sword missile at another", 235, MT_ETTIN, 40, false, (128 - 40) * 64 / 128 + 1},
        {"poison cloud: 4 over 40", 79, MT_ETTIN, 20, false, (40 - 20) * 4 / 40 + 1},
        {"poison cloud out of reach", 79, MT_ETTIN, 40, false, 0},
        {"bloodscourge: 80 over 192", 259, MT_ETTIN, 100, false, (192 - 100) * 80 / 192 + 1},
        {"heresiarch ball: 255 over 255", 372, MT_ETTIN, 0, false, 256},
    };
    for (const BlastCase &c : cases)
    {
        SCOPED_TRACE(c.name);
        MapObject *spot = Spawn(MT_ICECHUNK_HEAD, 160, 64);
        // Just the type number is changed, after spawning; the spot keeps the size and flags of
        // the ice chunk.
        spot->type = c.type;
        MapObject *victim = P_SpawnMobj(spot->x, 64 * FRACUNIT, ONFLOORZ, c.victim_type);
        // The victim is unlinked before his x changes and linked again after, so that the map's
        // lists hold him at his new place. His radius is added because the distance is counted to
        // his edge, not his middle.
        P_UnsetThingPosition(victim);
        victim->x = spot->x + c.distance * FRACUNIT + victim->radius;
        P_SetThingPosition(victim);
        if (c.victim_is_source)
            spot->target = victim;
        if (c.victim_type == MT_PLAYER_CLERIC)
            victim->player = &players[1];
        const int32_t health = victim->health;
        A_Explode(spot, nullptr, nullptr);
        EXPECT_EQ(health - victim->health, c.damage);
        // This type also marks its first argument when it explodes.
        if (c.type == 372)
        {
            EXPECT_EQ(spot->args[0], 1);
        }
        // The borrowed player record is let go before the body is removed.
        victim->player = nullptr;
        P_RemoveMobj(victim);
        P_RemoveMobj(spot);
    }
}

TEST(SarvoMonsters, APigTurnsBackWhenItsTimeIsOutAndThereIsRoom)
{
    MonsterState state;
    MapObject *pig = Spawn(MT_PIG, 320, 64);
    // special1 holds the tics left as a pig and special2 the type to turn back into.
    pig->special1 = 10;
    pig->special2 = MT_ETTIN;
    pig->angle = ANG90;
    // The number has to pass from the pig to the monster that replaces it; the test finds the new
    // monster by it.
    P_InsertMobjIntoTIDList(pig, 9);
    A_PigLook(pig, nullptr, nullptr);  // 10 tics: the time is out
    EXPECT_EQ(pig->state - states, S_FREETARGMOBJ);
    EXPECT_TRUE(pig->flags2 & MF2_NODRAW);
    // Starting at -1 searches from the beginning of the list.
    int32_t search = -1;
    MapObject *back = P_FindMobjFromTID(9, &search);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->type, MT_ETTIN);
    EXPECT_EQ(back->angle, ANG90);
    EXPECT_EQ(back->x, 320 * FRACUNIT);
    // Looks for a teleport fog 32 units above the height of the restored monster.
    bool fog = false;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        fog = fog || (P_IsMapObject(th) && reinterpret_cast<MapObject *>(th)->type == MT_TFOG &&
                      reinterpret_cast<MapObject *>(th)->z == back->z + 32 * FRACUNIT);
    EXPECT_TRUE(fog);
}

TEST(SarvoMonsters, APigWithNoRoomTriesAgainInFiveSecondsAndSomeStayPigs)
{
    MonsterState state;
    // The level's ettin stands at (192, 64): an ettin at (200, 64) would overlap it.
    MapObject *pig = Spawn(MT_PIG, 200, 64);
    // One chase step takes off 3 tics, so the time runs out within this call and the change is
    // tried at once.
    pig->special1 = 3;
    pig->special2 = MT_ETTIN;
    pig->health = 20;
    A_PigChase(pig, nullptr, nullptr);
    EXPECT_EQ(pig->state - states, S_FREETARGMOBJ);
    MapObject *again = nullptr;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        MapObject *mo = reinterpret_cast<MapObject *>(th);
        // The order matters: the type is read after the thinker is known to be a map object. The
        // old pig is passed over, as a new pig takes its place.
        if (P_IsMapObject(th) && mo != pig && mo->type == MT_PIG && !P_ThinkerIsRemoved(th))
            again = mo;
    }
    ASSERT_NE(again, nullptr);
    // 175 tics are five seconds at 35 tics a second. The type to return to and the health of 20
    // carry over to the new pig.
    EXPECT_EQ(again->special1, 175);
    EXPECT_EQ(again->special2, MT_ETTIN);
    EXPECT_EQ(again->health, 20);

    // Reivers, dark servants and stalkers never turn back.
    for (int32_t type : {302, 309, 315, 316})
    {
        MapObject *stays = Spawn(MT_PIG, 320, 32);
        stays->special1 = 1;
        stays->special2 = type;
        // 18 tics are taken from 1, leaving -17, so the time is well out and the type alone keeps
        // it a pig.
        EXPECT_FALSE(P_UpdateMorphedMonster(stays, 18)) << type;
        EXPECT_EQ(stays->state - states, S_PIG_LOOK) << type;
        EXPECT_EQ(stays->special1, -17) << type;
        P_RemoveMobj(stays);
    }
}

TEST(SarvoMonsters, ADeadPlayersViewRidesItsSkullOrAChunkOfIce)
{
    MonsterState state;
    MapObject *body = players[0].mo;
    players[0].look_dir = 20;
    body->health = -10;
    A_SkullPop(body, nullptr, nullptr);
    // Read after the call, which has made the skull the player's new body; the old body keeps just
    // his class, in special1.
    MapObject *skull = players[0].mo;
    ASSERT_NE(skull, body);
    EXPECT_EQ(skull->type, MT_BLOODYSKULL);
    EXPECT_EQ(skull->z, body->z + 48 * FRACUNIT);
    EXPECT_EQ(skull->player, &players[0]);
    EXPECT_EQ(skull->health, -10);
    EXPECT_EQ(body->player, nullptr);
    EXPECT_EQ(body->special1, players[0].player_class);
    EXPECT_FALSE(body->flags & MF_SOLID);
    EXPECT_EQ(players[0].look_dir, 0);
    EXPECT_EQ(players[0].damage_count, 32);

    // A frozen body still sliding waits; at rest it shatters.
    MapObject *frozen = Spawn(MT_ETTIN, 320, 64);
    // Any sliding puts the shattering off by 105 tics, three seconds.
    frozen->momentum_x = FRACUNIT;
    A_ShatterIce(frozen, nullptr, nullptr);
    EXPECT_EQ(frozen->tics, 105);
    frozen->momentum_x = 0;
    // The player is taken from the skull first, so that one object at a time claims him;
    // shattering then hands him on to the head chunk.
    frozen->player = skull->player;  // the view rides a chunk up
    skull->player = nullptr;
    A_ShatterIce(frozen, nullptr, nullptr);
    int32_t chunks = 0;
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
    {
        MapObject *mo = reinterpret_cast<MapObject *>(th);
        // The head that carries the view has the same type as the loose chunks but its own state,
        // so it is left out of the count.
        if (!P_IsMapObject(th) || mo->type != MT_ICECHUNK_HEAD || mo == players[0].mo)
            continue;
        ++chunks;
        EXPECT_TRUE(InStates(mo, S_ICECHUNK1, 3));
    }
    // Twice 13 to 28.
    EXPECT_GE(chunks, 26);
    EXPECT_LE(chunks, 56);
    MapObject *head = players[0].mo;
    EXPECT_EQ(head->type, MT_ICECHUNK_HEAD);
    EXPECT_TRUE(InStates(head, S_ICECHUNK_HEAD, 1));
    EXPECT_TRUE(head->flags2 & MF2_ICEDAMAGE);
    EXPECT_EQ(frozen->state - states, S_FREETARGMOBJ);
    EXPECT_TRUE(frozen->flags2 & MF2_NODRAW);
    // The rebirth marks the head; it then waits out its last state.
    head->special2 = 666;
    A_IceHeadCheckDone(head, nullptr, nullptr);
    EXPECT_EQ(head->state - states, S_ICECHUNK_HEAD + 1);
    // 1050 tics are thirty seconds.
    EXPECT_EQ(head->tics, 1050);
}

TEST(SarvoMonsters, OnNightmareAMonsterFiresWithoutWaitingItsMoveCount)
{
    // A far attack for the ettin for this test: its harmless pain state.
    const int32_t missile = mobjinfo[MT_ETTIN].missilestate;
    const struct
    {
        int32_t skill;
        int32_t move_count;
        bool fires;
    } cases[] = {{4, 5, true}, {2, 5, false}, {2, 0, true}, {4, 0, true}};
    for (const auto &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "skill " << c.skill << " move count " << c.move_count);
        MonsterState state;
        mobjinfo[MT_ETTIN].missilestate = S_ETTIN_PAIN;
        gameskill = c.skill;
        MapObject *actor = Spawn(MT_ETTIN, 352, 64);
        actor->target = players[0].mo;
        actor->reaction_time = 0;
        actor->move_count = c.move_count;
        actor->tics = 5;
        // The highest draw passes the distance test, whose limit is 200 at most, so the skill and
        // the move count alone decide whether he fires.
        play_random_index = IndexBeforeDraw(255);
        A_Chase(actor, nullptr, nullptr);
        EXPECT_EQ(actor->state - states == S_ETTIN_PAIN, c.fires);
        EXPECT_EQ((actor->flags & MF_JUSTATTACKED) != 0, c.fires);
        mobjinfo[MT_ETTIN].missilestate = missile;
    }
}

TEST(SarvoMonsters, FatalFaultsOfTheSearches)
{
    MonsterState state;
    MapObject *actor = Spawn(MT_ETTIN, 352, 64);
    // The call runs in a child process, so its exit does not end the test, and the exit code and
    // message are checked from outside. The new actor has no target.
    EXPECT_EXIT(P_NewChaseDir(actor), testing::ExitedWithCode(255), fixture::Literal("P_NewChaseDir: called with no target"));
    // Empties the first four slots in a net game, the condition under which the search gives up
    // fatally.
    playeringame[0] = 0;
    netgame = 1;
    EXPECT_EXIT(P_LookForPlayers(actor, true), testing::ExitedWithCode(255),
                fixture::Literal("P_LookForPlayers: No player 1 - 4."));
    // The fixture's destructor leaves slot 0 alone, so the player is put back here.
    playeringame[0] = 1;
}

}  // namespace
