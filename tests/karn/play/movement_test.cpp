#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "engine/play/blockmap_builder.h"
#include "karn/play/map_utilities.h"
#include "karn/play/motion_fixture.h"

TEST(Movement, StepsOfTwentyFourUnitsAreClimbed)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        struct Case
        {
            fixed_t step;
            bool climbed;
        };
        const Case cases[] = {{24 * FRACUNIT, true}, {24 * FRACUNIT + 1, false}, {0, true}, {-64 * FRACUNIT, true}};
        for (const Case &c : cases)
        {
            sectors[1].floor_height = c.step;
            MapObject *mo = motion::Spawn(MT_ZOMBIE, 40, 64);
            EXPECT_EQ(P_AttemptMove(mo, 200 * FRACUNIT, 64 * FRACUNIT), c.climbed) << c.step;
            EXPECT_EQ(mo->x, (c.climbed ? 200 : 40) * FRACUNIT);
            P_RemoveMobj(mo);
        }
    });
}

TEST(Movement, DropOffsOverTwentyFourUnitsStopWalkersOnly)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        sectors[1].floor_height = -25 * FRACUNIT;
        MapObject *mo = motion::Spawn(MT_ZOMBIE, 100, 64);
        // The box straddles the line: the floor stays the near one, the drop-off is the far one.
        EXPECT_FALSE(P_AttemptMove(mo, 120 * FRACUNIT, 64 * FRACUNIT));
        mo->flags |= MF_DROPOFF;
        EXPECT_TRUE(P_AttemptMove(mo, 120 * FRACUNIT, 64 * FRACUNIT));
    });
}

TEST(Movement, FallingThingsGainOneUnitATic)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        MapObject *mo = motion::Spawn(MT_ZOMBIE, 64, 64, 64 * FRACUNIT);
        const int32_t offsets[] = {0, -2, -5, -9, -14, -20, -27, -35, -44, -54};
        for (int tic = 0; tic < 10; ++tic)
        {
            P_MobjThinker(&mo->thinker);
            EXPECT_EQ(mo->z, (64 + offsets[tic]) * FRACUNIT) << "after tic " << tic + 1;
        }
        P_MobjThinker(&mo->thinker);
        EXPECT_EQ(mo->z, 0) << "landed on tic 11";
        EXPECT_EQ(mo->momentum_z, 0);
    });
}

TEST(Movement, FrictionAndStepSplitting)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        struct Case
        {
            fixed_t momentum;
            fixed_t after;  // momentum x after one tic
            int tries;      // position checks made
        };
        const Case cases[] = {
            {0x1000, (0x1000 * 29) >> 5, 1},
            {0xFFF, 0, 1},
            {-0x1000, (-0x1000 * 29) >> 5, 1},
            {-0xFFF, 0, 1},
            {FRACUNIT, (FRACUNIT * 29) >> 5, 1},
            {-20 * FRACUNIT, (-20 * FRACUNIT * 29) >> 5, 1},  // negative: one step
            {20 * FRACUNIT, (20 * FRACUNIT * 29) >> 5, 2},    // positive: halves
            {15 * FRACUNIT, (15 * FRACUNIT * 29) >> 5, 1},
            {15 * FRACUNIT + 1, ((15 * FRACUNIT + 1) * 29) >> 5, 2},
            {40 * FRACUNIT, (30 * FRACUNIT * 29) >> 5, 2},  // clamped to 30 units
        };
        for (const Case &c : cases)
        {
            MapObject *mo = motion::Spawn(MT_ZOMBIE, 64, 64);
            mo->flags |= MF_NOCLIP;  // the room's walls play no part
            mo->momentum_x = c.momentum;
            const int32_t before = valid_count;
            P_MobjThinker(&mo->thinker);
            EXPECT_EQ(mo->momentum_x, c.after) << c.momentum;
            EXPECT_EQ(valid_count - before, c.tries) << c.momentum;
            P_RemoveMobj(mo);
        }
    });
}

