#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "karn/play/aiming.h"
#include "engine/play/level_data.h"
#include "karn/play/map_object.h"
#include "karn/play/map_utilities.h"
#include "karn/play/weapons.h"
#include "core/fixed_math.h"
#include "karn/flow/game_main.h"

namespace {

constexpr fixed_t U = FRACUNIT;

// A small level built in memory: one sector, one subsector, no nodes, a
// blockmap of columns × rows cells at the origin. Each line is listed in
// the cells its bounding box touches; line 0 is a short horizontal line far
// from the traces (every cell list starts with the word 0, which names it).
struct Level
{
    std::vector<Vertex> vertex_store;
    std::vector<Line> line_store;
    std::vector<int32_t> lump;
    std::vector<MapObject *> links;
    std::vector<MapObject> things;
    Sector sector{};
    Sector other{};
    Subsector subsector{};

    Level(int columns, int rows)
    {
        NetGameFlags = {};
        net_game = 0;
        deathmatch_mode = 0;
        compat_intercepts = 0;
        compat_blockmap_fix = 0;
        display_aim = 0;
        memset(player_starts, 0, sizeof(player_starts));
        bmap_origin_x = 0;
        bmap_origin_y = 0;
        bmap_width = columns;
        bmap_height = rows;
        sector.ceiling_height = 128 * U;
        other.ceiling_height = 128 * U;
        subsector.sector = &sector;
        subsectors = &subsector;
        numsubsectors = 1;
        numnodes = 0;
        links.assign(columns * rows, nullptr);
        block_links = links.data();
        blockmap_cells = columns * rows;
        things.reserve(400);
        vertex_store.reserve(1000);
        line_store.reserve(500);
        AddLine(-1000, 5000, -999, 5000, true);
    }

    // Two-sided unless one_sided; units are map units.
    void AddLine(double x1, double y1, double x2, double y2, bool one_sided = false)
    {
        vertex_store.push_back(Vertex{static_cast<fixed_t>(x1 * U), static_cast<fixed_t>(y1 * U), 0, 0, 0});
        vertex_store.push_back(Vertex{static_cast<fixed_t>(x2 * U), static_cast<fixed_t>(y2 * U), 0, 0, 0});
        Line line{};
        line.start_vertex = &vertex_store[vertex_store.size() - 2];
        line.end_vertex = &vertex_store.back();
        line.dx = line.end_vertex->x - line.start_vertex->x;
        line.dy = line.end_vertex->y - line.start_vertex->y;
        line.front_sector = &sector;
        line.back_sector = one_sided ? nullptr : &other;
        line.side_num[0] = 0;
        line.side_num[1] = one_sided ? NO_SIDE : 1;
        line.flags = one_sided ? 0 : ML_TWOSIDED;
        line_store.push_back(line);
    }

    MapObject *AddThing(double x, double y, double radius)
    {
        things.push_back(MapObject{});
        MapObject *thing = &things.back();
        thing->x = static_cast<fixed_t>(x * U);
        thing->y = static_cast<fixed_t>(y * U);
        thing->radius = static_cast<fixed_t>(radius * U);
        thing->flags = MF_SOLID | MF_SHOOTABLE;
        P_LinkThing(thing);
        return thing;
    }

