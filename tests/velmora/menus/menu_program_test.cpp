// The second game's menus through the running program, with real key
// presses as a player gives them: the main page, a new game chosen by
// episode and skill, a save with a typed name, quick save and quick load,
// a load from the load page, and the quit question. Each step is read off
// the program's screenshots and off the save files it writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/flow/program_run.h"

namespace {

using fixture::HoldKey;
using fixture::Pause;
using fixture::PressKey;
using fixture::TakeShot;
using fixture::WindowStep;
using velmora_run::FramePixel;
using velmora_run::Append;
using velmora_run::FirstFontPixel;
using velmora_run::Keys;
using velmora_run::SmallTextWidth;
using velmora_run::Played;
using velmora_run::Shown;

// Pixels of a solid picture drawn at (x, y) of size w x h (its inside, the
// edge left out for the text shadows).
int SolidPixels(const fixture::Image &shot, int x, int y, int w, int h, uint8_t colour)
{
    int count = 0;
    for (int j = y + 1; j < y + h - 1; ++j)
        for (int i = x + 1; i < x + w - 1; ++i)
            count += FramePixel(shot, i, j) == Shown(colour);
    return count;
}

bool ShowsPicture(const fixture::Image &shot, int x, int y, int w, int h, uint8_t colour)
{
    return SolidPixels(shot, x, y, w, h, colour) == (w - 2) * (h - 2);
}

// The cursor picture (either of its two blink pictures) at the row.
bool ShowsCursor(const fixture::Image &shot, int x, int y)
{
    const int size = fixture::kVelmoraCursorSize;
    return ShowsPicture(shot, x, y, size, size, fixture::kVelmoraCursorColour1) ||
           ShowsPicture(shot, x, y, size, size, fixture::kVelmoraCursorColour2);
}

// Any pixel of a menu picture: the title, the cursors, the slot frames.
int MenuPixels(const fixture::Image &shot)
{
    int count = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
        {
            const uint32_t c = FramePixel(shot, x, y);
            count += c == Shown(fixture::kVelmoraMenuTitleColour) || c == Shown(fixture::kVelmoraCursorColour1) ||
                     c == Shown(fixture::kVelmoraCursorColour2) || c == Shown(fixture::kVelmoraSlotFrameColour);
        }
    return count;
}

// Pixels inside slot s's frame that are not the frame's: its name.
int NotFramePixels(const fixture::Image &shot, int s)
{
    int count = 0;
    for (int y = 18 + 20 * s + 2; y < 18 + 20 * s + fixture::kVelmoraSlotFrameHeight - 2; ++y)
        for (int x = 36; x < 34 + fixture::kVelmoraSlotFrameWidth - 2; ++x)
            count += FramePixel(shot, x, y) != Shown(fixture::kVelmoraSlotFrameColour);
    return count;
}

bool SameFrame(const fixture::Image &a, const fixture::Image &b)
{
    if (a.width != b.width || a.height != b.height)
        return false;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (FramePixel(a, x, y) != FramePixel(b, x, y))
                return false;
    return true;
}

struct SaveFields
{
    std::string description;
    int skill, episode, map;
};

SaveFields ReadSave(const std::string &path)
{
    const std::string bytes = fixture::ReadTextFile(path);
    if (bytes.size() < 43)
        return {"(no save)", -1, -1, -1};
    return {std::string(bytes.c_str(), strnlen(bytes.c_str(), 22)), uint8_t(bytes[40]), uint8_t(bytes[41]),
            uint8_t(bytes[42])};
}

}  // namespace

