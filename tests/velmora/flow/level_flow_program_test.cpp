// The second game's program goes on from level to level: the use key on an
// exit switch leads through the intermission to the next map, and after a death on a burning floor
// the use key starts the level again. Each through the real program in a
// window on a virtual display, read off its output and its screenshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/flow/program_run.h"

namespace {

using fixture::LevelData;
using fixture::TempDir;
using fixture::WadBuilder;

// The default binding of the use key (the space bar), by its X key name.
constexpr const char *kUseKey = "space";
// The exit switch's special and the floor special that burns 8 of health
// every 16 tics.
constexpr int16_t kExitSwitch = 11;
constexpr int16_t kBurningFloor = 16;
// A flat of one colour and the light that shows every flat and wall pixel
// at its own palette index.
constexpr uint8_t kSecondLevelColour = 200;
constexpr int16_t kFullLight = 255;

using velmora_run::FramePixel;
using velmora_run::LoadsOf;
using velmora_run::Played;
using velmora_run::Shown;

// The first level at skill 3, without the mouse.
Played Play(const std::vector<LevelData> &levels, const std::vector<fixture::WindowStep> &steps,
            const std::string &more_config = "")
{
    TempDir home;
    const std::string iwad =
        velmora_run::WriteGameData(home, levels, {{"FLOOR2", fixture::Bytes(64 * 64, kSecondLevelColour)}});
    return velmora_run::Play(iwad, {"-warp", "1", "1", "-skill", "3", "-nomouse"}, steps, more_config);
}

// The view's rows (above the status bar) of a screenshot, pixel by pixel.
std::vector<uint32_t> View(const fixture::Image &shot)
{
    std::vector<uint32_t> pixels;
    for (int y = 0; y < 158; ++y)
        for (int x = 0; x < 320; ++x)
            pixels.push_back(FramePixel(shot, x, y));
    return pixels;
}

// Whether a shown pixel is the colour, give or take the renderer's rounding
// of full light (one step of a channel).
bool Near(uint32_t pixel, uint32_t colour)
{
    for (int shift = 0; shift < 24; shift += 8)
    {
        const int a = int(pixel >> shift & 0xFF), b = int(colour >> shift & 0xFF);
        if (a - b > 1 || b - a > 1)
            return false;
    }
    return true;
}

int CountOf(const std::vector<uint32_t> &pixels, uint32_t colour)
{
    int count = 0;
    for (uint32_t pixel : pixels)
        count += Near(pixel, colour);
    return count;
}

// Pixels of a colour in row y of the frame.
int RowCount(const fixture::Image &shot, int y, uint32_t colour)
{
    int count = 0;
    for (int x = 0; x < 320; ++x)
        count += FramePixel(shot, x, y) == colour;
    return count;
}

}  // namespace

