#include <gtest/gtest.h>

#include <cstring>

#include "display/drawing_fixture.h"
#include "core/zone.h"

using fixture::Bytes;
using fixture::Post;
using fixture::Screen;

namespace {

const uint32_t kBackground = 0xFF102030u;

const PatchHeader *AsPatch(const Bytes &b)
{
    return reinterpret_cast<const PatchHeader *>(b.data());
}

uint32_t Colour(int index)
{
    return palette_colors[index];
}

// The 3 x 4 fixture picture: index 10 + x * 4 + y, with a hole at (1, 1).
Bytes SmallPicture(int16_t left = 0, int16_t top = 0)
{
    std::vector<std::vector<int>> cols(3, std::vector<int>(4));
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 4; ++y)
            cols[x][y] = 10 + x * 4 + y;
    cols[1][1] = -1;
    return fixture::Picture(cols, left, top);
}

int SmallPixel(int x, int y)
{
    return x == 1 && y == 1 ? -1 : 10 + x * 4 + y;
}

class Drawing : public testing::Test
{
  protected:
    void SetUp() override
    {
        fixture::SetArgs({"prog"});
        fixture::AddGameData();
        system_variables.vid_truecolor = 1;
        system_variables.msg_text_shadows = 0;
    }
    void TearDown() override
    {
        system_variables.vid_truecolor = 0;
        system_variables.msg_text_shadows = 0;
    }
};

}  // namespace

TEST_F(Drawing, ScaleFactors)
{
    Screen s(2);
    EXPECT_EQ(ScaleDX, 131072);
    EXPECT_EQ(ScaleDY, 131072);
    EXPECT_EQ(ScaleDXI, 32769);
    EXPECT_EQ(ScaleDYI, 32769);
}

// Every pixel of the screen is either the picture pixel its virtual position
// falls on or untouched, at each resolution, with and without a widescreen
// delta.
TEST_F(Drawing, PictureLandsOnTheScaledPixels)
{
    struct Case
    {
        int n, delta, x, y, left, top;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0, 0}, {2, 0, 0, 0, 0, 0}, {4, 0, 7, 5, 0, 0}, {2, 3, 7, 5, 2, 1}, {4, 0, 318, 197, 0, 0},
    };
    const Bytes picture = SmallPicture();
    for (const Case &c : cases)
    {
        Bytes p = SmallPicture(int16_t(c.left), int16_t(c.top));
        Screen s(c.n, c.delta);
        V_DrawPatch(c.x, c.y, AsPatch(p));
        const int x0 = (c.x + c.delta - c.left) * c.n;
        const int y0 = (c.y - c.top) * c.n;
        int drawn = 0;
        for (int px = 0; px < ScreenWidth; ++px)
            for (int py = 0; py < ScreenHeight; ++py)
            {
                int sx = px - x0, sy = py - y0;
                int index = sx >= 0 && sy >= 0 && sx < 3 * c.n && sy < 4 * c.n ? SmallPixel(sx / c.n, sy / c.n) : -1;
                uint32_t want = index < 0 ? kBackground : Colour(index);
                ASSERT_EQ(s.At(px, py), want) << "n " << c.n << " at " << px << "," << py;
                drawn += index >= 0;
            }
        const int visible_w = std::min(3 * c.n, ScreenWidth - x0);
        const int visible_h = std::min(4 * c.n, ScreenHeight - y0);
        EXPECT_EQ(drawn, visible_w * visible_h - (visible_w > c.n && visible_h > c.n ? c.n * c.n : 0)) << c.n;
    }
}

TEST_F(Drawing, WidthEightAtResolutionTwoCoversSixteenColumns)
{
    Screen s(2, 5);
    Bytes p = fixture::SolidPicture(8, 2, 40);
    V_DrawPatch(0, 0, AsPatch(p));
    for (int px = 0; px < 40; ++px)
        EXPECT_EQ(s.At(px, 0), px >= 10 && px < 26 ? Colour(40) : kBackground) << px;
}

// A left offset of 10 at x = 5 puts the first five columns off the left
// edge; a picture partly above and below the screen is cut at both.
TEST_F(Drawing, ClippedPicture)
{
    Screen s(2);
    std::vector<std::vector<int>> cols(12, std::vector<int>(210));
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 210; ++y)
            cols[x][y] = (x * 16 + y) & 255;
    // Rows past 254 would need a break; 210 rows fit one post.
    Bytes p = fixture::Picture(cols, 10, 5);
    V_DrawPatch(5, 0, AsPatch(p));
    for (int px = 0; px < 16; ++px)
        for (int py = 0; py < ScreenHeight; ++py)
        {
            const int sx = px / 2 + 5;
            const int sy = py / 2 + 5;
            const uint32_t want = px < 14 && sy < 210 ? Colour((sx * 16 + sy) & 255) : kBackground;
            ASSERT_EQ(s.At(px, py), want) << px << "," << py;
        }
}

