// The third game's movers in the running program, played by made demos and
// read off the demo trace (each tic's sector heights and polyobject places):
// a door used by the player opens, waits and closes at its speed; a line the
// player crosses starts a script that raises a floor by its tag, waits for
// it, and then builds a pillar; scripts slide a polyobject door, turn a
// polyobject against the player and build a stair; a teleport line and a
// puzzle item's line do their work.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "made_demo.h"
#include "sarvo/play/line_specials.h"
#include "support/net_game.h"
#include "support/room_row.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/wad_builder.h"

namespace {

using made_demo::DemoTic;
using made_demo::PlayedTics;

constexpr int32_t kUnit = 65536;

// Sector `n`'s floor or ceiling height in a traced tic, or INT32_MIN.
int32_t SectorHeight(const std::string &tic, int n, const char *which)
{
    const std::string head = "sector " + std::to_string(n) + " ";
    const size_t line = tic.find(head);
    if (line == std::string::npos)
        return INT32_MIN;
    const size_t at = tic.find(std::string(which) + "=", line);
    if (at == std::string::npos || at > tic.find('\n', line))
        return INT32_MIN;
    return int32_t(std::stol(tic.substr(at + strlen(which) + 1)));
}

std::vector<int32_t> Heights(const std::vector<std::string> &tics, int sector, const char *which)
{
    std::vector<int32_t> heights;
    for (const std::string &tic : tics)
        heights.push_back(SectorHeight(tic, sector, which));
    return heights;
}

// Player 1's start in the middle of room 0, facing east along the row.
fixture::SarvoThing PlayerStart()
{
    return {0, 64, 64, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}};
}

uint16_t Activation(int spac, bool repeat)
{
    return uint16_t(spac << ML_SPAC_SHIFT) | (repeat ? ML_REPEAT_SPECIAL : 0);
}

}  // namespace

// Room 1 is a shut door (ceiling on its floor) between two rooms of ceiling
// 128. The player walks up to it and presses use on the demo's eighth tic:
// the joint's special 12 (raise the door behind the line: speed 16 eighths,
// 2 units a tic, waiting 20 tics) lifts the ceiling from that very tic, 2
// units a tic, to 4 below the lowest neighbouring ceiling (124); the tic
// after it arrives the door turns to waiting, waits its 20 tics, then
// lowers 2 units a tic to the floor and stays shut.
TEST(SarvoMoversProgram, AUsedDoorOpensWaitsAndClosesAtItsSpeed)
{
    std::vector<fixture::Room> rooms(3);
    rooms[1].ceiling = 0;
    fixture::SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(rooms));
    level.lines[0].flags |= Activation(SPAC_USE, true);
    level.lines[0].special = 12;
    level.lines[0].args = {0, 16, 20, 0, 0};
    level.things = {PlayerStart()};
    std::vector<DemoTic> tics(180);
    for (int t = 0; t < 7; ++t)
        tics[size_t(t)].forward = 25;
    tics[7].buttons = 2;  // use
    std::string log;
    const std::vector<std::string> traced = PlayedTics(level, tics, &log);
    ASSERT_GE(traced.size(), 179u) << log;

    std::vector<int32_t> want(7, 0);
    for (int h = 2; h <= 124; h += 2)
        want.push_back(h * kUnit);
    want.insert(want.end(), 1 + 20, 124 * kUnit);
    for (int h = 122; h >= 0; h -= 2)
        want.push_back(h * kUnit);
    want.resize(179, 0);
    std::vector<int32_t> got = Heights(traced, 1, "ceiling");
    got.resize(179);
    EXPECT_EQ(got, want) << log;
    // The floor never moves, and the rooms beside it keep their ceilings.
    for (const std::string &tic : traced)
    {
        ASSERT_EQ(SectorHeight(tic, 1, "floor"), 0) << tic;
        ASSERT_EQ(SectorHeight(tic, 0, "ceiling"), 128 * kUnit) << tic;
    }
}

