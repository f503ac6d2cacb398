// The third game's items in the running program, driven by a made demo on
// a row of four rooms: the fighter, hurt on the first joint, walks over a
// crystal vial, a segment of the quietus and a steel key; each pickup posts
// its message (told by its width in the fixture's small font) and shows on
// the status bar (health and both manas) and in the trace's world; the
// third joint starts an earthquake that shakes the view while the fighter
// stands, and the view comes still when it ends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "demo_program.h"
#include "support/room_row.h"

namespace {

using namespace demo_program;

constexpr int kQuakeFocusType = 41;
constexpr int kVialType = 13;
constexpr int kPieceType = 260;
constexpr int kKeyType = 337;

int SmallTextWidth(const std::string &text)
{
    int width = 0;
    for (char c : text)
        width += c >= 33 && c <= 91 ? fixture::VelmoraFontGlyphWidth(c) - 1 : 5;
    return width;
}

// The pixel at 320 x 200 unit (x, y) of a frame of any size.
uint32_t At(const fixture::Image &frame, int x, int y)
{
    const int m = frame.width / 320 > 0 ? frame.width / 320 : 1;
    return frame.At(x * m + m / 2, y * m + m / 2) & 0xFFFFFF;
}

int MessageExtent(const fixture::Image &frame)
{
    int first = -1, last = -1;
    for (int x = 0; x < 320; ++x)
        for (int y = 1; y < 8; ++y)
            if (At(frame, x, y) == Shown(fixture::kVelmoraSmallFontColour))
            {
                if (first < 0)
                    first = x;
                last = x;
            }
    return first < 0 ? -1 : last - first;
}

bool SameView(const fixture::Image &a, const fixture::Image &b)
{
    for (int y = 10; y < 150; ++y)
        for (int x = 0; x < 320; ++x)
            if (At(a, x, y) != At(b, x, y))
                return false;
    return true;
}

// Four rooms 128 wide in full light, their floors and ceilings of solid
// colours of their own (nothing on the message line's rows but the
// message). Joint 0 deals 30 to whoever crosses it, joint 2 starts a quake
// at thing 5 (intensity 3, 200 tics, no damage radius, tremor radius 8
// cells); player 1 at (32, 64) facing east; the
// vial at (192, 64), the segment at (320, 64), the key at (448, 64), and a
// second vial as the quake's spot (thing 5) in the first room's corner.
fixture::SarvoLevel ItemRooms()
{
    std::vector<fixture::Room> rooms(4);
    fixture::SarvoLevel level = fixture::SarvoLevelOf(fixture::RowOfRooms(rooms));
    for (auto &sector : level.geometry.sectors)
    {
        sector.light = 255;
        sector.floor_flat = "FLOORSOL";
        sector.ceiling_flat = "CEILSOL";
    }
    level.lines[0].special = 73;
    level.lines[0].args = {30, 0, 0, 0, 0};
    level.lines[2].special = 120;
    level.lines[2].args = {3, 200, 0, 8, 5};
    level.things = {
        {0, 32, 64, 0, 0, 1, 0x7E7, 0, {0, 0, 0, 0, 0}},
        {0, 192, 64, 0, 0, 81, 0x7E7, 0, {0, 0, 0, 0, 0}},
        {0, 320, 64, 0, 0, 12, 0x7E7, 0, {0, 0, 0, 0, 0}},
        {0, 448, 64, 0, 0, 8030, 0x7E7, 0, {0, 0, 0, 0, 0}},
        {5, 24, 24, 0, 0, 81, 0x7E7, 0, {0, 0, 0, 0, 0}},
    };
    return level;
}

int CountType(const std::string &tic, int type)
{
    return int(OfType(tic, type).size());
}

int64_t PlayerValue(const std::string &tic, const std::string &field)
{
    const std::vector<std::string> line = Lines(tic, "player 0 ");
    return line.empty() ? INT64_MIN : Field(line[0], field);
}

}  // namespace

