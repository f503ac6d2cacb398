// The third game's menus through the running program, with real key
// presses as a player gives them: the main page over the title, a new game
// chosen by class and skill that starts the first map, and the quit
// question. Each step is read off the program's screenshots and its output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sarvo/flow/program_run.h"

namespace {

using fixture::WindowStep;
using sarvo_run::Append;
using sarvo_run::FramePixel;
using sarvo_run::Keys;
using sarvo_run::Shown;

// The inside of a solid picture at (x, y) of size w x h (its edge left out
// for the text shadows).
bool ShowsPicture(const fixture::Image &shot, int x, int y, int w, int h, uint8_t colour)
{
    for (int j = y + 1; j < y + h - 1; ++j)
        for (int i = x + 1; i < x + w - 1; ++i)
            if (FramePixel(shot, i, j) != Shown(colour))
                return false;
    return true;
}

bool ShowsCursor(const fixture::Image &shot, int x, int y)
{
    const int size = fixture::kSarvoCursorSize;
    return ShowsPicture(shot, x, y, size, size, fixture::kSarvoCursorColour1) ||
           ShowsPicture(shot, x, y, size, size, fixture::kSarvoCursorColour2);
}

int PixelsOf(const fixture::Image &shot, uint8_t colour, int y0 = 0, int y1 = 200)
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < 320; ++x)
            count += FramePixel(shot, x, y) == Shown(colour);
    return count;
}

// The leftmost column of the big font in the rows y0..y1, -1 for none.
int FirstBigFontColumn(const fixture::Image &shot, int y0, int y1)
{
    for (int x = 0; x < 320; ++x)
        for (int y = y0; y < y1; ++y)
            if (FramePixel(shot, x, y) == Shown(fixture::kVelmoraBigFontColour))
                return x;
    return -1;
}

int Count(const std::string &text, const std::string &line)
{
    int count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST(SarvoMenuProgram, NewGameByClassAndSkillThenQuit)
{
    MERID_RUN_TEST_UNDER_XVFB();
    std::vector<WindowStep> steps = {fixture::TakeShot()};  // 0: the title, taking keys
    // 1: Escape opens the main page.
    Append(steps, Keys({"Escape"}));
    steps.push_back(fixture::TakeShot());
    // 2: NEW GAME opens the class page on FIGHTER; one down is CLERIC.
    Append(steps, Keys({"Return", "Down"}));
    steps.push_back(fixture::TakeShot());
    // 3: the cleric's skill page.
    Append(steps, Keys({"Return"}));
    steps.push_back(fixture::TakeShot());
    // 4: a skill starts the game.
    Append(steps, Keys({"Return"}));
    steps.push_back(fixture::Pause("1"));
    steps.push_back(fixture::TakeShot());
    // 5: the quit key asks; No goes on playing.
    Append(steps, Keys({"F10"}));
    steps.push_back(fixture::TakeShot());
    Append(steps, Keys({"n"}));
    steps.push_back(fixture::Pause("0.3"));
    steps.push_back(fixture::TakeShot());
    // The driver ends the run with the quit key and "y".

    const sarvo_run::Played played = sarvo_run::Play({}, steps);
    const fixture::RunResult &r = played.run.result;
    // "y" to the quit question ends the program normally.
    EXPECT_EQ(r.exit_code, 0) << r.out << r.err;
    ASSERT_EQ(played.shots.size(), 7u) << r.err;
    const std::vector<fixture::Image> &shot = played.shots;

    // The title takes the keys with no menu shown.
    EXPECT_EQ(PixelsOf(shot[0], fixture::kSarvoMenuTitleColour), 0);
    // The main page: its title picture at (88, 0), the cursor left of NEW
    // GAME (x 110 - 28, y 56 - 1).
    EXPECT_TRUE(ShowsPicture(shot[1], 88, 0, fixture::kSarvoMenuTitleWidth, fixture::kSarvoMenuTitleHeight,
                             fixture::kSarvoMenuTitleColour));
    EXPECT_TRUE(ShowsCursor(shot[1], 82, 55));
    // The class page on its second row (x 66 - 28, y 60 + 20 - 1), the
    // cleric's box at (174, 8) and no other class's.
    EXPECT_TRUE(ShowsCursor(shot[2], 38, 79));
    EXPECT_TRUE(ShowsPicture(shot[2], 174, 8, fixture::kSarvoClassBoxWidth, fixture::kSarvoClassBoxHeight,
                             uint8_t(fixture::kSarvoClassBoxColour + 1)));
    EXPECT_EQ(PixelsOf(shot[2], fixture::kSarvoClassBoxColour), 0);
    EXPECT_EQ(PixelsOf(shot[2], uint8_t(fixture::kSarvoClassBoxColour + 2)), 0);
    // The skill page of the cleric: its rows start at x 116 (the fighter's
    // at 120, the mage's at 112), the first row's caption from y 44, the
    // cursor 28 to the left of them.
    EXPECT_EQ(FirstBigFontColumn(shot[3], 44, 56), 116);
    int cursor_rows = 0;
    for (int row = 0; row < 5; ++row)
        cursor_rows += ShowsCursor(shot[3], 116 - 28, 44 + 20 * row - 1);
    EXPECT_EQ(cursor_rows, 1);
    // The game: the first map loaded once, no menu left.
    EXPECT_EQ(Count(r.out, "P_SetupLevel: MAP01 ("), 1) << r.out;
    EXPECT_EQ(Count(r.out, "P_SetupLevel:"), 1) << r.out;
    EXPECT_EQ(PixelsOf(shot[4], fixture::kSarvoMenuTitleColour), 0);
    EXPECT_EQ(PixelsOf(shot[4], fixture::kSarvoCursorColour1) + PixelsOf(shot[4], fixture::kSarvoCursorColour2), 0);
    // The quit question in the small font around y 80, gone after No.
    EXPECT_GT(PixelsOf(shot[5], fixture::kVelmoraSmallFontColour, 70, 100), 0);
    EXPECT_EQ(PixelsOf(shot[6], fixture::kVelmoraSmallFontColour, 70, 100), 0);
}