// The joint between rooms 0 and 1 starts script 1 when the player walks
// over it (special 80). The script raises the floor of the sectors tagged 5
// (room 2) by 32 units at speed 16 (2 a tic), waits for tag 5, then builds
// a pillar in room 3 (tag 6, special 29 at speed 16, height 0: floor and
// ceiling meet halfway, at 64, each 2 units a tic). The pillar stays still
// until the floor has reached its height and stopped.
TEST(SarvoMoversProgram, ACrossedLinesScriptRaisesAFloorWaitsForItThenBuildsAPillar)
{
    std::vector<fixture::Room> rooms(4);
    rooms[2].tag = 5;
    rooms[3].tag = 6;
    fixture::SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(rooms));
    level.lines[0].flags |= Activation(SPAC_CROSS, false);
    level.lines[0].special = 80;
    level.lines[0].args = {1, 0, 0, 0, 0};
    level.behavior = fixture::AssembleScripts("script 1\n"
                                              " linespecial3direct 23 5 16 32\n"
                                              " tagwaitdirect 5\n"
                                              " linespecial3direct 29 6 16 0\n"
                                              " terminate\n");
    level.things = {PlayerStart()};
    std::vector<DemoTic> tics(120);
    for (int t = 0; t < 15; ++t)
        tics[size_t(t)].forward = 25;
    std::string log;
    const std::vector<std::string> traced = PlayedTics(level, tics, &log);
    ASSERT_GE(traced.size(), 119u) << log;

    const std::vector<int32_t> floor = Heights(traced, 2, "floor");
    const std::vector<int32_t> pillar_floor = Heights(traced, 3, "floor");
    const std::vector<int32_t> pillar_ceiling = Heights(traced, 3, "ceiling");
    size_t start = 0;
    while (start < floor.size() && floor[start] == 0)
        ++start;
    ASSERT_LT(start, 40u) << "the floor never moved\n" << log;
    // 2, 4, ... 32, one step a tic, then it stays.
    for (size_t k = 0; k < 16; ++k)
        EXPECT_EQ(floor[start + k], int32_t(2 * (k + 1)) * kUnit) << "tic " << start + k + 1;
    for (size_t t = start + 16; t < floor.size(); ++t)
        ASSERT_EQ(floor[t], 32 * kUnit) << "tic " << t + 1;
    // The pillar waits for the floor's last step and the tic it stops in.
    size_t pillar = 0;
    while (pillar < pillar_floor.size() && pillar_floor[pillar] == 0)
        ++pillar;
    ASSERT_LT(pillar, pillar_floor.size()) << "the pillar never moved\n" << log;
    EXPECT_GE(pillar, start + 16);
    EXPECT_LE(pillar, start + 18);
    for (size_t k = 0; k < 32; ++k)
    {
        EXPECT_EQ(pillar_floor[pillar + k], int32_t(2 * (k + 1)) * kUnit) << "tic " << pillar + k + 1;
        EXPECT_EQ(pillar_ceiling[pillar + k], int32_t(128 - 2 * (k + 1)) * kUnit) << "tic " << pillar + k + 1;
    }
    EXPECT_EQ(pillar_floor.back(), 64 * kUnit);
    EXPECT_EQ(pillar_ceiling.back(), 64 * kUnit);
}

namespace {

// Polyobject 0's place (`x` or `y`, whole units) or angle in a traced tic.
int64_t PolyField(const std::string &tic, const char *field)
{
    const size_t line = tic.find("polyobj 0 ");
    if (line == std::string::npos)
        return INT64_MIN;
    const size_t at = tic.find(std::string(" ") + field + "=", line);
    if (at == std::string::npos || at > tic.find('\n', line))
        return INT64_MIN;
    return std::stoll(tic.substr(at + strlen(field) + 2));
}

int64_t PlayerField(const std::string &tic, const char *field)
{
    const size_t line = tic.find("player 0 ");
    if (line == std::string::npos)
        return INT64_MIN;
    const size_t at = tic.find(std::string(" ") + field + "=", line);
    if (at == std::string::npos || at > tic.find('\n', line))
        return INT64_MIN;
    return std::stoll(tic.substr(at + strlen(field) + 2));
}

}  // namespace