TEST(SarvoItemsProgram, PickupsPostTheirMessagesAndTheQuakeShakesTheView)
{
    // Up the row to the key, back toward the middle (with the east wall
    // filling the view nothing would show the shake), then still.
    std::vector<Tic> tics;
    Add(tics, 5, {});
    Add(tics, 70, {25, 0});
    Add(tics, 40, {-25, 0});
    Add(tics, 190, {});
    const DemoRun run =
        Play(ItemRooms(), Demo(0, tics), {}, "; the pickups' sounds\nPickupItem ITEMSND\nPickupKey ITEMSND\n"
                                             "PickupPiece ITEMSND\n",
             {{"FLOORSOL", SolidFlat(100)}, {"CEILSOL", SolidFlat(200)}});
    ASSERT_EQ(run.result.exit_code, 0) << run.result.out << run.result.err;
    ASSERT_GE(run.tics.size(), 300u) << run.result.out << run.result.err;
    ASSERT_GT(run.frames.size(), 100u);

    // The world: hurt on the joint, the vial gives 10; the segment and the
    // key go from the level; the quake's focus comes and goes.
    int64_t hurt = -1, healed = -1;
    size_t vial_taken = 0, piece_taken = 0, key_taken = 0, quake_start = 0, quake_end = 0;
    for (size_t t = 1; t < run.tics.size(); ++t)
    {
        const std::string &now = run.tics[t], &before = run.tics[t - 1];
        if (vial_taken == 0 && CountType(now, kVialType) < CountType(before, kVialType))
        {
            vial_taken = t;
            hurt = PlayerValue(before, "health");
            healed = PlayerValue(now, "health");
        }
        if (piece_taken == 0 && CountType(now, kPieceType) < CountType(before, kPieceType))
            piece_taken = t;
        if (key_taken == 0 && CountType(now, kKeyType) < CountType(before, kKeyType))
            key_taken = t;
        if (quake_start == 0 && CountType(now, kQuakeFocusType) > 0)
            quake_start = t;
        if (quake_start != 0 && quake_end == 0 && CountType(now, kQuakeFocusType) == 0)
            quake_end = t;
    }
    ASSERT_GT(vial_taken, 0u);
    EXPECT_LT(hurt, 100);
    EXPECT_EQ(healed, hurt + 10);
    EXPECT_GT(piece_taken, vial_taken);
    EXPECT_GT(key_taken, piece_taken);
    ASSERT_GT(quake_start, piece_taken);
    ASSERT_GT(quake_end, quake_start + 190) << "the quake lasts its 200 tics";
    EXPECT_LT(quake_end, run.tics.size() - 10);

    // The messages, each on the message line in some frame.
    bool vial_message = false, piece_message = false, key_message = false;
    for (const fixture::Image &frame : run.frames)
    {
        const int extent = MessageExtent(frame);
        vial_message |= extent == SmallTextWidth("CRYSTAL VIAL");
        piece_message |= extent == SmallTextWidth("SEGMENT OF QUIETUS");
        key_message |= extent == SmallTextWidth("STEEL KEY");
    }
    EXPECT_TRUE(vial_message);
    EXPECT_TRUE(piece_message);
    EXPECT_TRUE(key_message);

    // The bar at the end: health as the trace has it, both manas 20 in the
    // small digits (tens at 84 and 116, units at 88 and 120).
    const fixture::Image &last = run.frames.back();
    const int64_t health = PlayerValue(run.tics.back(), "health");
    ASSERT_GT(health, 9);
    ASSERT_LT(health, 100);
    EXPECT_EQ(At(last, 51, 180), Shown(fixture::kSarvoBarDigitColour + int(health / 10)));
    EXPECT_EQ(At(last, 59, 180), Shown(fixture::kSarvoBarDigitColour + int(health % 10)));
    const int small = fixture::kVelmoraMarkDigitColour;
    EXPECT_EQ(At(last, 84, 183), Shown(small + 2));
    EXPECT_EQ(At(last, 88, 183), Shown(small + 0));
    EXPECT_EQ(At(last, 116, 183), Shown(small + 2));
    EXPECT_EQ(At(last, 120, 183), Shown(small + 0));

    // The view: frames of the quake's last part (the fighter stands from
    // tic 115, still by 140) differ from one another; the last frames, the
    // quake over, are all one.
    const double per_tic = double(run.frames.size()) / double(run.tics.size());
    const size_t shaking_from = size_t(double(quake_start > 90 ? quake_start + 50 : 140) * per_tic);
    const size_t shaking_to = size_t(double(quake_end - 2) * per_tic);
    ASSERT_LT(shaking_from + 5, shaking_to);
    int changes = 0;
    for (size_t f = shaking_from + 1; f < shaking_to && f < run.frames.size(); ++f)
        changes += !SameView(run.frames[f - 1], run.frames[f]);
    EXPECT_GT(changes, 2);
    const size_t n = run.frames.size();
    for (size_t f = n - 5; f < n; ++f)
        EXPECT_TRUE(SameView(run.frames[f - 1], run.frames[f])) << "frame " << f << " of " << n;
}