    // Builds the blockmap lump once every line is added.
    void Finish()
    {
        lines = line_store.data();
        numlines = static_cast<int32_t>(line_store.size());
        const int cells = bmap_width * bmap_height;
        lump.assign(4 + cells, 0);
        for (int row = 0; row < bmap_height; ++row)
        {
            for (int column = 0; column < bmap_width; ++column)
            {
                lump[4 + row * bmap_width + column] = static_cast<int32_t>(lump.size());
                lump.push_back(0);
                for (int32_t n = 1; n < numlines; ++n)
                {
                    const Line &l = line_store[n];
                    const int32_t c1 = std::min(l.start_vertex->x, l.end_vertex->x) >> MAPBLOCKSHIFT;
                    const int32_t c2 = std::max(l.start_vertex->x, l.end_vertex->x) >> MAPBLOCKSHIFT;
                    const int32_t r1 = std::min(l.start_vertex->y, l.end_vertex->y) >> MAPBLOCKSHIFT;
                    const int32_t r2 = std::max(l.start_vertex->y, l.end_vertex->y) >> MAPBLOCKSHIFT;
                    if (column >= c1 && column <= c2 && row >= r1 && row <= r2)
                        lump.push_back(n);
                }
                lump.push_back(-1);
            }
        }
        blockmap_lump = lump.data();
        blockmap = blockmap_lump + 4;
        blockmap_lump_words = static_cast<int32_t>(lump.size());
    }
};

// What the delivery callback saw, in order: "L<n>" or "T<n>".
std::vector<std::string> visited;
std::vector<fixed_t> fractions;
Level *current = nullptr;

bool Record(Intercept *in)
{
    if (in->is_line)
        visited.push_back("L" + std::to_string(in->object.line - lines));
    else
        visited.push_back("T" + std::to_string(in->object.thing - current->things.data()));
    fractions.push_back(in->fraction);
    return true;
}

bool StopAtFirstThing(Intercept *in)
{
    Record(in);
    return in->is_line != 0;
}

}  // namespace

TEST(MapUtilities, SideOfLineAndDivline)
{
    Level level(1, 1);
    level.AddLine(0, 0, 10, 0);    // 1: horizontal, east
    level.AddLine(0, 0, 0, 10);    // 2: vertical, north
    level.AddLine(0, 0, 10, 10);   // 3: diagonal
    level.Finish();
    struct Case { int line; double x, y; int side; };
    const Case cases[] = {
        {1, 5, 1, 1}, {1, 5, -1, 0}, {1, 5, 0, 0},  // the right of the line's direction is the front
        {2, -1, 5, 1}, {2, 1, 5, 0}, {2, 0, 5, 1},
        {3, 2, 8, 1}, {3, 8, 2, 0}, {3, 5, 5, 1},    // on the line counts as back
    };
    for (const Case &c : cases)
    {
        const Line *line = &lines[c.line];
        const fixed_t x = static_cast<fixed_t>(c.x * U), y = static_cast<fixed_t>(c.y * U);
        EXPECT_EQ(P_SideOfLine(x, y, line), c.side) << c.line << " at " << c.x << "," << c.y;
        const DivLine dl = {line->start_vertex->x, line->start_vertex->y, line->dx, line->dy};
        EXPECT_EQ(P_PointOnDivlineSide(x, y, &dl), c.side) << c.line << " at " << c.x << "," << c.y;
    }
}

TEST(MapUtilities, Openings)
{
    Level level(1, 1);
    level.AddLine(0, 0, 0, 10);
    level.AddLine(0, 0, 0, 10, true);
    level.Finish();
    level.sector.floor_height = 8 * U;
    level.sector.ceiling_height = 100 * U;
    level.other.floor_height = 24 * U;
    level.other.ceiling_height = 90 * U;
    P_ComputeOpening(&lines[1]);
    EXPECT_EQ(opening_top, 90 * U);
    EXPECT_EQ(opening_bottom, 24 * U);
    EXPECT_EQ(lower_floor, 8 * U);
    EXPECT_EQ(opening_range, 66 * U);
    opening_top = 5;
    P_ComputeOpening(&lines[2]);  // one-sided: only the range changes
    EXPECT_EQ(opening_range, 0);
    EXPECT_EQ(opening_top, 5);
}

