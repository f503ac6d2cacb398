// The second game's menu fonts: advances (a glyph's width less one, a fixed
// blank for every character without a glyph), upper-casing, centring, the
// translations and alpha of the writers, and the fatal missing font.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/system_variables.h"
#include "display/drawing_fixture.h"
#include "engine/menus/menu_text.h"
#include "velmora/play/level_fixture.h"

namespace {

using fixture::VelmoraFontGlyphWidth;

constexpr uint32_t kBackground = 0xFF102030u;

// The fixture's fonts, the first lumps after a few others (so the font
// bases are not lump 0), loaded as the menus' start-up does.
void LoadFonts()
{
    fixture::WadBuilder fonts(false);
    fixture::AddVelmoraMenuFonts(fonts);
    std::vector<fixture::Lump> lumps = {{"FIRST", fixture::Bytes(4, 0)}};
    lumps.insert(lumps.end(), fonts.lumps().begin(), fonts.lumps().end());
    fixture::AddGameData(lumps);
    R_InitTextTranslations();
    system_variables.msg_text_shadows = 0;
    MN_InitTextFonts();
}

uint32_t Colour(int index)
{
    return palette_colors[index] | 0xFF000000u;
}

// The columns of row y that are not the background.
std::string Columns(fixture::Screen &screen, int y, uint32_t colour)
{
    std::string row;
    for (int x = 0; x < 320; ++x)
        row += screen.At(x, y) == colour ? '#' : screen.At(x, y) == kBackground ? '.' : '?';
    return row;
}

TEST(VelmoraMenuText, WidthsCountGlyphsLessOneAndFixedBlanks)
{
    LoadFonts();
    const int a = VelmoraFontGlyphWidth('A') - 1, b = VelmoraFontGlyphWidth('B') - 1;
    const int bracket = VelmoraFontGlyphWidth('[') - 1, z = VelmoraFontGlyphWidth('Z') - 1;
    struct Case
    {
        const char *text;
        int small, big;
    } cases[] = {
        {"", 0, 0},
        {"A", a, a},
        {"a", a, a},                      // lower case is drawn upper case
        {"A B", a + 5 + b, a + 8 + b},    // a space: 5 in the small font, 8 in the big
        {"[", bracket, 8},                // the big font stops at 'Z'
        {"\\", 5, 8},                     // past the small font's last glyph
        {"Z{", z + 5, z + 8},             // '{' is no letter: it is not upper-cased
        {"\x01\xC8\xFF", 15, 24},         // control bytes and bytes above 127
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(MN_SmallTextWidth(c.text), c.small);
        EXPECT_EQ(MN_BigTextWidth(c.text), c.big);
    }
}

TEST(VelmoraMenuText, GlyphsOverlapByOneColumnAndTakeTheTranslation)
{
    LoadFonts();
    fixture::Screen screen(1, 0, kBackground);
    // 'A' is 5 wide at x 10, 'B' 6 wide one column back at 14: columns 10..19.
    MN_DrawSmallText("Ab", 10, 20, kMenuNoTranslation);
    const uint32_t plain = Colour(fixture::kVelmoraSmallFontColour);
    EXPECT_EQ(Columns(screen, 20, plain), std::string(10, '.') + std::string(10, '#') + std::string(300, '.'));
    EXPECT_EQ(Columns(screen, 26, plain), Columns(screen, 20, plain));
    EXPECT_EQ(screen.At(12, 27), kBackground);
    EXPECT_EQ(DrawTranslation, nullptr);

    // Translated, and centred: "AB" measures 4 + 5 = 9, so it starts at
    // 160 - 4; its last glyph shows all 6 of its columns.
    MN_DrawSmallTextCentred("AB", 40, 3);
    const uint32_t red = Colour(text_translations[3][fixture::kVelmoraSmallFontColour]);
    ASSERT_NE(red, plain);
    EXPECT_EQ(Columns(screen, 40, red), std::string(156, '.') + std::string(10, '#') + std::string(154, '.'));
    EXPECT_EQ(DrawTranslation, nullptr);
}

TEST(VelmoraMenuText, AlphaAndGlowPasses)
{
    LoadFonts();
    fixture::Screen screen(1, 0, kBackground);
    const uint32_t plain = Colour(fixture::kVelmoraSmallFontColour);
    MN_DrawSmallTextAlpha("A", 0, 0, kMenuNoTranslation, 0);
    EXPECT_EQ(screen.At(1, 1), kBackground);
    MN_DrawSmallTextAlpha("A", 0, 0, kMenuNoTranslation, 255);
    EXPECT_EQ(screen.At(1, 1), plain);
    MN_DrawSmallTextAlpha("A", 0, 10, kMenuNoTranslation, 128);
    EXPECT_NE(screen.At(1, 11), plain);
    EXPECT_NE(screen.At(1, 11), kBackground);

    // The glow's overlay covers the base at full alpha and is left out at 0.
    const uint32_t base = Colour(text_translations[6][fixture::kVelmoraSmallFontColour]);
    const uint32_t overlay = Colour(text_translations[3][fixture::kVelmoraSmallFontColour]);
    MN_DrawSmallTextGlow("A", 20, 0, 6, 3, 255);
    MN_DrawSmallTextGlow("A", 40, 0, 6, 3, 0);
    EXPECT_EQ(screen.At(21, 1), overlay);
    EXPECT_EQ(screen.At(41, 1), base);

    // Big-font captions: untranslated under the overlay.
    MN_DrawBigTextGlow("A", 60, 0, 1, 0);
    EXPECT_EQ(screen.At(61, 11), Colour(fixture::kVelmoraBigFontColour));
    MN_DrawBigText("A", 80, 0);
    EXPECT_EQ(screen.At(81, 11), Colour(fixture::kVelmoraBigFontColour));
    EXPECT_EQ(screen.At(81, 12), kBackground);
}

TEST(VelmoraMenuTextDeathTest, AMissingFontIsFatal)
{
    fixture::VelmoraFreshDeathTests fresh;
    EXPECT_EXIT(
        {
            fixture::AddGameData({{"FONTB_S", {}}});
            MN_InitTextFonts();
        },
        testing::ExitedWithCode(255), fixture::Literal("W_GetNumForName: FONTA_S not found!"));
}

}  // namespace