// An open script slides polyobject 5 (spot (96, 32)) as a door: 32 units
// east at speed 16, so 16 tics of a 2-unit step along angle 0, which the
// fine tables make 2 x 65535 / 65536 east and 2 x 25 / 65536 north (their
// values a half step past 0 degrees); a wait of 35 tics; and back by the
// opposite steps to its spot exactly, where it stays.
TEST(SarvoMoversProgram, AnOpenScriptSlidesAPolyobjectDoorOpenAndShut)
{
    constexpr int64_t kStepX = 131070, kStepY = 50;
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    level.things[0].x = 32;
    level.things[0].y = 96;
    fixture::AddSarvoPoly(level, 1024, 64, 96, 32, 5, 0);
    level.behavior = fixture::AssembleScripts("script 1 open\n"
                                              " linespecial5direct 8 5 16 0 32 35\n"
                                              " terminate\n");
    std::string log;
    const std::vector<std::string> traced = PlayedTics(level, std::vector<DemoTic>(160), &log);
    ASSERT_GE(traced.size(), 159u) << log;
    const int64_t x0 = 96 * kUnit, y0 = 32 * kUnit;
    size_t start = 0;
    while (start < traced.size() && PolyField(traced[start], "x") == x0)
        ++start;
    ASSERT_LT(start, 60u) << log;
    for (size_t k = 0; k < 16; ++k)
    {
        EXPECT_EQ(PolyField(traced[start + k], "x"), x0 + int64_t(k + 1) * kStepX) << "tic " << start + k + 1;
        EXPECT_EQ(PolyField(traced[start + k], "y"), y0 + int64_t(k + 1) * kStepY) << "tic " << start + k + 1;
    }
    const int64_t open_x = x0 + 16 * kStepX;
    size_t back = start + 16;
    while (back < traced.size() && PolyField(traced[back], "x") == open_x)
        ++back;
    // Open for the wait, counted from the tic it arrived.
    EXPECT_GE(back - (start + 15), 35u);
    EXPECT_LE(back - (start + 15), 37u);
    ASSERT_LT(back + 16, traced.size()) << log;
    for (size_t k = 0; k < 16; ++k)
        EXPECT_EQ(PolyField(traced[back + k], "x"), open_x - int64_t(k + 1) * kStepX) << "tic " << back + k + 1;
    EXPECT_EQ(PolyField(traced.back(), "x"), x0);
    EXPECT_EQ(PolyField(traced.back(), "y"), y0);
}

// The player stands just north of polyobject 5's square (its top edge at
// y 48, his box from y 50). An open script turns the square an eighth
// left (byte angle 32) at 8 byte angles a tic: its corners sweep out past
// his box, so he is pushed away, and the square stops at 45 degrees.
TEST(SarvoMoversProgram, ATurningPolyobjectPushesThePlayerAside)
{
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    level.things[0].x = 96;
    level.things[0].y = 66;
    fixture::AddSarvoPoly(level, 1024, 64, 96, 32, 5, 0);
    level.behavior = fixture::AssembleScripts("script 1 open\n"
                                              " linespecial3direct 2 5 64 32\n"
                                              " terminate\n");
    std::string log;
    const std::vector<std::string> traced = PlayedTics(level, std::vector<DemoTic>(80), &log);
    ASSERT_GE(traced.size(), 79u) << log;
    EXPECT_EQ(PolyField(traced[0], "angle"), 0);
    EXPECT_EQ(PolyField(traced.back(), "angle"), 0x20000000) << log;
    const int64_t x0 = PlayerField(traced[0], "x"), y0 = PlayerField(traced[0], "y");
    const int64_t x1 = PlayerField(traced.back(), "x"), y1 = PlayerField(traced.back(), "y");
    EXPECT_TRUE(x0 != x1 || y0 != y1) << traced.back();
    EXPECT_GE(y1, y0) << "pushed away from the square, not into it";
}

