#include "karn/render/view_fixture.h"
#include "karn/play/play_tic.h"
#include "engine/play/animations.h"

#include <vector>

#include "engine/play/animations.h"

namespace {

struct SkyCase
{
    const char *what;
    int mouse_look;
    int line;  // the sector's sky line, -1 for the level's sky
    int special;
    int linear;
};

}  // namespace

// Sky columns: the level's sky through each column's angle, a line's sky
// mirrored unless its special is 272, and a 128-row sky stretched by
// 128/228 under mouse look. A sky line that is not a line shows the level's.
TEST(Visplanes, SkyColumnsOfLevelAndLineSkies)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = fixture::OneRoom();
        level.sectors[0].ceiling_flat = "F_SKY1";
        // Low enough that the sky shows above every wall's top row.
        level.sectors[0].ceiling = 56;
        fixture::LoadLevel(Archive(level));
        const int32_t sky = R_TextureNumForNameOrMissing("SKY1");
        sky_texture = sky;  // the new-game set-up picks the episode's sky
        const SkyCase cases[] = {
            {"level sky", 0, -1, 0, 0},         {"mouse look", 1, -1, 0, 0},
            {"line sky mirrored", 0, 3, 0, 0},  {"line sky special 272", 0, 3, 272, 0},
            {"line out of range", 0, 999, 0, 0}, {"linear sky", 0, -1, 0, 1},
            {"mouse look line sky", 1, 3, 0, 0},
        };
        const uint16_t side = lines[3].side_num[0];
        sides[side].top_texture = 1;
        sides[side].texture_offset = 16 * FRACUNIT;
        sides[side].row_offset = 8 * FRACUNIT;
        for (const Mode &mode : kModes)
            for (const SkyCase &c : cases)
            {
                system_variables.mouse_look = c.mouse_look;
                system_variables.vis_linear_sky = c.linear;
                R_InitSkyMap();
                sectors[0].sky_line = c.line < 0 ? 0 : 0x80000000u | uint32_t(c.line);
                lines[3].special = int16_t(c.special);
                StartMode(mode);
                SetView(32, 64, 41, 0x08000000u);
                R_DrawView();
                const bool line_sky = c.line >= 0 && c.line < numlines;
                fixed_t mid = line_sky ? (8 - 28) * FRACUNIT : c.mouse_look ? -28 * FRACUNIT : 100 * FRACUNIT;
                fixed_t step = weapon_inverse_scale;
                if (c.mouse_look)
                {
                    mid = fixed_t(int64_t(mid) * 128 / 228);
                    step = fixed_t(int64_t(128) * step / 228);
                }
                const uint32_t offset = view_angle + (line_sky ? 16 * FRACUNIT : 0);
                const uint32_t flip = line_sky && c.special != 272 ? 0xFFFFFFFFu : 0;
                int wrong = 0, sky_pixels = 0;
                for (int x = 0; x < view_width; ++x)
                    for (int y = 0; y < view_height; ++y)
                    {
                        const uint32_t angle = c.linear == 1 ? linear_sky_angle[size_t(x)] : column_angle[size_t(x)];
                        const int col = int(((angle + offset) ^ flip) >> 22) & 63;
                        const fixed_t frac = mid + (y - center_y) * step;
                        const uint32_t want = light_table[Texel(col, (frac >> 16) & 127)];
                        if (y < view_height / 5)
                        {
                            ++sky_pixels;
                            if (ViewPixel(x, y) != want && ++wrong < 4)
                                ADD_FAILURE() << c.what << " m " << mode.m << " column " << x << " row " << y;
                        }
                    }
                EXPECT_EQ(wrong, 0) << c.what << " m " << mode.m;
                EXPECT_GT(sky_pixels, view_width) << c.what;
            }
        system_variables.mouse_look = 0;
        system_variables.vis_linear_sky = 0;
    });
}

