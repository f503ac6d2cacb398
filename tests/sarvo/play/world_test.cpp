// The third game's world: its levels loaded in every node form with the
// report line, the things of a level spawned from the thing table and found
// by thing ID, the polyobjects built from their outlines and moved to their
// spots, the thinker's state steps, box sides, block walks, the order
// of a trace's crossings, line of sight, the world digest, and the broken
// levels the loader refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/play/line_geometry.h"
#include "sarvo/play/map_utilities.h"
#include "sarvo/play/polyobjects.h"
#include "sarvo/play/world.h"
#include "support/level_snapshot.h"
#include "world_fixture.h"

namespace {

using fixture::NodeForm;
using fixture::SarvoLevel;

// The defaults pair up with the loaders below: a plain-node level under MAP01 is what a load of
// map 1 finds. A test that wants another node form passes it here, and the level itself stays the
// same.
fixture::WadBuilder ArchiveWith(const SarvoLevel &level, NodeForm form = NodeForm::Plain, const char *marker = "MAP01")
{
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    fixture::AddSarvoLevel(b, marker, level, form);
    return b;
}

// The report line goes to standard output, so the capture has to start before the load. The
// returned text is what was printed between the two calls, and a test can search it without seeing
// output from earlier loads.
std::string LoadCapturingOutput(const fixture::WadBuilder &wad, int32_t map = 1)
{
    testing::internal::CaptureStdout();
    fixture::LoadSarvoLevel(wad, map);
    return testing::internal::GetCapturedStdout();
}

TEST(SarvoLevelLoading, EveryNodeFormGivesTheSameTreeAndItsReportLine)
{
    const SarvoLevel level = fixture::SarvoTwoRooms();
    std::string out = LoadCapturingOutput(ArchiveWith(level));
    EXPECT_NE(out.find("P_SetupLevel: MAP01 (\"FIRST HALL\"), Sarvo format (BSP), loaded in "), std::string::npos)
        << out;
    const fixture::LevelSnapshot plain = fixture::TakeLevelSnapshot();
    // Two rooms give segs 0 to 7. The polyobject tests further down count on this, since the segs
    // they append start at number 8.
    ASSERT_EQ(plain.segs.size(), 8u);
    // Seg 0 runs 128 units up the west wall: half its length is 64 units.
    EXPECT_EQ(plain.segs[0][8], 64 << 16);
    // Seg 4 is the back of the middle line: front the right room, back the left.
    EXPECT_EQ(plain.segs[4][6], 1);
    // In a snapshot row, entry 6 is the front sector and entry 7 the back one. The middle line has
    // a seg on both sides, and this one faces the right room, sector 1, so the left room, sector
    // 0, comes second.
    EXPECT_EQ(plain.segs[4][7], 0);
    // Sound origin of the right room: 256 / 2 + 128 / 2 units across.
    EXPECT_EQ(sectors[1].sound_origin.x, 192 << 16);
    EXPECT_EQ(sectors[1].sound_origin.y, 64 << 16);

    // The name is the text expected between the brackets of the report line. The plain form,
    // reported as BSP, was checked above and serves as the reference for these three.
    const struct
    {
        NodeForm form;
        const char *name;
    } forms[] = {{NodeForm::Deep, "DeePBSP"}, {NodeForm::Xnod, "ZDBSP"}, {NodeForm::Znod, "compressed ZDBSP"}};
    for (const auto &f : forms)
    {
        SCOPED_TRACE(f.name);
        out = LoadCapturingOutput(ArchiveWith(level, f.form));
        EXPECT_NE(out.find(std::string("Sarvo format (") + f.name + "), loaded in "), std::string::npos) << out;
        fixture::LevelSnapshot s = fixture::TakeLevelSnapshot();
        if (f.form != NodeForm::Deep)
        {
            // Extended segs measure their angle between their vertices, as
            // the drawn angle is: the arctangent table's quarter turn is one
            // below the classic lump's.
            for (auto &seg : s.segs)
            {
                // Entry 2 is the angle that differs from the classic lump. It is first checked
                // against the drawn angle in entry 9, then overwritten with the plain value, so
                // that the whole-row comparison below can still demand equality in all other
                // entries.
                EXPECT_EQ(seg[2], seg[9]);
                // The row number comes from the element's distance to the start of the vector, as
                // the range loop has no counter of its own.
                seg[2] = plain.segs[size_t(&seg - s.segs.data())][2];
            }
        }
        EXPECT_EQ(s.segs, plain.segs);
        EXPECT_EQ(s.subsectors, plain.subsectors);
        EXPECT_EQ(s.nodes, plain.nodes);
    }
}

TEST(SarvoLevelLoading, AnEmptyNodesLumpReportsNoNodes)
{
    SarvoLevel level = fixture::SarvoTwoRooms();
    // The level holds its lines twice: in the geometry, and in level.lines with a special and five
    // arguments. Swapping the geometry alone would leave records that name vertices and sides of
    // the old two rooms, so the list is emptied and rebuilt from the new lines, with special 0 and
    // zero arguments.
    level.geometry = fixture::OneRoom();
    level.lines.clear();
    for (const auto &l : level.geometry.lines)
        level.lines.push_back({l.v1, l.v2, l.flags, 0, {0, 0, 0, 0, 0}, l.front, l.back});
    const std::string out = LoadCapturingOutput(ArchiveWith(level, NodeForm::None));
    EXPECT_NE(out.find("Sarvo format (no nodes)"), std::string::npos) << out;
    EXPECT_EQ(numnodes, 0);
    // Without nodes there is no tree to descend, yet one subsector still has to exist to hold the
    // whole room.
    EXPECT_EQ(numsubsectors, 1);
}

TEST(SarvoLevelLoading, LineSpecialsAndArgumentsAreKept)
{
    SarvoLevel level = fixture::SarvoTwoRooms();
    level.lines[2].special = 80;
    // The value 250 lies above the range of a signed byte, so it would come back as -6 if the
    // arguments were ever read as signed. The five values differ from one another, which also
    // shows up a swapped order.
    level.lines[2].args = {7, 1, 2, 3, 250};
    fixture::LoadSarvoLevel(ArchiveWith(level));
    EXPECT_EQ(lines[2].special, 80);
    // The special is kept in two places, in the line and in the parallel line_specials array,
    // which also has the arguments. Both are indexed by line number and have to agree after
    // loading.
    EXPECT_EQ(line_specials[2].special, 80);
    EXPECT_EQ(std::vector<int>(line_specials[2].args, line_specials[2].args + 5), (std::vector<int>{7, 1, 2, 3, 250}));
}

// ----------------------------------------------------------------------
// The thing table and spawned things
// ----------------------------------------------------------------------

struct CreatureRow
{
    // Radius and height are in whole map units here and are shifted by 16 bits when compared with
    // the table, whose values are fixed point. The type is the row index in mobjinfo.
    int32_t type, editor, health, speed, radius, height, mass, pain_chance;
};
// The order of these twelve rows matters beyond the table test: LevelWithCreatures hands out
// positions and thing IDs in this order, and the spawn test walks the rows again in step with the
// IDs.
const CreatureRow creature_rows[] = {
    {350, 10030, 175, 13, 25, 68, 175, 60},   {283, 107, 200, 13, 20, 64, 120, 135},
    {284, 115, 250, 10, 20, 64, 120, 96},     {288, 31, 250, 13, 32, 64, 220, 50},
    {295, 8080, 250, 13, 32, 64, 220, 50},    {302, 10011, 150, 11, 20, 68, 75, 25},
    {303, 34, 150, 11, 20, 55, 75, 25},       {315, 121, 90, 12, 32, 70, 2147483647, 96},
    {316, 120, 90, 12, 32, 70, 200, 96},      {322, 114, 130, 10, 22, 65, 100, 110},
    {361, 8020, 120, 14, 22, 75, 150, 144},   {352, 10060, 80, 13, 20, 68, 75, 1},
};

TEST(SarvoThingTable, CreatureRowsHoldTheirRecords)
{
    for (const CreatureRow &c : creature_rows)
    {
        SCOPED_TRACE(c.type);
        const MobjInfo &info = mobjinfo[c.type];
        EXPECT_EQ(info.editor_number, c.editor);
        EXPECT_EQ(info.spawnhealth, c.health);
        EXPECT_EQ(info.speed, c.speed);
        EXPECT_EQ(info.radius, c.radius << 16);
        EXPECT_EQ(info.height, c.height << 16);
        EXPECT_EQ(info.mass, c.mass);
        EXPECT_EQ(info.painchance, c.pain_chance);
        // The way back from editor number to type has to land on the same row, since a map names
        // its things by editor number.
        EXPECT_EQ(P_TypeOfEditorNumber(c.editor), c.type);
    }
    // The rows maps cannot place, the player classes among them (row 0 is
    // the map spot, which maps place).
    for (const int32_t type : {MT_PLAYER_FIGHTER, MT_PLAYER_CLERIC, MT_PLAYER_MAGE, MT_PIGPLAYER, MT_TFOG, 397})
        EXPECT_EQ(mobjinfo[type].editor_number, -1) << type;
    EXPECT_EQ(states[0].sprite, 0);
    EXPECT_EQ(states[0].action, nullptr);
}

// Builds the two rooms plus one thing for each creature row. Thing IDs run from 10 to 21 and x
// from 24 to 24 + 11 * 18 = 222, all at y = 110, which keeps the centres inside the rooms.
SarvoLevel LevelWithCreatures()
{
    SarvoLevel level = fixture::SarvoTwoRooms();
    int16_t x = 24;
    int16_t tid = 10;
    for (const CreatureRow &c : creature_rows)
    {
        // Neighbours stand 18 units apart while the smallest radius is 20, so their boxes overlap.
        // The tests therefore rely on level loading placing things without asking whether they
        // fit.
        level.things.push_back({tid, x, 110, 0, 90, int16_t(c.editor), 0x7E7, 0, {0, 0, 0, 0, 0}});
        x = int16_t(x + 18);
        ++tid;
    }
    return level;
}

MapObject *FirstOfType(int32_t type)
{
    // The ring is closed through thinker_ring itself, which is no real thinker, so the walk starts
    // after it and ends on coming back to it. An empty ring gives null at once.
    for (Thinker *th = thinker_ring.next; th != &thinker_ring; th = th->next)
        if (P_IsMapObject(th) && reinterpret_cast<MapObject *>(th)->type == type)
            return reinterpret_cast<MapObject *>(th);
    return nullptr;
}

TEST(SarvoMapObjects, EveryThingSpawnsWithItsRowAndIsFoundByItsThingId)
{
    fixture::LoadSarvoLevel(ArchiveWith(LevelWithCreatures()));
    int16_t tid = 10;
    for (const CreatureRow &c : creature_rows)
    {
        SCOPED_TRACE(c.type);
        // The search position is both input and output: -1 starts at the beginning of the list,
        // and a hit leaves the slot it was found in, so the next call goes on from there.
        int32_t search = -1;
        MapObject *mo = P_FindMobjFromTID(tid, &search);
        ASSERT_NE(mo, nullptr);
        EXPECT_EQ(mo->type, c.type);
        EXPECT_EQ(mo->tid, tid);
        const MobjInfo &info = mobjinfo[c.type];
        EXPECT_EQ(mo->health, info.spawnhealth);
        EXPECT_EQ(mo->radius, info.radius);
        EXPECT_EQ(mo->height, info.height);
        EXPECT_EQ(mo->flags, uint32_t(info.flags));
        EXPECT_EQ(mo->flags2, uint32_t(info.flags2));
        EXPECT_EQ(mo->state, &states[info.spawnstate]);
        EXPECT_EQ(mo->z, 0);
        EXPECT_EQ(mo->slide_time, 525);
        // Counted monsters face in eighths of a turn: 90 degrees.
        EXPECT_EQ(mo->angle, 0x40000000u);
        // Continuing from the slot just found must give nothing, which proves that the ID belongs
        // to a single object and that the search moves on instead of finding the same slot again.
        EXPECT_EQ(P_FindMobjFromTID(tid, &search), nullptr);
        ++tid;
    }
    // Player 1's fighter stands at its start wearing translation 2.
    MapObject *fighter = FirstOfType(MT_PLAYER_FIGHTER);
    ASSERT_NE(fighter, nullptr);
    EXPECT_EQ(fighter->x, 64 << 16);
    EXPECT_EQ(fighter->y, 64 << 16);
    EXPECT_EQ((fighter->flags & MF_TRANSLATION) >> MF_TRANSSHIFT, 2u);
    EXPECT_EQ(fighter->player, &players[0]);
    // The player and its object point at each other, and both directions are checked because
    // either could be set without the other.
    EXPECT_EQ(players[0].mo, fighter);
}

TEST(SarvoMapObjects, ThingFiltersFollowSkillModeAndClass)
{
    SarvoLevel level = fixture::SarvoTwoRooms();
    // The low three bits of the options choose skills, 0x20 to 0x80 classes and 0x100 upward the
    // game mode; a thing needs a match in all three groups. Class 1 is refused by 0x127, which has
    // 0x20 but not 0x40, and accepted by 0x167. 0x2E7 fails for want of 0x100. 0x1E1 carries the
    // lowest skill bit alone, so it passes at skill 0 and fails at skill 2, while 0x1E4 passes at
    // skill 4.
    const struct
    {
        uint16_t options;
        int32_t skill, player_class;
        bool spawned;
    } cases[] = {
        {0x7E7, 2, 0, true},  {0x0020 | 0x0100 | 0x0007, 2, 1, false}, {0x0060 | 0x0100 | 0x0007, 2, 1, true},
        {0x0200 | 0x00E7, 2, 0, false}, {0x01E1, 2, 0, false}, {0x01E1, 0, 0, true}, {0x01E4, 4, 0, true},
    };
    for (const auto &c : cases)
    {
        SCOPED_TRACE(c.options);
        // Keeps the first thing, the player start without which the loader stops, and drops the
        // creature that the previous case added.
        level.things.resize(1);
        // Editor number 10030 is type 350 in the creature table, which is the type looked for
        // after the load.
        level.things.push_back({3, 192, 64, 0, 0, 10030, c.options, 0, {0, 0, 0, 0, 0}});
        fixture::LoadSarvoLevel(ArchiveWith(level), 1, c.skill, c.player_class);
        EXPECT_EQ(FirstOfType(350) != nullptr, c.spawned);
    }
}

TEST(SarvoMapObjects, ThingIdSlotsAreReusedAndZeroChangesNothing)
{
    fixture::LoadSarvoLevel(ArchiveWith(LevelWithCreatures()));
    int32_t search = -1;
    // ID 12 belongs to the third creature, so the freed slot lies in the middle of the list, with
    // used slots on both sides.
    MapObject *five = P_FindMobjFromTID(12, &search);
    ASSERT_NE(five, nullptr);
    const int32_t slot = search;
    P_RemoveMobj(five);
    // A freed slot holds -1, not 0. Zero marks the end of the list, so writing it here would cut
    // off the creatures stored behind this slot.
    EXPECT_EQ(tid_list[slot], -1);
    EXPECT_EQ(tid_mobj[slot], nullptr);
    EXPECT_EQ(five->tid, 0);

    MapObject *fighter = FirstOfType(MT_PLAYER_FIGHTER);
    // The extra entry is for the terminator, so that the comparison covers the whole list
    // including its end.
    int32_t before[MAX_TID_COUNT + 1];
    memcpy(before, tid_list, sizeof(before));
    // ID 0 means that a thing has no ID. Storing it would put a terminator into a slot, so the
    // call has to leave the list byte for byte as it was.
    P_InsertMobjIntoTIDList(fighter, 0);
    EXPECT_EQ(memcmp(before, tid_list, sizeof(before)), 0);
    P_InsertMobjIntoTIDList(fighter, 99);
    // The new ID takes the freed slot and does not lengthen the list.
    EXPECT_EQ(tid_list[slot], 99);
    EXPECT_EQ(tid_mobj[slot], fighter);
    EXPECT_EQ(tid_list[12], 0);  // the terminator stays after the twelve
}

TEST(SarvoMapObjects, TheThinkerWalksZeroTicChainsAndStateZeroRemoves)
{
    fixture::LoadSarvoLevel(ArchiveWith(fixture::SarvoTwoRooms()));
    // The state table is global and outlives the test, so the five rows borrowed here are saved
    // first and written back at the end.
    const MobjState saved[5] = {states[2800], states[2801], states[2802], states[2803], states[2804]};
    // The chain lasts 1, 0, 0, 5 and 1 tics, and each row names its successor, the last one state
    // 0. The frame counts from 0 to 4, which tells which row an object has reached.
    states[2800] = {SPR_ETTN, 0, 1, nullptr, 2801, 0, 0};
    states[2801] = {SPR_ETTN, 1, 0, nullptr, 2802, 0, 0};
    states[2802] = {SPR_ETTN, 2, 0, nullptr, 2803, 0, 0};
    states[2803] = {SPR_ETTN, 3, 5, nullptr, 2804, 0, 0};
    states[2804] = {SPR_ETTN, 4, 1, nullptr, 0, 0, 0};

    MapObject *mo = P_SpawnMobj(192 << 16, 64 << 16, ONFLOORZ, 350);
    ASSERT_TRUE(P_SetMobjState(mo, 2800));
    // One call uses up the single tic of state 2800 and then passes through 2801 and 2802 in the
    // same call, since they last zero tics. It stops in 2803 with its five tics untouched.
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(mo->state, &states[2803]);
    EXPECT_EQ(mo->tics, 5);
    EXPECT_EQ(mo->frame, 3);
    // Five calls count 2803 down from 5 to 0, and the fifth enters 2804, which has one tic left to
    // run.
    for (int i = 0; i < 5; ++i)
        P_MobjThinker(&mo->thinker);
    EXPECT_EQ(mo->state, &states[2804]);
    // The last tic of 2804 leads to state 0, which means removal: the state pointer becomes null
    // and the thinker is marked. The object is still read just below, so the mark must come before
    // its memory is given up.
    P_MobjThinker(&mo->thinker);
    EXPECT_EQ(mo->state, nullptr);
    EXPECT_TRUE(P_ThinkerIsRemoved(&mo->thinker));

    // The counterpart to the chain above: a spawn state that does not run out has to survive a
    // hundred calls unchanged.
    MapObject *forever = P_SpawnMobj(192 << 16, 64 << 16, ONFLOORZ, MT_PLAYER_CLERIC);
    for (int i = 0; i < 100; ++i)
        P_MobjThinker(&forever->thinker);
    EXPECT_EQ(forever->state, &states[S_CPLAY]);
    for (int i = 0; i < 5; ++i)
        states[2800 + i] = saved[i];
}

// ----------------------------------------------------------------------
// Map utilities
// ----------------------------------------------------------------------

Line MakeLine(Vertex *a, Vertex *b)
{
    // Value initialisation leaves all fields not set below at zero, so the side test needs no
    // loaded level.
    Line l{};
    l.start_vertex = a;
    l.end_vertex = b;
    l.dx = b->x - a->x;
    l.dy = b->y - a->y;
    // The test for dx == 0 has to come first, because FixedDiv divides by dx. After it and the
    // horizontal case both differences are nonzero, and the sign of the quotient decides: (0, 0)
    // to (64, 64) is positive, (0, 64) to (64, 0) negative.
    l.slope_type = l.dx == 0 ? ST_VERTICAL : l.dy == 0 ? ST_HORIZONTAL : FixedDiv(l.dy, l.dx) > 0 ? ST_POSITIVE : ST_NEGATIVE;
    return l;
}

TEST(SarvoMapUtilities, BoxOnLineSide)
{
    constexpr fixed_t U = FRACUNIT;
    Vertex v[] = {{128 * U, 128 * U, 0, 0, 0}, {128 * U, 0, 0, 0, 0}, {0, 0, 0, 0, 0},
                  {64 * U, 64 * U, 0, 0, 0},   {0, 64 * U, 0, 0, 0},  {64 * U, 0, 0, 0, 0}};
    Line vertical_down = MakeLine(&v[0], &v[1]);   // x = 128, dy < 0
    Line horizontal_west = MakeLine(&v[1], &v[2]);  // y = 0, dx < 0
    Line positive = MakeLine(&v[2], &v[3]);
    Line negative = MakeLine(&v[4], &v[5]);
    // Same line, but with a slope type outside the four known ones. The box that crosses the
    // positive line and gives -1 gives 0 here.
    Line odd = positive;
    odd.slope_type = 7;
    struct Case
    {
        const Line *line;
        int top, bottom, left, right;  // map units
        int side;
    };
    // Side 0 is the front, to the right when looking along the line, 1 the back, and -1 a box the
    // line cuts. The line at x = 128 heads down, so its right is the west: a box from 10 to 20 is
    // in front, 130 to 140 behind, and 120 to 140 is cut.
    const Case cases[] = {
        {&vertical_down, 20, 10, 10, 20, 0},   {&vertical_down, 20, 10, 130, 140, 1},
        {&vertical_down, 20, 10, 120, 140, -1}, {&horizontal_west, 20, 10, 0, 8, 0},
        {&horizontal_west, -10, -20, 0, 8, 1},  {&horizontal_west, 10, -10, 0, 8, -1},
        {&positive, 48, 40, 0, 8, 1},           {&positive, 8, 0, 40, 48, 0},
        {&positive, 40, 20, 20, 40, -1},        {&negative, 8, 0, 0, 8, 0},
        {&negative, 64, 56, 56, 64, 1},         {&negative, 40, 20, 20, 40, -1},
        {&odd, 40, 20, 20, 40, 0},
    };
    for (const Case &c : cases)
    {
        // The array order has to match the BOXTOP, BOXBOTTOM, BOXLEFT and BOXRIGHT indices the
        // function reads with.
        const fixed_t box[4] = {c.top * U, c.bottom * U, c.left * U, c.right * U};
        EXPECT_EQ(P_BoxOnLineSide(box, c.line), c.side) << c.top << " " << c.left;
    }
}

// The walk's callback receives nothing but the line, so the results collect in this variable, and
// a test has to clear it before each walk it wants to look at alone.
std::vector<int32_t> offered;
bool Offer(Line *line)
{
    // Stores the line's number, found by its distance from the start of the lines array. Returning
    // true lets the walk go on; false would end it.
    offered.push_back(int32_t(line - lines));
    return true;
}

TEST(SarvoMapUtilities, BlockWalksOfferPolyobjectLinesFirstAndLineZeroOnce)
{
    fixture::LoadSarvoLevel(ArchiveWith(fixture::SarvoTwoRooms()));
    // Cells are 128 units wide, so rooms 256 by 128 units in size need 256 / 128 + 1 = 3 columns
    // and 128 / 128 + 1 = 2 rows.
    ASSERT_EQ(bmap_width, 3);
    ASSERT_EQ(bmap_height, 2);
    // Lines already offered are stamped with valid_count and skipped while it keeps its value.
    // Raising it makes all lines count as unvisited.
    ++valid_count;
    offered.clear();
    EXPECT_TRUE(P_BlockLinesIterator(2, 0, Offer));
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered[0], 0);  // first of every built list, far from this cell
    offered.clear();
    EXPECT_TRUE(P_BlockLinesIterator(0, 0, Offer));
    EXPECT_EQ(std::count(offered.begin(), offered.end(), 0), 0);

