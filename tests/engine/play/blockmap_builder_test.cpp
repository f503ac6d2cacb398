#include <gtest/gtest.h>

#include <vector>

#include "engine/play/blockmap_builder.h"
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
            {22, 2, 1, {"p"}, 1, false},     // cell 1 names the header, whose words end at 0xFFFF
            // Exactly words - 4 cells fit, but the last offset word is the
            // list end 0xFFFF, past the lump.
            {22, 1, 7, {"p"}, 0, true},
            {20, 1, 1, {"p"}, 0, true},      // cut before the list's -1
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
// lump's end cuts before its -1. The loader rebuilds such a lump, so the
// words are put in place of the loaded blockmap (InstallWords).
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

std::vector<int32_t> installed_words;

// The words in place of the level's blockmap, read as the loader reads a
// lump, and the kept boxes built over them.
void InstallWords(const fixture::Bytes &lump)
{
    installed_words.clear();
    for (size_t i = 0; i + 1 < lump.size(); i += 2)
    {
        const int32_t w = lump[i] | lump[i + 1] << 8;
        installed_words.push_back(i < 4 ? int32_t(int16_t(w)) : w == 0xFFFF ? -1 : w);
    }
    blockmap_lump = installed_words.data();
    blockmap_lump_words = int32_t(installed_words.size());
    blockmap = blockmap_lump + 4;
    bmap_origin_x = blockmap_lump[0] << FRACBITS;
    bmap_origin_y = blockmap_lump[1] << FRACBITS;
    bmap_width = blockmap_lump[2];
    bmap_height = blockmap_lump[3];
    blockmap_cells = bmap_width * bmap_height;
    P_BuildBlockLineBoxes();
}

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
        testing::internal::CaptureStderr();
        fixture::LoadLevel(fixture::WithLevel("E1M1", level, fixture::NodeForm::None));
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(level_blockmap_loaded, 0);
        EXPECT_NE(err.find("P_LoadBlockMap: 2 cells end past the 25 words of the lump, rebuilding the blockmap\n"),
                  std::string::npos)
            << err;
        InstallWords(FourCellBlockmap());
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

// A cell's clear box (top, bottom, left, right, inclusive) misses every
// line box of its list. Worked from the hand lists: cell 0 (x 0-127) keeps
// the room's inside between its west and east walls, from the cell's half
// margin below up to the north wall; cell 1 (x 128-255) lies past the east
// wall; cell 3 names no wall it reaches and keeps the cell with its margin
// of 64; cell 2's list lies outside the lump. A line box spanning every unit leaves no clear box, and a
// list too long for a real cell gets none either.
TEST(BlockmapBuild, ClearBoxesMissEveryLineOfTheirCell)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = fixture::OneRoom();
        level.blockmap = FourCellBlockmap();
        testing::internal::CaptureStderr();
        fixture::LoadLevel(fixture::WithLevel("E1M1", level, fixture::NodeForm::None));
        testing::internal::GetCapturedStderr();
        InstallWords(FourCellBlockmap());
        ASSERT_TRUE(P_BlockLineBoxesValid());
        const auto clear = [](int32_t c) {
            const ClearBox &b = block_line_boxes.cells[c].clear;
            return KeptBox{b.top, int16_t(b.bottom_less + 1), int16_t(b.left_less + 1), b.right};
        };
        EXPECT_EQ(clear(0), (KeptBox{127, -64, 1, 127}));
        EXPECT_EQ(clear(1), (KeptBox{127, -64, 129, 319}));
        EXPECT_EQ(clear(3), (KeptBox{191, -64, 320, 575}));
        EXPECT_EQ(block_line_boxes.cells[2].clear.left_less, INT16_MAX) << "a list outside the lump";
        const auto misses_all = [](int32_t c) {
            const BlockCell &cell = block_line_boxes.cells[c];
            const ClearBox &b = cell.clear;
            for (int32_t i = 0; i < cell.count; ++i)
            {
                const int16_t *e = block_line_boxes.boxes[cell.first + i].box;
                if (!(b.right < e[BOXLEFT] || b.left_less + 1 > e[BOXRIGHT] || b.top < e[BOXBOTTOM] ||
                      b.bottom_less + 1 > e[BOXTOP]))
                    return false;
            }
            return true;
        };
        for (int32_t c = 0; c < 4; ++c)
            EXPECT_TRUE(misses_all(c)) << c;

        // No coarse edge passes 32767, so a cell without a clear box is
        // always walked.
        const ClearBox none = {INT16_MIN, INT16_MAX, INT16_MAX, INT16_MIN};
        const auto is_none = [&none](int32_t c) {
            const ClearBox &b = block_line_boxes.cells[c].clear;
            return b.top == none.top && b.bottom_less == none.bottom_less && b.left_less == none.left_less &&
                   b.right == none.right;
        };
        lines[0].bbox[BOXTOP] = INT32_MAX;
        lines[0].bbox[BOXBOTTOM] = INT32_MIN;
        lines[0].bbox[BOXLEFT] = INT32_MIN;
        lines[0].bbox[BOXRIGHT] = INT32_MAX;
        P_BuildBlockLineBoxes();
        ASSERT_TRUE(P_BlockLineBoxesValid());
        EXPECT_TRUE(is_none(0));
        EXPECT_TRUE(is_none(1));
        EXPECT_TRUE(is_none(3));
        EXPECT_TRUE(is_none(2));
    });

    // Every cell of a grid of rooms, and a cell listing 65 lines.
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(fixture::WithLevel("E1M1", fixture::GridOfRooms(5, 4), fixture::NodeForm::None));
        ASSERT_TRUE(P_BlockLineBoxesValid());
        int32_t with_box = 0;
        for (int32_t c = 0; c < blockmap_cells; ++c)
        {
            const BlockCell &cell = block_line_boxes.cells[c];
            const ClearBox &b = cell.clear;
            if (b.left_less == INT16_MAX)
                continue;
            ++with_box;
            for (int32_t i = 0; i < cell.count; ++i)
            {
                const int16_t *e = block_line_boxes.boxes[cell.first + i].box;
                EXPECT_TRUE(b.right < e[BOXLEFT] || b.left_less + 1 > e[BOXRIGHT] || b.top < e[BOXBOTTOM] ||
                            b.bottom_less + 1 > e[BOXTOP])
                    << c << ' ' << i;
            }
        }
        EXPECT_EQ(with_box, blockmap_cells);
    });
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = fixture::OneRoom();
        std::vector<uint16_t> words = {0, 0, 1, 1, 5, 0};
        for (int i = 0; i < 65; ++i)
            words.push_back(uint16_t(i % 4));
        words.push_back(0xFFFF);
        level.blockmap.clear();
        for (uint16_t w : words)
            fixture::PutLE16(level.blockmap, w);
        fixture::LoadLevel(fixture::WithLevel("E1M1", level, fixture::NodeForm::None));
        ASSERT_TRUE(P_BlockLineBoxesValid());
        ASSERT_EQ(block_line_boxes.cells[0].count, 66);
        EXPECT_EQ(block_line_boxes.cells[0].clear.left_less, INT16_MAX);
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
