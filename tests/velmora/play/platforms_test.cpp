// The second game's platforms: what each kind starts with, their ways up,
// down and waiting with their sounds, the raised platforms that stay, a lift
// turned back by a thing, stopping and restarting, and the table's limits.
#include <gtest/gtest.h>

#include <cstdio>

#include "engine/play/random.h"
#include "velmora/play/mover_fixture.h"
#include "velmora/play/platforms.h"
#include "velmora/play/sound_table.h"

namespace {

using namespace vmovers;

constexpr int16_t FLOOR1 = 0, FLOOR2 = 1, FLOOR3 = 2;

// Room 1 (floor 96, ceiling 144, special 11, tag 5) between room 0 (0, 128,
// FLOOR2, special 9, tag 6) and room 2 (64, 160, FLOOR3, special 4).
void LoadPlatformRooms(const std::vector<std::string> &args = {"merid-velmora"})
{
    Load({{0, 128, "FLOOR2", 9, 6}, {96, 144, "FLOOR1", 11, 5}, {64, 160, "FLOOR3", 4, 0}}, {}, nullptr, args);
}

PlatMover *PlatOf(int sector)
{
    return static_cast<PlatMover *>(sectors[sector].special_data);
}

bool InTable(const PlatMover *plat)
{
    for (const PlatMover *slot : active_plats)
        if (slot == plat)
            return true;
    return false;
}

class VelmoraPlatforms : public MoverTest
{
};

TEST_F(VelmoraPlatforms, EveryKindStartsAsItShould)
{
    struct Case
    {
        int32_t kind, amount;
        int16_t tag;
        fixed_t speed, low, high;
        int32_t wait, status;
        int16_t flat, special;  // the sector's after the start
        int32_t sound;
        int32_t arrival_tic;  // when it first reaches its high (or low) height
        bool stays;           // still the sector's mover and in the table then
    };
    const Case cases[] = {
        // The first way is the play random number's low bit: the table's
        // second byte, 8, is even: up, and it is at its high already.
        {PLAT_PERPETUAL_RAISE, 0, 5, U, 0, 96 * U, 105, PLAT_UP, FLOOR1, 11, sfx_pstart, 1, true},
        {PLAT_PERPETUAL_RAISE, 0, 6, U, 0, 96 * U, 105, PLAT_UP, FLOOR2, 9, sfx_pstart, 97, true},
        // Down 96 units at 4 a tic.
        {PLAT_DOWN_WAIT_UP_STAY, 0, 5, 4 * U, 0, 96 * U, 105, PLAT_DOWN, FLOOR1, 11, sfx_pstart, 25, true},
        // 24 units at 1/2: the line's front sector (room 2) gives the flat.
        {PLAT_RAISE_AND_CHANGE, 24, 5, U / 2, 0, 120 * U, 0, PLAT_UP, FLOOR3, 11, sfx_stnmov, 49, false},
        // To the next higher floor (96) at 1/2 and 1 a tic; the special goes.
        {PLAT_RAISE_TO_NEAREST_AND_CHANGE, 0, 6, U / 2, 0, 96 * U, 0, PLAT_UP, FLOOR3, 0, sfx_stnmov, 193, true},
        {PLAT_RAISE_TO_NEAREST, 0, 6, U, 0, 96 * U, 0, PLAT_UP, FLOOR2, 0, sfx_stnmov, 97, true},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " tag " << c.tag);
        LoadPlatformRooms();
        const int room = c.tag == 5 ? 1 : 0;
        ASSERT_EQ(EV_StartPlatform(Trigger(c.tag, 2), c.kind, c.amount), 1);
        PlatMover *plat = PlatOf(room);
        ASSERT_NE(plat, nullptr);
        EXPECT_EQ(plat->type, c.kind);
        EXPECT_EQ(plat->speed, c.speed);
        EXPECT_EQ(plat->low, c.low);
        EXPECT_EQ(plat->high, c.high);
        EXPECT_EQ(plat->wait, c.wait);
        EXPECT_EQ(plat->status, c.status);
        EXPECT_EQ(plat->crush, 0);
        EXPECT_EQ(plat->tag, c.tag);
        EXPECT_EQ(plat->thinker.function, P_PlatThinker);
        EXPECT_EQ(sectors[room].floor_pic, c.flat);
        EXPECT_EQ(sectors[room].special, c.special);
        EXPECT_TRUE(InTable(plat));
        EXPECT_EQ(sound_calls, (std::vector<SoundCall>{{0, &sectors[room].sound_origin, c.sound}}));

        Tics(c.arrival_tic - 1);
        EXPECT_NE(plat->status, PLAT_WAITING);
        Tic();
        EXPECT_EQ(plat->status, PLAT_WAITING);
        EXPECT_EQ(plat->count, c.wait);
        EXPECT_EQ(SoundsAt(&sectors[room].sound_origin).back(), sfx_pstop);
        EXPECT_EQ(sectors[room].special_data == plat, c.stays);
        EXPECT_EQ(InTable(plat), c.stays);
        EXPECT_EQ(P_ThinkerIsRemoved(&plat->thinker), !c.stays);
    }
}