TEST(MapUtilities, LinkAndUnlink)
{
    Level level(2, 2);
    level.Finish();
    MapObject *a = level.AddThing(10, 10, 8);
    MapObject *b = level.AddThing(20, 20, 8);
    MapObject *c = level.AddThing(200, 10, 8);
    MapObject *outside = level.AddThing(-50, 10, 8);
    EXPECT_EQ(level.sector.thing_list, outside);  // newest first
    EXPECT_EQ(block_links[0], b);
    EXPECT_EQ(b->block_next, a);
    EXPECT_EQ(block_links[1], c);
    EXPECT_EQ(outside->block_next, nullptr);
    EXPECT_EQ(outside->block_previous, nullptr);
    P_UnlinkThing(b);
    EXPECT_EQ(block_links[0], a);
    EXPECT_EQ(a->block_previous, nullptr);
    P_UnlinkThing(outside);
    EXPECT_EQ(level.sector.thing_list, c);
    // Flags changed while it is linked do not keep a thing in its lists: it
    // leaves those it was put in (else they would keep it once it is freed).
    MapObject *ghost = level.AddThing(30, 30, 8);
    ghost->flags |= MF_NOSECTOR | MF_NOBLOCKMAP;
    P_UnlinkThing(ghost);
    EXPECT_EQ(block_links[0], a);
    EXPECT_EQ(level.sector.thing_list, c);
    // Nor does a place changed without the links: it leaves its own cell.
    MapObject *mover = level.AddThing(30, 30, 8);
    mover->x = 200 * FRACUNIT;
    P_UnlinkThing(mover);
    EXPECT_EQ(block_links[0], a);
    EXPECT_EQ(block_links[1], c);
    EXPECT_EQ(level.sector.thing_list, c);
    // A thing taken out of the world this tic and moved after (its action
    // removed it) joins no list again.
    MapObject *gone = level.AddThing(30, 30, 8);
    P_UnlinkThing(gone);
    gone->thinker.function = ThinkerRemovedMark();
    P_MoveThingLinks(gone, 40 * FRACUNIT, 40 * FRACUNIT);
    P_LinkThing(gone);
    EXPECT_EQ(block_links[0], a);
    EXPECT_EQ(level.sector.thing_list, c);
    EXPECT_EQ(gone->x, 40 * FRACUNIT);
}

TEST(MapUtilities, PathVisitsLinesAndThingsByDistance)
{
    Level level(4, 2);
    level.AddLine(300, 40, 300, 160);  // 1
    level.AddLine(50, 40, 50, 160);    // 2
    level.AddLine(200, 40, 200, 160);  // 3
    level.AddLine(450, 0, 450, 60);    // 4: beyond the trace's rows, not crossed
    level.Finish();
    current = &level;
    level.AddThing(250, 100, 16);  // T0
    level.AddThing(120, 100, 16);  // T1
    level.AddThing(120, 200, 16);  // T2: off the trace
    visited.clear();
    fractions.clear();
    EXPECT_TRUE(P_PathTraverse(10 * U, 100 * U, 500 * U, 100 * U, PT_ADDLINES | PT_ADDTHINGS, Record));
    EXPECT_EQ(visited, (std::vector<std::string>{"L2", "T1", "L3", "T0", "L1"}));
    for (size_t i = 1; i < fractions.size(); ++i)
        EXPECT_LT(fractions[i - 1], fractions[i]);

    visited.clear();
    EXPECT_FALSE(P_PathTraverse(10 * U, 100 * U, 500 * U, 100 * U, PT_ADDLINES | PT_ADDTHINGS,
                                StopAtFirstThing));
    EXPECT_EQ(visited, (std::vector<std::string>{"L2", "T1"}));

    visited.clear();
    EXPECT_TRUE(P_PathTraverse(10 * U, 100 * U, 500 * U, 100 * U, PT_ADDTHINGS, Record));
    EXPECT_EQ(visited, (std::vector<std::string>{"T1", "T0"}));

    // Ending short of a line: it is collected but lies past 1.0.
    visited.clear();
    EXPECT_TRUE(P_PathTraverse(10 * U, 100 * U, 280 * U, 100 * U, PT_ADDLINES, Record));
    EXPECT_EQ(visited, (std::vector<std::string>{"L2", "L3"}));
}