TEST(Movement, SpecialLineOverflowWritesEmulatedAddresses)
{
    fixture::InFreshLevelProcess([&] {
        struct Case
        {
            std::vector<std::string> args;
            uint32_t base;
        };
        const Case cases[] = {
            {{"merid-karn"}, 0x01C09C98u},
            {{"merid-karn", "-spechit", "0x1234"}, 0x1234u},
            {{"merid-karn", "-spechit", "4660"}, 0x1234u},
            {{"merid-karn", "-spechit", "011064"}, 0x1234u},
        };
        for (const Case &c : cases)
        {
            fixture::LevelData level = motion::Rooms();
            level.lines[2].special = 1;
            fixture::LoadLevel(fixture::WithLevel("E1M1", level), mode_registered, 1, 1, c.args);
            spechit_base = 0;
            MapObject *mo = motion::Spawn(MT_ZOMBIE, 128, 64);
            const uint32_t address = c.base + 2 * 62;
            P_CheckPosition(mo, mo->x, mo->y);
            special_line_count = 0;
            testing::internal::CaptureStderr();
            for (int count = 1; count <= 15; ++count)
            {
                const fixed_t box[4] = {84 * FRACUNIT, 44 * FRACUNIT, 108 * FRACUNIT, 148 * FRACUNIT};
                memcpy(collision.box, box, sizeof(box));
                collision.crush_change = 0;
                collision.no_fit = 0;
                ASSERT_TRUE(PIT_CheckLine(&lines[2]));
                ASSERT_EQ(special_line_count, count);
                const int32_t value = static_cast<int32_t>(address);
                switch (count)
                {
                case 9: EXPECT_EQ(collision.box[BOXTOP], value); break;
                case 10: EXPECT_EQ(collision.box[BOXBOTTOM], value); break;
                case 11: EXPECT_EQ(collision.box[BOXLEFT], value); break;
                case 12: EXPECT_EQ(collision.box[BOXRIGHT], value); break;
                case 13: EXPECT_EQ(collision.crush_change, value); break;
                case 14: EXPECT_EQ(collision.no_fit, value); break;
                default:
                    EXPECT_EQ(memcmp(collision.box, box, sizeof(box)), 0) << count;
                    EXPECT_EQ(collision.crush_change, 0);
                    EXPECT_EQ(collision.no_fit, 0);
                }
            }
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      "PIT_CheckLine: Triggered SPECHITS overflow!\n"
                      "SpechitOverrun: Warning: unable to emulatean overrun where numspechit=15\n");
        }
    });
}

TEST(Movement, CrossingASpecialLineCallsItsSpecial)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = motion::Rooms();
        // A monsters' teleport with no destination: crossing it only
        // clears it.
        level.lines[2].special = 125;
        motion::LoadRooms(level);
        MapObject *mo = motion::Spawn(MT_ZOMBIE, 110, 64);
        ASSERT_TRUE(P_AttemptMove(mo, 120 * FRACUNIT, 64 * FRACUNIT));
        EXPECT_EQ(lines[2].special, 125) << "touched but not crossed";
        ASSERT_TRUE(P_AttemptMove(mo, 136 * FRACUNIT, 64 * FRACUNIT));
        EXPECT_EQ(lines[2].special, 0);
    });
}

TEST(Movement, CrushingHurtsRemovesAndFlattens)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        MapObject *monster = motion::Spawn(MT_ZOMBIE, 192, 64);
        MapObject *item = motion::Spawn(MT_CLIP, 220, 100);
        item->flags |= MF_DROPPED;
        MapObject *corpse = motion::Spawn(MT_ZOMBIE, 170, 30);
        corpse->health = 0;
        sectors[1].ceiling_height = 8 * FRACUNIT;
        level_time = 8;
        const int32_t health = monster->health;
        EXPECT_TRUE(P_SectorHeightChanged(&sectors[1], true));
        EXPECT_EQ(monster->health, health - 10);
        EXPECT_EQ(motion::CountThings(MT_BLOOD), 1);
        EXPECT_TRUE(P_ThinkerIsRemoved(&item->thinker));
        EXPECT_EQ(corpse->height, 0);
        EXPECT_EQ(corpse->radius, 0);
        EXPECT_EQ(corpse->state, &states[895]);
        EXPECT_FALSE(corpse->flags & MF_SOLID);
        // Off the fourth tic, or without crush change: no fit, no damage.
        level_time = 9;
        EXPECT_TRUE(P_SectorHeightChanged(&sectors[1], true));
        level_time = 12;
        EXPECT_TRUE(P_SectorHeightChanged(&sectors[1], false));
        EXPECT_EQ(monster->health, health - 10);
        sectors[1].ceiling_height = 128 * FRACUNIT;
        EXPECT_FALSE(P_SectorHeightChanged(&sectors[1], true));
    });
}