TEST(VelmoraMenuProgram, NewGameSaveQuickSaveQuickLoadLoadAndQuit)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::TempDir saves;
    std::vector<WindowStep> steps = {TakeShot()};  // 0: the title, taking keys
    // 1: Escape opens the main page.
    Append(steps, Keys({"Escape"}));
    steps.push_back(TakeShot());
    // 2: NEW GAME, the first episode, then one skill up from the default
    // (2): the skill page with its cursor on row 1.
    Append(steps, Keys({"Return", "Return", "Up"}));
    steps.push_back(TakeShot());
    // 3: the new game's first view.
    Append(steps, Keys({"Return"}));
    steps.push_back(Pause("1"));
    steps.push_back(TakeShot());
    // 4: GAME FILES, SAVE GAME, the first slot (the page opens on it), its
    // name typed over the
    // level's name the slot offers.
    Append(steps, Keys({"Escape", "Down", "Down", "Return", "Down", "Return", "Return", "BackSpace",
                        "BackSpace", "BackSpace", "BackSpace", "t", "e", "s", "t"}));
    steps.push_back(TakeShot());
    Append(steps, Keys({"Return"}));
    steps.push_back(Pause("1"));
    // 5: a turn: another view.
    Append(steps, {HoldKey("Left"), HoldKey("Left"), HoldKey("Left")});
    steps.push_back(Pause("0.5"));
    steps.push_back(TakeShot());
    // 6: the quick-save key without a quick slot: the save page; the second
    // slot saved with the level's name becomes the quick slot.
    Append(steps, Keys({"F6", "Down"}));
    steps.push_back(TakeShot());
    Append(steps, Keys({"Return", "Return"}));
    steps.push_back(Pause("1"));
    // 7: a new game at skill 3, then the quick-save key saves it into the
    // quick slot at once.
    // The main page's cursor is back on GAME FILES, the skill page's on 1.
    Append(steps, Keys({"Escape", "Up", "Up", "Return", "Return", "Down", "Down", "Return"}));
    steps.push_back(Pause("1"));
    steps.push_back(TakeShot());
    Append(steps, Keys({"F6"}));
    steps.push_back(Pause("1"));
    steps.push_back(TakeShot());
    // 9: the quick-load key without a quick slot: the load page on its first
    // slot, which loads and becomes the quick-load slot.
    Append(steps, Keys({"F9", "Return"}));
    steps.push_back(Pause("1"));
    steps.push_back(TakeShot());
    // 10: a turn away, then the quick-load key loads the first slot at once.
    Append(steps, {HoldKey("Left"), HoldKey("Left"), HoldKey("Left")});
    steps.push_back(Pause("0.5"));
    Append(steps, Keys({"F9"}));
    steps.push_back(Pause("1"));
    steps.push_back(TakeShot());
    // 11: the load page through GAME FILES: the second slot.
    // (the files page's cursor is back on SAVE GAME)
    Append(steps, Keys({"Escape", "Down", "Down", "Return", "Up", "Return", "Down", "Return"}));
    steps.push_back(Pause("1"));
    steps.push_back(TakeShot());
    // 12: the quit key asks; No goes on playing; a lone "y" does nothing.
    Append(steps, Keys({"F10"}));
    steps.push_back(TakeShot());
    Append(steps, Keys({"n", "y"}));
    steps.push_back(Pause("0.5"));
    steps.push_back(TakeShot());
    // The driver ends the run with the quit key and "y".

    Played played = velmora_run::Play(fixture::VelmoraTestIwadPath(), {"-nomouse"}, steps, "", saves.path());
    EXPECT_EQ(played.run.result.exit_code, 0) << played.run.result.out << played.run.result.err;
    ASSERT_EQ(played.shots.size(), 14u) << played.run.result.err;
    const std::vector<fixture::Image> &shot = played.shots;

    // The main page: the title picture at (88, 0), the skulls at (40, 10)
    // and (232, 10), the cursor left of NEW GAME (x 110 - 28, y 56 - 1).
    EXPECT_TRUE(ShowsPicture(shot[1], 88, 0, fixture::kVelmoraMenuTitleWidth, fixture::kVelmoraMenuTitleHeight,
                             fixture::kVelmoraMenuTitleColour));
    EXPECT_TRUE(ShowsCursor(shot[1], 82, 55));
    int skulls = 0;
    for (int frame = 0; frame < 18; ++frame)
        skulls += ShowsPicture(shot[1], 40, 10, 16, 16, uint8_t(fixture::kVelmoraSkullColour + frame)) +
                  ShowsPicture(shot[1], 232, 10, 16, 16, uint8_t(fixture::kVelmoraSkullColour + frame));
    EXPECT_EQ(skulls, 2);
    // The skill page: no title, the cursor on row 1 (x 38 - 28, y 30 + 20 - 1).
    EXPECT_EQ(SolidPixels(shot[2], 88, 0, 144, 20, fixture::kVelmoraMenuTitleColour), 0);
    EXPECT_TRUE(ShowsCursor(shot[2], 10, 49));
    // The game: no title page and no menu.
    EXPECT_EQ(FramePixel(shot[3], 0, 0) == Shown(fixture::VelmoraTitleIndex(0)) &&
                  FramePixel(shot[3], 319, 0) == Shown(fixture::VelmoraTitleIndex(319)),
              false);
    EXPECT_EQ(MenuPixels(shot[3]), 0);
    // The save page: slot frames at (34, 18 + 20 s) (the first under the
    // cursor and its typed name).
    for (int s = 1; s < 6; ++s)
        EXPECT_TRUE(ShowsPicture(shot[4], 34, 18 + 20 * s, fixture::kVelmoraSlotFrameWidth,
                                 fixture::kVelmoraSlotFrameHeight, fixture::kVelmoraSlotFrameColour))
            << "slot " << s;
    // A turn changes the view; the quick save's page shows.
    EXPECT_FALSE(SameFrame(shot[5], shot[3]));
    EXPECT_TRUE(ShowsPicture(shot[6], 34, 18 + 20 * 3, fixture::kVelmoraSlotFrameWidth,
                             fixture::kVelmoraSlotFrameHeight, fixture::kVelmoraSlotFrameColour));
    // The quick save into the quick slot opens no page.
    EXPECT_EQ(MenuPixels(shot[8]), 0);
    // The first slot loaded (by the load page, then by the quick-load key
    // after a turn away) gives back the view it was saved with.
    EXPECT_TRUE(SameFrame(shot[9], shot[3]));
    EXPECT_TRUE(SameFrame(shot[10], shot[3]));
    // The second slot, loaded from the page: the skill-3 game's first view.
    EXPECT_TRUE(SameFrame(shot[11], shot[7]));
    // The quit question in the small font, centred on x 160 at y 80; after
    // No and a lone "y" the game still plays, without a menu or question.
    const std::string question = "ARE YOU SURE YOU WANT TO QUIT?";
    EXPECT_EQ(FirstFontPixel(shot[12], 81), 160 - SmallTextWidth(question) / 2);
    EXPECT_EQ(MenuPixels(shot[13]), 0);
    EXPECT_EQ(FirstFontPixel(shot[13], 81), -1);
    EXPECT_TRUE(SameFrame(shot[13], shot[11]));
    // The typed name on the first slot while typing, and a used slot's name.
    EXPECT_GT(NotFramePixels(shot[4], 0), 20);
    EXPECT_GT(NotFramePixels(shot[6], 0), 20);
    EXPECT_EQ(NotFramePixels(shot[6], 3), 0) << "an empty slot";

    // The saves: the typed name, upper case, at skill 1; the quick slot
    // with the level's name the slot offered, saved again at skill 3.
    const SaveFields first = ReadSave(saves.File("vlmrsav0.sav"));
    EXPECT_EQ(first.description, "TEST");
    EXPECT_EQ(first.skill, 1);
    EXPECT_EQ(first.episode, 1);
    EXPECT_EQ(first.map, 1);
    const SaveFields quick = ReadSave(saves.File("vlmrsav1.sav"));
    EXPECT_EQ(quick.description, "E1M1");
    EXPECT_EQ(quick.skill, 3);
    EXPECT_EQ(quick.episode, 1);
    EXPECT_EQ(quick.map, 1);
}