    // A polyobject made of seg 5's line (line 4) linked into cell 0.
    Seg *po_segs[1] = {&segs[5]};
    Polyobject po{};
    po.num_segs = 1;
    po.segs = po_segs;
    PolyBlock link{&po, nullptr, nullptr};
    // One chain head for each blockmap cell, in the same order as the blockmap itself, with cell 0
    // the only one that has a polyobject.
    std::vector<PolyBlock *> cells(size_t(bmap_width * bmap_height), nullptr);
    cells[0] = &link;
    poly_blockmap = cells.data();
    ++valid_count;
    offered.clear();
    P_BlockLinesIterator(0, 0, Offer);
    // The global points into a local vector, so it has to be reset before the vector goes out of
    // scope.
    poly_blockmap = nullptr;
    ASSERT_GE(offered.size(), 2u);
    EXPECT_EQ(offered[0], 4);
    EXPECT_EQ(offered[1], 0);
    EXPECT_EQ(std::count(offered.begin(), offered.end(), 4), 1);
    // Outside the blockmap there is nothing to walk.
    EXPECT_TRUE(P_BlockLinesIterator(-1, 0, Offer));
    EXPECT_TRUE(P_BlockLinesIterator(3, 0, Offer));
}

struct Crossing
{
    fixed_t fraction;
    int32_t line;      // -1 for a thing
    MapObject *thing;  // null for a line
    bool operator==(const Crossing &o) const { return fraction == o.fraction && line == o.line && thing == o.thing; }
};
std::vector<Crossing> crossings;
bool Record(Intercept *in)
{
    // An intercept holds either a line or a thing, told apart by is_line. The half that does not
    // apply gets -1 or null, so a crossing cannot be taken for the wrong kind.
    crossings.push_back({in->fraction, in->is_line ? int32_t(in->line - lines) : -1, in->is_line ? nullptr : in->thing});
    return true;
}

