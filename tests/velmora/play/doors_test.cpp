// The second game's doors: what each kind starts with, its ways up, down
// and waiting with their sounds, a door that meets a thing, and the door
// that rises after its first wait.
#include <gtest/gtest.h>

#include <cstring>

#include "velmora/play/doors.h"
#include "velmora/play/mover_fixture.h"
#include "velmora/play/sound_table.h"
#include "core/zone.h"

namespace {

using namespace vmovers;

// The door (room 1, tag 5, floor 0) between rooms of ceilings 128 and 160:
// it opens to 124.
void LoadDoor(int16_t door_ceiling)
{
    Load({{0, 128}, {0, door_ceiling, "FLOOR1", 0, 5}, {0, 160}});
}

DoorMover *DoorOf(int sector)
{
    return static_cast<DoorMover *>(sectors[sector].special_data);
}

class VelmoraDoors : public MoverTest
{
};

TEST_F(VelmoraDoors, EveryKindRunsItsCourse)
{
    struct Event
    {
        int32_t tic;
        int32_t direction;   // after the tic
        fixed_t ceiling;     // after the tic
        int32_t countdown;   // after the tic
    };
    struct Case
    {
        int32_t kind;
        int16_t ceiling;
        fixed_t speed;
        int32_t direction;
        fixed_t top;
        std::vector<Event> events;
        int32_t finish_tic;
        std::vector<SoundCall> sounds;  // origin filled in below
    };
    const Case cases[] = {
        // Up 124 units at 2 a tic, waits 150 tics, closes, done.
        {DOOR_NORMAL, 0, 2 * U, 1, 124 * U,
         {{62, 1, 124 * U, 0}, {63, 0, 124 * U, 150}, {212, 0, 124 * U, 1}, {213, -1, 124 * U, 0}, {275, -1, 0, 0}},
         276,
         {{0, nullptr, sfx_doropn}, {213, nullptr, sfx_doropn}, {276, nullptr, sfx_dorcls}}},
        // Already open: no sound, it waits from its first tic.
        {DOOR_NORMAL, 124, 2 * U, 1, 124 * U, {{1, 0, 124 * U, 150}, {151, -1, 124 * U, 0}}, 214,
         {{151, nullptr, sfx_doropn}, {214, nullptr, sfx_dorcls}}},
        // Faster doors are the line's to choose: 15 tics to 120, the 16th
        // stops at the top.
        {DOOR_NORMAL, 0, 8 * U, 1, 124 * U, {{15, 1, 120 * U, 0}, {16, 0, 124 * U, 150}, {181, -1, 4 * U, 0}}, 182,
         {{0, nullptr, sfx_doropn}, {166, nullptr, sfx_doropn}, {182, nullptr, sfx_dorcls}}},
        // Closes, stays shut 1050 tics, opens again to where it was, done.
        {DOOR_CLOSE_30_THEN_OPEN, 64, 2 * U, -1, 64 * U,
         {{32, -1, 0, 0}, {33, 0, 0, 1050}, {1083, 1, 0, 0}, {1115, 1, 64 * U, 0}},
         1116,
         {{0, nullptr, sfx_doropn}, {1083, nullptr, sfx_doropn}, {1116, nullptr, -1}}},
        {DOOR_CLOSE, 64, 2 * U, -1, 124 * U, {{32, -1, 0, 0}}, 33,
         {{0, nullptr, sfx_doropn}, {33, nullptr, sfx_dorcls}}},
        // Opens and stays: done at the top, its sounds stopped.
        {DOOR_OPEN, 0, 2 * U, 1, 124 * U, {{62, 1, 124 * U, 0}}, 63, {{0, nullptr, sfx_doropn}, {63, nullptr, -1}}},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " from " << c.ceiling);
        LoadDoor(c.ceiling);
        ASSERT_EQ(EV_StartDoor(Trigger(5), c.kind, c.speed), 1);
        DoorMover *door = DoorOf(1);
        ASSERT_NE(door, nullptr);
        EXPECT_EQ(door->type, c.kind);
        EXPECT_EQ(door->speed, c.speed);
        EXPECT_EQ(door->direction, c.direction);
        EXPECT_EQ(door->top_height, c.top);
        EXPECT_EQ(door->top_wait, 150);
        EXPECT_EQ(door->thinker.function, P_DoorThinker);
        EXPECT_EQ(sectors[1].sound_origin.z, c.ceiling * U);
        for (const Event &e : c.events)
        {
            SCOPED_TRACE(e.tic);
            Tics(e.tic - tics_run);
            EXPECT_EQ(door->direction, e.direction);
            EXPECT_EQ(sectors[1].ceiling_height, e.ceiling);
            EXPECT_EQ(door->top_countdown, e.countdown);
        }
        EXPECT_EQ(TicsUntilFree(&sectors[1]), c.finish_tic);
        EXPECT_TRUE(P_ThinkerIsRemoved(&door->thinker));
        std::vector<SoundCall> expected = c.sounds;
        for (SoundCall &s : expected)
            s.origin = &sectors[1].sound_origin;
        EXPECT_EQ(sound_calls, expected);
    }
}

