// The second game's ceiling movers: what each kind starts with, where and
// when it ends, the crushers' slowing and turning, stopping and restarting.
#include <gtest/gtest.h>

#include "velmora/play/ceilings.h"
#include "velmora/play/mover_fixture.h"
#include "velmora/play/sound_table.h"

namespace {

using namespace vmovers;

// Room 1 (floor 96, ceiling 144, tag 5) between room 0 (0, 128) and room 2
// (64, 160): the highest neighbouring ceiling is 160.
void LoadCeilingRooms()
{
    Load({{0, 128}, {96, 144, "FLOOR1", 0, 5}, {64, 160}});
}

CeilingMover *CeilingOf(int sector)
{
    return static_cast<CeilingMover *>(sectors[sector].special_data);
}

bool InTable(const CeilingMover *ceiling)
{
    for (const CeilingMover *slot : active_ceilings)
        if (slot == ceiling)
            return true;
    return false;
}

class VelmoraCeilings : public MoverTest
{
};

// Each kind's start, and the tic it finishes on (or, for the crushers, the
// tics it turns at) with the ceiling's height there.
TEST_F(VelmoraCeilings, EveryKindStartsAndEndsAsItShould)
{
    struct Case
    {
        int32_t kind;
        int32_t crush, direction;
        fixed_t speed, bottom, top;
        int32_t finish_tic;       // -1: never finishes
        fixed_t finish_ceiling;   // the height at the finish (or at the first turn)
        int32_t first_turn_tic;   // crushers: the tic they turn up at the bottom
        int32_t second_turn_tic;  // and down again at the top
    };
    const Case cases[] = {
        // 48 units down at 1 a tic: at the floor after tic 48, done on 49.
        {CEILING_LOWER_TO_FLOOR, 0, -1, U, 96 * U, 0, 49, 96 * U, 0, 0},
        // Up 16 units to the highest neighbouring ceiling.
        {CEILING_RAISE_TO_HIGHEST, 0, 1, U, 0, 160 * U, 17, 160 * U, 0, 0},
        // Down to 8 above the floor: 40 units, and it does not crush.
        {CEILING_LOWER_AND_CRUSH, 0, -1, U, 104 * U, 0, 41, 104 * U, 0, 0},
        // 40 units down, turns on tic 41; 40 up, turns down again on 82.
        {CEILING_CRUSH_AND_RAISE, 1, -1, U, 104 * U, 144 * U, -1, 104 * U, 41, 82},
        // Twice as fast: 20 tics each way.
        {CEILING_FAST_CRUSH_AND_RAISE, 1, -1, 2 * U, 104 * U, 144 * U, -1, 104 * U, 21, 42},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.kind);
        LoadCeilingRooms();
        ASSERT_EQ(EV_StartCeiling(Trigger(5), c.kind), 1);
        CeilingMover *ceiling = CeilingOf(1);
        ASSERT_NE(ceiling, nullptr);
        EXPECT_EQ(ceiling->type, c.kind);
        EXPECT_EQ(ceiling->crush, c.crush);
        EXPECT_EQ(ceiling->direction, c.direction);
        EXPECT_EQ(ceiling->speed, c.speed);
        EXPECT_EQ(ceiling->bottom_height, c.bottom);
        EXPECT_EQ(ceiling->top_height, c.top);
        EXPECT_EQ(ceiling->tag, 5);
        EXPECT_EQ(ceiling->thinker.function, P_CeilingThinker);
        EXPECT_EQ(active_ceilings[0], ceiling);

        if (c.finish_tic > 0)
        {
            EXPECT_EQ(TicsUntilFree(&sectors[1]), c.finish_tic);
            EXPECT_EQ(sectors[1].ceiling_height, c.finish_ceiling);
            EXPECT_EQ(active_ceilings[0], nullptr);
            EXPECT_TRUE(P_ThinkerIsRemoved(&ceiling->thinker));
            continue;
        }
        Tics(c.first_turn_tic - 1);
        EXPECT_EQ(ceiling->direction, -1);
        Tic();
        EXPECT_EQ(ceiling->direction, 1);
        EXPECT_EQ(sectors[1].ceiling_height, c.finish_ceiling);
        EXPECT_EQ(ceiling->speed, c.speed);
        Tics(c.second_turn_tic - c.first_turn_tic - 1);
        EXPECT_EQ(ceiling->direction, 1);
        Tic();
        EXPECT_EQ(ceiling->direction, -1);
        EXPECT_EQ(sectors[1].ceiling_height, 144 * U);
        EXPECT_EQ(sectors[1].special_data, ceiling);
    }
}

// "dormov" at the sector's origin on every tic whose level time is a
// multiple of 8, the finishing tic included, and nothing else.
TEST_F(VelmoraCeilings, MovingSoundEveryEighthTic)
{
    LoadCeilingRooms();
    EV_StartCeiling(Trigger(5), CEILING_RAISE_TO_HIGHEST);
    EXPECT_TRUE(sound_calls.empty());
    EXPECT_EQ(TicsUntilFree(&sectors[1]), 17);
    const void *origin = &sectors[1].sound_origin;
    EXPECT_EQ(sound_calls, (std::vector<SoundCall>{{1, origin, sfx_dormov}, {9, origin, sfx_dormov},
                                                   {17, origin, sfx_dormov}}));
    EXPECT_EQ(sectors[1].sound_origin.z, 160 * U) << "the height the last tic began with";
}