TEST(SarvoMapUtilities, TraceCrossingsComeNearestFirstAndEqualsInCollectedOrder)
{
    fixture::LoadSarvoLevel(ArchiveWith(fixture::SarvoTwoRooms()));
    constexpr fixed_t U = FRACUNIT;
    MapObject *near_a = P_SpawnMobj(96 * U, 100 * U, ONFLOORZ, 350);
    MapObject *near_b = P_SpawnMobj(96 * U, 100 * U, ONFLOORZ, 350);  // heads the cell's chain
    MapObject *far = P_SpawnMobj(160 * U, 100 * U, ONFLOORZ, 350);

    crossings.clear();
    // The trace runs from x = 32 to 224 at y = 100, inside the outer walls, so the middle line is
    // the one line it can cross.
    EXPECT_TRUE(P_PathTraverse(32 * U, 100 * U, 224 * U, 100 * U, PT_ADDLINES | PT_ADDTHINGS, Record));
    // The trace is 192 units long: the things' diagonals cross it at 64 and
    // 128 units, the middle line at 96.
    const fixed_t third = FixedDiv(64 << 8, 192 << 8);
    ASSERT_EQ(crossings.size(), 4u);
    EXPECT_EQ(crossings[0].thing, near_b);
    EXPECT_EQ(crossings[1].thing, near_a);
    EXPECT_EQ(crossings[0].fraction, crossings[1].fraction);
    EXPECT_NEAR(crossings[0].fraction, third, 2);
    EXPECT_EQ(crossings[2].line, 2);
    // The middle line at x = 128 is 96 of 192 units along the trace, exactly half, so no rounding
    // margin is needed.
    EXPECT_EQ(crossings[2].fraction, FRACUNIT / 2);
    EXPECT_EQ(crossings[3].thing, far);

    // Starting on the cell edge at x = 128 starts one unit past the middle line.
    crossings.clear();
    P_PathTraverse(128 * U, 100 * U, 224 * U, 100 * U, PT_ADDLINES, Record);
    EXPECT_TRUE(crossings.empty());
    // The trace global keeps the start point after the shift, which is how the one-unit step can
    // be observed.
    EXPECT_EQ(trace.x, 129 * U);

    // With the early out a one-sided wall before the end stops the walk.
    crossings.clear();
    // The east wall stands at x = 256 and the trace would end at 300. The walk gives up while it
    // is still collecting, so the result is false and Record is not called at all.
    EXPECT_FALSE(P_PathTraverse(32 * U, 100 * U, 300 * U, 100 * U, PT_ADDLINES | PT_EARLYOUT, Record));
    EXPECT_TRUE(crossings.empty());
}