// A thing 40 tall under the closing door: a normal door goes back up with
// "doropn" and waits again; a door that only closes keeps pressing.
TEST_F(VelmoraDoors, AThingInTheWay)
{
    LoadDoor(0);
    EV_StartDoor(Trigger(5), DOOR_NORMAL, 2 * U);
    DoorMover *door = DoorOf(1);
    StandThing(1, 40 * U);
    Tics(255);  // closing since tic 214: 124 - 2 x 42
    EXPECT_EQ(sectors[1].ceiling_height, 40 * U);
    Tic();  // 256: 38 does not fit
    EXPECT_EQ(sectors[1].ceiling_height, 40 * U);
    EXPECT_EQ(door->direction, 1);
    EXPECT_EQ(sound_calls.back(), (SoundCall{256, &sectors[1].sound_origin, sfx_doropn}));
    Tics(43);  // 299: 42 tics up, then the wait
    EXPECT_EQ(sectors[1].ceiling_height, 124 * U);
    EXPECT_EQ(door->direction, 0);
    EXPECT_EQ(door->top_countdown, 150);

    LoadDoor(64);
    EV_StartDoor(Trigger(5), DOOR_CLOSE, 2 * U);
    door = DoorOf(1);
    StandThing(1, 40 * U);
    Tics(50);
    EXPECT_EQ(sectors[1].ceiling_height, 40 * U);
    EXPECT_EQ(door->direction, -1);
    EXPECT_EQ(sound_calls, (std::vector<SoundCall>{{0, &sectors[1].sound_origin, sfx_doropn}}));
}

// A second start on the door's sector finds it busy.
TEST_F(VelmoraDoors, ASecondStartSkipsTheBusyDoor)
{
    LoadDoor(0);
    ASSERT_EQ(EV_StartDoor(Trigger(5), DOOR_NORMAL, 2 * U), 1);
    DoorMover *door = DoorOf(1);
    EXPECT_EQ(EV_StartDoor(Trigger(5), DOOR_CLOSE, 2 * U), 0);
    EXPECT_EQ(DoorOf(1), door);
    EXPECT_EQ(door->type, DOOR_NORMAL);
}

// The door that rises after its first wait (as the level start makes it):
// when the wait is over it opens as a normal door, with "doropn".
TEST_F(VelmoraDoors, RiseAfterTheFirstWait)
{
    LoadDoor(0);
    DoorMover *door = static_cast<DoorMover *>(Z_Malloc(sizeof(DoorMover), PU_LEVSPEC, nullptr));
    memset(door, 0, sizeof(*door));
    P_AddThinker(&door->thinker);
    door->thinker.function = P_DoorThinker;
    door->sector = &sectors[1];
    sectors[1].special_data = door;
    door->type = DOOR_RAISE_IN_5_MINS;
    door->direction = 2;
    door->speed = 2 * U;
    door->top_height = 124 * U;
    door->top_wait = 150;
    door->top_countdown = 3;
    Tics(2);
    EXPECT_EQ(door->direction, 2);
    EXPECT_TRUE(sound_calls.empty());
    Tic();
    EXPECT_EQ(door->direction, 1);
    EXPECT_EQ(door->type, DOOR_NORMAL);
    EXPECT_EQ(sound_calls, (std::vector<SoundCall>{{3, &sectors[1].sound_origin, sfx_doropn}}));
    Tics(63);  // 66: up 62 tics, then waiting
    EXPECT_EQ(door->direction, 0);
    EXPECT_EQ(sectors[1].ceiling_height, 124 * U);
}

}  // namespace