// In a big font of even 12-pixel glyphs (an 11-unit advance, the space 8),
// as wide as the game's own, the skill page's last row "BLACK PLAGUE
// POSSESSES THEE" is 24 x 11 + 3 x 8 = 288 units wide: from x 38 it would
// run 7 columns past the screen, so it is drawn from 319 - 288 = 31 and its
// last column is the screen's last. The rows that fit stay at 38.
TEST(VelmoraMenuProgram, ASkillRowWiderThanTheRoomEndsAtTheScreensEdge)
{
    MERID_RUN_TEST_UNDER_XVFB();
    fixture::TempDir home;
    std::vector<fixture::Lump> font = {{"FONTB_S", {}}};
    for (int c = 33; c <= 90; ++c)
    {
        char name[9];
        snprintf(name, sizeof(name), "FONTB%02d", c - 32);
        font.push_back({name, fixture::SolidPicture(12, 12, fixture::kVelmoraBigFontColour)});
    }
    font.push_back({"FONTB_E", {}});
    // The first shot waits until the program takes keys. The menu takes no
    // function key, so the page is closed at the end for the driver's quit
    // key to reach the title screen.
    std::vector<WindowStep> steps = {TakeShot()};
    Append(steps, Keys({"Escape", "Return", "Return"}));
    steps.push_back(Pause("0.5"));
    steps.push_back(TakeShot());
    Append(steps, Keys({"Escape"}));
    const Played played =
        velmora_run::Play(velmora_run::WriteGameData(home, {{"E1M1", fixture::TwoRooms()}}, {}, font), {"-nomouse"},
                          steps);
    EXPECT_EQ(played.run.result.exit_code, 0) << played.run.result.out << played.run.result.err;
    ASSERT_EQ(played.shots.size(), 2u) << played.run.result.err;
    const uint32_t glyph = Shown(fixture::kVelmoraBigFontColour);
    // Row i at y 30 + 20 i; its last column is x + width (the last glyph's
    // column past its advance). Row 2 under the cursor glows and is left
    // out. "THOU NEEDETH A WET-NURSE" and "THOU ART A SMITE-MEISTER": 21
    // glyphs and 3 spaces, 255; "YELLOWBELLIES-R-US": 18 glyphs, 198.
    struct Row
    {
        int row, first, last;
    };
    for (const Row &row : {Row{0, 38, 38 + 255}, Row{1, 38, 38 + 198}, Row{3, 38, 38 + 255}, Row{4, 31, 319}})
    {
        int first = -1, last = -1;
        for (int x = 0; x < 320; ++x)
            if (FramePixel(played.shots[1], x, 30 + 20 * row.row + 6) == glyph)
            {
                if (first < 0)
                    first = x;
                last = x;
            }
        EXPECT_EQ(first, row.first) << "row " << row.row;
        EXPECT_EQ(last, row.last) << "row " << row.row;
    }
}