TEST(SarvoMapUtilities, Sight)
{
    fixture::LoadSarvoLevel(ArchiveWith(fixture::SarvoTwoRooms()));
    constexpr fixed_t U = FRACUNIT;
    MapObject *looker = FirstOfType(MT_PLAYER_FIGHTER);
    MapObject *target = P_SpawnMobj(192 * U, 64 * U, ONFLOORZ, 350);
    ASSERT_NE(looker, nullptr);
    // The counters run on from whatever was loaded and checked before, so the test compares
    // differences and not absolute values.
    const int32_t counts[3] = {sight_counts[0], sight_counts[1], sight_counts[2]};
    EXPECT_TRUE(P_CheckSight(looker, target));
    EXPECT_EQ(sight_counts[2], counts[2] + 1);

    // The reject bit of (sector 0, sector 1): bit 1 of the first byte.
    reject_matrix[0] |= 1 << 1;
    // The bit number is the looker's sector times the number of sectors plus the target's sector:
    // 0 * 2 + 1 = 1. The opposite direction is 1 * 2 + 0 = 2, a different bit, so sight from the
    // target back to the looker is unaffected.
    EXPECT_FALSE(P_CheckSight(looker, target));
    EXPECT_EQ(sight_counts[0], counts[0] + 1);
    // Still one above the start value: a rejected pair is answered from the table before any trace
    // is made.
    EXPECT_EQ(sight_counts[2], counts[2] + 1);
    EXPECT_TRUE(P_CheckSight(target, looker));  // (1, 0) is not rejected
    // Clears the bit again, as otherwise the checks below would fail because of the table and
    // prove nothing about heights.
    reject_matrix[0] &= uint8_t(~(1 << 1));

    // A closed opening: the right room's ceiling on its floor.
    sectors[1].ceiling_height = 0;
    EXPECT_FALSE(P_CheckSight(looker, target));
    sectors[1].ceiling_height = 128 * U;
    // A raised floor the eye cannot see over: 120 units of step.
    sectors[1].floor_height = 120 * U;
    // Keeps the target at the bottom while the floor rises. It is 68 units tall, so even its top
    // stays below the step of 120.
    target->z = 0;
    EXPECT_FALSE(P_CheckSight(looker, target));
    sectors[1].floor_height = 0;

    // From outside the blockmap no sight.
    looker->x = -500 * U;
    EXPECT_FALSE(P_CheckSight(looker, target));
    looker->x = 64 * U;
    // With the position, heights and reject bit all put back, sight has to work as at the start.
    EXPECT_TRUE(P_CheckSight(looker, target));
}

