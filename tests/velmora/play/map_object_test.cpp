// The second game's map objects: where P_SpawnMobj puts them and what it
// draws from which stream, the skill 4 reaction time, cosmetic spawns, the
// mirror bit, clipped feet, state changes and removal.
#include <gtest/gtest.h>

#include "velmora/play/mobj_fixture.h"
#include "velmora/play/player.h"

namespace {

using fixture::U;

// ----------------------------------------------------------------------
// Spawn heights
// ----------------------------------------------------------------------

struct HeightCase
{
    const char *what;
    int16_t floor, ceiling;  // the room, whole units
    fixed_t height;          // the type's "Height"
    fixed_t z;               // asked for
    uint8_t draw;            // every play draw gives this
    // An absolute map height in fixed point, not an offset from the floor: under a ceiling at 113,
    // a body 40 units high hangs at 73.
    fixed_t expected;
    int32_t play_draws;      // the last look and, for a random height above 48 units, one more
};

// The random rows follow one rule. The space is ceiling minus floor minus height; up to 48 units
// the object stands on the floor, above that it gets floor + 40 units + (((space - 40 units) x
// draw) >> 8). The product is kept in 32 signed bits, so it turns negative once it passes
// 2147483647. The rows at 168.5 and 169 units stand on either side of that limit, and a wider
// multiplication would fail the wrapping rows.
const HeightCase height_cases[] = {
    {"on the floor", 24, 113, 40 * U, ONFLOORZ, 0, 24 * U, 1},
    {"on the ceiling: ceiling z minus the height", 24, 113, 40 * U, ONCEILINGZ, 0, 73 * U, 1},
    {"any other z unchanged", 24, 113, 40 * U, 1000 * U, 0, 1000 * U, 1},
    {"random, 48 units of space: on the floor, no draw", 0, 64, 16 * U, RANDOMHEIGHTZ, 255, 0, 1},
    {"random, 49 units, draw 0: 40 units up", 0, 65, 16 * U, RANDOMHEIGHTZ, 0, 40 * U, 2},
    // 40 units + 9 units x 255 / 256.
    {"random, 49 units, draw 255", 0, 65, 16 * U, RANDOMHEIGHTZ, 255, 2621440 + 587520, 2},
    // Floor 24 + 40 units + 9 units x 128 / 256 = 68.5 units.
    {"random, 49 units above a raised floor", 24, 113, 40 * U, RANDOMHEIGHTZ, 128, 68 * U + U / 2, 2},
    // 40 units + 160 units x 128 / 256.
    {"random, 200 units, draw 128", 0, 216, 16 * U, RANDOMHEIGHTZ, 128, 120 * U, 2},
    // 160 units x 255 overflows 32 bits: 40 - 96.625 units.
    {"random, 200 units, draw 255 wraps below the floor", 0, 216, 16 * U, RANDOMHEIGHTZ, 255,
     -(56 * U + 5 * U / 8), 2},
    // 128.5 units x 255 = 2147450880 still fits: 40 units + 8388480.
    {"random, 168.5 units, draw 255 does not wrap", 0, 184, 15 * U + U / 2, RANDOMHEIGHTZ, 255,
     2621440 + 8388480, 2},
    // 129 units x 255 = 2155806720 wraps to -2139160576; shifted: -8356096.
    {"random, 169 units, draw 255 wraps", 0, 185, 16 * U, RANDOMHEIGHTZ, 255, 2621440 - 8356096, 2},
};

// A patch may lead a player's frames into the null state: the body its
// player still moves stays in its last frame for good; a body its player
// has left goes as any thing does. The first game's test of the same rule
// differs by its records (the player's body there is mo, here object).
TEST(VelmoraMapObject, APlayersOwnBodyIsNotRemovedByItsFrames)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{0, 128}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    MapObject *body = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
    // Kept so that the checks below can tell that the refused removal left the very same state in
    // place.
    MobjState *const last = body->state;
    ASSERT_NE(last, nullptr);
    Player player{};
    // The link runs both ways here: the object names its player and the player names the object.
    // The protection depends on both agreeing.
    body->player = &player;
    player.object = body;
    // False is also the answer when the removal is refused, so the return value alone does not
    // show that the body is gone.
    EXPECT_FALSE(P_SetMobjState(body, 0));
    EXPECT_FALSE(P_ThinkerIsRemoved(&body->thinker));
    EXPECT_EQ(body->state, last);
    // A tic count of -1 holds a state forever, which is what freezes the body in its last frame.
    EXPECT_EQ(body->tics, -1);
    P_RemoveMobj(body);  // nor by any other removal
    EXPECT_FALSE(P_ThinkerIsRemoved(&body->thinker));
    // Only the player's side of the link is cleared; body->player still points at the player. The
    // same call that was refused above now removes the body, so a player pointer in the object is
    // not enough to keep it.
    player.object = nullptr;
    EXPECT_FALSE(P_SetMobjState(body, 0));
    EXPECT_TRUE(P_ThinkerIsRemoved(&body->thinker));
}

