// The second game's finale through the real program: the last level of each
// episode left by its exit switch, the intermission passed with the use key,
// the closing text typed over the episode's flat and completed with a
// press, and the closing pictures after the next press, each read off the
// program's screenshots.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/flow/program_run.h"

namespace {

using fixture::LevelData;
using fixture::TempDir;
using fixture::WadBuilder;
using velmora_run::FramePixel;
using velmora_run::Played;
using velmora_run::Shown;

constexpr const char *kUseKey = "space";
constexpr int16_t kExitSwitch = 11;

// The player 28 units from the north wall of the left room, facing it: that
// wall is the exit switch.
LevelData ExitLevel()
{
    LevelData level = fixture::TwoRooms();
    level.lines[1].special = kExitSwitch;
    level.things[0] = {64, 100, 90, 1, 7};
    return level;
}

// VelmoraMainData with its E1M1 replaced by the exit level under every name
// of `maps`, and the "EXTENDED" lump when asked (the extended edition).
std::string WriteGameData(const TempDir &folder, const std::vector<std::string> &maps, bool extended)
{
    std::vector<std::pair<std::string, LevelData>> levels;
    for (const std::string &map : maps)
        levels.push_back({map, ExitLevel()});
    std::vector<fixture::Lump> more;
    if (extended)
        more.push_back({"EXTENDED", fixture::Bytes(4, 0)});
    return velmora_run::WriteGameData(folder, levels, {}, more);
}

// A press of the use key and a pause for the tics to see it go.
void Press(std::vector<fixture::WindowStep> &steps)
{
    steps.push_back(fixture::HoldKey(kUseKey));
    steps.push_back(fixture::Pause("0.4"));
}

struct FinaleRun
{
    Played played;
    // Shots: 0 the level, 1 the text typing, 2 the whole text, 3 the first
    // picture, then those `more` adds.
};

// Episode E's last level: the switch, two presses through the statistics
// (the first completes the table, the second ends the episode), a shot of the
// text typing, a press and a shot of the whole text, a press and a shot of
// the first picture, then `more`.
FinaleRun PlayFinale(const std::string &iwad, int episode, const std::vector<fixture::WindowStep> &more,
                     bool grab_picture = false)
{
    std::vector<fixture::WindowStep> steps = {fixture::TakeShot(), fixture::Pause("0.5"), fixture::TakeShot()};
    Press(steps);  // the exit switch
    Press(steps);  // the whole table
    Press(steps);  // the end of the episode
    steps.push_back(fixture::Pause("0.8"));
    steps.push_back(fixture::TakeShot());
    Press(steps);  // the whole text
    steps.push_back(fixture::TakeShot());
    Press(steps);  // the first picture
    steps.push_back(fixture::Pause("0.3"));
    steps.push_back(grab_picture ? fixture::GrabScreen() : fixture::TakeShot());
    steps.insert(steps.end(), more.begin(), more.end());
    FinaleRun run;
    run.played = velmora_run::Play(
        iwad, {"-warp", std::to_string(episode), "8", "-skill", "3", "-nomouse"}, steps);
    return run;
}

uint32_t FlatOf(int episode)
{
    return Shown(fixture::kVelmoraFinaleFlatColour + episode);
}

// Pixels of the frame of one colour.
int CountOf(const fixture::Image &shot, uint32_t colour)
{
    int count = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            count += FramePixel(shot, x, y) == colour;
    return count;
}

// Glyph pixels of the small font in the text's first line.
int TextPixels(const fixture::Image &shot, int first_row, int rows)
{
    int count = 0;
    for (int y = first_row; y < first_row + rows; ++y)
        for (int x = 0; x < 320; ++x)
            count += FramePixel(shot, x, y) == Shown(fixture::kVelmoraSmallFontColour);
    return count;
}

// The text screens every run shows: the episode's flat, the first line's
// letters typing, then many lines once completed.
void ExpectText(const FinaleRun &run, int episode)
{
    const std::vector<fixture::Image> &shots = run.played.shots;
    ASSERT_GE(shots.size(), 5u);
    const fixture::Image &typing = shots[2], &whole = shots[3];
    EXPECT_EQ(FramePixel(typing, 310, 195), FlatOf(episode)) << "the episode's flat";
    EXPECT_EQ(FramePixel(whole, 310, 195), FlatOf(episode));
    // The text starts at (20, 5); its first letter is a glyph 7 rows high.
    EXPECT_EQ(FramePixel(typing, 21, 7), Shown(fixture::kVelmoraSmallFontColour)) << "typing began";
    const int typed = TextPixels(typing, 0, 200);
    const int all = TextPixels(whole, 0, 200);
    EXPECT_GT(all, typed + 1000) << "the press shows the whole text";
    EXPECT_GT(TextPixels(whole, 95, 30), 0) << "lines far down the page";
}

}  // namespace