// Down, a wait of 105 tics, up and done, with the sounds on their tics:
// "stnmov" only on level times that are multiples of 32 while moving.
TEST_F(VelmoraPlatforms, DownWaitUpStayRunsItsCourse)
{
    LoadPlatformRooms();
    EV_StartPlatform(Trigger(5), PLAT_DOWN_WAIT_UP_STAY, 0);
    PlatMover *plat = PlatOf(1);
    Tics(24);
    EXPECT_EQ(sectors[1].floor_height, 0);
    EXPECT_EQ(plat->status, PLAT_DOWN);
    Tic();  // 25
    EXPECT_EQ(plat->status, PLAT_WAITING);
    Tics(104);  // 129
    EXPECT_EQ(plat->count, 1);
    Tic();  // 130
    EXPECT_EQ(plat->status, PLAT_UP);
    EXPECT_EQ(TicsUntilFree(&sectors[1]), 155);
    EXPECT_EQ(sectors[1].floor_height, 96 * U);
    const void *o = &sectors[1].sound_origin;
    EXPECT_EQ(sound_calls, (std::vector<SoundCall>{{0, o, sfx_pstart},
                                                   {1, o, sfx_stnmov},
                                                   {25, o, sfx_pstop},
                                                   {130, o, sfx_pstart},
                                                   {155, o, sfx_pstop}}));
}

// The raise-and-change kind sounds on every eighth level tic as well as on
// every 32nd, so twice on the 32nd.
TEST_F(VelmoraPlatforms, RaisingKindsSoundEveryEighthTic)
{
    LoadPlatformRooms();
    EV_StartPlatform(Trigger(5, 2), PLAT_RAISE_AND_CHANGE, 24);
    EXPECT_EQ(TicsUntilFree(&sectors[1]), 49);
    std::vector<int32_t> tics;
    for (const SoundCall &c : sound_calls)
        if (c.sound == sfx_stnmov)
            tics.push_back(c.tic);
    EXPECT_EQ(tics, (std::vector<int32_t>{0, 1, 1, 9, 17, 25, 33, 33, 41, 49}));
    EXPECT_EQ(sound_calls.back(), (SoundCall{49, &sectors[1].sound_origin, sfx_pstop}));
}

// Kinds 3 and 4 wait with a count of 0: it counts below 0 and never comes
// back to 0, so they stay at their high height, in the table, for good.
TEST_F(VelmoraPlatforms, RaisedToTheNextFloorTheyStay)
{
    LoadPlatformRooms();
    EV_StartPlatform(Trigger(6, 2), PLAT_RAISE_TO_NEAREST, 0);
    PlatMover *plat = PlatOf(0);
    Tics(97 + 500);
    EXPECT_EQ(plat->status, PLAT_WAITING);
    EXPECT_EQ(plat->count, -500);
    EXPECT_EQ(sectors[0].floor_height, 96 * U);
    EXPECT_EQ(PlatOf(0), plat);
    EXPECT_TRUE(InTable(plat));
    EXPECT_EQ(EV_StartPlatform(Trigger(6, 2), PLAT_RAISE_AND_CHANGE, 8), 0) << "its sector stays busy";
}

