// Things switched by their thing ID in the running program: the player
// stands on a sunk spike and uses the line before him, whose special raises
// the spike; it rises step by step and impales him at the top. Likewise a
// used line lights an unlit torch. Read off the demo trace of a made demo.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "made_demo.h"
#include "support/text_lines.h"
#include "sarvo/play/line_specials.h"
#include "support/room_row.h"
#include "support/sarvo_data.h"

namespace {

// The value of `name=` in the first line of the tic starting with `head`
// (and holding `with`), or INT64_MIN.
int64_t FieldOf(const std::string &tic, const std::string &head, const std::string &with, const std::string &name)
{
    for (const std::string &line : fixture::TextLines(tic))
    {
        if (line.compare(0, head.size(), head) != 0 || line.find(with) == std::string::npos)
            continue;
        const size_t at = line.find(" " + name + "=");
        return at == std::string::npos ? INT64_MIN : std::stoll(line.substr(at + name.size() + 2));
    }
    return INT64_MIN;
}

int64_t SpikeField(const std::string &tic, const char *name)
{
    return FieldOf(tic, "mobj ", " type=20 ", name);
}

// Two rooms with the player at (100, 64) and a thing of `editor_number`
// with thing ID 5 at (x, y); the west line switches thing ID 5 on when
// used. A made demo of 60 tics uses it on its sixth; the traced tics.
std::vector<std::string> PlayedUsingTheLine(int editor_number, int x, int y, std::string *log)
{
    std::vector<fixture::Room> rooms(2);
    fixture::SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(rooms));
    level.lines[0].flags |= uint16_t(SPAC_USE << ML_SPAC_SHIFT);
    level.lines[0].special = 130;
    level.lines[0].args = {5, 0, 0, 0, 0};
    level.things = {{0, 100, 64, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}},
                    {5, int16_t(x), int16_t(y), 0, 0, int16_t(editor_number), 0x7E7, 0, {0, 0, 0, 0, 0}}};
    std::vector<made_demo::DemoTic> tics(60);
    tics[5].buttons = 2;  // use
    return made_demo::PlayedTics(level, tics, log);
}

}  // namespace

// The spike (type 20, thing ID 5) sets itself up sunk; the use on the
// demo's sixth tic starts its rise (state 201) with the step that takes its
// clip from 128 to 123. The spike thinks after the player, so in that same
// tic its first 2-tic wait already loses a tic: its later steps come on
// the 1st, 3rd, 5th ... tic after the use, through its four rising states,
// 5, 6, 7 ... units a step. Its thirteenth step (5 + ... + 17 = 143 > 128),
// 23 tics after the use, puts it at the top (state 193); 2 tics later it
// impales the player standing on it, then blocks (209) and stands set up
// (214) as solid.
TEST(SarvoWorldHazardsProgram, ARaisedSpikeImpalesThePlayerStandingOnIt)
{
    std::string log;
    const std::vector<std::string> traced = PlayedUsingTheLine(10090, 100, 64, &log);
    ASSERT_GE(traced.size(), 59u) << log;

    size_t used = 0;
    while (used < traced.size() && SpikeField(traced[used], "state") != 201)
    {
        ASSERT_NE(SpikeField(traced[used], "state"), INT64_MIN) << traced[used];
        ++used;
    }
    ASSERT_LE(used, 6u) << log;
    EXPECT_EQ(SpikeField(traced[used - 1], "state"), 198) << "it rested sunk";
    for (size_t t = used; t < used + 23; ++t)
    {
        EXPECT_EQ(SpikeField(traced[t], "state"), 201 + int64_t((t - used + 1) / 2 % 4)) << "tic " << t - used;
        EXPECT_EQ(FieldOf(traced[t], "player 0 ", "", "health"), 100);
    }
    EXPECT_EQ(SpikeField(traced[used + 23], "state"), 193);
    EXPECT_EQ(SpikeField(traced[used + 24], "state"), 193);
    EXPECT_EQ(FieldOf(traced[used + 24], "player 0 ", "", "health"), 100);
    EXPECT_EQ(SpikeField(traced[used + 25], "state"), 194);
    EXPECT_LE(FieldOf(traced[used + 25], "player 0 ", "", "health"), 0) << traced[used + 25];
    EXPECT_EQ(FieldOf(traced[used + 25], "player 0 ", "", "state"), 1) << "dead";
    EXPECT_EQ(SpikeField(traced[used + 27], "state"), 209);
    EXPECT_EQ(SpikeField(traced[used + 28], "state"), 214);
    EXPECT_EQ(SpikeField(traced[used + 28], "flags"), 2) << "solid only";
    EXPECT_EQ(SpikeField(traced.back(), "state"), 214);
}

// An unlit twined torch (type 185, thing ID 5) stands still in state 772
// until the player uses the line whose special activates its thing ID: then
// it is lit (state 764). It thinks after the player, so the tic of the use
// already takes one of its 4 tics; from then it loops its eight lit states,
// 4 tics each.
TEST(SarvoWorldHazardsProgram, AUsedLineLightsATaggedTorch)
{
    std::string log;
    const std::vector<std::string> traced = PlayedUsingTheLine(117, 160, 96, &log);
    ASSERT_GE(traced.size(), 59u) << log;

    auto torch = [&](size_t t) { return FieldOf(traced[t], "mobj ", " type=185 ", "state"); };
    size_t used = 0;
    while (used < traced.size() && torch(used) != 764)
    {
        EXPECT_EQ(torch(used), 772) << "unlit until used, tic " << used << "\n" << traced[used];
        ++used;
    }
    ASSERT_GE(used, 1u) << log;
    ASSERT_LE(used, 6u) << log;
    for (size_t t = used; t < traced.size(); ++t)
        EXPECT_EQ(torch(t), 764 + int64_t((t - used + 1) / 4 % 8)) << "tic " << t - used;
}