// A thing 24 units tall on the floor (96) stops fitting below 120. The
// crush-and-raise ceiling keeps pressing at 1/8 unit a tic, turns at its
// bottom at 1 unit, and slows again on its next way down.
TEST_F(VelmoraCeilings, CrushAndRaiseSlowsWhileCrushingAndResumesAfterItsBottom)
{
    LoadCeilingRooms();
    MapObject *thing = StandThing(1, 24 * U);
    thing->health = 1 << 20;  // lives through both trips' crushing
    EV_StartCeiling(Trigger(5), CEILING_CRUSH_AND_RAISE);
    CeilingMover *ceiling = CeilingOf(1);
    Tics(24);
    EXPECT_EQ(sectors[1].ceiling_height, 120 * U);
    EXPECT_EQ(ceiling->speed, U);
    EXPECT_TRUE(crush_calls.empty());
    Tic();  // 25: 119 does not fit; a crusher stays there
    EXPECT_EQ(sectors[1].ceiling_height, 119 * U);
    EXPECT_EQ(ceiling->speed, 0x2000);
    // Level time 24 is a multiple of 4: the crush hurts at once.
    EXPECT_EQ(crush_calls, (std::vector<CrushCall>{{25, thing, 10}}));
    EXPECT_EQ(thing->z, 96 * U);
    EXPECT_EQ(thing->ceiling_z, 119 * U);
    // 15 units at 1/8: 120 tics to the bottom, the next tic turns.
    Tics(120);
    EXPECT_EQ(sectors[1].ceiling_height, 104 * U);
    EXPECT_EQ(ceiling->direction, -1);
    Tic();  // 146
    EXPECT_EQ(sectors[1].ceiling_height, 104 * U);
    EXPECT_EQ(ceiling->direction, 1);
    EXPECT_EQ(ceiling->speed, U);
    crush_calls.clear();
    Tics(40);  // 186: back at the top
    EXPECT_EQ(sectors[1].ceiling_height, 144 * U);
    EXPECT_TRUE(crush_calls.empty()) << "a rising ceiling never crushes";
    Tic();  // 187
    EXPECT_EQ(ceiling->direction, -1);
    Tics(25);  // 212: 119 again
    EXPECT_EQ(sectors[1].ceiling_height, 119 * U);
    EXPECT_EQ(ceiling->speed, 0x2000);
}

// The kinds that do not crush go back to where the thing fits; of them only
// the lower-to-8-above kind slows.
TEST_F(VelmoraCeilings, KindsThatDoNotCrushStayWhereTheThingFits)
{
    struct Case
    {
        int32_t kind;
        fixed_t speed_after;
    };
    for (const Case &c : {Case{CEILING_LOWER_AND_CRUSH, 0x2000}, Case{CEILING_LOWER_TO_FLOOR, U}})
    {
        SCOPED_TRACE(c.kind);
        LoadCeilingRooms();
        StandThing(1, 24 * U);
        EV_StartCeiling(Trigger(5), c.kind);
        Tics(60);
        EXPECT_EQ(sectors[1].ceiling_height, 120 * U);
        EXPECT_EQ(CeilingOf(1)->speed, c.speed_after);
        EXPECT_EQ(CeilingOf(1)->direction, -1);
        EXPECT_TRUE(crush_calls.empty());
    }
}

// A second start on the same sector finds it busy; stopping keeps the
// record and its way, a crusher start restarts it without a new mover.
TEST_F(VelmoraCeilings, StopAndRestartByTag)
{
    LoadCeilingRooms();
    Line *line = Trigger(5);
    ASSERT_EQ(EV_StartCeiling(line, CEILING_CRUSH_AND_RAISE), 1);
    CeilingMover *ceiling = CeilingOf(1);
    EXPECT_EQ(EV_StartCeiling(line, CEILING_LOWER_TO_FLOOR), 0);
    EXPECT_EQ(CeilingOf(1), ceiling);
    Tics(10);
    EXPECT_EQ(P_StopCeilings(line), 1);
    EXPECT_EQ(ceiling->direction, 0);
    EXPECT_EQ(ceiling->old_direction, -1);
    EXPECT_EQ(ceiling->thinker.function, nullptr);
    EXPECT_EQ(P_StopCeilings(line), 0) << "nothing left moving";
    Tics(20);
    EXPECT_EQ(sectors[1].ceiling_height, 134 * U);

    EXPECT_EQ(EV_StartCeiling(line, CEILING_FAST_CRUSH_AND_RAISE), 0) << "the sector is still busy";
    EXPECT_EQ(CeilingOf(1), ceiling);
    EXPECT_EQ(ceiling->direction, -1);
    EXPECT_EQ(ceiling->thinker.function, P_CeilingThinker);
    EXPECT_EQ(ceiling->speed, U) << "it keeps its own speed";
    Tic();
    EXPECT_EQ(sectors[1].ceiling_height, 133 * U);
}

// A full table leaves the next ceiling out: it moves, but cannot finish and
// stays on at its end, trying again every tic.
TEST_F(VelmoraCeilings, AFullTableLeavesTheCeilingUntracked)
{
    LoadCeilingRooms();
    static CeilingMover others[MAXCEILINGS];
    for (CeilingMover &other : others)
        P_AddActiveCeiling(&other);
    ASSERT_EQ(EV_StartCeiling(Trigger(5), CEILING_LOWER_TO_FLOOR), 1);
    CeilingMover *ceiling = CeilingOf(1);
    EXPECT_FALSE(InTable(ceiling));
    Tics(100);
    EXPECT_EQ(sectors[1].ceiling_height, 96 * U);
    EXPECT_EQ(CeilingOf(1), ceiling);
    EXPECT_FALSE(P_ThinkerIsRemoved(&ceiling->thinker));
}

}  // namespace