TEST(MapUtilities, DiagonalPathCrossesRows)
{
    Level level(4, 4);
    level.AddLine(250, 300, 450, 300);  // 1, in row 2
    level.AddLine(60, 10, 60, 120);     // 2, in row 0
    level.Finish();
    visited.clear();
    EXPECT_TRUE(P_PathTraverse(10 * U, 10 * U, 500 * U, 400 * U, PT_ADDLINES, Record));
    EXPECT_EQ(visited, (std::vector<std::string>{"L2", "L1"}));
    // Backwards the order reverses.
    visited.clear();
    EXPECT_TRUE(P_PathTraverse(500 * U, 400 * U, 10 * U, 10 * U, PT_ADDLINES, Record));
    EXPECT_EQ(visited, (std::vector<std::string>{"L1", "L2"}));
    // An exact diagonal through cell corners stalls in the second cell, as
    // the old cell stepping did: only the first cell's line is found.
    visited.clear();
    EXPECT_TRUE(P_PathTraverse(10 * U, 10 * U, 500 * U, 500 * U, PT_ADDLINES, Record));
    EXPECT_EQ(visited, (std::vector<std::string>{"L2"}));
}

TEST(MapUtilities, EarlyOutStopsAtASolidLine)
{
    Level level(4, 1);
    level.AddLine(100, 0, 100, 120);        // 1
    level.AddLine(200, 0, 200, 120, true);  // 2: one-sided
    level.Finish();
    visited.clear();
    EXPECT_FALSE(P_PathTraverse(10 * U, 60 * U, 300 * U, 60 * U, PT_ADDLINES | PT_EARLYOUT, Record));
    EXPECT_TRUE(visited.empty());
    EXPECT_TRUE(P_PathTraverse(10 * U, 60 * U, 300 * U, 60 * U, PT_ADDLINES, Record));
    EXPECT_EQ(visited, (std::vector<std::string>{"L1", "L2"}));
    // Ending before the solid line: it lies past 1.0 and does not stop.
    visited.clear();
    EXPECT_TRUE(P_PathTraverse(10 * U, 60 * U, 150 * U, 60 * U, PT_ADDLINES | PT_EARLYOUT, Record));
    EXPECT_EQ(visited, (std::vector<std::string>{"L1"}));
}

TEST(MapUtilities, LineAtTheOriginIsDelivered)
{
    Level level(2, 1);
    level.AddLine(10, 0, 10, 120);
    level.Finish();
    visited.clear();
    fractions.clear();
    EXPECT_TRUE(P_PathTraverse(10 * U, 60 * U, 200 * U, 60 * U, PT_ADDLINES, Record));
    EXPECT_EQ(visited, (std::vector<std::string>{"L1"}));
    EXPECT_EQ(fractions[0], 0);
    visited.clear();
    EXPECT_TRUE(P_PathTraverse(11 * U, 60 * U, 200 * U, 60 * U, PT_ADDLINES, Record));
    EXPECT_TRUE(visited.empty());  // behind the origin
}

TEST(MapUtilities, TraceOnACellEdgeMovesOneUnit)
{
    Level level(4, 4);
    level.Finish();
    P_PathTraverse(128 * U, 256 * U, 300 * U, 300 * U, PT_ADDLINES, Record);
    EXPECT_EQ(trace.x, 129 * U);
    EXPECT_EQ(trace.y, 257 * U);
    EXPECT_EQ(trace.dx, 300 * U - 129 * U);
    P_PathTraverse(100 * U, 100 * U, 300 * U, 300 * U, PT_ADDLINES, Record);
    EXPECT_EQ(trace.x, 100 * U);
}

TEST(MapUtilities, AtMostSixtyFourCells)
{
    Level level(80, 1);
    level.AddLine(63 * 128 + 60, 0, 63 * 128 + 60, 120);  // 1: in the 64th cell
    level.AddLine(64 * 128 + 60, 0, 64 * 128 + 60, 120);  // 2: in the 65th
    level.Finish();
    visited.clear();
    EXPECT_TRUE(P_PathTraverse(10 * U, 60 * U, 79 * 128 * U, 60 * U, PT_ADDLINES, Record));
    EXPECT_EQ(visited, (std::vector<std::string>{"L1"}));
}