TEST(Movement, TeleportMovesTelefragOnlyForPlayersOrOnTheBossLevel)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        MapObject *victim = motion::Spawn(MT_ZOMBIE, 192, 64);
        MapObject *monster = motion::Spawn(MT_SHOTGUY, 64, 64);
        EXPECT_FALSE(P_TeleportMove(monster, 192 * FRACUNIT, 64 * FRACUNIT));
        EXPECT_GT(victim->health, 0);
        game_map = 30;
        EXPECT_TRUE(P_TeleportMove(monster, 192 * FRACUNIT, 64 * FRACUNIT));
        EXPECT_LE(victim->health, 0);
        EXPECT_EQ(monster->x, 192 * FRACUNIT);
        game_map = 1;
    });
}

// Line 0, one-sided and far above the mover, heads every cell's list; nine
// two-sided special lines in the first cell cross the mover's box, so the
// ninth makes the overrun raise the box's top past line 0. Line 0 was met
// (and missed) in the first cell; in the second cell it is already stamped
// and does not block.
TEST(Movement, SpecialLineOverflowKeepsTheLinesAlreadyMet)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level;
        level.vertices = {{0, 200}, {300, 200}};
        level.lines = {{0, 1, 1, 0, 0, 0, 0xFFFF}};
        level.sides = {{0, 0, "-", "-", "WALL", 0}};
        level.segs = {{0, 1, 0, 0}};
        for (int k = 0; k < 9; ++k)
        {
            const uint16_t v = uint16_t(level.vertices.size());
            level.vertices.push_back({int16_t(104 + 2 * k), 0});
            level.vertices.push_back({int16_t(104 + 2 * k), 64});
            const uint16_t side = uint16_t(level.sides.size());
            level.sides.push_back({0, 0, "-", "-", "-", 0});
            level.sides.push_back({0, 0, "-", "-", "-", 0});
            level.lines.push_back({v, uint16_t(v + 1), ML_TWOSIDED, 1, 0, side, uint16_t(side + 1)});
            level.segs.push_back({v, uint32_t(v + 1), uint16_t(k + 1), 0});
        }
        level.vertices.push_back({0, 0});
        level.sectors = {{0, 128, "FLOOR1", "FLOOR1", 160, 0, 0}};
        level.subsectors = {{uint32_t(level.segs.size()), 0}};
        level.things = {{280, 150, 0, 1, 7}};
        fixture::LoadLevel(fixture::WithLevel("E1M1", level, fixture::NodeForm::None));
        spechit_base = 0;
        MapObject *mo = motion::Spawn(MT_ZOMBIE, 120, 30);
        testing::internal::CaptureStderr();
        const bool fits = P_CheckPosition(mo, mo->x, mo->y);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(special_line_count, 9);
        EXPECT_GT(collision.box[BOXTOP], 200 * FRACUNIT) << "the overrun raised the top";
        EXPECT_TRUE(fits);
    });
}

