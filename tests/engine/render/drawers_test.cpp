/*
 * Compares the column, span and fuzz drawers, pixel by pixel, with slower models of their rules.
 * The Drawers fixture sets the mode, builds the colour tables and a patterned frame, and keeps a
 * copy of it in before. A test then fills the global column_state or span_state, calls a drawer in
 * its high- or low-detail form and checks the frame. The span-list and low-column tests take the
 * single drawers themselves as the reference. Settings, fuzz position and random state are engine
 * globals, so a test sets them before a run that depends on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <set>
#include <vector>

#include "karn/render/colour_settings_fixture.h"
#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing_fixture.h"
#include "engine/play/random.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/view_setup.h"

namespace {

// The order must match the drawer tables in the tests, which are indexed by kind. span stays last
// because the loop over kinds ends with it, and the low-detail column test counts on translated
// being 1 and ghost_translated 5.
enum Kind { plain, translated, translucent, additive, ghost, ghost_translated, shadow, span };

// One drawing mode: m is the resolution multiplier, low the detail passed to R_SetViewSize, flip
// mirrors the columns, and truecolor is 0 for the palette look or non-zero for true colour.
struct Mode
{
    int m, low, flip, truecolor;
};

// One 8-bit channel of a 0xAARRGGBB pixel: shift 16 gives red, 8 green and 0 blue.
uint32_t Ch(uint32_t c, int shift) { return (c >> shift) & 0xFF; }
uint32_t Pack(uint32_t r, uint32_t g, uint32_t b) { return 0xFF000000u | r << 16 | g << 8 | b; }
// The palette colour for three 5-bit channels. Each must be below 32, or its bits would run into
// the neighbouring channel's part of the index.
uint32_t P555(uint32_t r5, uint32_t g5, uint32_t b5)
{
    return palette_colors[palette_tables.rgb555[r5 << 10 | g5 << 5 | b5]];
}

// The blend rules worked out channel by channel.
uint32_t ExpectedBlend(Kind k, uint32_t s, uint32_t d, bool tc)
{
    uint32_t out[3];
    for (int i = 0; i < 3; ++i)
    {
        // i = 0, 1, 2 gives shifts 16, 8 and 0, so out holds red, green and blue in that order.
        const uint32_t sc = Ch(s, 16 - 8 * i), dc = Ch(d, 16 - 8 * i);
        switch (k)
        {
        // Three parts source to one part frame. The palette look divides by 8 more to get the 5
        // bits P555 takes: source 200 over 100 gives 700 / 4 = 175 in true colour and 700 / 32 =
        // 21 in the palette look.
        case translucent: out[i] = tc ? (3 * sc + dc) / 4 : (3 * sc + dc) / 32; break;
        case ghost:
        // The weights are swapped, so the frame dominates: source 200 over 100 gives 500 / 4 =
        // 125, or 500 / 32 = 15.
        case ghost_translated: out[i] = tc ? (sc + 3 * dc) / 4 : (sc + 3 * dc) / 32; break;
        case additive:
            // True colour clamps the sum at 255, as a carry would spill into the next channel. The
            // palette look takes the sum from a table with the frame's channel as row and the
            // source's as column.
            out[i] = tc ? (sc + dc > 255 ? 255 : sc + dc) : palette_tables.additive[dc * 256 + sc] / 8;
            break;
        default:
        {
            if (tc)
                out[i] = dc * shadow_darkness / 256;
            else
            {
                // The product divided by 256 is rounded up, then raised by one unless it is 0 or
                // already 255. A product of 12800 gives v = 13055, 13055 / 256 = 50, then 51, and
                // 51 / 8 = 6; a product of 0 gives v = 255 and stays 0.
                const int v = int(dc) * shadow_darkness + 255;
                out[i] = uint32_t((v / 256 + (v >= 256) - (v / 256 == 255))) / 8;
            }
        }
        }
    }
    return tc ? Pack(out[0], out[1], out[2]) : P555(out[0], out[1], out[2]);
}

// Shared set-up for the drawer tests. Start must run before a test draws, since it creates the
// screen and fills before, bright and translation; it may run many times in one test.
class Drawers : public testing::Test
{
  protected:
    void SetUp() override
    {
        fixture::DefaultColourSettings();
        fixture::AddGameData();
    }
    void TearDown() override
    {
        system_variables.vid_truecolor = 0;
        system_variables.vid_resolution = 2;
        system_variables.gp_flip_levels = 0;
        system_variables.vis_improved_fuzz = 0;
        // The tables depend on vid_truecolor, so they are rebuilt only after the setting is back
        // at 0; otherwise a later test could meet tables of the wrong look.
        R_InitColormaps();
    }

    // Full-screen view of the mode over a frame of palette colours.
    void Start(const Mode &mode)
    {
        system_variables.vid_truecolor = mode.truecolor;
        system_variables.vid_resolution = mode.m;
        system_variables.gp_flip_levels = mode.flip;
        R_InitColormaps();
        // Plain assignment would build the new Screen before destroying the old one, whose
        // destructor would then clear the buffer the new one uses.
        screen.reset();  // its destructor clears the frame buffer
        screen = std::make_unique<fixture::Screen>(mode.m);
        // Neighbouring columns differ by 7 palette indexes and neighbouring rows by 3, so a pixel
        // read from or written to the wrong place shows up.
        for (int x = 0; x < ScreenWidth; ++x)
            for (int y = 0; y < ScreenHeight; ++y)
                screen->At(x, y) = palette_colors[(x * 7 + y * 3) & 255];
        before = screen->pixels;
        R_SetViewSize(11, mode.low);
        R_ApplyViewSize();
        // Every third index is bright and takes its colour from colormap1 instead of colormap0.
        // The translation moves an index up by one, with 255 wrapping to 0.
        for (int p = 0; p < 256; ++p)
        {
            bright[p] = p % 3 == 0;
            translation[p] = uint8_t(p + 1);
        }
    }
    // Where view column c lands on the screen: itself, or its mirror image when flipped, so column
    // 0 becomes ScreenWidth - 1.
    int ScreenColumn(int c) const { return system_variables.gp_flip_levels ? ScreenWidth - 1 - c : c; }

    std::unique_ptr<fixture::Screen> screen;
    // The frame as Start left it, stored column by column: the pixel at (x, y) is entry x *
    // ScreenHeight + y.
    std::vector<uint32_t> before;
    uint8_t bright[256];
    uint8_t translation[256];
};

}  // namespace

TEST_F(Drawers, EveryKindMatchesItsRulesInEveryMode)
{
    // The factor 5 is odd, so the 128 values are all different modulo 256 and a wrong texture row
    // gives a wrong index.
    std::vector<uint8_t> texels(128);
    for (int i = 0; i < 128; ++i)
        texels[size_t(i)] = uint8_t(i * 5 + 3);
    const std::vector<uint8_t> flat = fixture::Flat(4);
    // Both tables follow the order of Kind, with the span drawer at the end.
    const ColumnDrawer high[] = {R_DrawColumn, R_DrawTranslatedColumn, R_DrawTranslucentColumn,
                                 R_DrawAdditiveColumn, R_DrawGhostColumn, R_DrawGhostTranslatedColumn,
                                 R_DrawShadowColumn, R_DrawSpan};
    const ColumnDrawer low[] = {R_DrawColumnLow, R_DrawTranslatedColumnLow, R_DrawTranslucentColumnLow,
                                R_DrawAdditiveColumnLow, R_DrawGhostColumnLow, R_DrawGhostTranslatedColumnLow,
                                R_DrawShadowColumnLow, R_DrawSpanLow};
    for (int m : {1, 2})
        for (int lo : {0, 1})
            for (int flip : {0, 1})
                for (int tc : {0, 2})
                    for (int kind = plain; kind <= span; ++kind)
                    {
                        const Mode mode{m, lo, flip, tc};
                        // The frame is rebuilt for each kind, because a blend reads what is
                        // already there and before has to describe it.
                        Start(mode);
                        // Light row 3 for normal texels and row 0 for bright ones; with one row
                        // for both, a drawer that ignored the bright map would still pass.
                        const uint32_t *cm0 = light_table + 256 * 3, *cm1 = light_table;
                        const Kind k = Kind(kind);
                        const int x = 7, first = 3, last = 41;
                        // Rows 4 .. 32.5 of the texture: the translated kinds do not wrap.
                        const fixed_t step = 3 * FRACUNIT / 4;
                        // Screen row y reads texture position mid + (y - center_y) * step. This
                        // mid makes that exactly 4 at row first, and 38 steps of 0.75 later the
                        // last row is at 32.5.
                        const fixed_t mid = (center_y - first) * step + 4 * FRACUNIT;
                        column_state = {x, first, last, mid, step, texels.data(), 128, cm0, cm1, bright, translation};
                        span_state = {17, 4, 60, 5 * FRACUNIT, 9 * FRACUNIT, FRACUNIT, FRACUNIT / 3,
                                      flat.data(), bright, cm0, cm1};
                        (lo ? low : high)[kind]();
                        std::set<std::pair<int, int>> touched;
                        // In low detail one view column covers two screen columns, 2 * x and 2 * x
                        // + 1.
                        const int per = lo ? 2 : 1;
                        if (k == span)
                        {
                            fixed_t xp = 5 * FRACUNIT, yp = 9 * FRACUNIT;
                            for (int sx = 4; sx <= 60; ++sx)
                            {
                                // The flat is 64 by 64 and repeats, so both positions are masked
                                // with 63. The first pixel, at x 5 and y 9, reads entry 9 * 64 + 5
                                // = 581.
                                const uint8_t t = flat[size_t(((yp >> 16) & 63) * 64 + ((xp >> 16) & 63))];
                                const uint32_t want = (bright[t] ? cm1 : cm0)[t];
                                for (int j = 0; j < per; ++j)
                                {
                                    const int c = ScreenColumn(per * sx + j);
                                    touched.insert({c, 17});
                                    ASSERT_EQ(screen->At(c, 17), want) << m << lo << flip << tc << " span " << sx;
                                }
                                xp += FRACUNIT;
                                yp += FRACUNIT / 3;
                            }
                            // The drawer steps span_state.x_position itself: columns 4 to 60 are
                            // 57 steps, which take it from 5 to 62 units.
                            EXPECT_EQ(span_state.x_position, xp);
                        }
                        else
                        {
                            const int n = last - first + 1;
                            for (int i = 0; i < n; ++i)
                            {
                                const bool blend = k != plain && k != translated;
                                // At multiplier 2 a blend works out one value per pair of rows and
                                // stores it twice. Pairs count from the column's first row, not
                                // from screen row 0, so i = 5 uses row i = 4.
                                const int at = blend && m > 1 ? i & ~1 : i;
                                const fixed_t f = mid + (first + at - center_y) * step;
                                const uint8_t t = texels[size_t((f >> 16) & 127)];
                                uint32_t source = (bright[t] ? cm1 : cm0)[t];
                                if (k == translated)
                                    source = (bright[t] ? cm1 : cm0)[translation[t]];
                                // This kind takes its colour from colormap0 whatever the bright
                                // map says, unlike the plain translated one.
                                if (k == ghost_translated)
                                    source = cm0[translation[t]];
                                // In low detail the frame pixel comes from the first of the two
                                // screen columns, and the result goes to both.
                                const uint32_t d =
                                    before[size_t(ScreenColumn(per * x)) * size_t(ScreenHeight) + size_t(first + at)];
                                const uint32_t want = blend ? ExpectedBlend(k, source, d, tc != 0) : source;
                                for (int j = 0; j < per; ++j)
                                {
                                    const int c = ScreenColumn(per * x + j);
                                    touched.insert({c, first + i});
                                    ASSERT_EQ(screen->At(c, first + i), want)
                                        << m << lo << flip << tc << " kind " << kind << " row " << i;
                                }
                            }
                        }
                        // Nothing else changed; the palette look writes only its own colours.
                        for (int c = 0; c < ScreenWidth; ++c)
                            for (int y = 0; y < ScreenHeight; ++y)
                            {
                                // A pixel outside touched must still hold its starting value,
                                // which catches writes past either end of a run. For the palette
                                // look, an R_ColorIndex of 0 counts as a miss unless the pixel
                                // really is the colour of entry 0, in the palette or in the light
                                // table.
                                const uint32_t now = screen->At(c, y);
                                if (!touched.count({c, y}))
                                {
                                    ASSERT_EQ(now, before[size_t(c) * size_t(ScreenHeight) + size_t(y)]) << c << "," << y;
                                }
                                else if (tc == 0)
                                {
                                    // Every colour the palette look writes maps back to an index.
                                    ASSERT_TRUE(R_ColorIndex(now) != 0 || now == palette_colors[0] ||
                                                now == light_table[0])
                                        << std::hex << now;
                                }
                            }
                    }
}

TEST_F(Drawers, BlendAtMultiplierTwoComputesOneValuePerPair)
{
    Start({2, 0, 0, 2});
    std::vector<uint8_t> texels(128);
    for (int i = 0; i < 128; ++i)
        texels[size_t(i)] = uint8_t(i);
    // Distinct destinations row by row, a texture that changes every row.
    for (int y = 0; y < 5; ++y)
        screen->At(9, 10 + y) = Pack(uint32_t(40 * y), 0, 0);
    column_state = {9, 10, 14, (10 - center_y) * -FRACUNIT, FRACUNIT, texels.data(), 128, light_table, light_table,
                    brightmap_none, translation};
    // Screen row 10 now reads texture row 0, and with a step of one unit row y reads texel y - 10.
    column_state.texture_mid = (center_y - 10) * FRACUNIT;
    R_DrawTranslucentColumn();
    // Rows 10 and 11 form a pair, 12 and 13 another, and row 14 is left alone, so five rows hold
    // three values.
    std::set<uint32_t> values;
    for (int y = 0; y < 5; ++y)
        values.insert(screen->At(9, 10 + y));
    EXPECT_EQ(values.size(), 3u);
    EXPECT_EQ(screen->At(9, 10), screen->At(9, 11));
    EXPECT_EQ(screen->At(9, 12), screen->At(9, 13));
    EXPECT_NE(screen->At(9, 13), screen->At(9, 14));
}

TEST_F(Drawers, SeventyTwoRowTextureWrapsByModulo)
{
    // One high-detail true-colour mode and one low-detail, flipped palette mode; ScreenColumn(2)
    // below is the plain or the mirrored column accordingly. The low flag changes only the view
    // here, since R_DrawColumn is called in both.
    for (const Mode mode : {Mode{1, 0, 0, 2}, Mode{2, 1, 1, 0}})
    {
        Start(mode);
        // Exactly 72 bytes: any read past row 71 is caught by the sanitizer.
        std::vector<uint8_t> texels(72);
        for (int i = 0; i < 72; ++i)
            texels[size_t(i)] = uint8_t(i);
        // The positions cover a negative start, the last fraction of row 71 and a start many
        // heights away. A step of 200 rows exceeds the height, so subtracting 72 once is not
        // enough: 200 % 72 is 56.
        for (fixed_t mid : {-50 * FRACUNIT - 123, 0, 71 * FRACUNIT + 0xFFFF, 1000 * FRACUNIT})
            for (fixed_t step : {FRACUNIT / 3, 5 * FRACUNIT, 200 * FRACUNIT})
            {
                column_state = {2, 0, view_height - 1, mid, step, texels.data(), 72, light_table, light_table,
                                brightmap_none, translation};
                R_DrawColumn();
                for (int y = 0; y < view_height; ++y)
                {
                    // The start is formed in 32 bits (wrapping), then kept in range.
                    const int64_t h16 = 72 * 65536;
                    // The product is formed unsigned because signed overflow is undefined; the
                    // cast back gives the wrapped 32-bit position.
                    const int32_t start = int32_t(uint32_t(mid) + uint32_t(-center_y) * uint32_t(step));
                    // The remainder of a negative number is negative in C++, so the height is
                    // added and the remainder taken again: a start of -10 rows becomes 62. The
                    // 64-bit type keeps y * step from overflowing.
                    const int64_t f = ((start % h16 + h16) % h16 + int64_t(y) * step) % h16;
                    ASSERT_EQ(screen->At(ScreenColumn(2), y), light_table[f >> 16]) << mid << " " << step << " " << y;
                }
            }
        // A 128-row texture from a negative mid wraps through the mask; a
        // post (height 0) is read as it stands.
        std::vector<uint8_t> tall(128);
        for (int i = 0; i < 128; ++i)
            tall[size_t(i)] = uint8_t(i);
        column_state = {2, 0, 9, -3 * FRACUNIT + center_y * FRACUNIT * 0, FRACUNIT, tall.data(), 128, light_table,
                        light_table, brightmap_none, translation};
        // Row 0 now reads texture position -3, and -3 & 127 is 125; three rows further down the
        // position is 0.
        column_state.texture_mid = -3 * FRACUNIT + center_y * FRACUNIT;
        R_DrawColumn();
        EXPECT_EQ(screen->At(ScreenColumn(2), 0), light_table[125]);
        EXPECT_EQ(screen->At(ScreenColumn(2), 3), light_table[0]);
    }
}

TEST_F(Drawers, FuzzStaysInTheViewAndGreyFuzzDrawsBlocks)
{
    // Grey fuzz in mode 3 at multiplier 2: odd columns draw nothing, even
    // ones 2 x 2 blocks.
    Start({2, 0, 0, 2});
    // Set after Start and before the calls, since the drawer reads the mode from this global.
    // TearDown puts it back.
    system_variables.vis_improved_fuzz = 3;
    // Fuzz only darkens what is in the frame, so the state carries a null texture and height 0.
    column_state = {3, 4, 11, 0, FRACUNIT, nullptr, 0, light_table, light_table, brightmap_none, translation};
    R_DrawGrayFuzzColumn();
    EXPECT_EQ(screen->pixels, before);
    column_state.x = 4;
    fuzz_position = 0;
    R_DrawGrayFuzzColumn();
    // Rows 4 to 11 make four blocks of two rows, and a block uses up one fuzz position.
    EXPECT_EQ(fuzz_position, 4);
    for (int y = 4; y < 12; y += 2)
    {
        const uint32_t c = screen->At(4, y);
        EXPECT_EQ(screen->At(5, y), c);
        EXPECT_EQ(screen->At(4, y + 1), c);
        EXPECT_EQ(screen->At(5, y + 1), c);
        EXPECT_EQ(Ch(c, 16), Ch(c, 8));  // grey
    }
    EXPECT_EQ(screen->At(6, 4), before[size_t(6) * size_t(ScreenHeight) + 4]);

    // Per-pixel fuzz at multiplier 1 down to the bottom row: each pixel is
    // its neighbour darkened, and the bottom row never reads below the view.
    Start({1, 0, 0, 2});
    system_variables.vis_improved_fuzz = 0;
    // The expected frame is worked out on a copy, in the drawer's own order from top to bottom. It
    // is changed in place, so an offset of -1 reads the row above after it was darkened.
    std::vector<uint32_t> model = screen->pixels;
    auto at = [&](int y) -> uint32_t & { return model[size_t(20) * size_t(ScreenHeight) + size_t(y)]; };
    // Starting at 47 makes the run pass the end of the 50 offsets almost at once: 47, 48, 49, then
    // 0.
    fuzz_position = 47;
    int pos = 47;
    for (int y = 150; y <= view_height - 2; ++y)
    {
        at(y) = R_DarkenPixel(at(y + fuzz_offsets[pos]), fuzz_darkness, 1, 0);
        pos = pos == 49 ? 0 : pos + 1;
    }
    // (offset - 1) / 2 turns 1 into 0, the pixel itself, and -1 into -1, the row above, so the row
    // below the view is not read.
    at(view_height - 1) = R_DarkenPixel(at(view_height - 1 + (fuzz_offsets[pos] - 1) / 2), fuzz_darkness, 1, 0);
    column_state = {20, 150, view_height - 1, 0, FRACUNIT, nullptr, 0, light_table, light_table, brightmap_none,
                    translation};
    R_DrawFuzzColumn();
    EXPECT_EQ(screen->pixels, model);
    EXPECT_EQ(fuzz_position, pos);
}

namespace {

// The fuzz offsets as the drawers' rules list them.
const int kFuzzOffsets[50] = {1,  -1, 1,  -1, 1, 1,  -1, 1,  1,  -1, 1, 1,  1,  -1, 1,  1,  1,
                              -1, -1, -1, -1, 1, -1, -1, 1,  1,  1,  1, -1, 1,  -1, 1,  1,  -1,
                              -1, 1,  1,  -1, -1, -1, -1, 1, 1,  1,  1, -1, 1,  1,  -1, 1};

// The fuzz drawers' rules applied to a copy of the frame: per-pixel at
// m = 1 or in mode 4, else m x m blocks from the columns that are multiples
// of m; mode 1 restarts at a random position while the level time advances
// (not in grey fuzz); the bottom row of the view copies itself or the row
// above. The view is the whole screen, not flipped.
struct FuzzModel
{
    // Changed in place as columns are drawn, so a later column or row sees the earlier results, as
    // it does on the real screen.
    std::vector<uint32_t> frame;
    int mode, m, per;
    bool grey, advancing, truecolor;
    const uint8_t *table;
    // Stand beside the engine's fuzz_position and cosmetic_random_index and are carried over from
    // column to column; the test compares them at the end.
    int position, random_index;

    // Plain fuzz goes through R_DarkenPixel, so the model checks its placement only; the grey
    // arithmetic is worked out here on its own.
    uint32_t Darken(uint32_t c) const
    {
        if (!grey)
            return R_DarkenPixel(c, fuzz_darkness, truecolor, 0);
        const uint32_t f = uint32_t(fuzz_darkness), r = Ch(c, 16), g = Ch(c, 8), b = Ch(c, 0);
        if (truecolor)
            return 0xFF000000u + (f * (r + g + b)) / 768 * 0x010101u;
        // Weights of about 77, 150 and 29 parts in 256 for red, green and blue, scaled by f and
        // cut to whole numbers. f = 128 gives l = 14, gw = 75 and rw = 38.
        const uint32_t l = (f * 29 >> 8) & 31, gw = (f * 75 >> 7) & 255, rw = (f * 77 >> 8) & 127;
        // Dividing the 16-bit sum by 2048 leaves a 5-bit grey level k, and k * 1057 is k << 10 | k
        // << 5 | k, the same level in all three channels of the look-up.
        const uint32_t k = ((rw * r + gw * g + l * b) & 0xFFFF) / 2048;
        return palette_colors[palette_tables.rgb555[k * 1057]];
    }
    // Moves to the next offset after a pixel or block. Only the step from 49 is special: a random
    // restart in mode 1 while time advances and the fuzz is not grey, else 0.
    void Advance()
    {
        if (position < 49)
            ++position;
        else if (mode == 1 && advancing && !grey)
        {
            // The index moves before the table is read, and % 49 keeps the restart within 0 to 48.
            // From index 17, entry 18 of the test's table is (18 * 37 + 11) & 255 = 165, and 165 %
            // 49 is 18.
            random_index = (random_index + 1) & 255;
            position = table[random_index] % 49;
        }
        else
            position = 0;
    }
    size_t At(int screen_column, int y) const { return size_t(screen_column) * size_t(ScreenHeight) + size_t(y); }
    // Fills whole view columns, doubled in low detail, from row y0 to y1 inclusive. x counts view
    // columns, not screen columns.
    void Fill(int x, int columns, int y0, int y1, uint32_t c)
    {
        for (int k = 0; k < per * columns; ++k)
            for (int y = y0; y <= y1; ++y)
                frame[At(per * x + k, y)] = c;
    }
    void Column(int x, int first, int last)
    {
        // Mode 4 stays per-pixel at higher multipliers, and multiplier 1 has no blocks in any
        // mode.
        const bool block = m >= 2 && mode <= 3;
        // A skipped column leaves position and random_index alone, so it does not shift the
        // pattern of the columns after it.
        if (block && x % m != 0)
            return;
        // A block that starts near the right edge is cut to the columns left in the view.
        const int columns = block ? std::min(m, view_width - x) : 1;
        const bool bottom = last == view_height - 1;
        const int stop = bottom ? view_height - 2 : last;
        for (int y = first; y <= stop;)
        {
            // Blocks lie on multiples of m on the screen, not on the column's start. With m = 2 a
            // column from row 5 begins with a single-row block, since (5 / 2 + 1) * 2 - 1 = 5, and
            // goes on with rows 6 and 7.
            const int end = block ? std::min((y / m + 1) * m - 1, stop) : y;
            const ptrdiff_t here = ptrdiff_t(At(per * x, y));
            // One neighbour, taken from the block's first row and first screen column, decides the
            // colour of the whole block. The frame is stored by columns, so an offset of 1 or -1
            // is the row below or above.
            ptrdiff_t n = here + kFuzzOffsets[position];
            // Before the first pixel of the frame there is nothing to read; at here = 0 the bottom
            // pixel of the first column, entry ScreenHeight - 1, is used instead.
            if (n < 0)
                n = here + ScreenHeight - 1;
            if (n < ptrdiff_t(ScreenArea))
                Fill(x, columns, y, end, Darken(frame[size_t(n)]));
            // Advances even when the neighbour lay past the end of the frame and nothing was
            // filled.
            Advance();
            y = end + 1;
        }
        // The view's last row is drawn on its own, with the current position, and does not advance
        // it.
        if (bottom && first <= view_height - 1)
        {
            const size_t here = At(per * x, view_height - 1);
            Fill(x, columns, view_height - 1, view_height - 1,
                 Darken(frame[here + size_t(ptrdiff_t((kFuzzOffsets[position] - 1) / 2))]));
        }
    }
};

}  // namespace

// Every fuzz mode at m = 1 and 2, both details and both colour modes, with
// the level time standing or advancing: the columns are the whole height
// from the top-left corner (its neighbour above lies before the frame), an
// odd column, one starting on an odd row and one at the right edge.
TEST_F(Drawers, FuzzModesMatchTheirRules)
{
    // The model uses its own list of offsets, so a difference from the engine's list is reported
    // here and ends the test before the pixel checks.
    ASSERT_EQ(std::vector<int>(fuzz_offsets, fuzz_offsets + 50), std::vector<int>(kFuzzOffsets, kFuzzOffsets + 50));
    uint8_t table[256];
    // 37 is odd, so the 256 entries are a rearrangement of the 256 byte values, different from the
    // order of the game's table.
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t((i * 37 + 11) & 255);
    // Puts the random state back on any way out, including a failed ASSERT. It is declared after
    // table and so destroyed before it, which means random_table never points at a dead array.
    struct RestoreRandom
    {
        const uint8_t *table = random_table;
        int index = cosmetic_random_index;
        ~RestoreRandom()
        {
            random_table = table;
            cosmetic_random_index = index;
            level_time_advancing = 0;
        }
    } restore;
    random_table = table;
    fixed_colormap_active = 0;
    for (int m : {1, 2})
        for (int lo : {0, 1})
            for (int tc : {0, 2})
            {
                Start({m, lo, 0, tc});
                for (int mode = 0; mode <= 4; ++mode)
                    for (bool grey : {false, true})
                        for (bool advancing : {false, true})
                        {
                            screen->pixels = before;
                            system_variables.vis_improved_fuzz = mode;
                            level_time_advancing = advancing;
                            // Four steps from the end of the offsets, so the first column already
                            // reaches the wrap or the random restart.
                            fuzz_position = 46;
                            cosmetic_random_index = 17;
                            FuzzModel model{before, mode, m, lo ? 2 : 1, grey, advancing, tc != 0, table, 46, 17};
                            const struct
                            {
                                int x, first, last;
                            } columns[] = {{0, 0, view_height - 1},
                                           {3, 2, 9},
                                           {4, 5, 17},
                                           {view_width - 2, view_height - 6, view_height - 1}};
                            // The columns are drawn one after another without a reset, so a wrong
                            // position after one of them also shows in the next.
                            for (const auto &c : columns)
                            {
                                model.Column(c.x, c.first, c.last);
                                column_state = {c.x, c.first, c.last, 0, FRACUNIT, nullptr, 0,
                                                light_table, light_table, brightmap_none, translation};
                                (grey ? (lo ? R_DrawGrayFuzzColumnLow : R_DrawGrayFuzzColumn)
                                      : (lo ? R_DrawFuzzColumnLow : R_DrawFuzzColumn))();
                            }
                            const std::string at = "m " + std::to_string(m) + " low " + std::to_string(lo) +
                                                   " tc " + std::to_string(tc) + " mode " + std::to_string(mode) +
                                                   (grey ? " grey" : "") + (advancing ? " advancing" : "");
                            EXPECT_EQ(fuzz_position, model.position) << at;
                            EXPECT_EQ(cosmetic_random_index, model.random_index) << at;
                            // Counts the wrong pixels but prints only the first three, so a broken
                            // mode does not flood the output.
                            size_t wrong = 0;
                            for (size_t i = 0; i < model.frame.size(); ++i)
                                if (screen->pixels[i] != model.frame[i] && ++wrong <= 3)
                                    ADD_FAILURE() << at << " pixel " << i / size_t(ScreenHeight) << ","
                                                  << i % size_t(ScreenHeight) << std::hex << " is "
                                                  << screen->pixels[i] << " want " << model.frame[i];
                            EXPECT_EQ(wrong, 0u) << at;
                        }
            }
}

TEST(DarkenPixel, EachRule)
{
    // The colour-map copy and the palette look-ups are built only for the
    // palette look, whatever look an earlier test left.
    const int32_t truecolor = system_variables.vid_truecolor;
    // Has to come before AddGameData, which builds the tables according to this setting.
    system_variables.vid_truecolor = 0;
    fixture::AddGameData();
    // A factor of 128 out of 256 halves each channel: 0x80, 0x40 and 0x20 become 0x40, 0x20 and
    // 0x10.
    EXPECT_EQ(R_DarkenPixel(0xFF804020u, 128, 1, 0), 0xFF402010u);
    // Rounded per channel, then the nearest palette colour.
    const uint32_t rounded = R_DarkenPixel(0xFF804020u, 128, 0, 1);
    // The halved channels 64, 32 and 16 become 8, 4 and 2 in 5 bits, so the look-up index is 8 *
    // 1024 + 4 * 32 + 2 = 8322.
    EXPECT_EQ(rounded, palette_colors[palette_tables.rgb555[(64 >> 3) << 10 | (32 >> 3) << 5 | (16 >> 3)]]);
    // Otherwise row 6 of the colour map of the pixel's palette index.
    EXPECT_EQ(R_DarkenPixel(palette_colors[200], 128, 0, 0), palette_colors[colormap_copy[6 * 256 + 200]]);
    system_variables.vid_truecolor = truecolor;
}

// A span list draws what its spans drawn one by one in list order draw:
// spans of odd lengths, single pixels, empty ones, both view edges, the
// first and last rows, overlapping spans of one row, positions that wrap,
// negative and long steps, and another light row from span to span. Rows
// outside the view draw nothing; unevenly spaced frame-buffer columns of a
// flipped view are still each span's own.
TEST_F(Drawers, SpanListDrawsAsItsSpansOneByOne)
{
    const std::vector<uint8_t> flat = fixture::Flat(4);
    // A fixed seed makes the same spans on each run, so a failure can be repeated.
    uint32_t seed = 12345;
    // Returns a number from 0 to n - 1; n must not be 0. The low 8 bits are dropped because they
    // repeat after short periods in a generator of this type.
    auto next = [&](uint32_t n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int m : {1, 2})
        for (int lo : {0, 1})
            for (int flip : {0, 1})
                for (int tc : {0, 2})
                    for (int variant = 0; variant < 4; ++variant)
                    {
                        // Bit 0 of the variant turns the bright map on and bit 1 swaps two
                        // columns, so an unflipped mode runs variants 0 and 1 only.
                        const int bm = variant & 1, uneven = variant >> 1;
                        // Only the flipped drawing takes each column's place from the table.
                        if (uneven && !flip)
                            continue;
                        const Mode mode{m, lo, flip, tc};
                        Start(mode);
                        // Frame-buffer columns out of their even spacing.
                        if (uneven)
                            std::swap(column_offset[size_t(ScreenWidth / 3)], column_offset[size_t(ScreenWidth / 3 + 1)]);
                        const uint8_t *brightmap = bm ? bright : brightmap_none;
                        std::vector<SpanRecord> spans;
                        const int32_t W = view_width, H = view_height;
                        // Adds a span with random light, position and steps. The values in the
                        // braces are evaluated left to right, so the calls to next keep a fixed
                        // order.
                        auto add = [&](int32_t y, int32_t x1, int32_t x2) {
                            const uint32_t *cm0 = light_table + 256 * next(32);
                            const uint32_t *cm1 = next(4) == 0 ? cm0 : light_table;
                            // A step of -70 units passes more than the whole 64-unit flat at once,
                            // and the random one lies between -8 and just under 8 units.
                            const fixed_t steps[] = {FRACUNIT, -FRACUNIT / 3, 7 * FRACUNIT + 12345, -70 * FRACUNIT,
                                                     fixed_t(next(1u << 20)) - (1 << 19)};
                            // The x position starts just below the largest signed value and can
                            // begin past it, so stepping has to wrap in 32 bits; y starts at or
                            // just below the same limit.
                            spans.push_back({y, x1, x2, fixed_t(0x7FFF0000u + next(1u << 24)),
                                             fixed_t(0x80000000u - next(1u << 22)), steps[next(5)], steps[next(5)],
                                             cm0, cm1});
                        };
                        // Whole rows, the edges, single pixels and an empty span.
                        add(0, 0, W - 1);
                        add(H - 1, 0, W - 1);
                        add(5, 0, 0);
                        add(6, W - 1, W - 1);
                        add(7, 9, 8);
                        // Two spans of one row, the second over part of the first.
                        add(8, 3, 40);
                        add(8, 17, 60);
                        for (int k = 0; k < 300; ++k)
                        {
                            const int32_t y = int32_t(next(uint32_t(H)));
                            const int32_t x1 = int32_t(next(uint32_t(W)));
                            // Odd lengths from 1 to 79; the end is then cut at the view's last
                            // column.
                            const int32_t length = 2 * int32_t(next(40)) + 1;
                            add(y, x1, x1 + length - 1 < W ? x1 + length - 1 : W - 1);
                        }
                        // Copied before the two rows outside the view are added: those go to the
                        // list drawer only, which has to skip them, and not to the single drawers.
                        const std::vector<SpanRecord> in_view = spans;
                        add(-1, 0, W - 1);
                        add(H, 0, W - 1);
                        for (const SpanRecord &s : in_view)
                        {
                            span_state = {s.y, s.x1, s.x2, s.x_position, s.y_position, s.x_step, s.y_step,
                                          flat.data(), brightmap, s.colormap0, s.colormap1};
                            (lo ? R_DrawSpanLow : R_DrawSpan)();
                        }
                        const std::vector<uint32_t> want = screen->pixels;
                        // If the reference drew nothing, a list drawer that draws nothing would
                        // pass as well.
                        ASSERT_NE(want, before);
                        screen->pixels = before;
                        // Working space the caller provides, with room for as many records as the
                        // list has.
                        std::vector<SpanRecord> scratch(spans.size());
                        R_DrawSpanList(spans.data(), int32_t(spans.size()), scratch.data(), flat.data(), brightmap,
                                       lo);
                        int wrong = 0;
                        for (int x = 0; x < ScreenWidth; ++x)
                            for (int y = 0; y < ScreenHeight; ++y)
                                if (screen->At(x, y) != want[size_t(x) * size_t(ScreenHeight) + size_t(y)] &&
                                    ++wrong < 4)
                                    ADD_FAILURE() << m << lo << flip << tc << bm << uneven << " column " << x
                                                  << " row " << y;
                        EXPECT_EQ(wrong, 0) << m << lo << flip << tc << bm << uneven;
                        // A count of 0 must leave the frame as it is, here the finished picture.
                        R_DrawSpanList(spans.data(), 0, scratch.data(), flat.data(), brightmap, lo);
                        EXPECT_EQ(screen->pixels, want);
                    }
}

// Areas a plane covers, as its spans: whole bands, ragged edges, rows with
// gaps, rows listed bottom to top and two areas over each other. Low
// detail stores the rows of a column covered by one run at once and the
// rest pixel by pixel; either way the list draws as its spans one by one.
TEST_F(Drawers, SpanListDrawsDenseAreasAsItsSpansOneByOne)
{
    const std::vector<uint8_t> flat = fixture::Flat(4);
    // The shapes of the switch below; layered is its default branch.
    enum Shape { whole, ragged, inset, gaps, upward, layered };
    for (int shape : {whole, ragged, inset, gaps, upward, layered})
        for (int m : {1, 2})
            for (int lo : {0, 1})
                for (int flip : {0, 1})
                    for (int tc : {0, 2})
                        for (int bm : {0, 1})
                        {
                            Start(Mode{m, lo, flip, tc});
                            if (flip && bm)  // frame-buffer columns out of their even spacing
                                std::swap(column_offset[size_t(ScreenWidth / 3)],
                                          column_offset[size_t(ScreenWidth / 3 + 1)]);
                            const uint8_t *brightmap = bm ? bright : brightmap_none;
                            const int32_t W = view_width, H = view_height;
                            std::vector<SpanRecord> spans;
                            // Start positions and steps change with y, so a row drawn with another
                            // row's values is noticed. On every third row bright texels get the
                            // same light as the others.
                            auto add = [&](int32_t y, int32_t x1, int32_t x2, int32_t light) {
                                const uint32_t *cm0 = light_table + 256 * light;
                                const uint32_t *cm1 = y % 3 == 0 ? cm0 : light_table;
                                spans.push_back({y, x1, x2, fixed_t(y * 40503) << 4, fixed_t(-y) << 15,
                                                 FRACUNIT / 3 + y * 17, -FRACUNIT / 7 - y * 5, cm0, cm1});
                            };
                            for (int32_t k = 0; k < H; ++k)
                            {
                                // Lists the same rows from the bottom up, so the list drawer
                                // cannot count on rising y.
                                const int32_t y = shape == upward ? H - 1 - k : k;
                                switch (shape)
                                {
                                case whole: add(y, 0, W - 1, y % 32); break;
                                // The left edge moves within 0 to 12 and the right edge within the
                                // last 11 columns. Row 3 runs from 21 % 13 = 8 to W - 1 - 4.
                                case ragged: add(y, (y * 7) % 13, W - 1 - (y * 5) % 11, 3); break;
                                case inset:
                                    if (y >= 3 && y < H - 3)
                                        add(y, 10, W - 20, 9);
                                    break;
                                case gaps:
                                    // Leaves out rows 2, 7, 12 and so on, so runs of covered rows
                                    // are at most four long.
                                    if (y % 5 != 2)
                                        add(y, 1, W - 2, 12);
                                    break;
                                case upward: add(y, y % 2, W - 1 - y % 3, 20); break;
                                default:
                                    add(y, 0, W / 2, 1);
                                    // The second span covers columns W / 3 to W / 2 of the first
                                    // one again; it comes later in the list, so its light row 30
                                    // has to win there.
                                    if (y > H / 4 && y < 3 * H / 4)
                                        add(y, W / 3, W - 1, 30);
                                }
                            }
                            for (const SpanRecord &s : spans)
                            {
                                span_state = {s.y, s.x1, s.x2, s.x_position, s.y_position, s.x_step, s.y_step,
                                              flat.data(), brightmap, s.colormap0, s.colormap1};
                                (lo ? R_DrawSpanLow : R_DrawSpan)();
                            }
                            const std::vector<uint32_t> want = screen->pixels;
                            screen->pixels = before;
                            // Sized after the shape is complete, because the shapes give different
                            // numbers of spans.
                            std::vector<SpanRecord> scratch(spans.size());
                            R_DrawSpanList(spans.data(), int32_t(spans.size()), scratch.data(), flat.data(),
                                           brightmap, lo);
                            int wrong = 0;
                            for (int x = 0; x < ScreenWidth; ++x)
                                for (int y = 0; y < ScreenHeight; ++y)
                                    if (screen->At(x, y) != want[size_t(x) * size_t(ScreenHeight) + size_t(y)] &&
                                        ++wrong < 4)
                                        ADD_FAILURE() << shape << m << lo << flip << tc << bm << " column " << x
                                                      << " row " << y;
                            EXPECT_EQ(wrong, 0) << shape << m << lo << flip << tc << bm;
                        }
}

// A low-detail column is the high-detail drawing of its first screen
// column, copied to the second (a blend reads only the first column's
// pixels), for any run of rows: short runs, runs not a multiple of the
// copy's width, the whole view, and both wrapping rules.
TEST_F(Drawers, LowColumnIsItsFirstScreenColumnTwiceForAnyRows)
{
    std::vector<uint8_t> texels(128);
    for (int i = 0; i < 128; ++i)
        texels[size_t(i)] = uint8_t(i * 11 + 1);
    // The seven column kinds in the order of Kind, without the span drawer; the loop below and the
    // test for kinds 1 and 5 depend on that order.
    const ColumnDrawer high[] = {R_DrawColumn, R_DrawTranslatedColumn, R_DrawTranslucentColumn, R_DrawAdditiveColumn,
                                 R_DrawGhostColumn, R_DrawGhostTranslatedColumn, R_DrawShadowColumn};
    const ColumnDrawer low[] = {R_DrawColumnLow, R_DrawTranslatedColumnLow, R_DrawTranslucentColumnLow,
                                R_DrawAdditiveColumnLow, R_DrawGhostColumnLow, R_DrawGhostTranslatedColumnLow,
                                R_DrawShadowColumnLow};
    struct Rows
    {
        int first, count;  // count < 0: to the view's last row
    };
    const Rows runs[] = {{0, 1}, {5, 2}, {5, 3}, {0, 7}, {1, 8}, {2, 9}, {3, 16}, {4, 17}, {6, 33}, {0, -1}, {9, -1}};
    for (int m : {1, 2})
        for (int flip : {0, 1})
            for (int tc : {0, 2})
            {
                Start(Mode{m, 1, flip, tc});
                // 128 is a power of two and can wrap with a mask, while 72 needs the modulo rule.
                for (int height : {128, 72})
                    for (int kind = 0; kind < 7; ++kind)
                        for (const Rows &run : runs)
                        {
                            screen->pixels = before;
                            const int32_t first = run.first;
                            // The last row is inclusive: {5, 3} covers rows 5 to 7.
                            const int32_t last = run.count < 0 ? view_height - 1 : first + run.count - 1;
                            const int32_t x = view_width / 2 + 1;
                            // The translated kinds do not wrap: their rows stay in the texture.
                            const bool in_texture = kind == 1 || kind == 5;
                            // A quarter row per screen row with mid chosen so that row first reads
                            // texture row 0. The other kinds start from a mid of -3, so they wrap.
                            const fixed_t step = in_texture ? FRACUNIT / 4 : 5 * FRACUNIT / 7;
                            const fixed_t mid = in_texture ? (center_y - first) * step : -3 * FRACUNIT;
                            column_state = {x,     first,          last,  mid, step, texels.data(), height,
                                            light_table + 256 * 5, light_table, bright, translation};
                            // Saved before the reference drawing changes x, so that both drawers
                            // get the same input.
                            const ColumnDrawState state = column_state;
                            // The high-detail drawer counts screen columns, and view column x
                            // begins at screen column 2 * x.
                            column_state.x = 2 * x;
                            high[kind]();
                            std::vector<uint32_t> want = screen->pixels;
                            const size_t H = size_t(ScreenHeight);
                            const size_t c0 = size_t(ScreenColumn(2 * x)), c1 = size_t(ScreenColumn(2 * x + 1));
                            // Copying the finished pixels, rather than drawing the second column,
                            // matters for blends: drawn by itself, that column would mix with its
                            // own background. When flipped, c1 is the column to the left of c0.
                            for (int32_t y = first; y <= last; ++y)
                                want[c1 * H + size_t(y)] = want[c0 * H + size_t(y)];
                            ASSERT_NE(want, before);
                            screen->pixels = before;
                            // Brings back the view column x that the low-detail drawer expects,
                            // along with the rest of the state.
                            column_state = state;
                            low[kind]();
                            EXPECT_TRUE(screen->pixels == want) << m << flip << tc << height << " kind " << kind
                                                                << " rows " << first << ".." << last;
                        }
            }
}
