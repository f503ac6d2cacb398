#include <gtest/gtest.h>

#include <vector>

#include "karn/play/blockmap_builder.h"
#include "karn/play/level_fixture.h"
#include "karn/play/mobj_life.h"
#include "karn/play/movement.h"

namespace {

// Three lines and an unused vertex at x = 300, so the grid is 3 x 1 cells
// and cell 2 is empty: horizontal line 0 crosses cells 0 and 1, vertical
// line 1 lies in cell 1, diagonal line 2 crosses cells 0 and 1.
fixture::LevelData ThreeLines()
{
    fixture::LevelData l;
    l.vertices = {{0, 0}, {200, 0}, {200, 100}, {300, 0}};
    l.lines = {{0, 1, 1, 0, 0, 0, 0xFFFF}, {1, 2, 1, 0, 0, 1, 0xFFFF}, {0, 2, 1, 0, 0, 2, 0xFFFF}};
    l.sides = {{0, 0, "-", "-", "WALL", 0}, {0, 0, "-", "-", "WALL", 0}, {0, 0, "-", "-", "WALL", 0}};
    l.sectors = {{0, 128, "FLOOR1", "FLOOR1", 160, 0, 0}};
    l.things = {{10, 10, 0, 1, 7}};
    l.segs = {{0, 1, 0, 0}, {1, 2, 1, 0}, {0, 2, 2, 0}};
    l.subsectors = {{3, 0}};
    return l;
}

TEST(BlockmapBuild, ThreeLinesGiveTheHandWrittenWords)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(fixture::WithLevel("E1M1", ThreeLines(), fixture::NodeForm::None));
        EXPECT_EQ(level_blockmap_loaded, 0);
        // Header (nothing), three offset words, the shared empty list at cell
        // count + 4 = 7, then cell 0's and cell 1's lists, last line first.
        const std::vector<int32_t> expected = {0, 0, 0, 0, 9, 13, 7, 0, -1, 0, 2, 0, -1, 0, 2, 1, 0, -1};
        ASSERT_EQ(blockmap_lump_words, int32_t(expected.size()));
        EXPECT_EQ(std::vector<int32_t>(blockmap_lump, blockmap_lump + expected.size()), expected);
        EXPECT_EQ(blockmap, blockmap_lump + 4);
        EXPECT_EQ(bmap_width, 3);
        EXPECT_EQ(bmap_height, 1);
        EXPECT_EQ(blockmap_cells, 3);
        EXPECT_EQ(bmap_origin_x, 0);
    });
}

// A one-cell blockmap of the one-room level, padded with zero words to
// `bytes` bytes.
fixture::Bytes PaddedBlockmap(size_t bytes, uint16_t columns = 1, uint16_t rows = 1)
{
    fixture::Bytes b;
    fixture::PutLE16(b, 0);
    fixture::PutLE16(b, 0);
    fixture::PutLE16(b, columns);
    fixture::PutLE16(b, rows);
    fixture::PutLE16(b, 5);
    fixture::PutLE16(b, 0);
    for (uint16_t line = 0; line < 4; ++line)
        fixture::PutLE16(b, line);
    fixture::PutLE16(b, 0xFFFF);
    b.resize(bytes, 0);
    return b;
}

TEST(BlockmapBuild, WhenTheMapsBlockmapIsUsed)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            size_t bytes;
            uint16_t columns, rows;
            std::vector<std::string> args;
            int32_t loaded;
            bool warning;
        };
        const Case cases[] = {
            {131070, 1, 1, {"p"}, 1, false},
            {131072, 1, 1, {"p"}, 0, false},
            {22, 1, 1, {"p"}, 1, false},
            {22, 1, 1, {"p", "-BLOCKMAP"}, 0, false},
            {6, 1, 1, {"p"}, 0, false},
            {22, 300, 300, {"p"}, 0, true},  // more cells than words
            {22, 1, 7, {"p"}, 1, false},     // exactly words - 4 cells
        };
        for (const Case &c : cases)
        {
            fixture::LevelData level = fixture::OneRoom();
            level.blockmap = PaddedBlockmap(c.bytes, c.columns, c.rows);
            testing::internal::CaptureStderr();
            fixture::LoadLevel(fixture::WithLevel("E1M1", level, fixture::NodeForm::None), mode_registered, 1, 1, c.args);
            const std::string err = testing::internal::GetCapturedStderr();
            EXPECT_EQ(level_blockmap_loaded, c.loaded) << c.bytes << " " << c.columns;
            EXPECT_EQ(err.find("rebuilding the blockmap") != std::string::npos, c.warning) << err;
            if (c.loaded)
            {
                EXPECT_EQ(blockmap_lump_words, int32_t(c.bytes / 2));
                EXPECT_EQ(blockmap_lump[10], -1) << "0xFFFF ends the list as -1";
                EXPECT_EQ(blockmap_cells, c.columns * c.rows);
            }
            else
            {
                // Built: 128 units need two columns and two rows.
                EXPECT_EQ(bmap_width, 2);
                EXPECT_EQ(bmap_height, 2);
            }
        }
    });
}

}  // namespace