// The walk over the boxes kept beside the blockmap (passing a cell whole
// when the mover's box lies in its clear box) and the walk over the lump
// alone give the same outcome, blocking line, heights and special
// lines in the same order, for movers of several sizes all over two rooms
// whose joining line and a wall carry specials.
TEST(Movement, PositionChecksByKeptBoxesMatchTheWalkOverTheLump)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = motion::Rooms();
        level.lines[2].special = 1;
        level.lines[4].special = 11;
        level.sectors[1].floor = 16;
        motion::LoadRooms(level);
        struct Outcome
        {
            bool fits;
            fixed_t floor_z, ceiling_z, drop_off_z;
            Line *ceiling_line;
            std::vector<Line *> specials;
            bool operator==(const Outcome &) const = default;
        };
        const auto check = [](MapObject *mo, fixed_t x, fixed_t y) {
            Outcome o;
            o.fits = P_CheckPosition(mo, x, y);
            o.floor_z = collision.floor_z;
            o.ceiling_z = collision.ceiling_z;
            o.drop_off_z = collision.drop_off_z;
            o.ceiling_line = collision.ceiling_line;
            o.specials.assign(special_lines, special_lines + special_line_count);
            return o;
        };
        const int32_t types[] = {MT_ZOMBIE, MT_DEMON, MT_SPIDER};
        int compared = 0, blocked = 0, passed_whole = 0;
        for (int32_t type : types)
        {
            MapObject *mo = motion::Spawn(type, 64, 64);
            mo->flags &= ~MF_SOLID;
            const BlockLineBoxes kept = block_line_boxes;
            // Every whole unit along one axis, every eighth along the other,
            // each just on, just past and just short of the unit.
            const fixed_t fractions[] = {0, 1, FRACUNIT - 1};
            for (int axis = 0; axis < 2; ++axis)
            {
                for (int32_t a = -40; a <= 296; ++a)
                {
                    for (int32_t b = -40; b <= 296; b += 8)
                    {
                        for (fixed_t f : fractions)
                        {
                            const fixed_t x = (axis == 0 ? a : b) * FRACUNIT + f;
                            const fixed_t y = (axis == 0 ? b : a) * FRACUNIT + f;
                            if (y > 168 * FRACUNIT)
                                continue;
                            ASSERT_TRUE(P_BlockLineBoxesValid());
                            int32_t cell;
                            if (P_BlockCellIndex(P_BlockColumn(x), P_BlockRow(y), &cell))
                            {
                                const ClearBox &clear = block_line_boxes.cells[cell].clear;
                                const int64_t r = mo->radius;
                                passed_whole += ((x - r) >> FRACBITS) > clear.left_less &&
                                                ((y - r) >> FRACBITS) > clear.bottom_less &&
                                                ((x + r - 1) >> FRACBITS) <= clear.right &&
                                                ((y + r - 1) >> FRACBITS) <= clear.top;
                            }
                            const Outcome by_box = check(mo, x, y);
                            block_line_boxes = {};
                            const Outcome by_lump = check(mo, x, y);
                            block_line_boxes = kept;
                            EXPECT_TRUE(by_box == by_lump) << type << " at " << x << ", " << y;
                            ++compared;
                            blocked += !by_lump.fits;
                        }
                    }
                }
            }
            P_RemoveMobj(mo);
        }
        EXPECT_GT(blocked, compared / 10) << "walls are met as well as missed";
        EXPECT_GT(passed_whole, compared / 10) << "cells are passed by their clear boxes as well as walked";
        EXPECT_LT(blocked, compared - compared / 10);
    });
}