// ----------------------------------------------------------------------
// Polyobjects
// ----------------------------------------------------------------------

// Adds a 32-unit square outline centred on (cx, cy), far east of the two
// rooms: four one-sided lines running (-16,-16) (16,-16) (16,16) (-16,16)
// round the centre, each with its seg, in a subsector of their own that no
// node reaches. Returns the first of the four line numbers.
uint16_t AddPolySquare(SarvoLevel &level, int16_t cx, int16_t cy)
{
    auto &g = level.geometry;
    const auto first_vertex = uint16_t(g.vertices.size());
    const auto first_line = uint16_t(level.lines.size());
    const int16_t corners[4][2] = {{-16, -16}, {16, -16}, {16, 16}, {-16, 16}};
    for (const auto &c : corners)
        g.vertices.push_back({int16_t(cx + c[0]), int16_t(cy + c[1])});
    const auto first_seg = uint32_t(g.segs.size());
    // The modulo closes the ring: the fourth line runs from the last corner back to the first. The
    // corners go round counterclockwise, so the front of each line faces out of the square.
    for (uint16_t i = 0; i < 4; ++i)
    {
        const auto v1 = uint16_t(first_vertex + i);
        const auto v2 = uint16_t(first_vertex + (i + 1) % 4);
        const auto side = uint16_t(g.sides.size());
        g.sides.push_back({0, 0, "-", "-", "WALL", 0});
        g.lines.push_back({v1, v2, 1, 0, 0, side, 0xFFFF});
        // The same line has to enter both lists at the same index, since the seg below refers to
        // it by one number.
        level.lines.push_back({v1, v2, 1, 0, {0, 0, 0, 0, 0}, side, 0xFFFF});
        g.segs.push_back({v1, v2, uint16_t(first_line + i), 0});
    }
    // A subsector is a count and a first seg, so its segs must lie next to each other. That is why
    // all four were appended before it.
    g.subsectors.push_back({4, first_seg});
    return first_line;
}