// Rows of a plane: the horizon row is never drawn; equal keys share a
// record, another colour splits it, and a range over filled columns makes a
// second record with the same keys.
TEST(Visplanes, PlaneRecordsAndTheHorizonRow)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom()));
        StartMode({2, 0});
        SetView(32, 64, 41, 0);
        R_ClearPlanes();
        const int32_t floor1 = R_FlatNumForName("FLOOR1");
        Visplane *p = R_FindPlane(0, floor1, 160, 0);
        EXPECT_EQ(R_FindPlane(0, floor1, 160, 0), p);
        Visplane *coloured = R_FindPlane(0, floor1, 160, 3);
        EXPECT_NE(coloured, p);
        EXPECT_EQ(p->min_x, ScreenWidth);
        EXPECT_EQ(p->max_x, -1);
        EXPECT_EQ(R_CheckPlane(p, 0, 9), p);
        EXPECT_EQ(p->min_x, 0);
        EXPECT_EQ(p->max_x, 9);
        for (int x = 0; x < 10; ++x)
        {
            p->Top()[x] = uint16_t(center_y - 3);
            p->Bottom()[x] = uint16_t(center_y + 3);
        }
        // No column of 10..20 holds rows: widened.
        EXPECT_EQ(R_CheckPlane(p, 10, 20), p);
        EXPECT_EQ(p->max_x, 20);
        // Columns 5..9 hold rows: a second record of the same keys.
        Visplane *second = R_CheckPlane(p, 5, 30);
        EXPECT_NE(second, p);
        EXPECT_EQ(second->height, p->height);
        EXPECT_EQ(second->picture, p->picture);
        EXPECT_EQ(second->min_x, 5);
        EXPECT_EQ(second->max_x, 30);
        EXPECT_EQ(R_FindPlane(0, floor1, 160, 0), second) << "the new record heads the bucket";
        R_DrawPlanes();
        const uint8_t *flat = R_FlatData(floor1);
        for (int x = 0; x < 12; ++x)
            for (int y = center_y - 4; y <= center_y + 4; ++y)
            {
                const bool drawn = x < 10 && y >= center_y - 3 && y <= center_y + 3 && y != center_y;
                EXPECT_EQ(ViewPixel(x, y), drawn ? FlatColour(x, y, 0, flat) : 0xFF000001u)
                    << "column " << x << " row " << y;
            }
        EXPECT_EQ(plane_counter, 3);
    });
}

// Many keys in one frame, most of them whole-unit heights of one flat:
// each finds its own record again after the look-up has grown, a split
// record is the one found for its keys, and the next frame starts empty.
TEST(Visplanes, ManyPlaneKeysInOneFrame)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom()));
        StartMode({2, 0});
        SetView(32, 64, 41, 0);
        R_ClearPlanes();
        const int32_t floor1 = R_FlatNumForName("FLOOR1");
        constexpr int kKeys = 1500;
        std::vector<Visplane *> made;
        for (int i = 0; i < kKeys; ++i)
            made.push_back(R_FindPlane(i * FRACUNIT, floor1, 160 + (i % 3) * 8, uint16_t(i % 2)));
        for (int i = 0; i < kKeys; ++i)
            EXPECT_EQ(R_FindPlane(i * FRACUNIT, floor1, 160 + (i % 3) * 8, uint16_t(i % 2)), made[size_t(i)]) << i;
        Visplane *p = made[700];
        EXPECT_EQ(R_CheckPlane(p, 0, 9), p);
        p->Top()[4] = uint16_t(center_y);
        Visplane *second = R_CheckPlane(p, 4, 12);
        EXPECT_NE(second, p);
        EXPECT_EQ(R_FindPlane(700 * FRACUNIT, floor1, 160 + (700 % 3) * 8, 0), second);
        R_ClearPlanes();
        Visplane *fresh = R_FindPlane(700 * FRACUNIT, floor1, 160 + (700 % 3) * 8, 0);
        EXPECT_EQ(fresh->min_x, ScreenWidth);
        EXPECT_EQ(fresh->max_x, -1);
        plane_counter = 0;
        R_PreparePlanes();
        EXPECT_EQ(plane_counter, 1);
    });
}

// Swirling flats: the floor's texels come through the offset table of the
// level time, with the flow offsets (a quarter of them for kinds 2 to 4).
TEST(Visplanes, SwirlingFloor)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom()));
        const int32_t floor1 = R_FlatNumForName("FLOOR1");
        std::vector<int32_t> tables(size_t(256) * 4096);
        for (int t = 0; t < 256; ++t)
            for (int i = 0; i < 4096; ++i)
                tables[size_t(t) * 4096 + size_t(i)] = (i * 7 + t * 64) & 4095;
        const uint8_t *flat = R_FlatData(floor1);
        const struct
        {
            int kind, time;
            fixed_t flow_x, flow_y;
        } cases[] = {{1, 3, 0, 0}, {1, 260, 5 * FRACUNIT, 9 * FRACUNIT}, {3, 7, 8 * FRACUNIT, 12 * FRACUNIT}};
        for (const auto &c : cases)
        {
            flat_translation[size_t(floor1)] = -c.kind;
            int32_t *const built = flat_distortion[c.kind - 1];
            flat_distortion[c.kind - 1] = tables.data();
            swirl_sine_offset = c.flow_x;
            swirl_cosine_offset = c.flow_y;
            level_time = c.time;
            StartMode({1, 0});
            SetView(32, 64, 41, 0);
            R_DrawView();
            const fixed_t fx = c.kind == 1 ? c.flow_x : c.flow_x >> 2, fy = c.kind == 1 ? c.flow_y : c.flow_y >> 2;
            const int32_t *offsets = tables.data() + size_t(c.time & 255) * 4096;
            int wrong = 0;
            // The floor in front of the eye (the side walls reach the corners).
            for (int x = view_width / 3; x < 2 * view_width / 3; ++x)
                for (int y = view_height - 10; y < view_height; ++y)
                    wrong += ViewPixel(x, y) != FlatColour(x, y, 0, flat, offsets, fx, fy);
            EXPECT_EQ(wrong, 0) << "kind " << c.kind << " time " << c.time;
            flat_distortion[c.kind - 1] = built;
        }
        flat_translation[size_t(floor1)] = floor1;
        swirl_sine_offset = swirl_cosine_offset = 0;
        level_time = 0;
    });
}