// A mover's box said to miss every line's box does, by the strict test of
// PIT_CheckLine; and a position check that passes the lines over for it
// gives what the walk over the lump alone gives (outcome, heights, blocking
// line, special lines in order, the box the overrun may rewrite), for
// movers of three sizes all over a level of lines of every slope, across
// square edges and line ends by a unit and by the smallest fraction, near
// the far corners of the map (where the squares are coarse) and past them.
TEST(Movement, PositionChecksPassingTheLinesOverMatchTheWalkOverTheLump)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(fixture::WithLevel("E1M1", fixture::ScatteredLines(8000), fixture::NodeForm::None));
        spechit_base = 0;
        struct Outcome
        {
            bool fits;
            fixed_t floor_z, ceiling_z, drop_off_z;
            Line *ceiling_line;
            std::vector<Line *> specials;
            std::vector<fixed_t> box;
            bool operator==(const Outcome &) const = default;
        };
        const auto check = [](MapObject *mo, fixed_t x, fixed_t y) {
            Outcome o;
            o.fits = P_CheckPosition(mo, x, y);
            o.floor_z = collision.floor_z;
            o.ceiling_z = collision.ceiling_z;
            o.drop_off_z = collision.drop_off_z;
            o.ceiling_line = collision.ceiling_line;
            o.specials.assign(special_lines, special_lines + special_line_count);
            o.box.assign(collision.box, collision.box + 4);
            return o;
        };
        const auto misses_every_line = [](const fixed_t *box) {
            for (int32_t i = 0; i < numlines; ++i)
            {
                const fixed_t *b = lines[i].bbox;
                if (!(box[BOXRIGHT] <= b[BOXLEFT] || box[BOXLEFT] >= b[BOXRIGHT] || box[BOXTOP] <= b[BOXBOTTOM] ||
                      box[BOXBOTTOM] >= b[BOXTOP]))
                    return false;
            }
            return true;
        };
        std::vector<std::pair<fixed_t, fixed_t>> places;
        const fixed_t fractions[] = {0, 1, FRACUNIT - 1};
        for (int32_t a = 0; a <= 1280; a += 5)
            for (int32_t b = 0; b <= 1280; b += 29)
                for (fixed_t f : fractions)
                {
                    places.push_back({a * FRACUNIT + f, b * FRACUNIT + f});
                    places.push_back({b * FRACUNIT + f, a * FRACUNIT + f});
                }
        // Around the far lines, and past the map's edges.
        for (int32_t a = -80; a <= 80; a += 5)
            for (int32_t b = -80; b <= 80; b += 9)
            {
                places.push_back({(-7995 + a) * FRACUNIT, (-7990 + b) * FRACUNIT + 1});
                places.push_back({(8005 + a) * FRACUNIT - 1, (7025 + b) * FRACUNIT});
            }
        const int32_t types[] = {MT_ZOMBIE, MT_DEMON, MT_SPIDER};
        for (int32_t type : types)
        {
            MapObject *mo = motion::Spawn(type, 620, 620);
            mo->flags &= ~MF_SOLID;
            int passed_over = 0, walked = 0, blocked = 0;
            std::vector<Outcome> fast;
            testing::internal::CaptureStderr();
            for (const auto &[x, y] : places)
            {
                const fixed_t box[4] = {y + mo->radius, y - mo->radius, x - mo->radius, x + mo->radius};
                if (P_BoxMissesEveryLine(box))
                {
                    ++passed_over;
                    EXPECT_TRUE(misses_every_line(box)) << type << " at " << x << ", " << y;
                }
                else
                {
                    ++walked;
                }
                fast.push_back(check(mo, x, y));
                blocked += !fast.back().fits;
            }
            // The plain walk: no kept boxes, no map of squares.
            P_ForgetBlockLineBoxes();
            for (size_t i = 0; i < places.size(); ++i)
            {
                const fixed_t box[4] = {places[i].second + mo->radius, places[i].second - mo->radius,
                                        places[i].first - mo->radius, places[i].first + mo->radius};
                ASSERT_FALSE(P_BoxMissesEveryLine(box));
                EXPECT_TRUE(check(mo, places[i].first, places[i].second) == fast[i])
                    << type << " at " << places[i].first << ", " << places[i].second;
            }
            testing::internal::GetCapturedStderr();
            P_BuildBlockLineBoxes();
            P_RemoveMobj(mo);
            const int all = int(places.size());
            // The spider's box is too large for the table: always walked.
            if (mo->radius < 56 * FRACUNIT)
            {
                EXPECT_GT(passed_over, all / 20) << type << ": boxes are passed over as well as walked";
            }
            EXPECT_GT(walked, all / 5) << type;
            EXPECT_GT(blocked, all / 50) << type << ": lines block as well as pass";
        }

        // A box whose edges wrapped past 32 bits is left to the walk.
        const fixed_t wrapped[4] = {INT32_MIN + 5, INT32_MAX - 5, 300 * FRACUNIT, 310 * FRACUNIT};
        EXPECT_FALSE(P_BoxMissesEveryLine(wrapped));
    });
}