// The perpetual lift waits 105 tics at each end and turns by where it is.
TEST_F(VelmoraPlatforms, PerpetualLiftGoesUpAndDown)
{
    LoadPlatformRooms();
    EV_StartPlatform(Trigger(5), PLAT_PERPETUAL_RAISE, 0);
    PlatMover *plat = PlatOf(1);
    Tic();  // 1: at its high height already
    EXPECT_EQ(plat->status, PLAT_WAITING);
    Tics(105);  // 106
    EXPECT_EQ(plat->status, PLAT_DOWN);
    Tics(96);  // 202
    EXPECT_EQ(sectors[1].floor_height, 0);
    EXPECT_EQ(plat->status, PLAT_DOWN);
    Tic();  // 203
    EXPECT_EQ(plat->status, PLAT_WAITING);
    Tics(105);  // 308
    EXPECT_EQ(plat->status, PLAT_UP);
    // "stnmov" on the first tic (level time 0) and moving down at level
    // times 128, 160 and 192.
    const void *o = &sectors[1].sound_origin;
    EXPECT_EQ(sound_calls, (std::vector<SoundCall>{{0, o, sfx_pstart},
                                                   {1, o, sfx_stnmov},
                                                   {1, o, sfx_pstop},
                                                   {106, o, sfx_pstart},
                                                   {129, o, sfx_stnmov},
                                                   {161, o, sfx_stnmov},
                                                   {193, o, sfx_stnmov},
                                                   {203, o, sfx_pstop},
                                                   {308, o, sfx_pstart}}));
}

// Stopped lifts keep their way; a perpetual start resumes them and starts
// nothing new, drawing no random number.
TEST_F(VelmoraPlatforms, StopAndResumeByTag)
{
    LoadPlatformRooms();
    Line *line = Trigger(5);
    EV_StartPlatform(line, PLAT_PERPETUAL_RAISE, 0);
    PlatMover *plat = PlatOf(1);
    Tics(150);  // down since tic 106
    EXPECT_EQ(sectors[1].floor_height, 52 * U);
    EV_StopPlatforms(line);
    EXPECT_EQ(plat->status, PLAT_IN_STASIS);
    EXPECT_EQ(plat->old_status, PLAT_DOWN);
    EXPECT_EQ(plat->thinker.function, nullptr);
    Tics(50);
    EXPECT_EQ(sectors[1].floor_height, 52 * U);

    const int32_t draws = play_random_index;
    EXPECT_EQ(EV_StartPlatform(line, PLAT_PERPETUAL_RAISE, 0), 0);
    EXPECT_EQ(play_random_index, draws);
    EXPECT_EQ(PlatOf(1), plat);
    EXPECT_EQ(plat->status, PLAT_DOWN);
    EXPECT_EQ(plat->thinker.function, P_PlatThinker);
    Tic();
    EXPECT_EQ(sectors[1].floor_height, 51 * U);
}

// A thing 100 tall under the ceiling of 144 fits while the floor is at most
// 44: the rising lift goes back down at once with "pstart".
TEST_F(VelmoraPlatforms, AThingTurnsARisingLiftBack)
{
    LoadPlatformRooms();
    EV_StartPlatform(Trigger(5), PLAT_DOWN_WAIT_UP_STAY, 0);
    PlatMover *plat = PlatOf(1);
    Tics(30);  // down and waiting: the thing steps on
    MapObject *thing = StandThing(1, 100 * U);
    Tics(111);  // 141: up since tic 131, 4 a tic
    EXPECT_EQ(sectors[1].floor_height, 44 * U);
    EXPECT_EQ(plat->status, PLAT_UP);
    Tic();  // 142: 48 does not fit
    EXPECT_EQ(sectors[1].floor_height, 44 * U);
    EXPECT_EQ(plat->status, PLAT_DOWN);
    EXPECT_EQ(plat->count, 105);
    EXPECT_EQ(sound_calls.back(), (SoundCall{142, &sectors[1].sound_origin, sfx_pstart}));
    EXPECT_EQ(thing->z, 44 * U);
    EXPECT_TRUE(crush_calls.empty());
    Tics(11);  // 153
    EXPECT_EQ(sectors[1].floor_height, 0);
}

// The table holds 7680 platforms; the next one is fatal. Removing one that
// is not in the table is fatal too.
TEST(VelmoraPlatformsDeathTest, TableLimits)
{
    fixture::VelmoraFreshDeathTests fresh;
    EXPECT_EXIT(
        {
            LoadPlatformRooms({"merid-velmora", "-nogui"});
            static PlatMover others[MAXPLATS];
            for (PlatMover &other : others)
                P_AddActivePlat(&other);
            fprintf(stderr, "all %d in\n", MAXPLATS);
            EV_StartPlatform(Trigger(5), PLAT_DOWN_WAIT_UP_STAY, 0);
        },
        testing::ExitedWithCode(255), "all 7680 in\n(.|\n)*P_AddActivePlat: no more plats!");
    EXPECT_EXIT(
        {
            LoadPlatformRooms({"merid-velmora", "-nogui"});
            static PlatMover stranger;
            P_RemoveActivePlat(&stranger);
        },
        testing::ExitedWithCode(255), "P_RemoveActivePlat: can't find plat!");
}

}  // namespace