// Top deltas at or below the previous post's row count from that row: a
// picture 400 rows tall made of posts at 0, 200 and 200 + 100.
TEST_F(Drawing, TallPictureContinuesBelowThePreviousPost)
{
    Screen s(1);
    Bytes p = fixture::PictureFromPosts(
        1, 400, {{{0, {1, 2}}, {200, {3, 4, 5}}, {100, {6}}, {0, {7}}}});
    V_DrawPatch(0, -190, AsPatch(p));
    // Rows 200..202 land at 10..12; row 300 at 110; the last post, delta 0
    // after row 300, lands on row 300 again.
    std::vector<std::pair<int, int>> want = {{10, 3}, {11, 4}, {12, 5}, {110, 7}};
    for (int y = 0; y < ScreenHeight; ++y)
    {
        uint32_t expected = kBackground;
        for (auto [row, index] : want)
            if (row == y)
                expected = Colour(index);
        ASSERT_EQ(s.At(0, y), expected) << y;
    }
    // A lone post with top delta 0 starts at row 0.
    Screen t(1);
    Bytes q = fixture::PictureFromPosts(1, 1, {{{0, {9}}}});
    V_DrawPatch(0, 0, AsPatch(q));
    EXPECT_EQ(t.At(0, 0), Colour(9));
    EXPECT_EQ(t.At(0, 1), kBackground);
}

TEST_F(Drawing, TranslationAndMirror)
{
    Screen s(1);
    uint8_t translation[256];
    for (int i = 0; i < 256; ++i)
        translation[i] = uint8_t(255 - i);
    Bytes p = SmallPicture();
    DrawTranslation = translation;
    V_DrawPatch(0, 0, AsPatch(p));
    V_DrawPatchMirrored(10, 0, AsPatch(p));  // no translation
    DrawTranslation = nullptr;
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 4; ++y)
        {
            const int i = SmallPixel(x, y);
            EXPECT_EQ(s.At(x, y), i < 0 ? kBackground : Colour(255 - i));
            const int m = SmallPixel(2 - x, y);
            EXPECT_EQ(s.At(10 + x, y), m < 0 ? kBackground : Colour(m));
        }
}