// Each row builds its own room and spawns one object in it, so the random index read afterwards
// counts the draws of that single spawn.
TEST(VelmoraMapObject, SpawnHeights)
{
    for (const HeightCase &c : height_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{c.floor, c.ceiling}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        // The height has to be in the type row before the spawn, since both the ceiling placement
        // and the random space subtract it.
        mobjinfo[fixture::kFixtureType].height = c.height;
        // With every table entry equal, the result does not depend on which draw comes first, the
        // height or the last look. The order is therefore not tested here, only the number of
        // draws.
        random_table = fixture::ConstantRandomTable(c.draw);

        MapObject *mo = P_SpawnMobj(64 * U, 64 * U, c.z, fixture::kFixtureType, false);
        EXPECT_EQ(mo->z, c.expected);
        EXPECT_EQ(mo->floor_z, c.floor * U);
        EXPECT_EQ(mo->ceiling_z, c.ceiling * U);
        EXPECT_EQ(play_random_index, c.play_draws);
        // The last look keeps the low two bits of a draw, giving 0 to 3: a draw of 255 gives 3, a
        // draw of 128 gives 0.
        EXPECT_EQ(mo->last_look, c.draw & 3);
        // The previous height starts equal to the resolved one, not to the special z value that
        // was asked for.
        EXPECT_EQ(mo->old_z, mo->z);
    }
}

// A cosmetic spawn at a random height still draws its height from the play
// stream; its last look comes from the second index.
TEST(VelmoraMapObject, CosmeticRandomHeightDrawsFromThePlayStream)
{
    // The room leaves 216 - 16 = 200 units of space, so a draw of 128 gives 40 + 160 x 128 / 256 =
    // 120 units. Each stream advances by one: the play stream for the height, the second one for
    // the last look. An ordinary spawn in this room takes both draws from the play stream.
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{0, 216}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    mobjinfo[fixture::kFixtureType].height = 16 * U;
    random_table = fixture::ConstantRandomTable(128);

    MapObject *mo = P_SpawnMobj(64 * U, 64 * U, RANDOMHEIGHTZ, fixture::kFixtureType, true);
    EXPECT_EQ(mo->z, 120 * U);
    EXPECT_EQ(play_random_index, 1);
    EXPECT_EQ(cosmetic_random_index, 1);
}

// ----------------------------------------------------------------------
// The record a spawn fills
// ----------------------------------------------------------------------