namespace {

// Four cells over the one-room level: a list with a line number the level
// lacks, a list of nine words, an offset past the lump, and a list the
// lump's end cuts before its -1.
fixture::Bytes FourCellBlockmap()
{
    const uint16_t words[] = {0, 0, 4, 1, 8, 13, 500, 23,  //
                              0, 1, 9, 2, 0xFFFF,          //
                              0, 1, 2, 3, 0, 1, 2, 3, 3, 0xFFFF,
                              2, 0};
    fixture::Bytes b;
    for (uint16_t w : words)
        fixture::PutLE16(b, w);
    return b;
}

using KeptBox = std::vector<int16_t>;

KeptBox Kept(const BlockLineBox &entry)
{
    return KeptBox(entry.box, entry.box + 4);
}

}  // namespace

// The one-room lines' boxes (top, bottom, left, right): 0 the west wall, 1
// the north, 2 the east, 3 the south.
TEST(BlockmapBuild, KeptLineBoxesFollowTheLumpWordByWord)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = fixture::OneRoom();
        level.blockmap = FourCellBlockmap();
        fixture::LoadLevel(fixture::WithLevel("E1M1", level, fixture::NodeForm::None));
        ASSERT_EQ(level_blockmap_loaded, 1);
        ASSERT_TRUE(P_BlockLineBoxesValid());
        const KeptBox wall[4] = {{128, 0, 0, 0}, {128, 128, 0, 128}, {128, 0, 128, 128}, {0, 0, 0, 128}};
        const KeptBox none = {INT16_MIN, INT16_MAX, INT16_MAX, INT16_MIN};
        struct Case
        {
            int32_t first, count;
            std::vector<KeptBox> boxes;  // of every word of the list
        };
        const Case cases[] = {
            {8, 4, {wall[0], wall[1], none, wall[2]}},
            {13, 9, {wall[0], wall[1], wall[2], wall[3], wall[0], wall[1], wall[2], wall[3], wall[3]}},
            {0, 0, {}},
            {23, 2, {wall[2], wall[0]}},
        };
        ASSERT_EQ(block_line_boxes.cell_count, 4);
        for (int32_t c = 0; c < 4; ++c)
        {
            const BlockCell &cell = block_line_boxes.cells[c];
            EXPECT_EQ(cell.first, cases[c].first) << c;
            ASSERT_EQ(cell.count, cases[c].count) << c;
            for (int32_t i = 0; i < cell.count; ++i)
            {
                EXPECT_EQ(Kept(block_line_boxes.boxes[cell.first + i]), cases[c].boxes[size_t(i)]) << c << ' ' << i;
                if (i < BLOCK_CELL_BOXES)
                {
                    EXPECT_EQ(Kept(cell.boxes[i]), cases[c].boxes[size_t(i)]) << c << ' ' << i;
                }
            }
        }
        EXPECT_EQ(Kept(block_line_boxes.boxes[12]), none) << "the list end names no line";
        EXPECT_EQ(Kept(block_line_boxes.boxes[0]), wall[0]) << "a header word of 0 reads as line 0";

        // Edges off the unit are rounded down, the negative ones too.
        lines[0].bbox[BOXTOP] = 5 * FRACUNIT + 0x8000;
        lines[0].bbox[BOXBOTTOM] = -0x8000;
        lines[0].bbox[BOXLEFT] = -FRACUNIT - 1;
        lines[0].bbox[BOXRIGHT] = INT32_MAX;
        P_BuildBlockLineBoxes();
        ASSERT_TRUE(P_BlockLineBoxesValid());
        EXPECT_EQ(Kept(block_line_boxes.cells[0].boxes[0]), (KeptBox{5, -1, -2, 32767}));

        // Other arrays than the ones the boxes were built for: not valid.
        int32_t other_lump[8] = {0, 0, 1, 1, 5, 0, -1, 0};
        int32_t *const loaded = blockmap_lump;
        blockmap_lump = other_lump;
        EXPECT_FALSE(P_BlockLineBoxesValid());
        blockmap_lump = loaded;
        EXPECT_TRUE(P_BlockLineBoxesValid());
    });
}

// Past 65,536 cells no boxes are kept (they would take a cache line a
// cell); the position check walks the lump and still meets the walls (the
// player at 64, 64 stays out of the zombie's way).
TEST(BlockmapBuild, HugeBlockmapsKeepNoLineBoxes)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = fixture::OneRoom();
        level.vertices.push_back({-20000, -20000});
        level.vertices.push_back({20000, 20000});
        fixture::LoadLevel(fixture::WithLevel("E1M1", level, fixture::NodeForm::None));
        ASSERT_EQ(blockmap_cells, 313 * 313);
        EXPECT_FALSE(P_BlockLineBoxesValid());
        MapObject *mo = P_SpawnMobj(100 * FRACUNIT, 30 * FRACUNIT, ONFLOORZ, MT_ZOMBIE, false);
        mo->flags &= ~MF_SOLID;
        EXPECT_TRUE(P_CheckPosition(mo, 100 * FRACUNIT, 30 * FRACUNIT));
        EXPECT_FALSE(P_CheckPosition(mo, 10 * FRACUNIT, 30 * FRACUNIT));
        EXPECT_FALSE(P_CheckPosition(mo, 100 * FRACUNIT, 120 * FRACUNIT));
    });
}