TEST(VelmoraLevelFlowProgram, TheExitSwitchLeadsToTheNextLevel)
{
    MERID_RUN_TEST_UNDER_XVFB();
    // The first level: the player 28 units from the left room's north wall,
    // facing it, the wall the exit switch.
    LevelData first = fixture::TwoRooms();
    first.lines[1].special = kExitSwitch;
    first.things[0] = {64, 100, 90, 1, 7};
    // The second: both rooms floored and ceilinged with the one-colour flat
    // in full light, the player looking east across both.
    LevelData second = fixture::TwoRooms();
    for (fixture::LevelSector &sector : second.sectors)
    {
        sector.floor_flat = sector.ceiling_flat = "FLOOR2";
        sector.light = kFullLight;
    }
    second.things[0] = {64, 64, 0, 1, 7};

    // The switch; the statistics counting in; a press completes the table;
    // the next shows the episode map; the next leaves for the second level.
    Played played = Play({first, second},
                         {fixture::TakeShot(), fixture::Pause("0.5"), fixture::TakeShot(), fixture::HoldKey(kUseKey),
                          fixture::Pause("1.2"), fixture::TakeShot(), fixture::HoldKey(kUseKey), fixture::Pause("0.4"),
                          fixture::TakeShot(), fixture::HoldKey(kUseKey), fixture::Pause("0.4"), fixture::TakeShot(),
                          fixture::HoldKey(kUseKey), fixture::Pause("0.5"), fixture::TakeShot()});
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 6u) << result.out << result.err;
    EXPECT_EQ(LoadsOf(result.out, "E1M1"), 1) << result.out;
    EXPECT_EQ(LoadsOf(result.out, "E1M2"), 1) << result.out;
    EXPECT_LT(result.out.find("P_SetupLevel: E1M1,"), result.out.find("P_SetupLevel: E1M2,")) << result.out;

    // The statistics over their flat, in the big font: "KILLS" from (50, 65)
    // and, from the 30th tic, the player's kills (0, the ones digit centred
    // in the third 12-pixel cell from x 200: 228 to 231).
    const uint32_t flat = Shown(fixture::kVelmoraStatsFlatColour), big = Shown(fixture::kVelmoraBigFontColour);
    const uint32_t small = Shown(fixture::kVelmoraSmallFontColour);
    const fixture::Image &counting = played.shots[2];
    EXPECT_EQ(FramePixel(counting, 310, 195), flat);
    EXPECT_EQ(FramePixel(counting, 51, 70), big) << "KILLS";
    EXPECT_EQ(FramePixel(counting, 229, 70), big) << "the kill count";
    EXPECT_EQ(FramePixel(counting, 217, 70), flat) << "no tens digit";
    // The whole table: every row's count, slash and level total, and the
    // times of the level and of the game (under ten seconds: a 0 at x 223).
    const fixture::Image &table = played.shots[3];
    for (int y : {70, 95, 120})
    {
        EXPECT_EQ(FramePixel(table, 229, y), big) << y;
        EXPECT_EQ(FramePixel(table, 238, y), big) << "the slash " << y;
        EXPECT_EQ(FramePixel(table, 277, y), big) << "the total " << y;
    }
    for (int y : {155, 175})
    {
        EXPECT_EQ(FramePixel(table, 86, y), big) << "TIME and TOTAL " << y;
        EXPECT_EQ(FramePixel(table, 216, y), big) << "the colon " << y;
        EXPECT_EQ(FramePixel(table, 224, y), big) << "the seconds' tens " << y;
    }
    EXPECT_GT(RowCount(table, 8, big), 20) << "the finished level's name";
    EXPECT_GT(RowCount(table, 28, small), 20) << "FINISHED";
    // The episode map: the first map crossed off, the second marked (the
    // marker blinks) under "NOW ENTERING:" and the next level's name.
    const fixture::Image &map = played.shots[4];
    EXPECT_EQ(FramePixel(map, 5, 195), Shown(fixture::kVelmoraEpisodeMapColour + 1));
    EXPECT_EQ(FramePixel(map, 175, 81), Shown(fixture::kVelmoraBeenThereColour)) << "map 1 done";
    const uint32_t marker = FramePixel(map, 90, 94);
    EXPECT_TRUE(marker == Shown(fixture::kVelmoraYouAreHereColour) ||
                marker == Shown(fixture::kVelmoraEpisodeMapColour + 1))
        << marker;
    EXPECT_GT(RowCount(map, 13, small), 20) << "NOW ENTERING:";
    EXPECT_GT(RowCount(map, 25, big), 20) << "the next level's name";

    const uint32_t colour = Shown(kSecondLevelColour);
    const std::vector<uint32_t> before = View(played.shots[1]);
    const std::vector<uint32_t> after = View(played.shots[5]);
    ASSERT_EQ(played.shots[5].width * 200, played.shots[5].height * 320);
    EXPECT_EQ(CountOf(before, colour), 0) << "the first level has none of the second's flat";
    // The second level: its flat on the ceiling above the far wall and on
    // the floor before it; farther off, the distance darkens it.
    EXPECT_TRUE(Near(FramePixel(played.shots[5], 160, 2), colour)) << FramePixel(played.shots[5], 160, 2);
    EXPECT_TRUE(Near(FramePixel(played.shots[5], 160, 150), colour)) << FramePixel(played.shots[5], 160, 150);
    EXPECT_GT(CountOf(after, colour), 320 * 158 / 10);
}

TEST(VelmoraLevelFlowProgram, AfterADeathTheUseKeyStartsTheLevelAgain)
{
    MERID_RUN_TEST_UNDER_XVFB();
    // The player starts on a burning floor: 100 of health, 8 every 16 tics,
    // dead after 13 burns, at tic 192 (under six seconds).
    LevelData level = fixture::TwoRooms();
    for (fixture::LevelSector &sector : level.sectors)
    {
        sector.special = kBurningFloor;
        sector.light = kFullLight;
    }
    level.things[0] = {64, 64, 0, 1, 7};

    Played played = Play({level}, {fixture::TakeShot(), fixture::Pause("0.5"), fixture::TakeShot(), fixture::Pause("8"),
                                   fixture::TakeShot(), fixture::HoldKey(kUseKey), fixture::Pause("0.5"),
                                   fixture::TakeShot()},
                         // No red flash of the burns, which would tint a
                         // shot by the burn's phase at that moment.
                         "a11y_pal_flash 3\n");
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(played.shots.size(), 4u) << result.out << result.err;
    EXPECT_EQ(LoadsOf(result.out, "E1M1"), 2) << "loaded at the start and again after the death\n" << result.out;

    const std::vector<uint32_t> start = View(played.shots[1]);
    const std::vector<uint32_t> dead = View(played.shots[2]);
    const std::vector<uint32_t> again = View(played.shots[3]);
    // Dead, the eyes are at the floor: the view is not the start's.
    int changed = 0;
    for (size_t i = 0; i < start.size(); ++i)
        changed += start[i] != dead[i];
    EXPECT_GT(changed, 320 * 158 / 10) << "the dead player's view";
    // Started again: the same place, height and direction as at the start.
    int different = 0;
    for (size_t i = 0; i < start.size(); ++i)
        different += start[i] != again[i];
    EXPECT_EQ(different, 0) << "the view at the start again";
}

// "-loadgame 3" asks for slot 3's save at start-up instead of the title
// loop; with no such file the load says why and the program plays on.
TEST(VelmoraLevelFlowProgram, LoadGameAsksForItsSlotAtStartUp)
{
    MERID_RUN_TEST_UNDER_XVFB();
    const Played played =
        velmora_run::Play(fixture::VelmoraTestIwadPath(), {"-loadgame", "3"}, {fixture::Pause("0.5")});
    const fixture::RunResult &result = played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    EXPECT_NE(result.err.find("G_LoadGame: "), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("vlmrsav3.sav"), std::string::npos) << result.err;
}
