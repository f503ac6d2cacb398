/*
 * Loads small hand-made levels and compares the global level records with numbers worked out from
 * their geometry. A test usually starts from a LevelData of one or two rooms, changes a few
 * fields, has it written as lumps in a chosen node form and loads it through LoadVelmoraLevel.
 * Results are read from globals such as lines, sectors and nodes, and each load frees the previous
 * level, so whatever must outlive the next load is copied first. Loads that should succeed run
 * through InFreshProcess, because archives and globals stay in the process that loaded them. Loads
 * that should fail are death tests, which expect exit code 255 and a message.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fixed_math.h"
#include "velmora/play/level_fixture.h"

using fixture::LevelData;
using fixture::NodeForm;

namespace {

using Snapshot = fixture::LevelSnapshot;

// The copy has to outlive the next load, which frees the level blocks the globals point into.
Snapshot Take()
{
    return fixture::TakeLevelSnapshot();
}

// The rooms are loaded once per node form, and the plain form's records serve as the baseline for
// the others. Every archive carries the same E1M1 marker, which works because the lumps added last
// win.
TEST(VelmoraLevelLoader, EveryNodeFormGivesTheSameRecords)
{
    fixture::InFreshProcess([&] {
        struct Case
        {
            NodeForm form;
            NodeFormat format;
        };
        const Case cases[] = {{NodeForm::Plain, NODES_PLAIN},
                              {NodeForm::Deep, NODES_DEEP},
                              {NodeForm::Xnod, NODES_XNOD},
                              {NodeForm::Znod, NODES_ZNOD}};
        // Filled in the order of cases, so one index serves both lists in the comparison below.
        std::vector<Snapshot> taken;
        for (const Case &c : cases)
        {
            fixture::LoadVelmoraLevel(fixture::VelmoraWithLevel("E1M1", fixture::TwoRooms(), c.form));
            // Equal records alone would not show that the intended reader ran, so the detected
            // format is checked as well.
            EXPECT_EQ(level_node_format, c.format);
            EXPECT_EQ(level_no_nodes, 0);
            EXPECT_EQ(level_sarvo_format, 0);
            taken.push_back(Take());
        }
        // The numbers the two rooms fix: eight segs in two subsectors of
        // four, one vertical node at x = 128 from y 128 down to 0.
        const Snapshot &first = taken[0];
        ASSERT_EQ(first.segs.size(), 8u);
        // Each row starts with the seg count and the first seg: four segs from 0, then four from
        // 4.
        EXPECT_EQ(first.subsectors, (std::vector<std::vector<int64_t>>{{4, 0, 0}, {4, 4, 1}}));
        ASSERT_EQ(first.nodes.size(), 1u);
        EXPECT_EQ(first.nodes[0][0], 128 * FRACUNIT);
        EXPECT_EQ(first.nodes[0][3], -128 * FRACUNIT);
        // The top bit marks a child as a subsector and the rest is its number, here 0 and 1. The
        // cast from an unsigned constant keeps the expected value positive in 64 bits; a
        // sign-extended child would not match.
        EXPECT_EQ(first.nodes[0][4], int64_t(0x80000000u));
        EXPECT_EQ(first.nodes[0][5], int64_t(0x80000001u));
        // Seg 0 runs from (0, 0) up to (0, 128): a quarter turn. Seg 4 is the
        // back of line 2 (128,128 -> 128,0) from its end vertex: offset 0,
        // the back sector the left room's.
        EXPECT_EQ(first.segs[0][2], int64_t(0x40000000u));
        EXPECT_EQ(first.segs[4][3], 0);
        EXPECT_EQ(first.segs[4][6], 1);
        EXPECT_EQ(first.segs[4][7], 0);
        // Seg 2 sees the joint from the left room, so its back sector is the right room, the
        // reverse of seg 4.
        EXPECT_EQ(first.segs[2][7], 1);
        EXPECT_EQ(first.segs[0][8], 64 * FRACUNIT);  // half of 128 units
        for (size_t i = 1; i < taken.size(); ++i)
        {
            // The classic and DeePBSP lumps store each seg's angle; the ZDBSP
            // forms take it from the vertices, where the point-to-angle
            // arithmetic gives one less than the exact quarter or half turn.
            ASSERT_EQ(taken[i].segs.size(), first.segs.size());
            // The angle in column 2 is compared by itself, because it is the one column where the
            // forms may differ.
            for (size_t g = 0; g < first.segs.size(); ++g)
            {
                std::vector<int64_t> a = taken[i].segs[g], b = first.segs[g];
                // The difference may only go one way: for a quarter turn of 0x40000000 the
                // extended forms may give 0x3FFFFFFF, but 0x40000001 fails.
                if (cases[i].form == NodeForm::Xnod || cases[i].form == NodeForm::Znod)
                    EXPECT_TRUE(b[2] - a[2] == 0 || b[2] - a[2] == 1) << "form " << i << " seg " << g;
                else
                    EXPECT_EQ(a[2], b[2]) << "form " << i << " seg " << g;
                // Clearing the angle in both copies lets the rest of the row be compared exactly,
                // while the snapshots themselves stay as taken.
                a[2] = b[2] = 0;
                EXPECT_EQ(a, b) << "form " << i << " seg " << g;
            }
            EXPECT_EQ(taken[i].subsectors, first.subsectors) << "form " << i;
            EXPECT_EQ(taken[i].nodes, first.nodes) << "form " << i;
            EXPECT_EQ(taken[i].vertex_count, first.vertex_count) << "form " << i;
        }
    });
}

// The classic form is lenient here, whereas the broken-level table below expects a compressed node
// naming subsector 9 of 2 to stop the load.
TEST(VelmoraLevelLoader, ClassicChildPastTheSubsectorsIsSubsectorZero)
{
    fixture::InFreshProcess([&] {
        // 0x8000 | 5 with two subsectors stays marked and names subsector 0.
        LevelData level = fixture::TwoRooms();
        // LevelData holds the mark in bit 31; the default plain form stores children in 16 bits,
        // where the same child is 0x8005.
        level.nodes[0].children[1] = 0x80000005u;
        fixture::LoadVelmoraLevel(fixture::VelmoraWithLevel("E1M1", level));
        ASSERT_EQ(numnodes, 1);
        EXPECT_EQ(nodes[0].children[0], 0x80000000u);
        // Child 0 named subsector 0 from the start, so after the replacement both children are
        // equal.
        EXPECT_EQ(nodes[0].children[1], 0x80000000u);
    });
}

TEST(VelmoraLevelLoader, RecordsOfTheTwoRooms)
{
    fixture::InFreshProcess([&] {
        fixture::LoadVelmoraLevel(fixture::VelmoraWithLevel("E1M1", fixture::TwoRooms()));
        EXPECT_STREQ(level_map_name, "E1M1");
        ASSERT_EQ(numsectors, 2);
        ASSERT_EQ(numlines, 7);
        // Six one-sided lines give one side each and the joint gives two: 6 + 2 = 8.
        ASSERT_EQ(numsides, 8);
        // Line 2: (128,128) -> (128,0), two-sided, sides 2 and 3.
        const Line &joint = lines[2];
        EXPECT_EQ(joint.slope_type, ST_VERTICAL);
        EXPECT_EQ(joint.dy, -128 * FRACUNIT);
        EXPECT_EQ(joint.bbox[BOXTOP], 128 * FRACUNIT);
        EXPECT_EQ(joint.bbox[BOXBOTTOM], 0);
        EXPECT_EQ(joint.bbox[BOXLEFT], 128 * FRACUNIT);
        EXPECT_EQ(joint.bbox[BOXRIGHT], 128 * FRACUNIT);
        EXPECT_EQ(joint.front_sector, &sectors[0]);
        EXPECT_EQ(joint.back_sector, &sectors[1]);
        // The origin is the middle of the line: x is (128 + 128) / 2 and y is (128 + 0) / 2.
        EXPECT_EQ(joint.sound_origin.x, 128 * FRACUNIT);
        EXPECT_EQ(joint.sound_origin.y, 64 * FRACUNIT);
        EXPECT_EQ(joint.sound_origin.z, 64 * FRACUNIT);
        EXPECT_EQ(lines[0].slope_type, ST_VERTICAL);
        EXPECT_EQ(lines[3].slope_type, ST_HORIZONTAL);
        // Each room has four lines; the joint counts once for each.
        EXPECT_EQ(totallines, 8);
        EXPECT_EQ(sectors[0].line_count, 4);
        EXPECT_EQ(sectors[1].line_count, 4);
        // Built blockmap: 0..256 by 0..128 gives 3 by 2 cells.
        EXPECT_EQ(level_blockmap_loaded, 0);
        EXPECT_EQ(bmap_width, 3);
        EXPECT_EQ(bmap_height, 2);
        // Block boxes 32 units around each room, clipped to the grid.
        const int32_t left_room[4] = {1, 0, 0, 1};
        // Cells are 128 units wide, and the order is top, bottom, left, right. For the right room,
        // x 128..256 widens to 96..288, which is columns 0 to 2; y 0..128 widens to -32..160,
        // which is rows 0 to 1 after clipping. The left room's right edge is 128 + 32 = 160, so it
        // ends in column 1.
        const int32_t right_room[4] = {1, 0, 0, 2};
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(sectors[0].block_box[k], left_room[k]) << k;
            EXPECT_EQ(sectors[1].block_box[k], right_room[k]) << k;
        }
        // The middle of the right room: (128 + 256) / 2 = 192 and (0 + 128) / 2 = 64.
        EXPECT_EQ(sectors[1].sound_origin.x, 192 * FRACUNIT);
        EXPECT_EQ(sectors[1].sound_origin.y, 64 * FRACUNIT);
        EXPECT_EQ(sectors[0].old_tic, -1);
        EXPECT_EQ(sectors[0].interp_ceiling_height, 128 * FRACUNIT);
        EXPECT_EQ(sides[0].mid_texture, 1);  // WALL after the dummy
        EXPECT_EQ(sides[2].mid_texture, 0);  // "-"
    });
}

// The first case meets all three conditions for the change, and each of the others breaks exactly
// one: the replacement flag, the map or the episode.
TEST(VelmoraLevelLoader, OwnLineFormatCopiesSpecialsWithoutWarnings)
{
    fixture::InFreshProcess([&] {
        struct Case
        {
            int32_t episode, map;
            bool replacement;
            int16_t special;  // of line 3 after the load
        };
        // Only the replacement data's fifth episode, seventh level, has its
        // stair line (102, tag 14) turned into 23.
        const Case cases[] = {{5, 7, true, 23}, {5, 7, false, 102}, {5, 6, true, 102}, {1, 7, true, 102}};
        for (const Case &c : cases)
        {
            LevelData level = fixture::TwoRooms();
            level.lines[3].special = 102;
            level.lines[3].tag = 14;
            level.lines[4].special = 200;  // no special of the first game's, and no tag
            // The marker has to agree with the episode and map passed to the load, since the
            // loader finds the level by that name.
            const std::string marker = "E" + std::to_string(c.episode) + "M" + std::to_string(c.map);
            testing::internal::CaptureStderr();
            fixture::LoadVelmoraLevel(fixture::VelmoraWithLevel(marker, level), c.episode, c.map, {"merid-velmora"},
                                      c.replacement);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(lines[3].special, c.special) << marker << " " << c.replacement;
            EXPECT_EQ(lines[3].tag, 14);
            EXPECT_EQ(lines[4].special, 200);
            EXPECT_EQ(lines[2].flags, 4);
            // The third game's format prints its warnings under this prefix, so its absence shows
            // that special 200 passed without one.
            EXPECT_EQ(err.find("P_LoadLineDefs"), std::string::npos) << err;
        }
    });
}

// Here the loader has to recognise the other line format from the lumps alone, then narrow the
// specials, drop the tags and report the specials it does not know.
TEST(VelmoraLevelLoader, ThirdGameFormatLoads)
{
    fixture::InFreshProcess([&] {
        LevelData level = fixture::TwoRooms();
        // The special is stored in one byte: 300 - 256 = 44.
        level.lines[0].special = 300;  // the byte keeps 44
        level.lines[1].special = 142;
        level.lines[1].tag = 9;
        level.lines[3].special = 150;
        // Put together by hand because VelmoraWithLevel writes the level in the second game's own
        // format.
        fixture::WadBuilder b = fixture::VelmoraLevelArchive();
        fixture::AddSarvoFormatLevel(b, "E2M3", level, NodeForm::Deep);
        testing::internal::CaptureStderr();
        fixture::LoadVelmoraLevel(b, 2, 3);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(level_sarvo_format, 1);
        EXPECT_EQ(level_node_format, NODES_DEEP);
        ASSERT_EQ(numlines, 7);
        EXPECT_EQ(lines[0].special, 44);
        EXPECT_EQ(lines[1].special, 142);
        for (int32_t i = 0; i < numlines; ++i)
            EXPECT_EQ(lines[i].tag, 0) << i;
        // The same line gets a height of 64 in the second game's own format; here only x and y are
        // filled in.
        EXPECT_EQ(lines[2].sound_origin.z, 0);
        EXPECT_EQ(lines[2].sound_origin.x, 128 * FRACUNIT);
        EXPECT_EQ(lines[2].back_sector, &sectors[1]);
        EXPECT_NE(err.find("P_LoadLineDefs: Unknown special 142 at line 1\n"), std::string::npos) << err;
        EXPECT_NE(err.find("P_LoadLineDefs: Unknown special 150 at line 3\n"), std::string::npos) << err;
        EXPECT_NE(err.find("P_LoadLineDefs: Found 2 lines with unknown linedef type.\nTHIS MAP MAY NOT WORK AS "
                           "EXPECTED!\n"),
                  std::string::npos)
            << err;
        EXPECT_EQ(numsegs, 8);
        EXPECT_EQ(numsubsectors, 2);
    });
}

// A level without nodes is accepted only because it has a single subsector; the broken-level table
// expects the same node form with two subsectors to be refused.
TEST(VelmoraLevelLoader, OneSubsectorWithoutNodesLoads)
{
    fixture::InFreshProcess([&] {
        testing::internal::CaptureStderr();
        fixture::LoadVelmoraLevel(fixture::VelmoraWithLevel("E1M1", fixture::OneRoom(), NodeForm::None));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(level_no_nodes, 1);
        EXPECT_EQ(numnodes, 0);
        EXPECT_EQ(numsubsectors, 1);
        EXPECT_NE(err.find("P_LoadNodes: No nodes in map, but only one subsector.\n"), std::string::npos) << err;
    });
}

// Catches state that leaks from one load into the next, in the compressed form, which also has to
// be unpacked again.
TEST(VelmoraLevelLoader, LoadingTwiceGivesTheSameRecords)
{
    fixture::InFreshProcess([&] {
        const fixture::WadBuilder wad = fixture::VelmoraWithLevel("E1M1", fixture::TwoRooms(), NodeForm::Znod);
        fixture::LoadVelmoraLevel(wad);
        const Snapshot first = Take();
        // Copied before the second load replaces sectors. A line total carried over would come out
        // as 16 instead of 8.
        const std::vector<int32_t> boxes = {sectors[1].block_box[0], sectors[1].block_box[3], totallines};
        fixture::LoadVelmoraLevel(wad);
        const Snapshot second = Take();
        EXPECT_EQ(second.segs, first.segs);
        EXPECT_EQ(second.subsectors, first.subsectors);
        EXPECT_EQ(second.nodes, first.nodes);
        EXPECT_EQ((std::vector<int32_t>{sectors[1].block_box[0], sectors[1].block_box[3], totallines}), boxes);
    });
}

TEST(VelmoraLevelLoader, ShortRejectIsPaddedWithTheOldMemoryPattern)
{
    fixture::InFreshProcess([&] {
        // Two sectors need one reject byte; an empty lump is 1 byte short:
        // the first byte of line-reference total x 4 + 24 = 8 x 4 + 24 = 56.
        LevelData level = fixture::TwoRooms();
        level.reject = {};
        fixture::WadBuilder b = fixture::VelmoraLevelArchive();
        fixture::AddLevel(b, "E1M1", level);
        fixture::WadBuilder cut = fixture::VelmoraLevelArchive();
        // Both builders begin with the same shared lumps, so the size of cut is the index of the
        // first level lump in b. It is read once, before the loop makes cut grow.
        for (size_t i = cut.lumps().size(); i < b.lumps().size(); ++i)
        {
            const fixture::Lump &l = b.lumps()[i];
            // Only REJECT loses its bytes; it stays in place as an empty lump, so the level's
            // lumps keep their order.
            cut.Add(l.name, l.name == "REJECT" ? fixture::Bytes{} : l.data);
        }
        fixture::LoadVelmoraLevel(cut);
        ASSERT_NE(reject_matrix, nullptr);
        // 56 fits in one byte, so with the low byte first it is the first byte of the padding.
        EXPECT_EQ(reject_matrix[0], 56);
    });
}

TEST(VelmoraLevelLoader, BlockmapLumpReadOrBuilt)
{
    fixture::InFreshProcess([&] {
        // Origin (16, 32), 3 by 2 cells, every cell on one empty list.
        fixture::Bytes lump;
        // Four header words and six cell offsets take up words 0 to 9, so each offset of 10 points
        // at the list that follows: 0, then the 0xFFFF end mark.
        for (uint16_t w : {16, 32, 3, 2, 10, 10, 10, 10, 10, 10, 0, 0xFFFF})
            fixture::PutLE16(lump, w);
        // Zeros are added after the list, so header and offsets stay valid and only the lump's
        // size is put to the test.
        auto padded = [&](size_t size) {
            fixture::Bytes b = lump;
            b.resize(size, 0);
            return b;
        };
        struct Case
        {
            const char *what;
            fixture::Bytes blockmap;
            bool option;
            int32_t loaded;
        };
        // The sizes sit around the limits: 7 bytes cannot hold the 8-byte header, 131070 bytes are
        // 65535 words and still load, and 131072 bytes are 65536 words and make the loader build
        // its own map.
        const Case cases[] = {
            {"a good lump", lump, false, 1},
            {"-blockmap", lump, true, 0},
            {"7 bytes", fixture::Bytes(lump.begin(), lump.begin() + 7), false, 0},
            {"131070 bytes", padded(131070), false, 1},
            {"131072 bytes", padded(131072), false, 0},
        };
        for (const Case &c : cases)
        {
            fixture::LevelData level = fixture::TwoRooms();
            level.blockmap = c.blockmap;
            std::vector<std::string> args = {"merid-velmora"};
            if (c.option)
                args.push_back("-blockmap");
            fixture::LoadVelmoraLevel(fixture::VelmoraWithLevel("E1M1", level), 1, 1, args);
            EXPECT_EQ(level_blockmap_loaded, c.loaded) << c.what;
            // Read: the lump's origin; built: the vertices' lowest corner.
            EXPECT_EQ(bmap_origin_x, c.loaded ? 16 * FRACUNIT : 0) << c.what;
            EXPECT_EQ(bmap_origin_y, c.loaded ? 32 * FRACUNIT : 0) << c.what;
            // The grid is 3 by 2 whether read or built, so it is the origin above that tells the
            // two apart.
            EXPECT_EQ(bmap_width, 3) << c.what;
            EXPECT_EQ(bmap_height, 2) << c.what;
        }
    });
}

// ----------------------------------------------------------------------
// Broken levels stop with their message
// ----------------------------------------------------------------------

struct Broken
{
    const char *what;
    // Makes one change to a fresh copy of the two rooms. The entries capture nothing, so they
    // convert to plain function pointers.
    void (*change)(LevelData &level);
    NodeForm form;
    // Where the text ends in "(lump ", it stops before the lump number, which depends on how many
    // lumps the directory holds.
    const char *message;
};

const Broken broken_levels[] = {
    {"no sectors", [](LevelData &l) { l.sectors.clear(); }, NodeForm::Plain,
     "P_LoadSectors: No sectors in map! (lump "},
    {"line vertex", [](LevelData &l) { l.lines[3].v2 = 6; }, NodeForm::Plain,
     "P_LoadLineDefs: linedef 3 references a non-existent vertex 6 (lump "},
    {"line front side", [](LevelData &l) { l.lines[1].front = 8; }, NodeForm::Deep,
     "P_LoadLineDefs: linedef 1 references a non-existent sidedef 8 (lump "},
    {"line back side", [](LevelData &l) { l.lines[1].back = 9; }, NodeForm::Plain,
     "P_LoadLineDefs: linedef 1 references a non-existent sidedef 9 (lump "},
    {"side sector", [](LevelData &l) { l.sides[4].sector = 2; }, NodeForm::Plain,
     "P_LoadSideDefs: sidedef 4 references a non-existent sector 2 (lump "},
    {"seg vertex", [](LevelData &l) { l.segs[5].v2 = 40; }, NodeForm::Plain,
     "P_LoadSegs: seg 5 references a non-existent vertex 40 (lump "},
    {"seg vertex, compressed", [](LevelData &l) { l.segs[5].v2 = 40; }, NodeForm::Znod,
     "P_LoadSegs: seg 5 references a non-existent vertex 40 (lump "},
    {"seg line", [](LevelData &l) { l.segs[2].line = 7; }, NodeForm::Deep,
     "P_LoadSegs: seg 2 references a non-existent linedef 7"},
    {"seg line, extended", [](LevelData &l) { l.segs[2].line = 9; }, NodeForm::Xnod,
     "P_LoadSegs: seg 2 references a non-existent linedef 9"},
    {"seg on a missing back side", [](LevelData &l) { l.segs[1].side = 1; }, NodeForm::Plain,
     "P_LoadSegs: linedef 1 for seg 1 references a non-existent sidedef 65535"},
    {"node names a node", [](LevelData &l) { l.nodes[0].children[0] = 3; }, NodeForm::Deep,
     "P_LoadNodes: node 0 names node 3 of 1"},
    {"node names a subsector", [](LevelData &l) { l.nodes[0].children[1] = 0x80000009u; }, NodeForm::Znod,
     "P_LoadNodes: node 0 names subsector 9 of 2"},
    {"node cycle", [](LevelData &l) { l.nodes[0].children[0] = 0; }, NodeForm::Plain,
     "P_LoadNodes: node 0 leads back to node 0"},
    {"extended seg count", [](LevelData &l) { l.subsectors[1].count = 3; }, NodeForm::Xnod,
     "P_LoadNodes: Incorrect number of segs in ZDBSP nodes!"},
    {"no subsectors", [](LevelData &l) { l.subsectors.clear(); }, NodeForm::Plain,
     "P_LoadSubsectors: No subsectors in map! (lump "},
    {"no subsectors, extended", [](LevelData &l) { l.subsectors.clear(); l.segs.clear(); }, NodeForm::Xnod,
     "P_LoadNodes: No subsectors in map!"},
    {"no nodes, two subsectors", [](LevelData &) {}, NodeForm::None, "P_LoadNodes: No nodes in map!"},
    {"subsector without side", [](LevelData &l) { l.subsectors[0].count = 0; l.subsectors[1] = {8, 0}; },
     NodeForm::Plain, "P_GroupLines: Subsector 0 is not part of any sector!"},
};

TEST(VelmoraLevelLoaderDeathTest, BrokenLevelsStopWithTheirMessage)
{
    // Has to come before the first EXPECT_EXIT, since the style is read when a death test starts.
    // In this style the child runs the test again from its beginning up to its own statement.
    fixture::VelmoraFreshDeathTests fresh;
    for (const Broken &b : broken_levels)
    {
        // Built anew for each entry, so that one entry's damage does not reach the next.
        LevelData level = fixture::TwoRooms();
        b.change(level);
        const fixture::WadBuilder wad = fixture::VelmoraWithLevel("E1M1", level, b.form);
        // The load happens only in the child, so the parent's lump directory and level stay
        // untouched and the loop can go on.
        EXPECT_EXIT(fixture::LoadVelmoraLevel(wad, 1, 1, {"merid-velmora", "-nogui"}), testing::ExitedWithCode(255),
                    fixture::Literal(b.message))
            << b.what;
    }
}

// Two different stops: a marker that is not there at all, and a marker whose map lumps break off
// early.
TEST(VelmoraLevelLoaderDeathTest, MissingMarkerAndMapLumps)
{
    fixture::VelmoraFreshDeathTests fresh;
    EXPECT_EXIT(fixture::LoadVelmoraLevel(fixture::VelmoraLevelArchive(), 3, 7, {"merid-velmora", "-nogui"}),
                testing::ExitedWithCode(255), fixture::Literal("W_GetNumForName: E3M7 not found!"));
    fixture::WadBuilder cut = fixture::VelmoraLevelArchive();
    // The level ends after LINEDEFS and its archive is the last one added, so the next lump the
    // loader asks for lies past the end of the directory.
    cut.Add("E1M1").Add("THINGS").Add("LINEDEFS");
    // Given as a pattern rather than through Literal, because the lump number varies with the size
    // of the directory.
    EXPECT_EXIT(fixture::LoadVelmoraLevel(cut, 1, 1, {"merid-velmora", "-nogui"}), testing::ExitedWithCode(255),
                "W_LumpLength: [0-9]+ >= numlumps");
}

}  // namespace