fixture::SarvoThing PolyThing(int16_t type, int16_t x, int16_t y, int16_t number)
{
    // The polyobject's number travels in the angle field. The options are 0, which would fail the
    // spawn filters, so these spots are evidently handled apart from ordinary things.
    return {0, x, y, 0, number, type, 0, 0, {0, 0, 0, 0, 0}};
}

// The two rooms with polyobject 5: drawn round the anchor at (1024, 64),
// shown at the crushing start spot (96, 32) in the left room, its start line
// the third of the square (from (1040, 80) to (1008, 80)) with sound
// sequence 3.
SarvoLevel LevelWithPolyobject()
{
    SarvoLevel level = fixture::SarvoTwoRooms();
    const uint16_t first = AddPolySquare(level, 1024, 64);
    level.lines[first + 2].special = 1;
    level.lines[first + 2].args = {5, 0, 3, 0, 0};
    // The start spot goes in before the anchor, and the anchor has to stay last: two of the broken
    // cases reach it through the end of the list.
    level.things.push_back(PolyThing(3002, 96, 32, 5));
    level.things.push_back(PolyThing(3000, 1024, 64, 5));
    return level;
}

TEST(SarvoPolyobjects, AStartLineOutlineMovesFromItsAnchorToItsSpot)
{
    constexpr fixed_t U = FRACUNIT;
    LoadCapturingOutput(ArchiveWith(LevelWithPolyobject()));
    ASSERT_EQ(po_count, 1);
    const Polyobject &po = polyobjs[0];
    EXPECT_EQ(po.tag, 5);
    EXPECT_EQ(po.crush, 1);
    EXPECT_EQ(po.sequence_type, 3);
    EXPECT_EQ(po.start_spot.x, 96 * U);
    EXPECT_EQ(po.start_spot.y, 32 * U);
    ASSERT_EQ(po.num_segs, 4);
    // The walk starts at the start line's seg (seg 10) and follows the
    // outline round: 11, then 8 and 9.
    const int32_t order[4] = {10, 11, 8, 9};
    // Each first vertex moved by the anchor's offset from the spot, (928, 32)
    // units, and kept relative to the spot.
    const int32_t moved[4][2] = {{112, 48}, {80, 48}, {80, 16}, {112, 16}};
    // Seg 10 starts at (1040, 80). Less (928, 32) that is (112, 48), and less the spot (96, 32)
    // the original point is (16, 16), the corner as seen from the centre. The drawn position has
    // to move along with the real one.
    for (int32_t i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(po.segs[i] - segs, order[i]);
        EXPECT_EQ(po.segs[i]->start_vertex->x, moved[i][0] * U);
        EXPECT_EQ(po.segs[i]->start_vertex->y, moved[i][1] * U);
        EXPECT_EQ(po.segs[i]->start_vertex->render_x, moved[i][0] * U);
        EXPECT_EQ(po.original_points[i].x, (moved[i][0] - 96) * U);
        EXPECT_EQ(po.original_points[i].y, (moved[i][1] - 32) * U);
    }
    // The start line's call is spent; its box moved once with it.
    EXPECT_EQ(line_specials[9].special, 0);
    EXPECT_EQ(line_specials[9].args[0], 0);
    // Clearing the call touches the special and the first argument. The sequence number in the
    // third stays readable.
    EXPECT_EQ(line_specials[9].args[2], 3);
    // This line now runs from (112, 48) to (80, 48). It is horizontal, so top and bottom of its
    // box are equal.
    EXPECT_EQ(lines[9].bbox[BOXTOP], 48 * U);
    EXPECT_EQ(lines[9].bbox[BOXBOTTOM], 48 * U);
    EXPECT_EQ(lines[9].bbox[BOXLEFT], 80 * U);
    EXPECT_EQ(lines[9].bbox[BOXRIGHT], 112 * U);
    // Its centre (96, 32) lies in the left room's subsector.
    EXPECT_EQ(subsector_polyobjs[0], &po);
    EXPECT_EQ(subsector_polyobjs[1], nullptr);
    // The blockmap runs from (0, 0), 9 cells by 2; the outline covers cell 0.
    ASSERT_EQ(bmap_width * bmap_height, 18);
    // The moved outline spans 80 to 112 by 16 to 48 units, all within the first 128-unit cell, so
    // its block box is a single cell and the other 17 chains stay empty.
    EXPECT_EQ(po.block_box[BOXLEFT], 0);
    EXPECT_EQ(po.block_box[BOXRIGHT], 0);
    EXPECT_EQ(po.block_box[BOXTOP], 0);
    ASSERT_NE(poly_blockmap[0], nullptr);
    EXPECT_EQ(poly_blockmap[0]->polyobj, &po);
    EXPECT_EQ(poly_blockmap[0]->next, nullptr);
    for (int32_t cell = 1; cell < 18; ++cell)
        EXPECT_EQ(poly_blockmap[cell], nullptr) << cell;
}