// A level of short lines crossing each other in a square of 400 units: one
// in sixteen a one-sided wall, the rest two-sided between rooms of three
// heights, three in four a door's; a box of 60 units meets a dozen special
// lines at some places, enough for the old list's overrun.
static fixture::LevelData CrossedLines()
{
    fixture::LevelData l;
    l.sectors = {{0, 128, "FLOOR1", "FLOOR1", 160, 0, 0},
                 {16, 104, "FLOOR1", "FLOOR1", 160, 0, 0},
                 {-8, 80, "FLOOR1", "FLOOR1", 160, 0, 0}};
    uint32_t state = 977;
    const auto next = [&state](uint32_t range) {
        state = state * 1103515245u + 12345u;
        return int32_t((state >> 16) % range);
    };
    for (int k = 0; k < 200; ++k)
    {
        const int16_t x = int16_t(next(400)), y = int16_t(next(400));
        const int16_t x2 = int16_t(x + next(121) - 60), y2 = int16_t(y + next(121) - 60);
        if (x2 == x && y2 == y)
            continue;
        const bool two_sided = next(16) != 0;
        const uint32_t v = uint32_t(l.vertices.size());
        l.vertices.push_back({x, y});
        l.vertices.push_back({x2, y2});
        const uint16_t line = uint16_t(l.lines.size());
        const uint16_t front = uint16_t(l.sides.size());
        l.sides.push_back({0, 0, "-", "-", two_sided ? "-" : "WALL", uint16_t(next(3))});
        uint16_t back = 0xFFFF;
        if (two_sided)
        {
            back = uint16_t(l.sides.size());
            l.sides.push_back({0, 0, "-", "-", "-", uint16_t(next(3))});
        }
        l.lines.push_back(
            {uint16_t(v), uint16_t(v + 1), uint16_t(two_sided ? 4 : 1), int16_t(next(4) != 0 ? 1 : 0), 0, front, back});
        l.segs.push_back({v, v + 1, line, 0});
    }
    l.subsectors = {{uint32_t(l.segs.size()), 0}};
    l.things = {{200, 200, 0, 1, 7}};
    return l;
}

