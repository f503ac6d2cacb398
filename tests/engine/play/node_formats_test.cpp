/*
 * Loads small levels with their node data written in different forms and checks the records that
 * result. The first test takes the plain form as reference for the three extended ones; the others
 * cover a level with no nodes, recognition of a form by the first bytes of its NODES lump,
 * conversion of child numbers, and extra vertices carried in the extended data. In a node child,
 * bit 31 marks a subsector and the lower bits give its number.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/textures.h"
#include "engine/render/view_setup.h"
#include "karn/play/level_fixture.h"
#include "engine/play/node_formats.h"
#include "engine/play/play_maths.h"

using fixture::NodeForm;

namespace {

using Snapshot = fixture::LevelSnapshot;

Snapshot Take()
{
    return fixture::TakeLevelSnapshot();
}

TEST(NodeForms, AllFormsOfOneLevelGiveTheSameRecords)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            NodeForm form;
            const char *name;
        };
        // Plain has to stay first: its snapshot is the reference that the later cases index and
        // compare with.
        const Case cases[] = {{NodeForm::Plain, "BSP"},
                              {NodeForm::Deep, "DeePBSP"},
                              {NodeForm::Xnod, "ZDBSP"},
                              {NodeForm::Znod, "compressed ZDBSP"}};
        Snapshot plain;
        for (const Case &c : cases)
        {
            testing::internal::CaptureStdout();
            fixture::LoadLevel(fixture::WithLevel("E1M1", fixture::TwoRooms(), c.form));
            const std::string out = testing::internal::GetCapturedStdout();
            EXPECT_NE(out.find(std::string("P_SetupLevel: E1M1, Karn format (") + c.name + "), loaded in "),
                      std::string::npos)
                << out;
            const Snapshot s = Take();
            // A wrong count ends the whole run here, since the comparisons below use the indexes
            // of one snapshot in the other.
            ASSERT_EQ(s.segs.size(), 8u) << c.name;
            ASSERT_EQ(s.subsectors.size(), 2u) << c.name;
            ASSERT_EQ(s.nodes.size(), 1u) << c.name;
            if (c.form == NodeForm::Plain)
            {
                plain = s;
                continue;
            }
            // The extended forms compute seg angles from the vertices; the
            // point-to-angle arithmetic gives a quarter turn less one for
            // straight up, where the plain lump stores the exact quarter turn.
            // Everything else, render angles included, is identical.
            for (size_t i = 0; i < s.segs.size(); ++i)
            {
                // Item 2 is the angle. Held as 64-bit values, 0x3FFFFFFF and 0x40000000 differ by
                // a plain 1; both are then set to 0 in the copies so that the rest can be compared
                // exactly.
                std::vector<int64_t> a = s.segs[i], b = plain.segs[i];
                EXPECT_LE(std::llabs(a[2] - b[2]), 1) << c.name << " seg " << i;
                a[2] = b[2] = 0;
                EXPECT_EQ(a, b) << c.name << " seg " << i;
            }
            EXPECT_EQ(s.subsectors, plain.subsectors) << c.name;
            EXPECT_EQ(s.nodes, plain.nodes) << c.name;
            EXPECT_EQ(s.vertex_count, plain.vertex_count) << c.name;
        }
        // The values worked out by hand for the two rooms: seg 4 is the back of
        // the joining line, running up from (128, 0), so it starts 128 units
        // from that line's start (its end vertex on the back side).
        EXPECT_EQ(plain.segs[2][2], 0xC0000000) << "the joining line runs down";
        // One full turn spans the 32 bits, so 0x40000000 is a quarter turn, straight up, half a
        // turn away from the 0xC0000000 of the front seg.
        EXPECT_EQ(plain.segs[4][2], 0x40000000);
        EXPECT_EQ(plain.segs[4][3], 0) << "the back seg starts at the line's end vertex";
        EXPECT_EQ(plain.segs[4][7], 0) << "its back sector is the left room";
        EXPECT_EQ(plain.segs[0][8], 64 * FRACUNIT) << "half of 128 units";
        EXPECT_EQ(plain.nodes[0][4], 0x80000000);
        EXPECT_EQ(plain.nodes[0][5], 0x80000001);
        EXPECT_EQ(plain.subsectors[1][2], 1);
    });
}

TEST(NodeForms, OneSubsectorWithoutNodesLoads)
{
    fixture::InFreshLevelProcess([&] {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        fixture::LoadLevel(fixture::WithLevel("E1M1", fixture::OneRoom(), NodeForm::None));
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(out.find("P_SetupLevel: E1M1, Karn format (no nodes), loaded in "), std::string::npos) << out;
        EXPECT_NE(err.find("P_LoadNodes: No nodes in map, but only one subsector.\n"), std::string::npos) << err;
        EXPECT_EQ(numnodes, 0);
        // With no node to walk, the lookup has to answer with the sole subsector.
        EXPECT_EQ(R_SubsectorAtPoint(64 * FRACUNIT, 64 * FRACUNIT), &subsectors[0]);
    });
}

TEST(NodeForms, DetectionNeedsTheWholeSignature)
{
    fixture::InFreshLevelProcess([&] {
        // "xNd4" without its four zero bytes is the plain form.
        fixture::LevelData level = fixture::TwoRooms();
        struct Case
        {
            fixture::Bytes head;
            NodeFormat form;
        };
        // The last case has three bytes of a four-byte tag: a lump shorter than a signature must
        // come out as plain too.
        const Case cases[] = {
            {{'x', 'N', 'd', '4', 0, 0, 0, 0}, NODES_DEEP},
            {{'x', 'N', 'd', '4', 0, 0, 0, 1}, NODES_PLAIN},
            {{'X', 'N', 'O', 'D'}, NODES_XNOD},
            {{'Z', 'N', 'O', 'D'}, NODES_ZNOD},
            {{'X', 'N', 'O'}, NODES_PLAIN},
        };
        for (const Case &c : cases)
        {
            fixture::WadBuilder b = fixture::LevelArchive();
            b.Add("E1M1").Add("THINGS").Add("LINEDEFS").Add("SIDEDEFS").Add("VERTEXES").Add("SEGS").Add("SSECTORS");
            b.Add("NODES", c.head);
            fixture::PrepareLevel(b);
            // Starts true so that the check for false shows that the call wrote it.
            bool no_nodes = true;
            EXPECT_EQ(P_DetectNodeFormat(W_GetNumForName("E1M1"), &no_nodes), c.form);
            EXPECT_FALSE(no_nodes);
        }
    });
}

TEST(NodeForms, PlainChildrenConvert)
{
    fixture::InFreshLevelProcess([&] {
        // 0x8005 with 2 subsectors names nothing and becomes subsector 0;
        // 0xFFFF is -1, which every walk takes as subsector 0.
        struct Case
        {
            uint32_t written;  // as the plain lump gets it (bit 31 → 0x8000)
            uint32_t loaded;
        };
        // 0x80000005 is stored as 0x8005, subsector 5, which lies beyond the last one, 1, so it
        // loads as subsector 0. The third case is a valid number that must pass unchanged.
        const Case cases[] = {{0x80000005u, 0x80000000u}, {0xFFFFFFFFu, 0xFFFFFFFFu}, {0x80000001u, 0x80000001u}};
        for (const Case &c : cases)
        {
            fixture::LevelData level = fixture::TwoRooms();
            level.nodes[0].children[1] = c.written;
            fixture::LoadLevel(fixture::WithLevel("E1M1", level));
            EXPECT_EQ(nodes[0].children[1], c.loaded);
            // x = 200 lies in the right room, beyond the joining line at 128, so the walk takes
            // child 1 and the value just loaded decides the answer.
            EXPECT_EQ(R_SubsectorAtPoint(200 * FRACUNIT, 64 * FRACUNIT),
                      &subsectors[c.loaded == 0x80000001u ? 1 : 0]);
        }
    });
}

TEST(NodeForms, ExtendedNodesKeepOrReplaceTheVertices)
{
    fixture::InFreshLevelProcess([&] {
        // No new vertices and a kept count equal to the loaded count: the same
        // array. Two new vertices: a new array that lines follow.
        fixture::LevelData level = fixture::TwoRooms();
        fixture::LoadLevel(fixture::WithLevel("E1M1", level, NodeForm::Xnod));
        EXPECT_EQ(numvertexes, 6);

        // The content starts with two 32-bit counts, vertices kept at offset 0 and new ones at
        // offset 4; the new coordinate pairs belong right after them, at offset 8. The four-byte
        // tag is not part of it and is put in front below.
        fixture::Bytes content = fixture::ExtendedNodeContent(level);
        fixture::SetLE32(content, 4, 2);
        fixture::Bytes extra;
        fixture::PutLE32(extra, uint32_t(300 * FRACUNIT));
        fixture::PutLE32(extra, uint32_t(-5 * FRACUNIT));
        // Raw 7 and 9 are tiny fractions of a unit; they survive only if coordinates are read as
        // whole 32-bit fixed-point numbers.
        fixture::PutLE32(extra, 7);
        fixture::PutLE32(extra, 9);
        content.insert(content.begin() + 8, extra.begin(), extra.end());
        fixture::Bytes lump = {'X', 'N', 'O', 'D'};
        lump.insert(lump.end(), content.begin(), content.end());
        fixture::WadBuilder b = fixture::LevelArchive();
        fixture::AddLevel(b, "E1M1", level, NodeForm::Xnod);
        fixture::WadBuilder replaced = fixture::LevelArchive();
        // Both builders begin with LevelArchive, so the flat and texture lumps are left out here
        // instead of being added twice; NODES gets the edited lump.
        for (const fixture::Lump &l : b.lumps())
            if (l.name != "F_START" && l.name != "FLOOR1" && l.name != "F_SKY1" && l.name != "F_END" &&
                l.name != "TEXTURE1")
                replaced.Add(l.name, l.name == "NODES" ? lump : l.data);
        fixture::LoadLevel(replaced);
        ASSERT_EQ(numvertexes, 8);
        EXPECT_EQ(vertexes[6].x, 300 * FRACUNIT);
        EXPECT_EQ(vertexes[6].render_y, -5 * FRACUNIT);
        EXPECT_EQ(vertexes[7].y, 9);
        // Compared by address: a line or seg still pointing into a replaced array would fail.
        EXPECT_EQ(lines[2].start_vertex, &vertexes[4]);
        EXPECT_EQ(segs[0].start_vertex, &vertexes[0]);
    });
}

}  // namespace