TEST(VelmoraFinaleProgram, EpisodeOneShowsTheOrderPageOfTheShortEdition)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir folder;
    const std::string iwad = WriteGameData(folder, {"E1M1", "E1M8"}, false);
    FinaleRun run = PlayFinale(iwad, 1, {});
    const fixture::RunResult &result = run.played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(run.played.shots.size(), 5u) << result.out << result.err;
    ExpectText(run, 1);
    EXPECT_EQ(CountOf(run.played.shots[4], Shown(fixture::kVelmoraOrderColour)), 320 * 200) << "the order page";
    EXPECT_EQ(result.out.find("P_SetupLevel: E2"), std::string::npos) << result.out;
}

TEST(VelmoraFinaleProgram, EpisodeTwoShowsTheUnderwaterPageInItsPaletteThenTheTitle)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    TempDir folder;
    const std::string iwad = WriteGameData(folder, {"E1M1", "E2M1", "E2M8"}, false);
    // Any key turns the underwater page, the screenshot key too: the page
    // is copied off the X screen instead.
    FinaleRun run = PlayFinale(iwad, 2, {fixture::PressKey("a"), fixture::Pause("0.5"), fixture::TakeShot()}, true);
    const fixture::RunResult &result = run.played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(run.played.shots.size(), 6u) << result.out << result.err;
    ExpectText(run, 2);
    const uint32_t underwater = fixture::ShownColour(0xFF000000u | uint32_t(fixture::kVelmoraUnderwaterRgb[0]) << 16 |
                                                     uint32_t(fixture::kVelmoraUnderwaterRgb[1]) << 8 |
                                                     fixture::kVelmoraUnderwaterRgb[2]);
    EXPECT_EQ(CountOf(run.played.shots[4], underwater), 320 * 200)
        << "the underwater page in its own palette: " << std::hex << FramePixel(run.played.shots[4], 160, 100)
        << " for " << underwater;
    // A key: the title page in the game's own palette again.
    const fixture::Image &title = run.played.shots[5];
    for (int x : {0, 100, 319})
        EXPECT_EQ(FramePixel(title, x, 100), Shown(fixture::VelmoraTitleIndex(x))) << x;
}

TEST(VelmoraFinaleProgram, EpisodeThreeScrollsTheSecondPictureDownOverTheFirst)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir folder;
    const std::string iwad = WriteGameData(folder, {"E1M1", "E2M1", "E3M8"}, false);
    // The press that leaves the text has counted past the first picture's
    // 70 tics, so the second picture starts sliding down at once, a row
    // every 3 tics: 200 rows in about 17 seconds.
    FinaleRun run = PlayFinale(iwad, 3, {fixture::Pause("19"), fixture::TakeShot()});
    const fixture::RunResult &result = run.played.run.result;
    EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
    ASSERT_EQ(run.played.shots.size(), 6u) << result.out << result.err;
    ExpectText(run, 3);
    const uint32_t first = Shown(fixture::kVelmoraFinal1Colour), second = Shown(fixture::kVelmoraFinal2Colour);
    const fixture::Image &sliding = run.played.shots[4];
    EXPECT_EQ(FramePixel(sliding, 160, 0), second) << "the second picture from the top";
    EXPECT_EQ(FramePixel(sliding, 160, 199), first) << "the first one still below it";
    EXPECT_EQ(CountOf(sliding, first) + CountOf(sliding, second), 320 * 200);
    EXPECT_GT(CountOf(sliding, first), 320 * 100) << "little of the way yet";
    EXPECT_EQ(CountOf(run.played.shots[5], second), 320 * 200) << "the second picture in full at the end";
}

TEST(VelmoraFinaleProgram, EpisodesFourAndFiveShowTheCreditPage)
{
    MERID_RUN_TEST_UNDER_XVFB();
    TempDir folder;
    const std::string iwad = WriteGameData(folder, {"E1M1", "E2M1", "E4M8", "E5M8"}, true);
    for (int episode : {4, 5})
    {
        SCOPED_TRACE(episode);
        FinaleRun run = PlayFinale(iwad, episode, {});
        const fixture::RunResult &result = run.played.run.result;
        EXPECT_EQ(result.exit_code, 0) << result.out << result.err;
        ASSERT_EQ(run.played.shots.size(), 5u) << result.out << result.err;
        ExpectText(run, episode);
        EXPECT_EQ(CountOf(run.played.shots[4], Shown(fixture::kVelmoraCreditColour)), 320 * 200);
    }
}