// A monster's step checks the lines before the things: it gives what the
// check of the things first gives (the answer and the special lines in
// order; when the answer is yes, also the heights, the blocking line and
// the box, and the overrun's messages) for movers of three sizes at places
// all over two levels, among solid things that block at some of them,
// through the kept boxes and through the lump alone. Among the places are
// those where a thing blocks a box whose lines hold special lines, and
// those where a line blocks it as well.
TEST(Movement, StepChecksOfTheLinesFirstMatchTheChecksOfTheThingsFirst)
{
    struct Outcome
    {
        bool fits;
        std::vector<Line *> specials;
        fixed_t floor_z = 0, ceiling_z = 0, drop_off_z = 0;
        Line *ceiling_line = nullptr;
        std::vector<fixed_t> box;
        bool operator==(const Outcome &) const = default;
    };
    const auto outcome = [](bool fits) {
        Outcome o;
        o.fits = fits;
        o.specials.assign(special_lines, special_lines + special_line_count);
        if (fits)
        {
            o.floor_z = collision.floor_z;
            o.ceiling_z = collision.ceiling_z;
            o.drop_off_z = collision.drop_off_z;
            o.ceiling_line = collision.ceiling_line;
            o.box.assign(collision.box, collision.box + 4);
        }
        return o;
    };
    const fixture::LevelData levels[] = {CrossedLines(), fixture::ScatteredLines(8000)};
    for (const fixture::LevelData &level : levels)
    {
        fixture::InFreshLevelProcess([&] {
            fixture::LoadLevel(fixture::WithLevel("E1M1", level, fixture::NodeForm::None));
            spechit_base = 0;
            const int32_t extent = level.lines.size() > 100 ? 400 : 1240;
            // Solid things of two sizes over the level, still.
            std::vector<MapObject *> blockers;
            for (int32_t i = 0; i < (extent == 400 ? 12 : 60); ++i)
            {
                const int32_t x = (i * 7919) % extent, y = (i * 104729) % extent;
                blockers.push_back(motion::Spawn(i % 3 == 0 ? MT_BARREL : MT_IMP, x, y));
            }
            std::vector<std::pair<fixed_t, fixed_t>> places;
            const fixed_t fractions[] = {0, 1, FRACUNIT - 1};
            const int32_t step = extent / 60;
            for (int32_t a = -20; a <= extent + 20; a += step)
                for (int32_t b = -20; b <= extent + 20; b += 3 * step + 1)
                    for (fixed_t f : fractions)
                    {
                        places.push_back({a * FRACUNIT + f, b * FRACUNIT + f});
                        places.push_back({b * FRACUNIT - f, a * FRACUNIT - f});
                    }
            int things_block_specials = 0, things_and_lines_block = 0, lines_block = 0, pass = 0, overruns = 0;
            const int32_t types[] = {MT_ZOMBIE, MT_DEMON, MT_SPIDER};
            for (int32_t type : types)
            {
                MapObject *mo = motion::Spawn(type, -300, -300);
                ASSERT_FALSE(mo->flags & (MF_SKULLFLY | MF_MISSILE | MF_PICKUP | MF_NOCLIP));
                for (int pass_over_boxes = 0; pass_over_boxes < 2; ++pass_over_boxes)
                {
                    if (pass_over_boxes == 1)
                        P_ForgetBlockLineBoxes();
                    std::vector<Outcome> things_first, lines_alone;
                    testing::internal::CaptureStderr();
                    for (const auto &[x, y] : places)
                        things_first.push_back(outcome(P_CheckPosition(mo, x, y)));
                    const std::string things_first_messages = testing::internal::GetCapturedStderr();
                    testing::internal::CaptureStderr();
                    for (size_t i = 0; i < places.size(); ++i)
                    {
                        const int32_t count = valid_count;
                        const Outcome o = outcome(P_CheckStepPosition(mo, places[i].first, places[i].second));
                        EXPECT_EQ(valid_count, count + 1);
                        EXPECT_TRUE(o == things_first[i])
                            << type << " at " << places[i].first << ", " << places[i].second << ": "
                            << things_first[i].fits << " " << things_first[i].specials.size() << " against "
                            << o.fits << " " << o.specials.size();
                    }
                    EXPECT_EQ(testing::internal::GetCapturedStderr(), things_first_messages) << type;
                    overruns += things_first_messages.find("SPECHITS overflow") != std::string::npos;
                    // What the lines alone say, with the things out of the way.
                    for (MapObject *b : blockers)
                        b->flags &= ~MF_SOLID;
                    testing::internal::CaptureStderr();
                    for (const auto &[x, y] : places)
                        lines_alone.push_back(outcome(P_CheckPosition(mo, x, y)));
                    testing::internal::GetCapturedStderr();
                    for (MapObject *b : blockers)
                        b->flags |= MF_SOLID;
                    for (size_t i = 0; i < places.size(); ++i)
                    {
                        bool things_block = false;
                        for (const MapObject *b : blockers)
                            things_block = things_block ||
                                           (std::abs(b->x - places[i].first) < b->radius + mo->radius &&
                                            std::abs(b->y - places[i].second) < b->radius + mo->radius);
                        things_block_specials += things_block && !lines_alone[i].specials.empty();
                        things_and_lines_block += things_block && !lines_alone[i].fits;
                        lines_block += !lines_alone[i].fits;
                        pass += things_first[i].fits;
                    }
                }
                P_BuildBlockLineBoxes();
                P_RemoveMobj(mo);
            }
            const int all = int(places.size()) * 6;
            EXPECT_GT(things_block_specials, 20) << "things block boxes whose lines hold special lines";
            EXPECT_GT(things_and_lines_block, 20) << "things and lines block the same boxes";
            EXPECT_GT(lines_block, all / 10);
            EXPECT_GT(pass, all / 10);
            if (extent == 400)
            {
                EXPECT_GT(overruns, 0) << "the crossed lines overrun the old list";
            }
        });
    }
}