TEST(VelmoraMapObject, SpawnCopiesTheTypeRow)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{8, 128}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    MobjInfo &info = mobjinfo[fixture::kFixtureType];
    info.radius = 20 * U;
    info.height = 40 * U;
    // The table holds its flags as signed numbers, hence the casts; the object must come out with
    // the same bits.
    info.flags = int32_t(MF_SOLID | MF_SHOOTABLE);
    info.flags2 = int32_t(MF2_LOWGRAVITY | MF2_PUSHABLE);
    info.damage = 7;
    info.spawn_health = 250;
    info.reaction_time = 8;
    // Sprite 12, frame 0x8003, 35 tics, no action, and itself as the next state. The first three
    // are distinct values, so a mixed-up copy shows in the checks below. The frame must keep its
    // high bit as well as its low ones.
    states[fixture::kStandState] = MobjState{12, 0x8003, 35, nullptr, fixture::kStandState, 0, 0};
    // Set before the spawn, because the object stamps this time into interp_tic.
    level_time = 77;

    MapObject *mo = P_SpawnMobj(70 * U, 60 * U, ONFLOORZ, fixture::kFixtureType, false);
    EXPECT_EQ(mo->type, fixture::kFixtureType);
    EXPECT_EQ(mo->info, &info);
    EXPECT_EQ(mo->x, 70 * U);
    EXPECT_EQ(mo->y, 60 * U);
    EXPECT_EQ(mo->z, 8 * U);
    EXPECT_EQ(mo->radius, 20 * U);
    EXPECT_EQ(mo->height, 40 * U);
    EXPECT_EQ(mo->flags, MF_SOLID | MF_SHOOTABLE);
    EXPECT_EQ(mo->flags2, MF2_LOWGRAVITY | MF2_PUSHABLE);
    EXPECT_EQ(mo->damage, 7);
    EXPECT_EQ(mo->health, 250);
    EXPECT_EQ(mo->reaction_time, 8);
    EXPECT_EQ(mo->state, &states[fixture::kStandState]);
    EXPECT_EQ(mo->tics, 35);
    EXPECT_EQ(mo->sprite, 12);
    EXPECT_EQ(mo->frame, 0x8003);
    EXPECT_EQ(mo->torque_budget, 525);
    EXPECT_EQ(mo->subsector->sector, &sectors[0]);
    // The old position equals the spawn position, so the object has no movement behind it on its
    // first tic.
    EXPECT_EQ(mo->old_x, 70 * U);
    EXPECT_EQ(mo->old_y, 60 * U);
    EXPECT_EQ(mo->old_angle, 0u);
    EXPECT_EQ(mo->interp_tic, 77);
    EXPECT_EQ(mo->interp_state, 0);
    EXPECT_EQ(mo->thinker.function, P_MobjThinker);
    // Appended at the end of the list.
    EXPECT_EQ(thinker_ring.previous, &mo->thinker);
    // A second spawn tells appending from prepending: the ring's previous link must move on to the
    // new object while its next link stays on the first.
    MapObject *second = P_SpawnMobj(80 * U, 60 * U, ONFLOORZ, fixture::kFixtureType, false);
    EXPECT_EQ(thinker_ring.previous, &second->thinker);
    EXPECT_EQ(thinker_ring.next, &mo->thinker);
}

// Runs every skill from 0 to 4 against a type with reaction time 8. Only skill 4 replaces it with
// 0; the type row itself is not what changes.
TEST(VelmoraMapObject, SkillFourStartsEveryObjectWithReactionTimeZero)
{
    for (int32_t skill = 0; skill <= 4; ++skill)
    {
        SCOPED_TRACE(skill);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        mobjinfo[fixture::kFixtureType].reaction_time = 8;
        // The skill is read during the spawn, so it has to be set before the call.
        game_skill = skill;
        MapObject *mo = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
        EXPECT_EQ(mo->reaction_time, skill == 4 ? 0 : 8);
    }
}

// ----------------------------------------------------------------------
// Cosmetic spawns
// ----------------------------------------------------------------------

int action_calls = 0;
// The parameters go unused but must stay: a state row holds a pointer to a function of exactly
// this shape.
void CountAction(MapObject *, Player *, PlayerSprite *)
{
    ++action_calls;
}