// An open script builds a stair up from room 1 (tag 7) through the rooms
// marked as steps of alternating kinds (sector specials 26, 27, 26, all on
// the same flat): each step rises 16 units above the one before it at
// speed 16 (2 units a tic), so step k (k = 1 .. 4) rises from the same tic
// for 8k tics to 16k. The room the player stands in keeps its floor.
TEST(SarvoMoversProgram, AStairBuildsStepByStep)
{
    std::vector<fixture::Room> rooms(5);
    rooms[1].tag = 7;
    rooms[2].special = 26;
    rooms[3].special = 27;
    rooms[4].special = 26;
    fixture::SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(rooms));
    level.things = {PlayerStart()};
    level.behavior = fixture::AssembleScripts("script 1 open\n"
                                              " linespecial5direct 27 7 16 16 0 0\n"
                                              " terminate\n");
    std::string log;
    const std::vector<std::string> traced = PlayedTics(level, std::vector<DemoTic>(120), &log);
    ASSERT_GE(traced.size(), 119u) << log;
    const std::vector<int32_t> first = Heights(traced, 1, "floor");
    size_t start = 0;
    while (start < first.size() && first[start] == 0)
        ++start;
    ASSERT_LT(start, 60u) << log;
    for (int step = 1; step <= 4; ++step)
    {
        const std::vector<int32_t> floor = Heights(traced, step, "floor");
        ASSERT_EQ(floor[start - 1], 0) << "step " << step;
        for (size_t k = 0; k < size_t(8 * step); ++k)
            ASSERT_EQ(floor[start + k], int32_t(2 * (k + 1)) * kUnit) << "step " << step << " tic " << start + k + 1;
        EXPECT_EQ(floor.back(), 16 * step * kUnit) << "step " << step;
    }
    for (const std::string &tic : traced)
        ASSERT_EQ(SectorHeight(tic, 0, "floor"), 0) << tic;
}

// The sliding door of the test above, but once it is open the player walks
// south into the place it left and stays against the south wall: each time
// the door closes onto him it goes back the way it came, waits and tries
// again, and it never reaches its spot while he stands there.
TEST(SarvoMoversProgram, ASlidingDoorThatMeetsThePlayerOpensAgain)
{
    constexpr int64_t kStepX = 131070;
    fixture::SarvoLevel level = fixture::SarvoTwoRooms();
    // Two units west of the door's middle: the open door's west edge lies a
    // little short of x 112, the fine tables' rounding.
    level.things[0].x = 94;
    level.things[0].y = 80;
    level.things[0].angle = 270;
    fixture::AddSarvoPoly(level, 1024, 64, 96, 32, 5, 0);
    level.behavior = fixture::AssembleScripts("script 1 open\n"
                                              " linespecial5direct 8 5 16 0 32 35\n"
                                              " terminate\n");
    std::vector<DemoTic> tics(160);
    for (size_t t = 55; t < 75; ++t)
        tics[t].forward = 25;
    std::string log;
    const std::vector<std::string> traced = PlayedTics(level, tics, &log);
    ASSERT_GE(traced.size(), 159u) << log;
    const int64_t x0 = 96 * kUnit, open_x = x0 + 16 * kStepX;
    size_t opened = 0;
    while (opened < traced.size() && PolyField(traced[opened], "x") != open_x)
        ++opened;
    ASSERT_LT(opened, 60u) << log;
    // By the end of its first wait the player stands in the door's place.
    ASSERT_LT(PlayerField(traced[opened + 34], "y"), 48 * kUnit) << traced[opened + 34];
    // From then on: closing steps (west) each followed, before the spot is
    // reached, by steps back east.
    int west = 0, east_after_west = 0;
    for (size_t t = opened + 35; t < traced.size(); ++t)
    {
        const int64_t x = PolyField(traced[t], "x"), before = PolyField(traced[t - 1], "x");
        ASSERT_GT(x, x0) << "the door shut on the player at tic " << t + 1 << "\n" << traced[t];
        if (x < before)
            ++west;
        else if (x > before && west > 0)
            ++east_after_west;
    }
    EXPECT_GT(west, 0) << log;
    EXPECT_GT(east_after_west, 0) << log;
}

namespace {

int CountOfType(const std::string &tic, int type)
{
    const std::string key = " type=" + std::to_string(type) + " ";
    int n = 0;
    for (size_t at = tic.find(key); at != std::string::npos; at = tic.find(key, at + 1))
        ++n;
    return n;
}

}  // namespace

