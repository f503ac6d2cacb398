// The digit font's built-in pictures stand in for "DIG%03d" lumps the data
// lacks: well-formed 5x7 pictures whose posts follow the glyph rows.
#include <gtest/gtest.h>

#include "display/drawing.h"
#include "karn/menus/menu_fixture.h"

using BuiltinDigitGlyphs = fixture::MenuTest;

// The pixel rows of one column of a picture, read back from its posts.
static std::vector<int> ColumnRows(const PatchHeader *patch, int x)
{
    const uint8_t *base = reinterpret_cast<const uint8_t *>(patch);
    int offset = base[8 + 4 * x] | base[9 + 4 * x] << 8;
    std::vector<int> rows;
    while (base[offset] != 0xFF)
    {
        int top = base[offset];
        int length = base[offset + 1];
        for (int i = 0; i < length; ++i)
            rows.push_back(top + i);
        offset += length + 4;
    }
    return rows;
}

TEST_F(BuiltinDigitGlyphs, MissingLumpsGetBuiltInPictures)
{
    M_CacheDigitFont();
    for (int i = 0; i < 94; ++i)
    {
        ASSERT_NE(digit_font[i], nullptr) << i + 33;
        EXPECT_EQ(PatchWidth(digit_font[i]), 5);
        EXPECT_EQ(digit_font[i]->height, 7);
    }
    // 'T': the top row across, then the middle column down.
    const PatchHeader *t = digit_font['T' - 33];
    EXPECT_EQ(ColumnRows(t, 0), (std::vector<int>{0}));
    EXPECT_EQ(ColumnRows(t, 2), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    // '!': a bar with a gap above the dot.
    EXPECT_EQ(ColumnRows(digit_font['!' - 33], 2), (std::vector<int>{0, 1, 2, 3, 4, 6}));
    EXPECT_EQ(M_DigitTextWidth("TT"), 10);
}