// The flats F_RSKY1-3 show the skies SKY1-3 when all three exist, and are
// ordinary flats otherwise.
TEST(Visplanes, ReplacementSkyFlats)
{
    for (const bool all_three : {true, false})
        fixture::InFreshLevelProcess([&] {
            fixture::LevelData level = fixture::OneRoom();
            level.sectors[0].ceiling_flat = "F_RSKY2";
            level.sectors[0].ceiling = 56;
            std::vector<fixture::Lump> flats = {{"F_RSKY1", fixture::Flat(7)}, {"F_RSKY2", fixture::Flat(8)}};
            if (all_three)
                flats.push_back({"F_RSKY3", fixture::Flat(9)});
            fixture::LoadLevel(Archive(level, flats, {"SKY2", "SKY3"}));
            sky_texture = R_TextureNumForNameOrMissing("SKY1");
            R_InitSkyMap();
            StartMode({1, 0});
            SetView(32, 64, 41, 0);
            R_DrawView();
            const uint8_t *flat = R_FlatData(R_FlatNumForName("F_RSKY2"));
            int wrong = 0;
            for (int x = view_width / 3; x < 2 * view_width / 3; ++x)
                for (int y = 0; y < view_height / 5; ++y)
                {
                    const int col = int((column_angle[size_t(x)] + view_angle) >> 22) & 63;
                    const fixed_t frac = 100 * FRACUNIT + (y - center_y) * weapon_inverse_scale;
                    const uint32_t want = all_three ? light_table[Texel(col, (frac >> 16) & 127)]
                                                    : FlatColour(x, y, 56 * FRACUNIT, flat);
                    wrong += ViewPixel(x, y) != want;
                }
            EXPECT_EQ(wrong, 0) << (all_three ? "sky" : "flat");
        });
}

namespace {

void SpanOneByOne() { R_DrawSpan(); }
void SpanLowOneByOne() { R_DrawSpanLow(); }

}  // namespace

// A plane's spans drawn as a list give the picture of the same spans drawn
// one by one, in both details, under a flipped level and a fixed colour map,
// from views that cut the floor and ceiling into many spans.
TEST(Visplanes, SpanListPictureIsTheOneByOnePicture)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom()));
        const struct
        {
            double x, y, z;
            uint32_t angle;
        } views[] = {{32, 64, 41, 0}, {20, 30, 20, 0x30000000u}, {50, 90, 50, 0xC8000000u}};
        for (const Mode &mode : kModes)
            for (int detail : {0, 1})
                for (int flip : {0, 1})
                    for (int fixed : {0, 1})
                        for (const auto &v : views)
                        {
                            system_variables.gp_flip_levels = flip;
                            StartMode(mode);
                            R_SetViewSize(11, detail);
                            R_ApplyViewSize();
                            std::vector<uint32_t> pictures[2];
                            for (int one_by_one : {0, 1})
                            {
                                SetView(v.x, v.y, v.z, v.angle);
                                if (fixed)
                                    fixed_colormap = light_table + 256 * 5;
                                screen->pixels.assign(screen->pixels.size(), 0xFF000001u);
                                span_drawer = !one_by_one ? span_drawer
                                              : detail   ? SpanLowOneByOne
                                                         : SpanOneByOne;
                                R_DrawView();
                                pictures[one_by_one] = screen->pixels;
                            }
                            EXPECT_NE(pictures[0], std::vector<uint32_t>(pictures[0].size(), 0xFF000001u));
                            EXPECT_TRUE(pictures[0] == pictures[1])
                                << "m " << mode.m << " wide " << mode.wide << " detail " << detail << " flip "
                                << flip << " fixed " << fixed << " angle " << v.angle;
                        }
        system_variables.gp_flip_levels = 0;
        fixed_colormap = nullptr;
    });
}