TEST(MapUtilities, NeighbourPassOnlyWithTheFixInAPrivateGame)
{
    Level level(2, 1);
    level.Finish();
    current = &level;
    level.AddThing(130, 60, 16);  // centred in cell 1, reaching into cell 0
    static int found;
    auto count = [](MapObject *) { ++found; return true; };
    struct Case { int fix; int netgame; int demoplayback; int expected; };
    const Case cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {1, 1, 0, 0}, {1, 0, 1, 0}};
    for (const Case &c : cases)
    {
        compat_blockmap_fix = c.fix;
        net_game = c.netgame;
        NetGameFlags.demoplayback = c.demoplayback;
        found = 0;
        EXPECT_TRUE(P_IterateBlockThings(0, 0, count));
        EXPECT_EQ(found, c.expected) << c.fix << c.netgame << c.demoplayback;
    }
    compat_blockmap_fix = 1;
    NetGameFlags = {};
    net_game = 0;
    deathmatch_mode = 0;
    found = 0;
    EXPECT_TRUE(P_IterateBlockThings(1, 0, count));
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(P_IterateBlockThings(2, 0, count));  // outside: nothing, true
    EXPECT_EQ(found, 1);
}

TEST(MapUtilities, BadBlockmapDataIsNotReadPast)
{
    Level level(2, 1);
    level.AddLine(60, 0, 60, 100);
    level.Finish();
    level.lump[5] = 100000;                      // cell 1 names a word past the lump
    level.lump[level.lump[4] + 1] = 777;         // cell 0 names a line that does not exist
    static int seen;
    seen = 0;
    auto count = [](Line *) { ++seen; return true; };
    ++valid_count;
    EXPECT_TRUE(P_IterateBlockLines(0, 0, count));
    EXPECT_EQ(seen, 1);  // line 0 (the list's leading word); 777 skipped
    EXPECT_TRUE(P_IterateBlockLines(1, 0, count));
    EXPECT_EQ(seen, 1);
    bmap_width = 50;  // as an overflow may leave it: cells past the loaded ones
    EXPECT_TRUE(P_IterateBlockLines(10, 0, count));
    EXPECT_TRUE(P_IterateBlockThings(10, 0, [](MapObject *) { return false; }));
}

// A rectangle clipped once gives the cells, in the order and with their
// columns and rows, that a cell by cell lookup of the whole rectangle
// gives, and stops where the visit says: also where an overflow has left
// the width and height naming more cells than the level loaded.
TEST(MapUtilities, ClippedRectanglesVisitTheCellsOfTheLookup)
{
    struct Case
    {
        int32_t width, height, cells;
    };
    const Case cases[] = {{4, 3, 12}, {4, 3, 7}, {1, 1, 1}, {50, 1, 2}, {0, 3, 0}, {3, 0, 0}};
    struct Restore
    {
        int32_t width = bmap_width, height = bmap_height, cells = blockmap_cells;
        ~Restore()
        {
            bmap_width = width;
            bmap_height = height;
            blockmap_cells = cells;
        }
    } restore;
    for (const Case &c : cases)
    {
        bmap_width = c.width;
        bmap_height = c.height;
        blockmap_cells = c.cells;
        for (int32_t left = -2; left <= 5; ++left)
            for (int32_t right = left - 1; right <= 6; ++right)
                for (int32_t bottom = -2; bottom <= 4; ++bottom)
                    for (int32_t top = bottom - 1; top <= 5; ++top)
                    {
                        // cell, column, row
                        std::vector<std::array<int32_t, 3>> looked_up, clipped;
                        for (int32_t bx = left; bx <= right; ++bx)
                            for (int32_t by = bottom; by <= top; ++by)
                            {
                                int32_t cell;
                                if (P_BlockCellIndex(bx, by, &cell))
                                    looked_up.push_back({cell, bx, by});
                            }
                        const bool whole = P_WalkBlockRect(left, right, bottom, top, [&](int32_t cell, int32_t bx, int32_t by) {
                            clipped.push_back({cell, bx, by});
                            return clipped.size() < 3;  // the third cell stops the walk
                        });
                        EXPECT_EQ(whole, looked_up.size() < 3);
                        if (looked_up.size() > 3)
                            looked_up.resize(3);
                        ASSERT_EQ(clipped, looked_up) << c.width << "x" << c.height << " of " << c.cells << ": "
                                                      << left << ".." << right << ", " << bottom << ".." << top;
                    }
    }
}