TEST(SarvoPolyobjects, ExplicitLinesJoinInTheirOrderAndPassOnTheirMirror)
{
    constexpr fixed_t U = FRACUNIT;
    SarvoLevel level = fixture::SarvoTwoRooms();
    const uint16_t first = AddPolySquare(level, 1024, 64);
    // Orders 2, 1, 4, 3 on the square's lines; the line of order 1 names
    // mirror 7 and sound sequence 4.
    const uint8_t orders[4] = {2, 1, 4, 3};
    for (int i = 0; i < 4; ++i)
    {
        level.lines[first + i].special = 5;
        level.lines[first + i].args = {5, orders[i], 0, 0, 0};
    }
    // An explicit line's arguments are number, order, mirror and sequence, so the sequence sits
    // one place later than on a start line. This overwrites what the loop gave the line of order
    // 1.
    level.lines[first + 1].args = {5, 1, 7, 4, 0};
    level.things.push_back(PolyThing(3001, 96, 32, 5));
    level.things.push_back(PolyThing(3000, 1024, 64, 5));
    LoadCapturingOutput(ArchiveWith(level));
    ASSERT_EQ(po_count, 1);
    const Polyobject &po = polyobjs[0];
    EXPECT_EQ(po.crush, 0);
    ASSERT_EQ(po.num_segs, 4);
    // Order 1 is on the square's second line, seg 9, order 2 on the first, seg 8, order 3 on the
    // fourth, seg 11, and order 4 on the third, seg 10.
    const int32_t order[4] = {9, 8, 11, 10};
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(po.segs[i] - segs, order[i]) << i;
    EXPECT_EQ(po.sequence_type, 4);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(line_specials[first + i].special, 0) << i;
        EXPECT_EQ(line_specials[first + i].args[0], 0) << i;
    }
    // The mirror number has moved from the third argument to the second, replacing the order and
    // ending up where a start line carries its mirror.
    EXPECT_EQ(line_specials[first + 1].args[1], 7);
    // The first point belongs to the first seg in explicit order, seg 9, which begins at the lower
    // right corner.
    EXPECT_EQ(po.original_points[0].x, 16 * U);
    EXPECT_EQ(po.original_points[0].y, -16 * U);
    EXPECT_EQ(subsector_polyobjs[0], &po);
}

struct BrokenPolyobject
{
    const char *name;
    // A plain function pointer, so the lambdas in the table cannot capture anything and work on
    // the level passed to them.
    void (*breaks)(SarvoLevel &);
    const char *message;
};