// The joint between rooms 0 and 1 teleports who crosses it (special 70) to
// the map spot with thing ID 9 in room 2, facing its angle: the player
// walking east stands there the tic he crosses, faces north, and two
// teleport fogs (row 224) stand at both ends until their eight frames of
// 6 tics have passed.
TEST(SarvoMoversProgram, ACrossedTeleportLineMovesThePlayerToItsSpotWithFog)
{
    std::vector<fixture::Room> rooms(3);
    fixture::SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(rooms));
    level.lines[0].flags |= Activation(SPAC_CROSS, true);
    level.lines[0].special = 70;
    level.lines[0].args = {9, 0, 0, 0, 0};
    level.things = {PlayerStart(), {9, 320, 64, 0, 90, 9001, 0x7E7, 0, {0, 0, 0, 0, 0}}};
    std::vector<DemoTic> tics(90);
    for (size_t t = 0; t < 15; ++t)
        tics[t].forward = 25;
    std::string log;
    const std::vector<std::string> traced = PlayedTics(level, tics, &log);
    ASSERT_GE(traced.size(), 89u) << log;
    size_t jumped = 0;
    while (jumped < traced.size() && PlayerField(traced[jumped], "x") < 200 * kUnit)
        ++jumped;
    ASSERT_LT(jumped, 30u) << log;
    EXPECT_GT(PlayerField(traced[jumped - 1], "x"), 100 * kUnit) << "it came from the joint";
    EXPECT_EQ(PlayerField(traced[jumped], "x"), 320 * kUnit);
    EXPECT_EQ(PlayerField(traced[jumped], "y"), 64 * kUnit);
    EXPECT_EQ(PlayerField(traced[jumped], "angle"), 0x40000000);
    EXPECT_EQ(CountOfType(traced[jumped - 1], 224), 0);
    EXPECT_EQ(CountOfType(traced[jumped], 224), 2) << traced[jumped];
    EXPECT_EQ(CountOfType(traced[jumped + 40], 224), 2);
    EXPECT_EQ(CountOfType(traced[jumped + 50], 224), 0) << traced[jumped + 50];
}

// A puzzle item used at its line: the player standing 48 units short of the
// joint (special 129: puzzle item 0, script 1) steps onto the skull lying
// before him (puzzle item 0, the artifact 16) and uses it on the demo's
// tenth tic; the line starts its script, which raises room 2's floor (tag
// 5) by 32 at 2 units a tic. Used again, nothing more happens: the item is
// gone and the line's special with it.
TEST(SarvoMoversProgram, APuzzleItemUsedAtItsLineStartsTheLinesScript)
{
    std::vector<fixture::Room> rooms(3);
    rooms[2].tag = 5;
    fixture::SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(rooms));
    level.lines[0].flags |= Activation(SPAC_USE, false);
    level.lines[0].special = 129;
    level.lines[0].args = {0, 1, 0, 0, 0};
    level.behavior = fixture::AssembleScripts("script 1\n linespecial3direct 23 5 16 32\n terminate\n");
    fixture::SarvoThing start = PlayerStart();
    start.x = 80;
    level.things = {start, {0, 90, 64, 0, 0, 9002, 0x7E7, 0, {0, 0, 0, 0, 0}}};
    std::vector<DemoTic> tics(80);
    for (size_t t = 0; t < 3; ++t)
        tics[t].forward = 25;  // a step onto the skull
    tics[9].artifact = 16;
    tics[40].artifact = 16;
    std::string log;
    const std::vector<std::string> traced = PlayedTics(level, tics, &log);
    ASSERT_GE(traced.size(), 79u) << log;
    EXPECT_EQ(CountOfType(traced[8], 57), 0) << "the skull is taken";
    const std::vector<int32_t> floor = Heights(traced, 2, "floor");
    for (size_t t = 0; t < 9; ++t)
        ASSERT_EQ(floor[t], 0) << "tic " << t + 1;
    size_t start_tic = 9;
    while (start_tic < floor.size() && floor[start_tic] == 0)
        ++start_tic;
    ASSERT_LT(start_tic, 13u) << "the script never ran\n" << log;
    for (size_t k = 0; k < 16; ++k)
        EXPECT_EQ(floor[start_tic + k], int32_t(2 * (k + 1)) * kUnit) << "tic " << start_tic + k + 1;
    EXPECT_EQ(floor.back(), 32 * kUnit);
}
