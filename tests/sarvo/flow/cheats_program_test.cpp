// The third game's cheats typed as key presses into the running program on
// a virtual display: each posts its message on the message line (told by
// its width in the fixture's small font) and its effect shows on the
// status bar: all weapons and keys fill both manas to 200, raise the
// armour class by the four pieces of the class and give the whole fourth
// weapon; full health after nothing changed keeps 100; god mode is told.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/png_image.h"
#include "support/run_program.h"
#include "support/sarvo_data.h"
#include "support/screen_test_data.h"
#include "support/wad_builder.h"
#include "support/xvfb.h"

namespace {

using fixture::WindowStep;

int SmallTextWidth(const std::string &text)
{
    int width = 0;
    for (char c : text)
        width += c >= 33 && c <= 91 ? fixture::VelmoraFontGlyphWidth(c) - 1 : 5;
    return width;
}

uint32_t Shown(int index)
{
    static const fixture::Bytes playpal = fixture::LumpData(fixture::SarvoMainData(), "PLAYPAL");
    return fixture::ShownColour(fixture::PaletteColour(playpal, index)) & 0xFFFFFF;
}

// The pixel at 320 x 200 unit (x, y) of a screenshot of any size.
uint32_t At(const fixture::Image &shot, int x, int y)
{
    const int m = shot.width / 320 > 0 ? shot.width / 320 : 1;
    return shot.At(x * m + m / 2, y * m + m / 2) & 0xFFFFFF;
}

int MessageExtent(const fixture::Image &shot)
{
    int first = -1, last = -1;
    for (int x = 0; x < 320; ++x)
        for (int y = 1; y < 8; ++y)
            if (At(shot, x, y) == Shown(fixture::kVelmoraSmallFontColour))
            {
                if (first < 0)
                    first = x;
                last = x;
            }
    return first < 0 ? -1 : last - first;
}

void Typed(std::vector<WindowStep> &steps, const std::string &text)
{
    for (char c : text)
        steps.push_back(fixture::PressKey(std::string(1, c)));
}

}  // namespace

TEST(SarvoCheatsProgram, CheatsTypedAsKeysPostTheirMessagesAndShowTheirEffects)
{
    MERID_RUN_TEST_UNDER_XVFB_WITH_SCREEN_FILE();
    fixture::TempDir folder;
    // The program takes no screenshot key of its own: the X screen is grabbed.
    std::vector<WindowStep> steps = {fixture::Pause("3"), fixture::GrabScreen(), fixture::Pause("1"),
                                     fixture::GrabScreen()};
    Typed(steps, "vkalp");
    steps.push_back(fixture::Pause("1"));
    steps.push_back(fixture::GrabScreen());  // 2
    Typed(steps, "vkdul");
    steps.push_back(fixture::Pause("1"));
    steps.push_back(fixture::GrabScreen());  // 3
    Typed(steps, "mendo");
    steps.push_back(fixture::Pause("1"));
    steps.push_back(fixture::GrabScreen());  // 4
    fixture::TempDir home, shots;
    // A level of no creatures: nothing hurts the player (and wears his
    // armour) while the cheats are typed.
    const std::string iwad = fixture::SarvoMainDataWith(fixture::SarvoTwoRooms()).WriteTo(folder.File("sarvo.wad"));
    fixture::WriteTextFile(folder.File("s.ini"), fixture::ScreenTestConfig(1, 10) +
                                                     "rewind_enable 0\nkey_up 0\nkey_down 0\nkey_strafeleft 0\n"
                                                     "key_straferight 0\n");
    const fixture::WindowRun run = fixture::RunInWindow(
        "merid-sarvo",
        {"-nogui", "-iwad", iwad, "-config", folder.File("s.ini"), "-nosound", "-noautoload", "-savedir",
         folder.File("saves"), "-shotdir", shots.path(), "-warp", "1", "-class", "0"},
        steps, shots.path(), {{"HOME", home.path()}, {"KARNWADDIR", home.path()}, {"KARNWADPATH", home.path()}},
        folder.path());
    ASSERT_EQ(run.shots.size(), 5u) << run.result.out << run.result.err;
    std::vector<fixture::Image> pictures;
    for (const std::string &path : run.shots)
        pictures.push_back(fixture::ReadWindowGrab(path));
    const fixture::Image &before = pictures[1], &armed = pictures[2], &god = pictures[3], &health = pictures[4];
    ASSERT_GT(before.width, 0);

    // Before: health 100, no mana, the Fighter's armour class 3, the slot.
    EXPECT_EQ(At(before, 43, 180), Shown(fixture::kSarvoBarDigitColour + 1));
    EXPECT_EQ(At(before, 269, 180), Shown(fixture::kSarvoBarDigitColour + 3));
    EXPECT_EQ(At(before, 200, 170), Shown(fixture::kSarvoClassColour));
    EXPECT_EQ(MessageExtent(before), -1);

    // All weapons and keys: its message; mana 200 in the small digits at
    // 79 and 111 (hundreds, tens 4 on, units 8 on); the Fighter's pieces
    // 25 + 20 + 15 + 5 over the automatic 15 make armour class 16; the
    // whole fourth weapon replaces the slot.
    EXPECT_EQ(MessageExtent(armed), SmallTextWidth("ALL WEAPONS AND KEYS"));
    const int small = fixture::kVelmoraMarkDigitColour;
    EXPECT_EQ(At(armed, 80, 183), Shown(small + 2));
    EXPECT_EQ(At(armed, 84, 183), Shown(small + 0));
    EXPECT_EQ(At(armed, 88, 183), Shown(small + 0));
    EXPECT_EQ(At(armed, 112, 183), Shown(small + 2));
    EXPECT_EQ(At(armed, 261, 180), Shown(fixture::kSarvoBarDigitColour + 1));
    EXPECT_EQ(At(armed, 269, 180), Shown(fixture::kSarvoBarDigitColour + 6));
    EXPECT_EQ(At(armed, 200, 170), Shown(fixture::kSarvoClassColour + 4));

    EXPECT_EQ(MessageExtent(god), SmallTextWidth("GOD MODE ON"));
    EXPECT_EQ(MessageExtent(health), SmallTextWidth("FULL HEALTH"));
    EXPECT_EQ(At(health, 43, 180), Shown(fixture::kSarvoBarDigitColour + 1));
}