// An ordinary spawn begins at the type's initial state. A cosmetic one skips ahead to the first
// state from which no later state has an action, so nothing is lost by not running one.
TEST(VelmoraMapObject, CosmeticSpawnStartsSettledFromTheSecondIndex)
{
    // 1110 (action, 2 tics) -> 1111 (3 tics) -> 1112 (forever): the final
    // run of action-less states starts at 1111.
    struct Case
    {
        const char *what;
        bool cosmetic;
        int32_t state;
        int32_t tics, sprite;
        int32_t last_look;  // the ramp table: the play index 9 gives 10, the second index 6 gives 7
        int32_t play_index, second_index;
    };
    const Case cases[] = {
        {"ordinary: the initial frame, from the play stream", false, 1110, 2, 20, 10 & 3, 10, 6},
        {"cosmetic: the settled state, from the second index", true, 1111, 3, 21, 7 & 3, 9, 7},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{}});
        // The last argument makes 1110 the type's initial state, so the chain written below is the
        // one the spawn walks.
        fixture::WriteFixtureType(fixture::kFixtureType, 1110);
        states[1110] = MobjState{20, 0, 2, CountAction, 1111, 0, 0};
        states[1111] = MobjState{21, 1, 3, nullptr, 1112, 0, 0};
        // The chain ends here: -1 tics hold the state forever, and it names itself as the next
        // one.
        states[1112] = MobjState{22, 2, -1, nullptr, 1112, 0, 0};
        random_table = fixture::RampRandomTable();
        // The two indexes start apart so that the result shows which stream was used: the play
        // stream leads to 10 & 3 = 2, the second to 7 & 3 = 3, and only the index that was used
        // moves.
        play_random_index = 9;
        cosmetic_random_index = 6;
        // The counter is shared by the whole program, so each case must start it from zero.
        action_calls = 0;

        MapObject *mo = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, c.cosmetic);
        EXPECT_EQ(mo->state, &states[c.state]);
        EXPECT_EQ(mo->tics, c.tics);
        EXPECT_EQ(mo->sprite, c.sprite);
        EXPECT_EQ(mo->last_look, c.last_look);
        EXPECT_EQ(play_random_index, c.play_index);
        EXPECT_EQ(cosmetic_random_index, c.second_index);
        EXPECT_EQ(action_calls, 0) << "the spawn state's action is not run";
    }
}

// ----------------------------------------------------------------------
// The mirror bit and clipped feet
// ----------------------------------------------------------------------

TEST(VelmoraMapObject, MirrorableHealthTakesOneBitOfTheCosmeticGenerator)
{
    // Seed 0 steps to 2531011 (0x269EC3), bit 17 set; seed 1 steps to
    // 2745024 (0x29E2C0), bit 17 clear.
    struct Case
    {
        const char *what;
        uint32_t flags;
        int32_t health;
        uint32_t seed;
        // The low bit is cleared first and bit 17 of the stepped seed is then subtracted: 1001
        // becomes 1000, then 999 with the bit set or 1000 with it clear. Odd health therefore
        // carries the bit, and the value never rises.
        int32_t expected_health;
        uint32_t expected_seed;
    };
    const Case cases[] = {
        {"mirrorable, bit 1", MF_MIRRORABLE, 1000, 0, 999, 2531011},
        {"mirrorable, bit 0", MF_MIRRORABLE, 1000, 1, 1000, 2745024},
        {"odd health loses its low bit first", MF_MIRRORABLE, 1001, 1, 1000, 2745024},
        {"odd health, bit 1", MF_MIRRORABLE, 1001, 0, 999, 2531011},
        {"shootable: untouched, no step", MF_MIRRORABLE | MF_SHOOTABLE, 1000, 0, 1000, 0},
        {"not mirrorable: untouched, no step", 0, 1001, 0, 1001, 0},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        mobjinfo[fixture::kFixtureType].flags = int32_t(c.flags);
        mobjinfo[fixture::kFixtureType].spawn_health = c.health;
        // The seed is set after the room is built and right before the spawn, so the value checked
        // below is the result of exactly one step, or of none.
        effect_seed = c.seed;
        MapObject *mo = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
        EXPECT_EQ(mo->health, c.expected_health);
        EXPECT_EQ(effect_seed, c.expected_seed);
        EXPECT_EQ(play_random_index, 1) << "only the last look";
        // The mirror bit comes from effect_seed alone; the table index for cosmetic draws must not
        // move with it.
        EXPECT_EQ(cosmetic_random_index, 0);
    }
}

