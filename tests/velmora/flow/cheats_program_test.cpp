// The second game's cheats typed as key presses into the running program:
// god mode keeps the player alive on a burning floor, the chicken cheat
// lowers the view and raises it again, and the warp cheat loads the level
// its digits name (and nothing for digits that name no level).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/flow/program_run.h"

namespace {

using fixture::LevelData;
using fixture::TempDir;
using fixture::WindowStep;
using velmora_run::FramePixel;
using velmora_run::LoadsOf;
using velmora_run::Played;

constexpr int16_t kBurningFloor = 16;
constexpr int16_t kFullLight = 255;

// The view's rows (above the status bar) of a screenshot.
std::vector<uint32_t> View(const fixture::Image &shot)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 158; ++y)
        for (int x = 0; x < 320; ++x)
            pixels.push_back(FramePixel(shot, x, y));
    return pixels;
}

int Differences(const std::vector<uint32_t> &a, const std::vector<uint32_t> &b)
{
    int count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i];
    return count;
}

// How far the eyes are below the ceiling against how far above the floor,
// read off the wall ahead: at the centre column the wall is the longest
// run of one colour, and its top and bottom lie from the view's centre row
// in that proportion at any distance.
double EyeHeightRatio(const fixture::Image &shot)
{
    constexpr int kCentreRow = 79;
    int best_top = 0, best_length = 0;
    for (int y = 0; y < 158;)
    {
        int end = y + 1;
        while (end < 158 && FramePixel(shot, 160, end) == FramePixel(shot, 160, y))
            ++end;
        if (end - y > best_length)
        {
            best_length = end - y;
            best_top = y;
        }
        y = end;
    }
    const int bottom = best_top + best_length - 1;
    if (bottom <= kCentreRow)
        return 0;
    return double(kCentreRow - best_top) / double(bottom - kCentreRow);
}

// Each character of the text as one key press.
void Typed(std::vector<WindowStep> &steps, const std::string &text)
{
    for (char c : text)
        steps.push_back(fixture::PressKey(std::string(1, c)));
}

}  // namespace

TEST(VelmoraCheatsProgram, GodChickenAndWarpTypedIntoTheRunningProgram)
{
    MERID_RUN_TEST_UNDER_XVFB();
    // A burning floor (8 of health every 16 tics) kills a player without
    // god mode in under six seconds.
    LevelData level = fixture::TwoRooms();
    for (fixture::LevelSector &sector : level.sectors)
    {
        sector.special = kBurningFloor;
        sector.light = kFullLight;
    }
    level.things[0] = {64, 64, 0, 1, 7};
    TempDir home;
    fixture::WadBuilder data = fixture::VelmoraMainData();
    fixture::AddLevel(data, "E1M1", level);
    fixture::AddLevel(data, "E1M2", fixture::TwoRooms());
    const std::string iwad = data.WriteTo(home.File("velmora.wad"));

    std::vector<WindowStep> steps = {fixture::TakeShot(), fixture::Pause("0.5"), fixture::TakeShot()};
    Typed(steps, "qzvuh");
    steps.push_back(fixture::Pause("8"));
    steps.push_back(fixture::TakeShot());  // 2: alive after the burns
    // Not "horbanzitul" at once: the 'h' that ended "qzvuh" has that row
    // at its second letter, and a second 'h' would start it over.
    Typed(steps, "muftelranopisk");
    steps.push_back(fixture::Pause("1"));
    steps.push_back(fixture::TakeShot());  // 3: a chicken's eyes
    Typed(steps, "horbanzitul");
    // The teleport fog of the change back, 20 units ahead, has gone by then.
    steps.push_back(fixture::Pause("3"));
    steps.push_back(fixture::TakeShot());  // 4: a player's eyes again
    Typed(steps, "qzmalu99");
    steps.push_back(fixture::Pause("0.5"));
    Typed(steps, "qzmalu12");
    steps.push_back(fixture::Pause("1"));
    steps.push_back(fixture::TakeShot());
    Played played = velmora_run::Play(iwad, {"-warp", "1", "1", "-skill", "3", "-nomouse"}, steps,
                                      // No red flash of the burns; and the letters
                                      // of the sequences (w, a, s, d) move nobody.
                                      "a11y_pal_flash 3\nkey_up 0\nkey_down 0\nkey_strafeleft 0\n"
                                      "key_straferight 0\n");
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 6u) << result.out << result.err;

    const std::vector<uint32_t> start = View(played.shots[1]);
    EXPECT_EQ(Differences(start, View(played.shots[2])), 0) << "god mode: standing after eight seconds of burns";
    EXPECT_GT(Differences(start, View(played.shots[3])), 320 * 158 / 10) << "the chicken's view";
    // The chicken twitches its head while it stands, so the view's direction
    // after the change back is not the start's; its eye height is.
    const double eyes = EyeHeightRatio(played.shots[1]);
    EXPECT_GT(eyes, 1.0) << "a wall ahead, the eyes nearer the floor than the ceiling";
    EXPECT_GT(EyeHeightRatio(played.shots[3]), eyes * 1.5) << "the chicken sees from lower down";
    EXPECT_NEAR(EyeHeightRatio(played.shots[4]), eyes, eyes * 0.1) << "turned back: a player's eyes again";
    EXPECT_EQ(LoadsOf(result.out, "E1M1"), 1) << result.out;
    EXPECT_EQ(LoadsOf(result.out, "E1M2"), 1) << "E9M9 loads nothing, E1M2 once\n" << result.out;
}