static uint32_t Channels(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// The expected blends, computed channel by channel, and in the palette look
// through the nearest palette colour of the 5-bit result.
TEST_F(Drawing, TranslucentInBothColourModes)
{
    const uint32_t d = kBackground;
    for (int truecolor : {1, 0})
    {
        system_variables.vid_truecolor = truecolor;
        Screen s(1);
        Bytes p = fixture::SolidPicture(1, 1, 200);
        DrawTranslucent = 1;
        V_DrawPatch(0, 0, AsPatch(p));
        DrawTranslucent = 0;
        V_DrawPatchTranslucent(1, 0, AsPatch(p), 100);

        const uint32_t c = Colour(200);
        auto ch = [](uint32_t v, int shift) { return (v >> shift) & 0xFF; };
        uint32_t half[3], alpha[3];
        for (int k = 0; k < 3; ++k)
        {
            const int shift = 16 - 8 * k;
            half[k] = (ch(d, shift) + ch(c, shift)) >> 1;
            alpha[k] = (ch(d, shift) * 155 + ch(c, shift) * 100) >> 8;
        }
        auto show = [&](const uint32_t v[3]) {
            if (truecolor)
                return Channels(v[0], v[1], v[2]);
            return Colour(palette_tables.rgb555[(v[0] >> 3) << 10 | (v[1] >> 3) << 5 | (v[2] >> 3)]);
        };
        EXPECT_EQ(s.At(0, 0), show(half)) << truecolor;
        EXPECT_EQ(s.At(1, 0), show(alpha)) << truecolor;
        EXPECT_EQ(s.At(2, 0), kBackground);
    }
    // The palette look only ever shows palette colours.
    bool found = false;
    Screen s(1);
    Bytes p = fixture::SolidPicture(1, 1, 77);
    DrawTranslucent = 1;
    V_DrawPatch(0, 0, AsPatch(p));
    DrawTranslucent = 0;
    for (int i = 0; i < 256; ++i)
        found |= s.At(0, 0) == Colour(i);
    EXPECT_TRUE(found);
}

TEST_F(Drawing, TranslucentAlphaLimits)
{
    Screen a(1), b(1);
    Bytes p = SmallPicture();
    ShadowFactor = 128;
    system_variables.msg_text_shadows = 1;
    DrawTarget = a.pixels.data();
    V_DrawPatchTranslucent(3, 3, AsPatch(p), 0);
    EXPECT_EQ(a.pixels, std::vector<uint32_t>(a.pixels.size(), kBackground));
    V_DrawPatchTranslucent(3, 3, AsPatch(p), 255);
    DrawTarget = b.pixels.data();
    V_DrawPatchTextShadow(3, 3, AsPatch(p));
    EXPECT_EQ(a.pixels, b.pixels);
}

// The shadow darkens what the post covers, moved N right and down; what
// falls off the right edge is dropped while the picture stays whole.
TEST_F(Drawing, TextShadow)
{
    ShadowFactor = 128;
    system_variables.msg_text_shadows = 1;
    Screen s(2);
    Bytes p = fixture::SolidPicture(1, 1, 50);
    V_DrawPatchTextShadow(10, 10, AsPatch(p));
    const uint32_t dark = Channels(0x10 * 128 >> 8, 0x20 * 128 >> 8, 0x30 * 128 >> 8);
    for (int x = 18; x < 26; ++x)
        for (int y = 18; y < 26; ++y)
        {
            const bool picture = x >= 20 && x < 22 && y >= 20 && y < 22;
            const bool shadow = x >= 22 && x < 24 && y >= 22 && y < 24;
            EXPECT_EQ(s.At(x, y), picture ? Colour(50) : shadow ? dark : kBackground) << x << "," << y;
        }

    // Palette look: each channel rounds up, then the nearest palette colour.
    system_variables.vid_truecolor = 0;
    Screen t(2);
    V_DrawPatchTextShadow(10, 10, AsPatch(p));
    auto v = [](uint32_t c) {
        const uint32_t s2 = c * 128 + 255;
        return s2 < 256 ? 0u : std::min((s2 >> 8) + 1, 255u);
    };
    EXPECT_EQ(t.At(22, 22), Colour(palette_tables.rgb555[(v(0x10) >> 3) << 10 | (v(0x20) >> 3) << 5 | (v(0x30) >> 3)]));
    system_variables.vid_truecolor = 1;

    Screen e(1);
    Bytes wide = fixture::SolidPicture(2, 2, 60);
    V_DrawPatchTextShadow(318, 198, AsPatch(wide));
    EXPECT_EQ(e.At(319, 199), Colour(60));
    EXPECT_EQ(e.At(318, 198), Colour(60));
    EXPECT_EQ(e.At(317, 197), kBackground);
}

TEST_F(Drawing, UnclippedDrawsOnlyWhollyOnScreenPictures)
{
    Screen s(2);
    Bytes p = SmallPicture();
    V_DrawPatchUnclipped(318, 0, AsPatch(p), 255);  // three columns from 318 reach 321
    V_DrawPatchUnclipped(0, -1, AsPatch(p), 255);
    EXPECT_EQ(s.pixels, std::vector<uint32_t>(s.pixels.size(), kBackground));
    V_DrawPatchUnclipped(317, 196, AsPatch(p), 255);
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 8; ++y)
        {
            const int i = SmallPixel(x / 2, y / 2);
            EXPECT_EQ(s.At(634 + x, 392 + y), i < 0 ? kBackground : Colour(i));
        }
}

TEST_F(Drawing, FullscreenPatchIsCentredAndClearsTheSides)
{
    Screen s(1, 10);
    Bytes p = fixture::SolidPicture(300, 2, 33, 50, 0);
    const Bytes before = p;
    V_DrawFullscreenPatch(reinterpret_cast<PatchHeader *>(p.data()));
    EXPECT_EQ(p, before);  // the left offset counts as 0, unwritten
    // x = (321 - 300) / 2 = 10, plus the widescreen delta of 10.
    EXPECT_EQ(s.At(19, 0), 0xFF000000u);
    EXPECT_EQ(s.At(20, 0), Colour(33));
    EXPECT_EQ(s.At(319, 1), Colour(33));
    EXPECT_EQ(s.At(320, 1), 0xFF000000u);
}

