// The second game's column and span drawers: the blend weights of its
// translucent, blend, additive and shadow drawers, rows in pairs above
// resolution 1, low-detail pairs blended pixel by pixel, palette colours in
// the palette look, texture wrapping, and the mirrored view.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "config/system_variables.h"
#include "display/drawing_fixture.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/view_setup.h"
#include "engine/render/drawer_choice.h"

namespace {

std::unique_ptr<fixture::Screen> screen;
uint32_t source_colours[256];
uint8_t texels[256];
uint8_t translation[256];

void StartView(int m, int detail, int truecolor = 1)
{
    system_variables.vid_truecolor = truecolor;
    system_variables.vid_resolution = m;
    fixture::AddGameData();
    R_InitLightTables();
    screen = std::make_unique<fixture::Screen>(m, 0, 0xFF000000u);
    R_SetViewSize(11, detail);
    R_ApplyViewSize();
    for (int i = 0; i < 256; ++i)
    {
        source_colours[i] = 0xFF000000u | uint32_t(i) << 16 | uint32_t(255 - i) << 8 | uint32_t(i / 2);
        texels[i] = uint8_t(i);
        translation[i] = uint8_t(255 - i);
    }
}

// A run of `rows` rows at view column x from row 10, texel row r of the run
// being texel r (step 1, no wrapping).
void SetRun(int x, int rows)
{
    ColumnDrawState &s = column_state;
    s.x = x;
    s.first_row = 10;
    s.last_row = 10 + rows - 1;
    s.step = FRACUNIT;
    s.texture_mid = (center_y - 10) * FRACUNIT;
    s.texels = texels;
    s.texture_height = 0;
    s.colormap0 = s.colormap1 = source_colours;
    s.brightmap = brightmap_none;
    s.translation = translation;
}

uint32_t Channel(uint32_t c, int shift) { return (c >> shift) & 0xFF; }

uint32_t PerChannel(uint32_t s, uint32_t d, uint32_t (*mix)(uint32_t, uint32_t))
{
    return 0xFF000000u | mix(Channel(s, 16), Channel(d, 16)) << 16 | mix(Channel(s, 8), Channel(d, 8)) << 8 |
           mix(Channel(s, 0), Channel(d, 0));
}

uint32_t Translucent(uint32_t s, uint32_t d) { return (3 * s + 5 * d) >> 3; }
uint32_t Blend(uint32_t s, uint32_t d) { return (9 * s + 7 * d) >> 4; }
uint32_t Additive(uint32_t s, uint32_t d) { return std::min<uint32_t>(s + d, 255); }
uint32_t Shadow(uint32_t, uint32_t d) { return (d * 128) >> 8; }

constexpr uint32_t kBackground = 0xFF2080F0u;

}  // namespace

// In true colour: translucent 3/8 source and 5/8 destination, blend 9/16
// and 7/16, additive capped at 255, shadow half the destination at contrast
// 1.0; the translated translucent drawer takes the translated texel's lit
// colour.
TEST(VelmoraDrawers, BlendWeights)
{
    fixture::InFreshProcess([] {
        StartView(1, 0);
        ASSERT_EQ(sprite_shadow_level, 128);
        struct Case { const char *name; ColumnDrawer drawer; uint32_t (*mix)(uint32_t, uint32_t); bool translated; };
        const Case cases[] = {
            {"translucent", translucent_column_drawer, Translucent, false},
            {"translucent translated", translucent_translated_column_drawer, Translucent, true},
            {"blend", blend_column_drawer, Blend, false},
            {"additive", additive_column_drawer, Additive, false},
            {"shadow", R_DrawShadowColumn, Shadow, false},
        };
        for (const Case &c : cases)
        {
            for (int y = 0; y < 200; ++y)
                screen->At(5, y) = kBackground;
            SetRun(5, 40);
            c.drawer();
            for (int r = 0; r < 40; ++r)
            {
                const uint32_t source = source_colours[c.translated ? translation[r] : r];
                ASSERT_EQ(screen->At(5, 10 + r), PerChannel(source, kBackground, c.mix)) << c.name << " row " << r;
            }
            EXPECT_EQ(screen->At(5, 9), kBackground) << c.name;
            EXPECT_EQ(screen->At(5, 50), kBackground) << c.name;
        }
    });
}

// Above resolution 1 a blend is computed at the first row of each pair and
// written to both rows; an odd last row is blended alone. At resolution 1
// every row is its own.
TEST(VelmoraDrawers, BlendsInPairsOfRows)
{
    struct Case { int m, rows; };
    for (const Case &c : {Case{1, 5}, Case{2, 5}, Case{2, 4}})
    {
        fixture::InFreshProcess([c] {
            StartView(c.m, 0);
            for (int y = 0; y < 20; ++y)
                screen->At(3, y) = 0xFF000000u | uint32_t(y * 10) << 16 | uint32_t(200 - y * 10);
            std::vector<uint32_t> before(20);
            for (int y = 0; y < 20; ++y)
                before[size_t(y)] = screen->At(3, y);
            SetRun(3, c.rows);
            R_DrawTranslucentColumn();
            for (int r = 0; r < c.rows; ++r)
            {
                const int first_of_pair = c.m > 1 ? r - r % 2 : r;
                const uint32_t want =
                    PerChannel(source_colours[first_of_pair], before[size_t(10 + first_of_pair)], Translucent);
                EXPECT_EQ(screen->At(3, 10 + r), want) << "m " << c.m << " rows " << c.rows << " row " << r;
            }
        });
    }
}