// ----------------------------------------------------------------------
// The emulated overflow of the old 128-entry intercept list
// ----------------------------------------------------------------------

static std::string CountLines(const std::string &text, const std::string &line)
{
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++n;
    return std::to_string(n);
}

TEST(InterceptOverflow, WriteMap)
{
    Level level(1, 1);
    level.Finish();
    struct Case { int32_t location; uint32_t value; };
    const Case cases[] = {
        {12, 11}, {16, 22}, {20, 33}, {24, 44}, {160, 55},
        {176, 0x00050003}, {212, 0x00090008}, {220, 66}, {228, 77}, {232, 88}, {240, 99},
        {0, 1}, {32, 1}, {164, 1}, {244, 1}, {100000, 1}, {-4, 1},
    };
    for (const Case &c : cases)
        P_WriteInterceptOverrun(c.location, c.value);
    EXPECT_EQ(lower_floor, 11);
    EXPECT_EQ(opening_bottom, 22);
    EXPECT_EQ(opening_top, 33);
    EXPECT_EQ(opening_range, 44);
    EXPECT_EQ(bullet_slope, 55);
    EXPECT_EQ(player_starts[0].x, 3);  // low half first
    EXPECT_EQ(player_starts[0].y, 5);
    EXPECT_EQ(player_starts[3].type, 8);
    EXPECT_EQ(player_starts[3].options, 9);
    EXPECT_EQ(bmap_width, 66);
    EXPECT_EQ(bmap_origin_x, 77);
    EXPECT_EQ(bmap_origin_y, 88);
    EXPECT_EQ(bmap_height, 99);
}

// 200 two-sided lines across the trace, all in the first cell.
static void ManyLines(Level *level)
{
    for (int i = 0; i < 200; ++i)
        level->AddLine(2 + i * 0.5, 0, 2 + i * 0.5, 120);
    level->Finish();
}

TEST(InterceptOverflow, LineMessagesAndWrites)
{
    Level level(4, 1);
    ManyLines(&level);
    visited.clear();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(P_PathTraverse(1 * U, 64 * U, 500 * U, 64 * U, PT_ADDLINES, Record));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(CountLines(out, "PIT_AddLineIntercepts: Triggered INTERCEPTS overflow.\n"), "1");
    EXPECT_EQ(CountLines(out, "PIT_AddLineIntercepts: INTERCEPTS overflow, all-ghosts effect!\n"),
              std::to_string(200 - 147));
    EXPECT_EQ(visited.size(), 200u);
    // Entry n (collected in list order, so line n + 1) lands at (n - 129) × 12.
    const uint32_t line144 = OVERRUN_LINE_BASE + 144 * OVERRUN_LINE_SIZE;
    EXPECT_EQ(static_cast<uint16_t>(player_starts[0].x), line144 & 0xFFFF);
    EXPECT_EQ(static_cast<uint16_t>(player_starts[0].y), line144 >> 16);
    EXPECT_EQ(opening_bottom, 1);  // entry 130's line flag
    EXPECT_EQ(opening_top, static_cast<fixed_t>(OVERRUN_LINE_BASE + 131 * OVERRUN_LINE_SIZE));
    EXPECT_EQ(bullet_slope, 1);    // entry 142's line flag
    EXPECT_EQ(bmap_width, 1);      // entry 147's line flag
}