// Clipping needs both a liquid under the object and a type that allows it. The last two rows start
// with the clipped bit already in the type row, which shows that the spawn decides the bit afresh
// and does not just add it.
TEST(VelmoraMapObject, FeetClippedOnLiquidFloorsOnlyForFootClippingTypes)
{
    // FLOOR1 is flat 0 of the fixture archive.
    struct Case
    {
        const char *what;
        uint32_t flags2;
        uint8_t terrain;
        bool clipped;
    };
    const Case cases[] = {
        {"water", MF2_FOOTCLIPS, TERRAIN_WATER, true},
        {"lava", MF2_FOOTCLIPS, TERRAIN_LAVA, true},
        {"sludge", MF2_FOOTCLIPS, TERRAIN_SLUDGE, true},
        {"solid", MF2_FOOTCLIPS, TERRAIN_SOLID, false},
        {"water, type without foot clipping", 0, TERRAIN_WATER, false},
        {"a type row's own clipped bit is cleared on solid floors", MF2_FOOTCLIPS | MF2_FEETCLIPPED,
         TERRAIN_SOLID, false},
        {"and without foot clipping on water", MF2_FEETCLIPPED, TERRAIN_WATER, false},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{}});
        // The terrain table is looked up by the floor's flat number. Were the room to use another
        // flat, the case's terrain would not lie under the object and the checks would mean
        // nothing.
        ASSERT_EQ(sectors[0].floor_pic, 0);
        fixture::WriteFixtureType(fixture::kFixtureType);
        mobjinfo[fixture::kFixtureType].flags2 = int32_t(c.flags2);
        // Entry 0 is the room's floor and carries the case's terrain. The count set below must
        // match the length of this array.
        const uint8_t terrain[2] = {c.terrain, TERRAIN_SOLID};
        flat_terrain_types = terrain;
        flat_terrain_count = 2;
        MapObject *mo = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
        EXPECT_EQ((mo->flags2 & MF2_FEETCLIPPED) != 0, c.clipped);
    }
}

// ----------------------------------------------------------------------
// State changes and removal
// ----------------------------------------------------------------------

std::vector<int32_t> entered;
// An action entered through P_SetMobjState gets null for the player and the player sprite. The
// state number is the row's distance from the start of the table, which works only because the
// object already points at the new row when the action runs.
void RecordEntry(MapObject *mo, Player *player, PlayerSprite *psp)
{
    EXPECT_EQ(player, nullptr);
    EXPECT_EQ(psp, nullptr);
    entered.push_back(int32_t(mo->state - states));
}
// The number is recorded before the removal, while the object's state still points at the row
// being entered.
void RemoveSelf(MapObject *mo, Player *, PlayerSprite *)
{
    entered.push_back(int32_t(mo->state - states));
    P_RemoveMobj(mo);
}