TEST_F(Drawing, FilledBoxAndLine)
{
    Screen s(1);
    V_DrawFilledBox(0, 0, ScreenWidth, ScreenHeight, 0xFF445566u);
    EXPECT_EQ(s.pixels, std::vector<uint32_t>(s.pixels.size(), 0xFF445566u));
    V_DrawFilledBox(5, 5, 0, 10, 0xFF000000u);
    EXPECT_EQ(s.At(5, 5), 0xFF445566u);
    V_DrawHorizontalLine(315, 7, 100, 0xFF010203u);
    for (int x = 310; x < 320; ++x)
        EXPECT_EQ(s.At(x, 7), x >= 315 ? 0xFF010203u : 0xFF445566u);
    V_DrawHorizontalLine(0, 200, 10, 0xFF010203u);  // below the screen: nothing
    V_DrawHorizontalLine(-3, 0, 10, 0xFF010203u);
    EXPECT_EQ(s.At(0, 0), 0xFF445566u);

    struct Case
    {
        int x, y, w, h;
    };
    for (Case c : {Case{0, 0, 321, 200}, Case{0, 0, 320, 201}, Case{-1, 0, 2, 2}, Case{0, -1, 2, 2}})
        EXPECT_EXIT(
            {
                fixture::SetArgs({"prog", "-nogui"});
                V_DrawFilledBox(c.x, c.y, c.w, c.h, 0);
            },
            testing::ExitedWithCode(255), "Bad V_DrawFilledBox");
}

// The flat's row and column phases advance every N pixels; a first row of 3
// at N = 2 starts in flat row 1 with one of its two pixel rows used.
TEST_F(Drawing, FillFlatTilesByResolution)
{
    Screen s(2);
    Bytes flat = fixture::Flat(5);
    V_FillFlat(3, 300, flat.data(), s.pixels.data() + 3);
    for (int x : {0, 1, 2, 127, 128, 129, 639})
        for (int y : {2, 3, 4, 5, 130, 131, 299, 300})
        {
            uint32_t want = kBackground;
            if (y >= 3 && y < 300)
                want = Colour(flat[size_t(((y / 2) % 64) * 64 + (x / 2) % 64)]);
            ASSERT_EQ(s.At(x, y), want) << x << "," << y;
        }
}

TEST_F(Drawing, CopyRectangleOverlapsAndBounds)
{
    Screen s(1);
    for (int x = 0; x < 320; ++x)
        for (int y = 0; y < 200; ++y)
            s.At(x, y) = uint32_t(x * 1000 + y);
    const std::vector<uint32_t> before = s.pixels;
    V_CopyRectangle(10, 10, 20, 5, 15, 12);  // overlapping, to the right and down
    for (int x = 0; x < 320; ++x)
        for (int y = 0; y < 200; ++y)
        {
            const bool inside = x >= 15 && x < 35 && y >= 12 && y < 17;
            const uint32_t want = inside ? uint32_t((x - 5) * 1000 + (y - 2)) : before[size_t(x) * 200 + size_t(y)];
            ASSERT_EQ(s.At(x, y), want) << x << "," << y;
        }
    const std::vector<uint32_t> after = s.pixels;
    V_CopyRectangle(310, 0, 20, 5, 0, 0);  // source off the right edge: nothing
    V_CopyRectangle(0, 0, 5, 5, 321, 0);
    EXPECT_EQ(s.pixels, after);
    V_CopyRectangle(0, 0, 20, 20, 315, 190);  // cut to what fits
    EXPECT_EQ(s.At(319, 199), after[size_t(4) * 200 + 9]);
}

