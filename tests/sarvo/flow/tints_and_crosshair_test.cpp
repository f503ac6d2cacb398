// The third game's palette tints by the view player's counters and the
// accessibility setting, in both palette modes, the crosshair's pictures
// and colour rule, and the text of the tally's centred numbers.
#include <gtest/gtest.h>

#include <utility>

#include "display/drawing.h"
#include "sarvo/flow/frame_overlays.h"
#include "sarvo/flow/info_widgets.h"
#include "sarvo/flow/status_bar.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/player.h"

namespace {

struct TintCase
{
    int poison, damage, bonus, setting;
    bool glowing;
    int palette;
};

// Poison 13 + min((c + 7) / 8, 7); damage min((d + 7) / 8, 7) + 1, at most
// 4 or 2 under settings 1 and 2, none under 3; bonus 8 + min((b + 7) / 8, 4),
// at most 10 or 9, none under 3; else 21 for the glowing object.
const TintCase kTints[] = {
    {0, 0, 0, 0, false, 0},  {0, 0, 0, 0, true, 21},   {1, 0, 0, 0, false, 14}, {64, 50, 0, 0, false, 20},
    {0, 1, 0, 0, false, 2},  {0, 9, 0, 0, false, 3},   {0, 100, 0, 0, false, 8}, {0, 100, 0, 1, false, 4},
    {0, 9, 0, 2, false, 2},  {0, 100, 0, 3, true, 0},  {0, 0, 1, 0, false, 9},  {0, 0, 100, 0, false, 12},
    {0, 0, 100, 1, false, 10}, {0, 0, 100, 2, false, 9}, {0, 0, 6, 3, true, 0},  {0, 5, 100, 0, false, 2},
};

struct SmoothCase
{
    int poison, damage, bonus, holy, scourge, setting;
    int palette, strength;
    bool active;
};

// Poison 14 at 5 c, damage 1 at 4 d, bonus 9 at 6 b, each held to the
// setting's cap; then the two weapon flashes 22 and 25 at their counter
// (halved, quartered, none by the setting).
const SmoothCase kSmooth[] = {
    {10, 0, 0, 0, 0, 0, 14, 50, true},   {100, 0, 0, 0, 0, 0, 14, 204, true}, {100, 0, 0, 0, 0, 3, 14, 16, true},
    {0, 20, 0, 0, 0, 0, 1, 80, true},    {0, 100, 0, 0, 0, 1, 1, 113, true},  {0, 100, 0, 0, 0, 3, 1, 0, true},
    {0, 0, 10, 0, 0, 0, 9, 60, true},    {0, 0, 100, 0, 0, 2, 9, 32, true},   {0, 0, 0, 127, 0, 0, 22, 127, true},
    {0, 0, 0, 127, 0, 1, 22, 63, true},  {0, 0, 0, 0, 100, 2, 25, 25, true},  {0, 0, 0, 0, 100, 3, 25, 0, true},
    {0, 0, 0, 0, 0, 0, 0, 0, false},
};

}  // namespace

TEST(SarvoTints, PaletteByCountersAndSetting)
{
    for (const TintCase &c : kTints)
    {
        MapObject mo{};
        Player p{};
        p.mo = &mo;
        mo.flags2 = c.glowing ? 0x20000000u : 0;
        p.poison_count = c.poison, p.damage_count = c.damage, p.bonus_count = c.bonus;
        EXPECT_EQ(SB_FlashPalette(p, c.setting), c.palette)
            << c.poison << " " << c.damage << " " << c.bonus << " setting " << c.setting;
    }
}

TEST(SarvoTints, SmoothPaletteStrengths)
{
    for (const SmoothCase &c : kSmooth)
    {
        MapObject mo{};
        Player p{};
        p.mo = &mo;
        p.poison_count = c.poison, p.damage_count = c.damage, p.bonus_count = c.bonus;
        p.holy_flash = c.holy, p.scourge_flash = c.scourge;
        const SmoothFlash f = SB_SmoothFlash(p, c.setting);
        EXPECT_EQ(f.palette, c.palette) << c.poison << " " << c.damage << " " << c.bonus << " " << c.setting;
        EXPECT_EQ(f.strength, c.strength) << c.poison << " " << c.damage << " " << c.bonus << " " << c.setting;
        EXPECT_EQ(f.active, c.active);
    }
}

TEST(SarvoCrosshair, ColourByHealthAndTarget)
{
    struct
    {
        int color, health;
        bool target;
        int translation;
    } const cases[] = {
        {0, 10, true, 9},   {1, 67, false, 14}, {1, 66, false, 23}, {1, 34, false, 23}, {1, 33, false, 9},
        {2, 100, true, 21}, {2, 100, false, 9}, {3, 100, true, 21}, {3, 50, false, 23}, {4, 100, false, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(D_CrosshairTranslation(c.color, c.health, c.target), c.translation)
            << c.color << " " << c.health << " " << c.target;
}

namespace {

// The palette index at (x, y) of a picture with one-pixel posts, 0 clear.
int PixelOf(const PatchHeader *p, int x, int y)
{
    const uint8_t *bytes = reinterpret_cast<const uint8_t *>(p);
    for (const uint8_t *post = bytes + PatchColumnOffset(p, x); post[0] != 0xFF; post += post[1] + 4)
        if (y >= post[0] && y < post[0] + post[1])
            return post[3 + y - post[0]];
    return 0;
}

}  // namespace

TEST(SarvoCrosshair, TheSevenPicturesHoldTheirShapes)
{
    // a = 25, b = 31, c = 21, by row, for shape 1 (cross) and 6 (triangle).
    const char *const cross[7] = {"...a...", "...b...", ".......", "ab...ba", ".......", "...b...", "...a..."};
    const char *const triangle[7] = {".......", ".......", ".......", "...b...", "..a.a..", ".cabac.", "......."};
    const auto index = [](char c) { return c == 'a' ? 25 : c == 'b' ? 31 : c == 'c' ? 21 : 0; };
    for (const auto &[number, rows] : {std::pair{1, cross}, std::pair{6, triangle}})
    {
        const PatchHeader *p = D_CrosshairPicture(number);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(PatchWidth(p), 7);
        EXPECT_EQ(PatchHeight(p), 7);
        EXPECT_EQ(PatchLeftOffset(p), 0);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 7; ++x)
                EXPECT_EQ(PixelOf(p, x, y), index(rows[y][x])) << number << " at " << x << "," << y;
    }
    EXPECT_EQ(D_CrosshairPicture(0), nullptr);
    EXPECT_EQ(D_CrosshairPicture(8), nullptr);
}

TEST(SarvoCenteredNumber, TextByValueAndLimit)
{
    struct
    {
        int value, limit;
        const char *text;
    } const cases[] = {
        {-12, 100, "XX"}, {-12, 1000, "-12"}, {-9, 100, "-9"}, {123, 100, "23"}, {7, 100, "7"}, {100, 100, "0"},
        {99, 100, "99"}, {1234, 1000, "234"},
    };
    for (const auto &c : cases)
    {
        char text[16];
        HU_CenteredNumberText(text, sizeof(text), c.value, c.limit);
        EXPECT_STREQ(text, c.text) << c.value << " " << c.limit;
    }
}
