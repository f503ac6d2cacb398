// Teleports of the second game: where a walking or flying player, a missile
// and anything else lands, the fog at both ends, the pause after it, the
// clipped feet in liquid, a blocked spot, and the line that finds the
// destination of the first tagged sector that has one.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "engine/play/play_maths.h"
#include "velmora/play/mobj_fixture.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/spawn_fixture.h"
#include "velmora/play/standin_hooks.h"
#include "velmora/play/teleport.h"

namespace {

using fixture::U;

constexpr int32_t kThing = fixture::kFixtureType;
constexpr int32_t kBlocker = fixture::kSecondType;

// Room 0 where things start (floor 0), room 1 the destination's (floor 16,
// ceiling 128, tag 5), room 2 with a low ceiling (floor 16, ceiling 100, tag
// 6).
void LoadRooms()
{
    fixture::LoadRooms({fixture::Room{0, 128}, fixture::Room{16, 128, "FLOOR1", 0, 5},
                        fixture::Room{16, 100, "FLOOR1", 0, 6}});
    fixture::WriteFixtureType(kThing);
    fixture::WriteFixtureType(kBlocker, 1101);
    mobjinfo[kBlocker].flags = int32_t(MF_SOLID | MF_SHOOTABLE);
    mobjinfo[kThing].speed = 10 * U;
}

MapObject *Spawn(int32_t type, fixed_t x, fixed_t y, fixed_t z = ONFLOORZ)
{
    return P_SpawnMobj(x, y, z, type, false);
}

enum class Kind
{
    walker,
    flier,
    missile,
    other,
};

struct LandingCase
{
    const char *what;
    Kind kind;
    fixed_t above_floor;  // where it starts, over room 0's floor
    bool low_room;        // to room 2 instead of room 1
    bool weapon_power;
    fixed_t z;            // where it lands
    int32_t look;         // the player's look after it
    int32_t reaction_time;
};

const LandingCase landing_cases[] = {
    {"a walking player lands on the floor, looking level", Kind::walker, 0, false, false, 16 * U, 0, 18},
    {"a player with flight on the floor lands on the floor", Kind::flier, 0, false, false, 16 * U, 0, 18},
    {"a flying player keeps his 40 units", Kind::flier, 40 * U, false, false, 56 * U, 20, 18},
    {"a flying player under a low ceiling", Kind::flier, 40 * U, true, false, 44 * U, 20, 18},
    {"the weapon power spares the pause", Kind::walker, 0, false, true, 16 * U, 0, 0},
    {"a missile keeps its height", Kind::missile, 30 * U, false, false, 46 * U, 0, 0},
    {"a missile under a low ceiling", Kind::missile, 70 * U, true, false, 44 * U, 0, 0},
    {"anything else lands on the floor", Kind::other, 30 * U, false, false, 16 * U, 0, 0},
};

TEST(VelmoraTeleport, WhereThingsLand)
{
    for (const LandingCase &c : landing_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        fixture::FlowGuard flow;
        fixture::CallRecorder calls;
        LoadRooms();
        // The rooms run east 128 units each: the middle of room 1 or 2.
        const fixed_t dest_x = c.low_room ? 320 * U : 192 * U;
        MapObject *mo = Spawn(kThing, 64 * U, 64 * U);
        mo->z = c.above_floor;
        mo->momentum_x = 3 * U;
        mo->momentum_z = U;
        if (c.kind == Kind::walker || c.kind == Kind::flier)
        {
            players[0] = Player{};
            players[0].view_height = 41 * U;
            players[0].look = 20;
            players[0].powers[pw_flight] = c.kind == Kind::flier ? 100 : 0;
            players[0].powers[pw_weaponlevel2] = c.weapon_power ? 100 : 0;
            players[0].object = mo;
            mo->player = &players[0];
        }
        if (c.kind == Kind::missile)
            mo->flags |= MF_MISSILE;

        ASSERT_TRUE(P_TeleportThing(mo, dest_x, 64 * U, 0));
        EXPECT_EQ(mo->x, dest_x);
        EXPECT_EQ(mo->y, 64 * U);
        EXPECT_EQ(mo->z, c.z);
        EXPECT_EQ(mo->angle, 0u);
        EXPECT_EQ(mo->reaction_time, c.reaction_time);
        if (mo->player != nullptr)
        {
            EXPECT_EQ(players[0].look, c.look);
            EXPECT_EQ(players[0].view_z, c.z + 41 * U);
        }
        if (c.kind == Kind::missile)
        {
            // Full speed along the new angle (cosine and sine of step 0).
            EXPECT_EQ(mo->momentum_x, 655350);
            EXPECT_EQ(mo->momentum_y, 250);
            EXPECT_EQ(mo->momentum_z, U);
        }
        else
        {
            EXPECT_EQ(mo->momentum_x, 0);
            EXPECT_EQ(mo->momentum_y, 0);
            EXPECT_EQ(mo->momentum_z, 0);
        }

        // Fog where it was and 20 units ahead of where it is, 32 units up
        // for all but missiles; the teleport sound on each.
        const fixed_t fog_height = c.kind == Kind::missile ? 0 : 32 * U;
        const std::vector<MapObject *> things = fixture::MapObjects();
        ASSERT_EQ(things.size(), 3u);
        EXPECT_EQ(things[1]->type, 55);
        EXPECT_EQ(things[1]->x, 64 * U);
        EXPECT_EQ(things[1]->y, 64 * U);
        EXPECT_EQ(things[1]->z, c.above_floor + fog_height);
        EXPECT_EQ(things[2]->type, 55);
        EXPECT_EQ(things[2]->x, dest_x + 20 * 65535);
        EXPECT_EQ(things[2]->y, 64 * U + 20 * 25);
        EXPECT_EQ(things[2]->z, c.z + fog_height);
        ASSERT_EQ(calls.sounds.size(), 2u);
        EXPECT_EQ(calls.sounds[0].origin, things[1]);
        EXPECT_EQ(calls.sounds[0].sound, sfx_telept);
        EXPECT_EQ(calls.sounds[1].origin, things[2]);
        EXPECT_EQ(calls.sounds[1].sound, sfx_telept);
    }
}

TEST(VelmoraTeleport, FeetAreClippedInLiquidOnlyForThingsThatClipThem)
{
    for (bool clips : {false, true})
    {
        fixture::WorldGuard guard;
        LoadRooms();
        static std::array<uint8_t, 8> terrain;
        terrain.fill(TERRAIN_WATER);
        flat_terrain_types = terrain.data();
        flat_terrain_count = int32_t(terrain.size());
        MapObject *mo = Spawn(kThing, 64 * U, 64 * U);
        mo->flags2 = clips ? MF2_FOOTCLIPS : MF2_FEETCLIPPED;
        ASSERT_TRUE(P_TeleportThing(mo, 192 * U, 64 * U, ANG90));
        EXPECT_EQ((mo->flags2 & MF2_FEETCLIPPED) != 0, clips);
        EXPECT_EQ(mo->angle, ANG90);
    }
}

TEST(VelmoraTeleport, ABlockedSpotChangesNothing)
{
    fixture::WorldGuard guard;
    fixture::CallRecorder calls;
    LoadRooms();
    Spawn(kBlocker, 200 * U, 64 * U);
    MapObject *mo = Spawn(kThing, 64 * U, 64 * U);
    mo->z = 8 * U;
    mo->momentum_x = 3 * U;
    EXPECT_FALSE(P_TeleportThing(mo, 192 * U, 64 * U, ANG90));
    EXPECT_EQ(mo->x, 64 * U);
    EXPECT_EQ(mo->z, 8 * U);
    EXPECT_EQ(mo->momentum_x, 3 * U);
    EXPECT_EQ(mo->angle, 0u);
    EXPECT_EQ(fixture::MapObjects().size(), 2u);  // no fog
    EXPECT_TRUE(calls.sounds.empty());
    EXPECT_TRUE(calls.damage.empty());
}

// Line 0 joins rooms 0 and 1; rooms 1 and 2 carry the tag the case gives.
struct LineCase
{
    const char *what;
    int side;
    bool no_teleporting;
    int16_t room1_tag, room2_tag;
    bool destination1, destination2;
    fixed_t lands_x;  // 0: not teleported
};

const LineCase line_cases[] = {
    {"to the destination of the tagged sector", 0, false, 5, 0, true, false, 192 * U},
    {"the first tagged sector without one is passed over", 0, false, 5, 5, false, true, 320 * U},
    {"the first tagged sector that has one wins", 0, false, 5, 5, true, true, 192 * U},
    {"no destination", 0, false, 5, 5, false, false, 0},
    {"crossed from the back side", 1, false, 5, 0, true, false, 0},
    {"a thing that never teleports", 0, true, 5, 0, true, false, 0},
};

TEST(VelmoraTeleport, LinesFindTheDestination)
{
    for (const LineCase &c : line_cases)
    {
        SCOPED_TRACE(c.what);
        fixture::WorldGuard guard;
        LoadRooms();
        lines[0].tag = 5;
        sectors[1].tag = c.room1_tag;
        sectors[2].tag = c.room2_tag;
        fixture::WriteFixtureType(56, 1102);
        mobjinfo[56].flags = int32_t(MF_NOBLOCKMAP | MF_NOSECTOR);
        if (c.destination1)
            Spawn(56, 192 * U, 64 * U);
        if (c.destination2)
            Spawn(56, 320 * U, 64 * U);
        MapObject *mo = Spawn(kThing, 64 * U, 64 * U);
        if (c.no_teleporting)
            mo->flags2 |= MF2_NOTELEPORTING;
        EXPECT_EQ(EV_LineTeleport(&lines[0], c.side, mo), c.lands_x != 0);
        EXPECT_EQ(mo->x, c.lands_x != 0 ? c.lands_x : 64 * U);
    }
}

}  // namespace