TEST(InterceptOverflow, OnlyWhenSomeoneReplaysOrTheSettingIsOff)
{
    struct Case { int compat; int netgame; int recording; int playback; bool emulated; };
    const Case cases[] = {
        {0, 0, 0, 0, true}, {1, 0, 0, 0, false}, {1, 1, 0, 0, true}, {1, 0, 1, 0, true}, {1, 0, 0, 1, true},
    };
    for (const Case &c : cases)
    {
        Level level(4, 1);
        ManyLines(&level);
        compat_intercepts = c.compat;
        net_game = c.netgame;
        NetGameFlags.demorecording = c.recording;
        NetGameFlags.demoplayback = c.playback;
        visited.clear();
        testing::internal::CaptureStdout();
        EXPECT_TRUE(P_PathTraverse(1 * U, 64 * U, 500 * U, 64 * U, PT_ADDLINES, Record));
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(out.empty(), !c.emulated) << c.compat << c.netgame << c.recording << c.playback;
        EXPECT_EQ(bmap_width, c.emulated ? 1 : 4);
        EXPECT_EQ(visited.size(), 200u);
    }
}

TEST(InterceptOverflow, DisplayAimStopsAtTheOverflow)
{
    Level level(4, 1);
    ManyLines(&level);
    display_aim = 1;
    visited.clear();
    testing::internal::CaptureStdout();
    EXPECT_FALSE(P_PathTraverse(1 * U, 64 * U, 500 * U, 64 * U, PT_ADDLINES, Record));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(visited.empty());
}

TEST(InterceptOverflow, ThingMessages)
{
    Level level(4, 1);
    level.Finish();
    current = &level;
    for (int i = 0; i < 150; ++i)
        level.AddThing(2 + i * 0.75, 64, 0.25);
    visited.clear();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(P_PathTraverse(1 * U, 64 * U + 8, 500 * U, 64 * U + 8, PT_ADDTHINGS, Record));
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(CountLines(out, "PIT_AddThingIntercepts: Triggered INTERCEPTS overflow.\n"), "1");
    EXPECT_EQ(CountLines(out, "PIT_AddThingIntercepts: INTERCEPTS overflow, all-ghosts effect!\n"), "3");
    EXPECT_EQ(visited.size(), 150u);
    EXPECT_EQ(opening_top, static_cast<fixed_t>(OVERRUN_THING_ADDRESS));
}

TEST(InterceptOverflow, SightLinesWriteSilently)
{
    Level level(4, 1);
    ManyLines(&level);
    compat_intercepts = 1;  // sight lines ignore the setting
    visited.clear();
    testing::internal::CaptureStdout();
    EXPECT_TRUE(P_PathTraverse(1 * U, 64 * U, 500 * U, 64 * U, PT_ADDSIGHTLINES, Record));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(bmap_width, 1);
    EXPECT_EQ(visited.size(), 200u);
}

TEST(LevelData, FindSectorFromLineTag)
{
    Sector s[5] = {};
    s[1].tag = 7;
    s[3].tag = 7;
    s[4].tag = 2;
    // The sectors are this test's own: they are gone when it ends.
    struct Restore
    {
        Sector *sectors_before = sectors;
        int32_t count_before = numsectors;
        ~Restore()
        {
            sectors = sectors_before;
            numsectors = count_before;
        }
    } restore;
    sectors = s;
    numsectors = 5;
    Line line{};
    line.tag = 7;
    EXPECT_EQ(P_FindSectorFromLineTag(&line, -1), 1);
    EXPECT_EQ(P_FindSectorFromLineTag(&line, 1), 3);
    EXPECT_EQ(P_FindSectorFromLineTag(&line, 3), -1);
    line.tag = 0;
    EXPECT_EQ(P_FindSectorFromLineTag(&line, -1), 0);
}