TEST_F(Drawing, IsPatchLump)
{
    auto tiny = [](uint32_t column_offset) {
        Bytes b;
        fixture::PutLE16(b, 1);
        fixture::PutLE16(b, 1);
        fixture::PutLE32(b, 0);
        fixture::PutLE32(b, column_offset);
        fixture::PutU8(b, 0xFF);
        return b;
    };
    Bytes wide_table;  // width 3 in 16 bytes: the column table would not fit
    fixture::PutLE16(wide_table, 3);
    fixture::PutLE16(wide_table, 1);
    fixture::PutLE32(wide_table, 0);
    fixture::PutLE32(wide_table, 12);
    fixture::PutLE32(wide_table, 12);
    Bytes png = fixture::Png(1, 1, 8, 0, {0});
    Bytes zero_height = fixture::SolidPicture(2, 1, 3);
    zero_height[2] = 0;
    // One column at offset 12 (or two sharing it) holding the bytes given.
    auto column = [](int16_t width, int16_t height, const Bytes &posts) {
        Bytes b;
        fixture::PutLE16(b, uint16_t(width));
        fixture::PutLE16(b, uint16_t(height));
        fixture::PutLE32(b, 0);
        for (int c = 0; c < width; ++c)
            fixture::PutLE32(b, uint32_t(8 + 4 * width));
        b.insert(b.end(), posts.begin(), posts.end());
        return b;
    };
    // 18 bytes: a post of 200 rows with no end marker.
    Bytes runaway = column(1, 200, {0, 200, 0, 1, 2, 3});
    // Column 0 is fine, column 1 starts a post its lump cannot hold.
    Bytes second_bad = column(2, 2, {0xFF, 0, 200, 0, 1});
    fixture::SetLE32(second_bad, 12, 17);
    struct Case
    {
        const char *name;
        Bytes data;
        int want;
    };
    const std::vector<Case> cases = {
        {"OK12", tiny(12), 1},
        {"OFF11", tiny(11), 0},
        {"OFF13", tiny(13), 0},
        {"SHORT", Bytes(12, 1), 0},
        {"WIDETBL", wide_table, 0},
        {"NOHEIGHT", zero_height, 0},
        {"SOLID", fixture::SolidPicture(4, 4, 1), 1},
        {"PNG", png, 1},  // converted, it is a picture
        {"RUNAWAY", runaway, 0},
        {"NOEND", column(1, 1, {0, 1, 0, 5, 0}), 0},
        {"ENDS", column(1, 1, {0, 1, 0, 5, 0, 0xFF}), 1},
        {"CUTPOST", column(1, 1, {0, 1, 0, 5}), 0},
        {"CUTHEAD", column(1, 1, {0}), 0},
        {"SHARED", column(2, 1, {0, 1, 0, 5, 0, 0xFF, 0}), 1},
        {"TWOPOSTS", column(1, 9, {0, 1, 0, 5, 0, 7, 2, 0, 6, 6, 0, 0xFF}), 1},
        {"SECOND", second_bad, 0},
    };
    std::vector<fixture::Lump> lumps;
    for (const Case &c : cases)
        lumps.push_back({c.name, c.data});
    fixture::AddGameData(lumps);
    for (const Case &c : cases)
        EXPECT_EQ(V_IsPatchLump(W_GetNumForName(c.name)), c.want) << c.name;
    EXPECT_EQ(V_IsPatchLump(-1), 0);
    EXPECT_EQ(V_IsPatchLump(numlumps), 0);

    // The picture cache for drawers hands out only what the check accepts,
    // and warns once for a lump it refuses.
    for (const Case &c : cases)
    {
        testing::internal::CaptureStderr();
        PatchHeader *first = V_CachePatchNum(W_GetNumForName(c.name), PU_STATIC);
        PatchHeader *again = V_CachePatchNum(W_GetNumForName(c.name), PU_STATIC);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(first != nullptr, c.want == 1) << c.name;
        EXPECT_EQ(first, again) << c.name;
        EXPECT_EQ(err, c.want ? "" : "V_CachePatchNum: " + std::string(c.name) + " is not a usable picture\n")
            << c.name;
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(V_CachePatchNum(-1, PU_STATIC), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// A refused picture is never walked: the full-screen drawer is given what
// the picture cache hands out, null for a broken lump, and draws nothing.
TEST_F(Drawing, RefusedPicturesDrawNothing)
{
    Bytes runaway;
    fixture::PutLE16(runaway, 1);
    fixture::PutLE16(runaway, 200);
    fixture::PutLE32(runaway, 0);
    fixture::PutLE32(runaway, 12);
    runaway.insert(runaway.end(), {0, 200, 0, 1, 2, 3});
    fixture::AddGameData({{"TITLEPIC", runaway}, {"TINY", Bytes{1, 0, 1}}});
    Screen s(1);
    testing::internal::CaptureStderr();
    V_DrawFullscreenPatch(V_CachePatchNum(W_GetNumForName("TITLEPIC"), PU_CACHE));
    V_DrawFullscreenPatch(V_CachePatchNum(W_GetNumForName("TINY"), PU_CACHE));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "V_CachePatchNum: TITLEPIC is not a usable picture\n"
                   "V_CachePatchNum: TINY is not a usable picture\n");
    for (uint32_t pixel : s.pixels)
        ASSERT_EQ(pixel, kBackground);
}

// The unclipped drawer blends by the true-colour formula in both modes, and
// applies the translation.
TEST_F(Drawing, UnclippedBlendsInTrueColourAlways)
{
    uint8_t translation[256];
    for (int i = 0; i < 256; ++i)
        translation[i] = uint8_t(i ^ 1);
    for (int truecolor : {1, 0})
    {
        system_variables.vid_truecolor = truecolor;
        Screen s(1);
        Bytes p = fixture::SolidPicture(1, 1, 200);
        DrawTranslation = translation;
        V_DrawPatchUnclipped(0, 0, AsPatch(p), 100);
        V_DrawPatchUnclipped(1, 0, AsPatch(p), 0);
        DrawTranslation = nullptr;
        const uint32_t c = Colour(201), d = kBackground;
        uint32_t want = 0xFF000000u;
        for (int shift : {16, 8, 0})
            want |= ((((d >> shift) & 0xFF) * 155 + ((c >> shift) & 0xFF) * 100) >> 8) << shift;
        EXPECT_EQ(s.At(0, 0), want) << truecolor;
        EXPECT_EQ(s.At(1, 0), kBackground);
    }
}

// ------------------------------------------------------------------------
// The drawers against plain per-pixel drawings
// ------------------------------------------------------------------------

namespace {

// Screen geometry of any size, a background that differs from pixel to
// pixel (so a pixel copied from the wrong place, or blended twice, shows),
// and the default drawing state.
struct OddScreen
{
    OddScreen(int non_wide_width, int height, int widescreen_delta)
    {
        NonWideWidth = non_wide_width;
        ScreenHeight = height;
        const int n = std::max(1, height / 200);
        ScreenWidth = non_wide_width + 2 * widescreen_delta * n;
        ScreenArea = ScreenWidth * ScreenHeight;
        WidescreenDelta = widescreen_delta;
        pixels.resize(size_t(ScreenArea));
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
        FrameBuffer = DrawTarget = CopySource = pixels.data();
        DrawTranslation = nullptr;
        DrawTranslucent = 0;
        V_UpdateScaleFactors();
    }
    ~OddScreen()
    {
        FrameBuffer = DrawTarget = CopySource = nullptr;
        DrawTranslation = nullptr;
        DrawTranslucent = 0;
        WidescreenDelta = 0;
    }
    std::vector<uint32_t> pixels;
};

enum class RefBlend
{
    Opaque,
    Half,
    Alpha
};

struct RefDraw
{
    RefBlend blend = RefBlend::Opaque;
    uint32_t alpha = 0;
    const uint8_t *translation = nullptr;
    bool mirrored = false;
    bool shadow = false;
    uint32_t shadow_k = 0;
    bool stop_column_on_empty = false;
    bool zero_left_offset = false;
};

uint32_t RefChannels(uint32_t r, uint32_t g, uint32_t b)
{
    return 0xFF000000u | r << 16 | g << 8 | b;
}

// True-colour blends, one channel at a time.
uint32_t RefPixel(uint32_t d, uint32_t c, const RefDraw &how)
{
    auto ch = [](uint32_t v, int shift) { return (v >> shift) & 0xFF; };
    switch (how.blend)
    {
    case RefBlend::Opaque: return c | 0xFF000000u;
    case RefBlend::Half:
        return RefChannels((ch(d, 16) + ch(c, 16)) >> 1, (ch(d, 8) + ch(c, 8)) >> 1, (ch(d, 0) + ch(c, 0)) >> 1);
    case RefBlend::Alpha:
    {
        const uint32_t a = how.alpha, ia = 255 - a;
        return RefChannels((ch(d, 16) * ia + ch(c, 16) * a) >> 8, (ch(d, 8) * ia + ch(c, 8) * a) >> 8,
                           (ch(d, 0) * ia + ch(c, 0) * a) >> 8);
    }
    }
    return 0;
}

uint32_t RefDarken(uint32_t d, uint32_t k)
{
    return RefChannels(((d >> 16) & 0xFF) * k >> 8, ((d >> 8) & 0xFF) * k >> 8, (d & 0xFF) * k >> 8);
}

// Every screen pixel on its own: screen column by column, post by post, row
// by row, with each pixel's source found from the 16.16 steps.
void ReferenceDraw(std::vector<uint32_t> &px, int x, int y, const Bytes &picture, const RefDraw &how)
{
    const PatchHeader *patch = AsPatch(picture);
    const int64_t w = ScreenWidth, h = ScreenHeight;
    const int64_t n = std::max(1, ScreenHeight / 200);
    const int64_t xv = int64_t(x) + WidescreenDelta - (how.zero_left_offset ? 0 : PatchLeftOffset(patch));
    const int64_t yv = int64_t(y) - PatchTopOffset(patch);
    const int32_t width = PatchWidth(patch);
    int64_t column = (int64_t(ScaleDX) * xv) >> 16;
    int64_t source_column = 0;
    if (xv < 0)
    {
        source_column = int64_t(ScaleDXI) * ((-(int64_t(ScaleDX) * xv)) >> 16);
        column = 0;
    }
    for (; source_column < (int64_t(width) << 16) && column < w; ++column, source_column += ScaleDXI)
    {
        int32_t c = int32_t(source_column >> 16);
        if (how.mirrored)
            c = width - 1 - c;
        const uint8_t *post = picture.data() + PatchColumnOffset(patch, c);
        int32_t running_top = -1;
        for (; post[0] != 0xFF; post += post[1] + 4)
        {
            const int32_t row = post[0] > running_top ? post[0] : running_top + post[0];
            running_top = row;
            const int64_t top = (int64_t(ScaleDY) * (yv + row)) >> 16;
            const int64_t count = (int64_t(ScaleDY) * post[1]) >> 16;
            if (count < 1 || top + count <= 0 || top >= h)
            {
                if (how.stop_column_on_empty && top >= h)
                    break;
                continue;
            }
            for (int64_t i = 0; i < count; ++i)
            {
                const int64_t r = top + i;
                if (r < 0 || r >= h)
                    continue;
                if (how.shadow && column + n < w && r + n < h)
                {
                    uint32_t &s = px[size_t((column + n) * h + r + n)];
                    s = RefDarken(s, how.shadow_k);
                }
                uint8_t index = post[3 + ((i * ScaleDYI) >> 16)];
                if (how.translation != nullptr)
                    index = how.translation[index];
                uint32_t &d = px[size_t(column * h + r)];
                d = RefPixel(d, palette_colors[index], how);
            }
        }
    }
}

// A picture of many posts: holes in a pattern, a colour per pixel.
Bytes PostsPicture(int width, int height, int16_t left, int16_t top)
{
    std::vector<std::vector<int>> cols(static_cast<size_t>(width), std::vector<int>(static_cast<size_t>(height)));
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            cols[size_t(x)][size_t(y)] = (x * 7 + y * 3) % 11 == 0 || (y > 5 && x % 5 == 3 && y % 4 < 2)
                                             ? -1
                                             : (x * 29 + y * 13 + 1) & 255;
    return fixture::Picture(cols, left, top);
}

// A picture 300 rows tall: posts at 0, 200 and 200 + 90 (the top delta of
// a post at or below the previous row counts from that row), an empty post
// between them.
Bytes TallPicture()
{
    std::vector<std::vector<Post>> columns;
    for (int x = 0; x < 9; ++x)
    {
        auto run = [x](int length, int seed) {
            std::vector<uint8_t> p;
            for (int i = 0; i < length; ++i)
                p.push_back(uint8_t((x * 31 + i * 5 + seed) & 255));
            return p;
        };
        columns.push_back({{0, run(120, 1)}, {200, run(40, 2)}, {0, {}}, {90, run(10 + x, 3)}});
    }
    return fixture::PictureFromPosts(9, 300, columns);
}

struct Geometry
{
    int non_wide_width, height, delta;
};

// Even and odd whole scales, a widescreen delta, screens whose scale is not
// a whole number (runs of rows and columns of two lengths), and one whose
// rows are scaled more than its columns, with runs longer than eight rows.
const Geometry kGeometries[] = {
    {320, 200, 0},  {960, 600, 0}, {1600, 1000, 0}, {1920, 1200, 0},
    {640, 400, 53}, {1000, 750, 0}, {700, 430, 0},   {320, 1900, 0},
};

}  // namespace

TEST_F(Drawing, PicturesMatchAPlainPerPixelDrawing)
{
    ShadowFactor = 96;
    uint8_t translation[256];
    for (int i = 0; i < 256; ++i)
        translation[i] = uint8_t(i ^ 0x5A);
    const Bytes pictures[] = {PostsPicture(23, 37, 0, 0), PostsPicture(17, 12, 4, -3), TallPicture(),
                              fixture::SolidPicture(320, 200, 77)};
    struct Place
    {
        int x, y;
    };
    // Inside, past each edge, and past two corners.
    const Place places[] = {{40, 30}, {-9, 50}, {310, 60}, {100, -20}, {150, 190}, {-5, -7}, {305, 185}};
    enum Drawer
    {
        kPlain,
        kTranslated,
        kHalf,
        kMirrored,
        kShadow,
        kShadowHalf,
        kTranslucent,
        kFullscreen,
        kDrawers
    };
    for (const Geometry &g : kGeometries)
    {
        OddScreen fast(g.non_wide_width, g.height, g.delta);
        const std::vector<uint32_t> background = fast.pixels;
        for (size_t p = 0; p < std::size(pictures); ++p)
            for (const Place &at : places)
                for (int drawer = 0; drawer < kDrawers; ++drawer)
                {
                    // The full-screen drawer has a place of its own, and
                    // clears the sides of a wide screen first.
                    if (drawer == kFullscreen && (at.x != 40 || g.delta != 0))
                        continue;
                    fast.pixels = background;
                    DrawTarget = FrameBuffer = fast.pixels.data();
                    DrawTranslation = nullptr;
                    DrawTranslucent = 0;
                    std::vector<uint32_t> want = background;
                    const Bytes &picture = pictures[p];
                    RefDraw how;
                    how.stop_column_on_empty = true;
                    system_variables.msg_text_shadows = drawer == kShadow || drawer == kShadowHalf || drawer == kTranslucent;
                    switch (drawer)
                    {
                    case kPlain: V_DrawPatch(at.x, at.y, AsPatch(picture)); break;
                    case kTranslated:
                        DrawTranslation = translation;
                        how.translation = translation;
                        V_DrawPatch(at.x, at.y, AsPatch(picture));
                        break;
                    case kHalf:
                        DrawTranslucent = 1;
                        how.blend = RefBlend::Half;
                        V_DrawPatch(at.x, at.y, AsPatch(picture));
                        break;
                    case kMirrored:
                        how.mirrored = true;
                        V_DrawPatchMirrored(at.x, at.y, AsPatch(picture));
                        break;
                    case kShadow:
                    case kShadowHalf:
                        how.stop_column_on_empty = false;
                        how.shadow = true;
                        how.shadow_k = ShadowFactor;
                        if (drawer == kShadowHalf)
                        {
                            DrawTranslucent = 1;
                            how.blend = RefBlend::Half;
                        }
                        V_DrawPatchTextShadow(at.x, at.y, AsPatch(picture));
                        break;
                    case kTranslucent:
                        how.stop_column_on_empty = false;
                        how.blend = RefBlend::Alpha;
                        how.alpha = 100;
                        how.shadow = true;
                        how.shadow_k = 255 - (255 - ShadowFactor) * 100 / 255;
                        V_DrawPatchTranslucent(at.x, at.y, AsPatch(picture), 100);
                        break;
                    case kFullscreen:
                        how.zero_left_offset = true;
                        V_DrawFullscreenPatch(const_cast<PatchHeader *>(AsPatch(picture)));
                        break;
                    }
                    if (drawer == kFullscreen)
                    {
                        const int32_t width = PatchWidth(AsPatch(picture));
                        ReferenceDraw(want, width <= 320 ? (321 - width) / 2 : (319 - width) / 2, 0, picture, how);
                    }
                    else
                        ReferenceDraw(want, at.x, at.y, picture, how);
                    // Only the differing pixel's place is reported: a whole
                    // frame would bury it.
                    size_t first = 0;
                    while (first < want.size() && want[first] == fast.pixels[first])
                        ++first;
                    ASSERT_EQ(first, want.size())
                        << g.non_wide_width << "x" << g.height << "+" << g.delta << " picture " << p << " at " << at.x
                        << "," << at.y << " drawer " << drawer << ": pixel " << first / size_t(ScreenHeight) << ","
                        << first % size_t(ScreenHeight);
                }
    }
}

// Every row and column of a flat fill from its own flat pixel, for screens
// of any scale, whole or partial fills, starting rows inside a flat pixel.
TEST_F(Drawing, FlatFillMatchesAPlainPerPixelFill)
{
    Bytes flat(4096);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            flat[size_t(y * 64 + x)] = uint8_t((x * 37 + y * 101 + x * y) & 255);
    struct Rows
    {
        int first, end;  // end -1: the screen height
    };
    const Rows row_cases[] = {{0, -1}, {3, -1}, {37, 100}, {1, 2}, {130, -1}};
    for (const Geometry &g : kGeometries)
        for (const Rows &rows : row_cases)
        {
            OddScreen fast(g.non_wide_width, g.height, g.delta);
            const int end = rows.end < 0 ? ScreenHeight : rows.end;
            if (end > ScreenHeight)
                continue;
            std::vector<uint32_t> want = fast.pixels;
            V_FillFlat(rows.first, end, flat.data(), fast.pixels.data() + rows.first);
            const int n = std::max(1, ScreenHeight / 200);
            for (int x = 0; x < ScreenWidth; ++x)
                for (int y = rows.first; y < end; ++y)
                {
                    const int fy = (rows.first / n + (rows.first % n + (y - rows.first)) / n) % 64;
                    want[size_t(x) * size_t(ScreenHeight) + size_t(y)] =
                        palette_colors[flat[size_t(fy * 64 + (x / n) % 64)]] | 0xFF000000u;
                }
            size_t first = 0;
            while (first < want.size() && want[first] == fast.pixels[first])
                ++first;
            ASSERT_EQ(first, want.size()) << g.non_wide_width << "x" << g.height << " rows " << rows.first << ".."
                                          << end << ": pixel " << first / size_t(ScreenHeight) << ","
                                          << first % size_t(ScreenHeight);
        }
}