// Setting a state enters one row and stops, even when that row lasts 0 tics. Entering 1120 records
// 1120 alone and leaves the object there with 0 tics; a loop that followed zero-tic rows would
// record 1120, 1121 and 1122 and end with 5.
TEST(VelmoraMapObject, SetStateRunsOnlyTheEnteredRow)
{
    struct Case
    {
        const char *what;
        int32_t state;
        bool result;
        std::vector<int32_t> entered;
        int32_t tics;
    };
    // 1120 (0 tics, action) -> 1121 (0 tics, action) -> 1122 (5 tics, action).
    const Case cases[] = {
        {"a zero-tic state runs its own action only", 1120, true, {1120}, 0},
        {"the next zero-tic state is not followed", 1121, true, {1121}, 0},
        {"a state with tics", 1122, true, {1122}, 5},
        {"a state without an action", 1123, true, {}, -1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        states[1120] = MobjState{30, 0, 0, RecordEntry, 1121, 0, 0};
        states[1121] = MobjState{31, 1, 0, RecordEntry, 1122, 0, 0};
        states[1122] = MobjState{32, 2, 5, RecordEntry, 1122, 0, 0};
        states[1123] = MobjState{33, 3, -1, nullptr, 1123, 0, 0};
        MapObject *mo = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
        // The list is shared between tests and cases, so it is emptied after the spawn and just
        // before the call under test.
        entered.clear();
        EXPECT_EQ(P_SetMobjState(mo, c.state), c.result);
        EXPECT_EQ(entered, c.entered);
        EXPECT_EQ(mo->state, &states[c.state]);
        EXPECT_EQ(mo->tics, c.tics);
        EXPECT_EQ(mo->sprite, states[c.state].sprite);
        EXPECT_EQ(mo->frame, states[c.state].frame);
        EXPECT_FALSE(P_ThinkerIsRemoved(&mo->thinker));
    }
}

TEST(VelmoraMapObject, StateZeroRemovesInPlace)
{
    // State 0, and a number past the table that a patch file may give, both
    // remove the object; it stays readable and leaves its lists.
    for (const int32_t state : {0, NUMSTATES, -3})
    {
        SCOPED_TRACE(state);
        fixture::WorldGuard guard;
        fixture::LoadRooms({fixture::Room{}});
        fixture::WriteFixtureType(fixture::kFixtureType);
        // New objects go to the head of the sector and block lists, so the one spawned second
        // stands in front of this one. Removing it then tests the case where the list head itself
        // has to change.
        MapObject *first = P_SpawnMobj(60 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
        MapObject *mo = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
        ASSERT_EQ(sectors[0].thing_list, mo);
        ASSERT_EQ(block_links[0], mo);

        EXPECT_FALSE(P_SetMobjState(mo, state));
        EXPECT_EQ(mo->state, nullptr);
        EXPECT_TRUE(P_ThinkerIsRemoved(&mo->thinker));
        EXPECT_EQ(mo->x, 64 * U) << "still readable this tic";
        EXPECT_EQ(sectors[0].thing_list, first);
        // The new head must lose its link back to the removed object, or a later removal of this
        // one would write through a stale pointer.
        EXPECT_EQ(first->sector_previous, nullptr);
        EXPECT_EQ(block_links[0], first);
        EXPECT_EQ(first->block_previous, nullptr);
        // Still in the thinker list until the play tic frees it.
        EXPECT_EQ(thinker_ring.previous, &mo->thinker);
        // The removed object is still in the ring but is not counted among the live map objects.
        EXPECT_EQ(fixture::MapObjects(), std::vector<MapObject *>{first});
    }
}

// Spawning a, b and c gives the list c, b, a, so b is taken out of the middle, by its own action,
// while P_SetMobjState is still working on it.
TEST(VelmoraMapObject, AnActionThatRemovesItsObjectLeavesTheListsWhole)
{
    fixture::WorldGuard guard;
    fixture::LoadRooms({fixture::Room{}});
    fixture::WriteFixtureType(fixture::kFixtureType);
    states[1130] = MobjState{30, 0, 4, RemoveSelf, 0, 0, 0};
    MapObject *a = P_SpawnMobj(60 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
    MapObject *b = P_SpawnMobj(62 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
    MapObject *c = P_SpawnMobj(64 * U, 64 * U, ONFLOORZ, fixture::kFixtureType, false);
    entered.clear();
    // True here although the object is already removed: the result does not report a removal made
    // by the action, so a caller that goes on using the object must ask P_ThinkerIsRemoved.
    EXPECT_TRUE(P_SetMobjState(b, 1130));
    EXPECT_EQ(entered, std::vector<int32_t>{1130});
    EXPECT_TRUE(P_ThinkerIsRemoved(&b->thinker));
    // Removing it again (its state 0 after the action) changes nothing.
    EXPECT_FALSE(P_SetMobjState(b, 0));
    // After both calls c and a must be joined in each direction. A second unlinking through b's
    // old links could damage the lists, which is why the repeated removal comes before these
    // checks.
    EXPECT_EQ(sectors[0].thing_list, c);
    EXPECT_EQ(c->sector_next, a);
    EXPECT_EQ(a->sector_previous, c);
    EXPECT_EQ(a->sector_next, nullptr);
    EXPECT_EQ(block_links[0], c);
    EXPECT_EQ(c->block_next, a);
    EXPECT_EQ(a->block_previous, c);
}

}  // namespace