// Low detail: one texel per drawn column, blended with each of the two
// frame-buffer pixels on its own; a plain column writes both alike.
TEST(VelmoraDrawers, LowDetailPairs)
{
    fixture::InFreshProcess([] {
        StartView(1, 1);
        ASSERT_EQ(column_drawer, R_DrawColumnLow);
        for (int y = 0; y < 200; ++y)
        {
            screen->At(14, y) = 0xFF102030u;
            screen->At(15, y) = 0xFFF0E0D0u;
        }
        SetRun(7, 30);
        translucent_column_drawer();
        for (int r = 0; r < 30; ++r)
        {
            EXPECT_EQ(screen->At(14, 10 + r), PerChannel(source_colours[r], 0xFF102030u, Translucent)) << r;
            EXPECT_EQ(screen->At(15, 10 + r), PerChannel(source_colours[r], 0xFFF0E0D0u, Translucent)) << r;
        }
        SetRun(7, 30);
        column_drawer();
        for (int r = 0; r < 30; ++r)
        {
            EXPECT_EQ(screen->At(14, 10 + r), source_colours[r]) << r;
            EXPECT_EQ(screen->At(15, 10 + r), source_colours[r]) << r;
        }
    });
}

// In the palette look every blended pixel is a palette colour.
TEST(VelmoraDrawers, PaletteLookBlendsGivePaletteColours)
{
    fixture::InFreshProcess([] {
        StartView(1, 0, 0);
        const std::vector<uint32_t> palette(palette_colors, palette_colors + 256);
        for (int i = 0; i < 256; ++i)
            source_colours[i] = palette_colors[i];
        for (ColumnDrawer drawer : {translucent_column_drawer, blend_column_drawer, additive_column_drawer,
                                    ColumnDrawer(R_DrawShadowColumn)})
            for (int x = 0; x < 64; ++x)
            {
                for (int y = 0; y < 200; ++y)
                    screen->At(x, y) = palette_colors[(x * 7 + y) & 255];
                SetRun(x, 150);
                drawer();
                for (int y = 10; y < 160; ++y)
                    ASSERT_NE(std::find(palette.begin(), palette.end(), screen->At(x, y)), palette.end())
                        << x << " " << y;
            }
    });
}

// A wall column wraps its texture: a 128-row texture through the mask, a
// 72-row one after 72 rows, a start above the texture's top from its bottom.
TEST(VelmoraDrawers, WallColumnsWrap)
{
    fixture::InFreshProcess([] {
        StartView(1, 0);
        for (int height : {128, 72})
        {
            SetRun(20, 190);
            ColumnDrawState &s = column_state;
            s.first_row = 0;
            s.last_row = 189;
            s.texture_height = height;
            s.texture_mid = (center_y - 5) * FRACUNIT;  // row 0 shows texel row -5
            R_DrawColumn();
            for (int y = 0; y < 190; ++y)
                ASSERT_EQ(screen->At(20, y), source_colours[((y - 5) % height + height) % height])
                    << height << " row " << y;
        }
        // A run whose last row is above its first draws nothing.
        screen->At(21, 30) = kBackground;
        SetRun(21, 1);
        column_state.first_row = 31;
        column_state.last_row = 30;
        R_DrawColumn();
        EXPECT_EQ(screen->At(21, 30), kBackground);
    });
}

// The mirrored view: a column and a span land on mirrored frame-buffer
// columns, also in low detail.
TEST(VelmoraDrawers, MirroredView)
{
    for (int detail : {0, 1})
    {
        fixture::InFreshProcess([detail] {
            system_variables.gp_flip_levels = 1;
            StartView(1, detail);
            const int per = detail ? 2 : 1;
            SetRun(3, 5);
            column_drawer();
            for (int k = 0; k < per; ++k)
                EXPECT_EQ(screen->At(319 - per * 3 - k, 10), source_colours[0]) << detail;
            EXPECT_EQ(screen->At(per * 3, 10), 0xFF000000u) << detail;

            uint8_t flat[4096];
            for (int i = 0; i < 4096; ++i)
                flat[i] = uint8_t(i & 63);
            SpanDrawState &sp = span_state;
            sp.y = 40;
            sp.x1 = 2;
            sp.x2 = 4;
            sp.x_position = 0;
            sp.y_position = 0;
            sp.x_step = FRACUNIT;
            sp.y_step = 0;
            sp.flat = flat;
            sp.brightmap = brightmap_none;
            sp.colormap0 = sp.colormap1 = source_colours;
            span_drawer();
            for (int x = 2; x <= 4; ++x)
                for (int k = 0; k < per; ++k)
                    EXPECT_EQ(screen->At(319 - per * x - k, 40), source_colours[x - 2]) << detail << " " << x;
            system_variables.gp_flip_levels = 0;
        });
    }
}