struct SarvoBrokenPolyobjects : testing::TestWithParam<BrokenPolyobject>
{
    // In this style the child process starts the test binary afresh and runs just this test up to
    // the failing statement, instead of carrying on from a fork of the running process.
    SarvoBrokenPolyobjects() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(SarvoBrokenPolyobjects, StopWithTheirMessage)
{
    const BrokenPolyobject &c = GetParam();
    SarvoLevel level = LevelWithPolyobject();
    c.breaks(level);
    const fixture::WadBuilder wad = ArchiveWith(level);
    // The load runs in a child process, so the stop does not end the test run. The exit code must
    // be 255, which a crash would not give. Messages hold dots and brackets that a pattern would
    // read as operators, hence the call to Literal.
    EXPECT_EXIT(fixture::LoadSarvoLevel(wad), testing::ExitedWithCode(255), fixture::Literal(c.message));
}

void SetExplicit(SarvoLevel &l, const uint8_t (&orders)[4])
{
    for (int i = 0; i < 4; ++i)
    {
        l.lines[7 + i].special = 5;
        l.lines[7 + i].args = {5, orders[i], 0, 0, 0};
    }
}

const BrokenPolyobject broken_polyobjects[] = {
    {"SpotWithoutAnchor", [](SarvoLevel &l) { l.things.pop_back(); },
     "PO_Init:  StartSpot located without an Anchor point: 5"},
    {"AnchorOfNoPolyobject", [](SarvoLevel &l) { l.things.back().angle = 6; },
     "TranslateToStartSpot:  Unable to match polyobj tag: 6"},
    {"AnchorOfAnOutlineNoLineNames", [](SarvoLevel &l) { l.lines[9].special = 0; },
     "TranslateToStartSpot:  Anchor point located without a StartSpot point: 5"},
    {"OutlineEndsInTheVoid",
     [](SarvoLevel &l) {
         l.geometry.vertices.push_back({2000, 100});
         // Vertex 10 is the one just added. No seg begins there, so the walk round the outline
         // finds no next seg after seg 11.
         l.geometry.segs[11].v2 = 10;
     },
     "IterFindPolySegs:  Non-closed Polyobj located."},
    // From (128, 0) the segs of the middle line lead back and forth for
    // ever without reaching the outline's start.
    {"OutlineRunsIntoALoopElsewhere", [](SarvoLevel &l) { l.geometry.segs[11].v2 = 1; },
     "IterFindPolySegs:  Non-closed Polyobj located."},
    {"ExplicitOrderMissing",
     [](SarvoLevel &l) {
         // Order 4 is present while 3 is not, so this is a gap in the sequence and not simply its
         // end.
         const uint8_t orders[4] = {1, 2, 4, 4};
         SetExplicit(l, orders);
     },
     "SpawnPolyobj:  Missing explicit line 3 for poly 5"},
    {"ExplicitOrderZero",
     [](SarvoLevel &l) {
         // Zero is not a place in the sequence but counts as an order that was left out.
         const uint8_t orders[4] = {1, 0, 2, 3};
         SetExplicit(l, orders);
     },
     "SpawnPolyobj:  Explicit line missing order number (probably 2) in poly 5."},
    // The square's four lines and 61 copies of its first, all of order 1.
    {"MoreThan64ExplicitSegs",
     [](SarvoLevel &l) {
         const uint8_t orders[4] = {1, 1, 1, 1};
         SetExplicit(l, orders);
         // 4 + 61 = 65 segs, one more than the limit of 64. All share order 1, so they are
         // gathered in the first pass.
         for (int i = 0; i < 61; ++i)
         {
             const auto side = uint16_t(l.geometry.sides.size());
             const auto line = uint16_t(l.lines.size());
             l.geometry.sides.push_back({0, 0, "-", "-", "WALL", 0});
             l.geometry.lines.push_back({6, 7, 1, 0, 0, side, 0xFFFF});
             l.lines.push_back({6, 7, 1, 5, {5, 1, 0, 0, 0}, side, 0xFFFF});
             l.geometry.segs.push_back({6, 7, line, 0});
             // The copies follow directly on the square's segs at the end of the list, so raising
             // the count of the last subsector is enough to include them.
             ++l.geometry.subsectors.back().count;
         }
     },
     "SpawnPolyobj:  psIndex > PO_MAXPOLYSEGS"},
    {"TwoInOneSubsector",
     [](SarvoLevel &l) {
         // Polyobject 6 is complete and valid by itself. Its spot (40, 40) lies in the left room,
         // like that of polyobject 5 at (96, 32), and a subsector has space for one.
         const uint16_t first = AddPolySquare(l, 1024, 100);
         l.lines[first].special = 1;
         l.lines[first].args = {6, 0, 0, 0, 0};
         l.things.push_back(PolyThing(3001, 40, 40, 6));
         l.things.push_back(PolyThing(3000, 1024, 100, 6));
     },
     "PO_TranslateToStartSpot:  Multiple polyobjs in a single subsector."},
};
INSTANTIATE_TEST_SUITE_P(Cases, SarvoBrokenPolyobjects, testing::ValuesIn(broken_polyobjects),
                         [](const testing::TestParamInfo<BrokenPolyobject> &i) { return std::string(i.param.name); });

// ----------------------------------------------------------------------
// The world digest and broken levels
// ----------------------------------------------------------------------

TEST(SarvoWorldDigest, LoadingEveryFixtureLevelTwiceGivesTheSameDigest)
{
    fixture::WadBuilder b = fixture::SarvoLevelArchive();
    fixture::AddSarvoLevel(b, "MAP01", LevelWithCreatures());
    fixture::AddSarvoLevel(b, "MAP05", fixture::SarvoTwoRooms(), NodeForm::Znod);
    fixture::AddSarvoLevel(b, "MAP07", LevelWithPolyobject(), NodeForm::Deep);
    uint64_t first[3];
    // The first round records the digests and the second compares. By then each level is loaded
    // after a different one than before or after a full round, so state left over from an earlier
    // load would change the result.
    for (int round = 0; round < 2; ++round)
    {
        for (int i = 0; i < 3; ++i)
        {
            testing::internal::CaptureStdout();
            fixture::LoadSarvoLevel(b, i == 0 ? 1 : i == 1 ? 5 : 7);
            testing::internal::GetCapturedStdout();
            const uint64_t digest = fixture::SarvoWorldDigest();
            if (round == 0)
                first[i] = digest;
            else
                EXPECT_EQ(digest, first[i]) << i;
        }
    }
    // Guards against a digest that does not depend on the level, which would pass the repeat check
    // as well.
    EXPECT_NE(first[0], first[1]);
    EXPECT_NE(first[1], first[2]);
}

struct BrokenLevel
{
    const char *name;
    void (*breaks)(SarvoLevel &);
    // The map number to load. The archive always holds MAP01, so a case can ask for a map that is
    // not there without changing the level.
    int32_t map;
    const char *message;
};

struct SarvoBrokenLevels : testing::TestWithParam<BrokenLevel>
{
    SarvoBrokenLevels() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(SarvoBrokenLevels, StopWithTheirMessage)
{
    const BrokenLevel &c = GetParam();
    SarvoLevel level = fixture::SarvoTwoRooms();
    c.breaks(level);
    const fixture::WadBuilder wad = ArchiveWith(level);
    EXPECT_EXIT(fixture::LoadSarvoLevel(wad, c.map), testing::ExitedWithCode(255), fixture::Literal(c.message));
}

// Segs, sides and sectors are broken in the geometry, but lines in level.lines, which carries the
// records with specials and arguments. Some messages are given without their beginning, as the
// text is searched for and need not match from the start.
const BrokenLevel broken_levels[] = {
    {"NoSectors", [](SarvoLevel &l) { l.geometry.sectors.clear(); }, 1, "P_LoadSectors: No sectors in map!"},
    {"SegLineMissing", [](SarvoLevel &l) { l.geometry.segs[0].line = 99; }, 1,
     "P_LoadSegs: seg 0 references a non-existent linedef 99"},
    {"SideSectorMissing", [](SarvoLevel &l) { l.geometry.sides[0].sector = 9; }, 1,
     "references a non-existent sector 9"},
    {"LineVertexMissing", [](SarvoLevel &l) { l.lines[0].v1 = 40; }, 1, "references a non-existent vertex 40"},
    {"PlayerStartMissing", [](SarvoLevel &l) { l.things.clear(); }, 1,
     "P_LoadThings: Player 1 start missing (vanilla crashes here)"},
    {"NoMarker", [](SarvoLevel &) {}, 7, "W_GetNumForName: MAP07 not found!"},
};
INSTANTIATE_TEST_SUITE_P(Cases, SarvoBrokenLevels, testing::ValuesIn(broken_levels),
                         [](const testing::TestParamInfo<BrokenLevel> &i) { return std::string(i.param.name); });

}  // namespace
