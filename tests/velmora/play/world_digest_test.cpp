// The second game's world digest: the same fixture level loaded twice, and
// in every node form, with the same things spawned gives the same digest;
// each kind of field it covers changes it.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "velmora/play/mobj_fixture.h"
#include "velmora/play/world_digest.h"

namespace {

using fixture::U;

// Each room has its own pair of heights and one carries a special, so a sector that comes out
// swapped or dropped in some node form shifts the digest.
fixture::LevelData StepLevel()
{
    std::vector<fixture::Room> rooms = {{0, 128}, {24, 160}, {-16, 96}, {40, 240}};
    rooms[1].special = 5;
    return fixture::RowOfRooms(rooms);
}

// Loads the level and spawns a row of things: ordinary, cosmetic, at random
// heights and hanging from the ceiling, from the real random table.
uint64_t LoadAndSpawn(fixture::NodeForm form)
{
    // The digest covers the thinker list and the random indexes, so both are reset after the load
    // and before the first spawn; otherwise a second call would start from what the first one
    // left.
    fixture::LoadVelmoraLevel(fixture::VelmoraWithLevel("E1M1", StepLevel(), form));
    P_InitThinkers();
    M_ClearRandom();
    level_time = 0;
    fixture::WriteFixtureType(fixture::kFixtureType);
    fixture::WriteFixtureType(fixture::kSecondType, fixture::kStandState + 1);
    // These overrides have to follow WriteFixtureType for the same type and precede the spawns
    // that use it.
    mobjinfo[fixture::kSecondType].height = 20 * U;
    mobjinfo[fixture::kSecondType].flags = int32_t(MF_NOGRAVITY);
    mobjinfo[fixture::kSecondType].flags2 = int32_t(MF2_FOOTCLIPS);
    const fixed_t zs[] = {ONFLOORZ, RANDOMHEIGHTZ, ONCEILINGZ, 50 * U};
    // Height, type and the last spawn argument cycle with periods 4, 3 and 5, so they combine
    // differently along the row: i = 6 takes ONCEILINGZ, kSecondType and false, while i = 15 takes
    // 50 * U, kSecondType and true.
    for (int i = 0; i < 16; ++i)
    {
        MapObject *mo = P_SpawnMobj((20 + 30 * i) * U, (30 + 5 * i) * U, zs[i % 4],
                                    i % 3 == 0 ? fixture::kSecondType : fixture::kFixtureType, i % 5 == 0);
        // Sixteen equal steps go once round the unsigned angle range; the last is 0xF0000000, so
        // nothing wraps.
        mo->angle = uint32_t(i) * 0x10000000u;
        mo->momentum_x = i * 1000;
    }
    return fixture::VelmoraWorldDigest();
}

TEST(VelmoraWorldDigest, SameLevelTwiceAndInEveryNodeFormGivesTheSameDigest)
{
    fixture::WorldGuard guard;
    const uint64_t first = LoadAndSpawn(fixture::NodeForm::Plain);
    EXPECT_EQ(LoadAndSpawn(fixture::NodeForm::Plain), first);
    for (const fixture::NodeForm form : {fixture::NodeForm::Deep, fixture::NodeForm::Xnod, fixture::NodeForm::Znod})
    {
        EXPECT_EQ(LoadAndSpawn(form), first) << int(form);
        // The repeat loads a form over itself, where the line before loads it over a different
        // one.
        EXPECT_EQ(LoadAndSpawn(form), first) << int(form);
    }
}

TEST(VelmoraWorldDigest, EveryKindOfFieldChangesIt)
{
    struct Change
    {
        const char *what;
        std::function<void()> apply;
    };
    // Looked up when a change is applied, not when the table is built, since every LoadAndSpawn
    // spawns the things afresh.
    auto thing = [](int n) { return fixture::MapObjects()[size_t(n)]; };
    const Change changes[] = {
        {"a position", [&] { thing(3)->x += 1; }},
        {"a height", [&] { thing(5)->z -= 1; }},
        {"a momentum", [&] { thing(2)->momentum_z = 7; }},
        {"a facing", [&] { thing(0)->angle ^= 1; }},
        {"a state", [&] { thing(4)->state = &states[fixture::kStandState + 1]; }},
        {"a countdown", [&] { thing(4)->tics = 9; }},
        {"a health", [&] { thing(7)->health -= 1; }},
        {"a flag", [&] { thing(8)->flags2 ^= MF2_FEETCLIPPED; }},
        {"a target", [&] { thing(1)->target = thing(2); }},
        {"a removal", [&] { P_RemoveMobj(thing(6)); }},
        {"a floor", [&] { sectors[2].floor_height += U; }},
        {"a ceiling", [&] { sectors[0].ceiling_height -= 1; }},
        {"the play random index", [] { P_NextRandom(); }},
        {"the second random index", [] { M_NextRandom(); }},
        {"the sound random index", [] { S_NextRandom(); }},
    };
    fixture::WorldGuard guard;
    const uint64_t base = LoadAndSpawn(fixture::NodeForm::Plain);
    for (const Change &c : changes)
    {
        SCOPED_TRACE(c.what);
        // Reloading must undo the previous entry's change; if one leaked through, this fails under
        // the trace of the entry after it.
        EXPECT_EQ(LoadAndSpawn(fixture::NodeForm::Plain), base);
        c.apply();
        EXPECT_NE(fixture::VelmoraWorldDigest(), base);
    }
}

}  // namespace