// Moving a thing's links in one step leaves every list as unlinking it,
// moving it and linking it again does: within its cell first in its chain
// and further down, into the other room, off the blockmap and back, and
// with a list flag set since it was linked. Each move starts where the
// one before left the lists.
TEST(Movement, MovingLinksMatchesUnlinkMoveAndLink)
{
    fixture::InFreshLevelProcess([&] {
        motion::LoadRooms();
        std::vector<MapObject *> things = {motion::Spawn(MT_ZOMBIE, 40, 40), motion::Spawn(MT_ZOMBIE, 60, 60),
                                           motion::Spawn(MT_ZOMBIE, 90, 90), motion::Spawn(MT_ZOMBIE, 200, 40)};
        struct Links
        {
            fixed_t x, y;
            Subsector *subsector;
            MapObject *sector_next, *sector_previous, *block_next, *block_previous;
            int32_t linked_cell;
            Sector *linked_sector;
            bool operator==(const Links &) const = default;
        };
        struct World
        {
            std::vector<Links> things;
            std::vector<MapObject *> sector_heads, block_heads;
            bool operator==(const World &) const = default;
        };
        const auto take = [&] {
            World w;
            for (MapObject *mo : things)
                w.things.push_back({mo->x, mo->y, mo->subsector, mo->sector_next, mo->sector_previous, mo->block_next,
                                    mo->block_previous, mo->linked_cell, mo->linked_sector});
            for (int32_t s = 0; s < numsectors; ++s)
                w.sector_heads.push_back(sectors[s].thing_list);
            w.block_heads.assign(block_links, block_links + blockmap_cells);
            return w;
        };
        const auto put = [&](const World &w) {
            for (size_t i = 0; i < things.size(); ++i)
            {
                const Links &l = w.things[i];
                MapObject *mo = things[i];
                mo->x = l.x;
                mo->y = l.y;
                mo->subsector = l.subsector;
                mo->sector_next = l.sector_next;
                mo->sector_previous = l.sector_previous;
                mo->block_next = l.block_next;
                mo->block_previous = l.block_previous;
                mo->linked_cell = l.linked_cell;
                mo->linked_sector = l.linked_sector;
            }
            for (int32_t s = 0; s < numsectors; ++s)
                sectors[s].thing_list = w.sector_heads[size_t(s)];
            std::copy(w.block_heads.begin(), w.block_heads.end(), block_links);
        };
        struct Move
        {
            size_t thing;
            int32_t x, y;
            uint32_t flag;
        };
        const Move moves[] = {
            {2, 92, 92, 0},        // first in its cell and its sector
            {0, 42, 44, 0},        // last in both
            {1, 200, 60, 0},       // into the other room and cell
            {3, -5000, 40, 0},     // off the blockmap
            {3, 210, 50, 0},       // and back
            {0, 44, 46, MF_NOBLOCKMAP},
            {2, 220, 100, MF_NOSECTOR},
        };
        ASSERT_EQ(things[2]->block_previous, nullptr);
        ASSERT_EQ(things[2]->sector_previous, nullptr);
        ASSERT_NE(things[0]->block_previous, nullptr);
        for (const Move &m : moves)
        {
            MapObject *mo = things[m.thing];
            mo->flags |= m.flag;
            const World before = take();
            P_UnlinkThing(mo);
            mo->x = m.x * FRACUNIT;
            mo->y = m.y * FRACUNIT;
            P_LinkThing(mo);
            const World by_steps = take();
            put(before);
            P_MoveThingLinks(mo, m.x * FRACUNIT, m.y * FRACUNIT);
            EXPECT_TRUE(take() == by_steps) << m.thing << " to " << m.x << ", " << m.y;
            mo->flags &= ~m.flag;
        }
    });
}
