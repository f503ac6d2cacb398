// The blocks of the second game's saved games: the compact numbering of
// states and thing types, target numbers, the former specials and the older
// layout without them, the movers kept and left out.
#include <gtest/gtest.h>

#include "engine/play/active_ceilings.h"
#include "velmora/play/save_archive.h"
#include "velmora/play/save_fixture.h"

namespace {

using vsaves::U;

class VelmoraSaveArchive : public vsaves::SaveTest
{
};

TEST(VelmoraSaveNumbering, StatesAndTypesLeaveOutThreeStatesAndOneType)
{
    struct Case
    {
        int32_t value, stored, read_back;
    };
    const Case state_cases[] = {{1, 1, 1},       {494, 494, 494}, {495, 494, 494}, {496, 494, 494},
                                {497, 494, 494}, {498, 495, 498}, {1207, 1204, 1207}};
    for (const Case &c : state_cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(P_StoredStateNumber(&states[c.value]), c.stored);
        EXPECT_EQ(P_StateFromStored(c.stored), &states[c.read_back]);
    }
    EXPECT_EQ(P_StoredStateNumber(nullptr), 0);
    EXPECT_EQ(P_StateFromStored(0), nullptr);
    EXPECT_EQ(P_StateFromStored(1205), nullptr);  // past the table
    EXPECT_EQ(P_StateFromStored(-1), nullptr);
    const Case type_cases[] = {{0, 0, 0}, {86, 86, 86}, {87, 86, 86}, {88, 87, 88}, {160, 159, 160}};
    for (const Case &c : type_cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(P_StoredThingType(c.value), c.stored);
        EXPECT_EQ(P_ThingTypeFromStored(c.stored), c.read_back);
    }
}

MapObject *Spawn(int32_t type, fixed_t x)
{
    return P_SpawnMobj(x, 64 * U, ONFLOORZ, type, false);
}

// Objects in left-out states and of the left-out type come back in the
// neighbouring one; a target is the 1-based place among the map objects,
// and a removed target comes back as none without a report.
TEST_F(VelmoraSaveArchive, ObjectsComeBackInTheCompactNumbering)
{
    vsaves::StartScriptGame();
    MapObject *a = Spawn(87, 200 * U);
    MapObject *b = Spawn(88, 220 * U);
    MapObject *gone = Spawn(88, 240 * U);
    a->state = &states[496];
    b->state = &states[498];
    b->target = a;
    a->target = gone;
    P_RemoveMobj(gone);

    std::vector<MapObject *> objects = fixture::MapObjects();
    size_t place_of_a = 0;
    for (size_t i = 0; i < objects.size(); ++i)
        if (objects[i] == a)
            place_of_a = i + 1;
    saveg_open_memory_write(0);
    P_ArchiveMobj(b);
    saveg_close();
    const uint8_t *record = saveg_memory_bytes();
    auto long_at = [&](int i) {
        return int32_t(record[4 * i] | record[4 * i + 1] << 8 | record[4 * i + 2] << 16 | record[4 * i + 3] << 24);
    };
    EXPECT_EQ(long_at(22), 87);  // type 88
    EXPECT_EQ(long_at(25), 495);  // state 498
    // A record written alone knows no places: the walk over the list does.
    EXPECT_EQ(long_at(34), 0);

    KeyFrame *frame = G_TakeKeyFrame();
    testing::internal::CaptureStderr();
    ASSERT_EQ(G_RestoreKeyFrame(frame), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    G_FreeKeyFrame(frame);
    MapObject *new_a = nullptr, *new_b = nullptr;
    objects = fixture::MapObjects();
    for (MapObject *mo : objects)
    {
        if (mo->x == 200 * U)
            new_a = mo;
        if (mo->x == 220 * U)
            new_b = mo;
    }
    ASSERT_NE(new_a, nullptr);
    ASSERT_NE(new_b, nullptr);
    EXPECT_EQ(new_a->type, 86);
    EXPECT_EQ(new_a->state, &states[494]);
    EXPECT_EQ(new_b->type, 88);
    EXPECT_EQ(new_b->state, &states[498]);
    EXPECT_EQ(new_b->target, new_a);
    EXPECT_EQ(objects[place_of_a - 1], new_a);
    EXPECT_EQ(new_a->target, nullptr);
}

TEST_F(VelmoraSaveArchive, ATargetPastTheListIsReportedOnce)
{
    vsaves::StartScriptGame();
    std::vector<uint8_t> bytes = vsaves::Snapshot();
    // The last object's target, counted from the end of the objects: find
    // its record through the first object's: the player's body comes first.
    saveg_open_memory_write(0);
    SV_WriteHeader("REWIND", nullptr);
    P_ArchivePlayer(&players[0]);
    saveg_full_values = 1;
    P_ArchiveWorld();
    saveg_full_values = 0;
    const size_t first_object = saveg_position() + 1;
    saveg_close();
    const size_t target = first_object + 4 * 34;
    bytes[target] = 99;
    bytes[target + 1] = 0;
    KeyFrame frame = {};
    frame.kind = KEYFRAME_FULL;
    frame.data = bytes.data();
    frame.size = int64_t(bytes.size());
    testing::internal::CaptureStderr();
    ASSERT_EQ(G_RestoreKeyFrame(&frame), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "P_RestoreTargets: Failed to restore 1 target pointers.\n");
    EXPECT_EQ(players[0].object->target, nullptr);
}

// The byte after the automap block: 0 and a word per sector; 29 (the older
// layout) leaves every former special 0 and is read again as the
// terminator.
TEST_F(VelmoraSaveArchive, FormerSpecialsAndTheOlderLayoutWithoutThem)
{
    vsaves::StartScriptGame();
    sectors[3].prior_special = 9;
    std::vector<uint8_t> bytes = vsaves::Snapshot();
    const size_t extras = bytes.size() - 1 - 3 - 2 * size_t(numsectors) - 1;
    ASSERT_EQ(bytes[extras], 0);
    EXPECT_EQ(bytes[extras + 1 + 2 * 3], 9);
    KeyFrame frame = {};
    frame.kind = KEYFRAME_FULL;
    frame.data = bytes.data();
    frame.size = int64_t(bytes.size());
    sectors[3].prior_special = 0;
    ASSERT_EQ(G_RestoreKeyFrame(&frame), 1);
    EXPECT_EQ(sectors[3].prior_special, 9);

    // The older layout: a 29 where the byte 0 stands.
    std::vector<uint8_t> older(bytes.begin(), bytes.begin() + long(extras));
    older.push_back(29);
    saveg_open_read(older.data() + extras, 1);
    SV_ClearFailure();
    sectors[3].prior_special = 9;
    P_UnarchiveSectorExtras();
    EXPECT_FALSE(SV_Failed());
    EXPECT_EQ(saveg_position(), 0u);
    EXPECT_EQ(SV_ReadByte(), 29);
    EXPECT_EQ(sectors[3].prior_special, 0);
    saveg_close();
}

// A door waiting at its top keeps its countdown; a crusher stopped by its
// line is not saved.
TEST_F(VelmoraSaveArchive, AWaitingDoorKeepsItsCountdownAndAStoppedCrusherIsLeftOut)
{
    vsaves::StartScriptGame();
    ASSERT_TRUE(EV_StartDoor(vsaves::TaggedLine(vsaves::kDoorTag), DOOR_NORMAL, VDOORSPEED));
    Line *crusher_line = vsaves::TaggedLine(vsaves::kCrusherTag);
    ASSERT_TRUE(EV_StartCeiling(crusher_line, CEILING_CRUSH_AND_RAISE));
    auto *door = static_cast<DoorMover *>(sectors[1].special_data);
    for (int i = 0; i < 200 && door->direction != 0; ++i)
        vmovers::Tic();
    ASSERT_EQ(door->direction, 0);
    vmovers::Tics(7);
    const int32_t countdown = door->top_countdown;
    ASSERT_GT(countdown, 0);
    ASSERT_TRUE(P_StopCeilings(crusher_line));

    KeyFrame *frame = G_TakeKeyFrame();
    ASSERT_EQ(G_RestoreKeyFrame(frame), 1);
    G_FreeKeyFrame(frame);
    door = static_cast<DoorMover *>(sectors[1].special_data);
    ASSERT_NE(door, nullptr);
    EXPECT_EQ(door->direction, 0);
    EXPECT_EQ(door->top_countdown, countdown);
    EXPECT_EQ(sectors[3].special_data, nullptr);
    for (const CeilingMover *c : active_ceilings)
        EXPECT_EQ(c, nullptr);
}

}  // namespace
