#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "display/drawing_fixture.h"
#include "display/frame_workers.h"
#include "karn/play/level_fixture.h"
#include "karn/play/map_object.h"
#include "karn/render/bsp.h"
#include "karn/render/drawers.h"
#include "karn/render/light_tables.h"
#include "karn/render/planes.h"
#include "karn/render/renderer_maths.h"
#include "karn/render/segs.h"
#include "karn/render/textures.h"
#include "karn/render/view_setup.h"
#include "standins/karn_play.h"

namespace {

// Every wall texel differs from its neighbours: texel (c, r) = (3c + 5r + 1) & 255.
int Texel(int c, int r) { return (3 * c + 5 * r + 1) & 255; }

fixture::WadBuilder Archive(const fixture::LevelData &level)
{
    std::vector<std::vector<int>> columns(64, std::vector<int>(128));
    for (int c = 0; c < 64; ++c)
        for (int r = 0; r < 128; ++r)
            columns[size_t(c)][size_t(r)] = Texel(c, r);
    fixture::WadBuilder b(false);
    b.Add("PLAYPAL", fixture::PlayPal(1)).Add("COLORMAP", fixture::Colormap());
    b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY1", fixture::Flat(2)).Add("F_END");
    b.Add("S_START").Add("S_END");
    b.Add("PNAMES", fixture::PatchNamesLump()).Add("WALLPAT", fixture::Picture(columns));
    b.Add("TEXTURE1", fixture::NamedWallTextures({"AADUMMY", "WALL", "SKY1"}));
    fixture::AddLevel(b, "E1M1", level);
    return b;
}

struct Mode
{
    int m;
    int wide;  // widescreen delta in 320-column units, 0 = none
};

std::unique_ptr<fixture::Screen> screen;

void StartMode(const Mode &mode)
{
    system_variables.vid_resolution = mode.m;
    system_variables.vid_widescreen = mode.wide != 0;
    screen.reset();
    screen = std::make_unique<fixture::Screen>(mode.m, mode.wide, 0xFF000001u);
    R_SetViewSize(11, 0);
    R_ApplyViewSize();
}

void SetView(double x, double y, double z, uint32_t angle)
{
    view_x = fixed_t(x * 65536);
    view_y = fixed_t(y * 65536);
    view_z = fixed_t(z * 65536);
    view_angle = angle;
    view_sin = FineSine[angle >> ANGLETOFINESHIFT];
    view_cos = FineCosine[angle >> ANGLETOFINESHIFT];
    extra_light = 0;
    fixed_colormap = nullptr;
}

uint32_t ViewPixel(int x, int y) { return screen->At(view_window_x + x, view_window_y + y); }

int32_t Level(int32_t light, int32_t contrast = 0)
{
    int32_t l = (light >> light_seg_shift) + contrast;
    return l < 0 ? 0 : l >= light_levels ? light_levels - 1 : l;
}

// The columns a seg from (x1, y1) to (x2, y2) covers, by its end angles.
void SegColumns(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2, int *first, int *end)
{
    const uint32_t a1 = R_ViewAngleToPointSafe(x1, y1) - view_angle;
    const uint32_t a2 = R_ViewAngleToPointSafe(x2, y2) - view_angle;
    *first = angle_to_column[(a1 + ANG90) >> ANGLETOFINESHIFT];
    *end = angle_to_column[(a2 + ANG90) >> ANGLETOFINESHIFT];
}

// A one-sided wall facing the eye straight on: the seg runs south along x =
// wall_x from y = 128 (normal angle 0), the eye looks east from (ex, ey).
struct WallRows
{
    int top_row, bottom_row, column;
    fixed_t scale;
};

std::vector<WallRows> ExpectedWall(int first, int end, fixed_t distance, fixed_t along, fixed_t ceiling,
                                   fixed_t floor)
{
    auto scale_at = [&](uint32_t a) {
        const fixed_t num = fixed_t(uint32_t(FixedMul(projection_scale, FineSine[(a + ANG90) >> 19])) << detail_shift);
        const fixed_t den = FixedMul(distance, FineSine[(a - view_angle + ANG90) >> 19]);
        const fixed_t max_scale = 2048 * FRACUNIT;  // a 128-unit room: precision row 0
        if ((num >> 16) >= den)
            return max_scale;
        const fixed_t s = FixedDiv(num, den);
        return s > max_scale ? max_scale : s <= 255 ? 256 : s;
    };
    const int stop = end - 1;
    const fixed_t s1 = scale_at(view_angle + column_angle[size_t(first)]);
    const fixed_t s2 = stop > first ? scale_at(view_angle + column_angle[size_t(stop)]) : s1;
    const int64_t n = stop - first, diff = int64_t(s2) - s1;
    const int64_t step = n > 0 ? diff / n : 0;
    const int hb = 12, inv = 4;
    const int64_t k = int64_t(center_y_frac) >> inv;
    const int64_t t = (int64_t(ceiling) - view_z) >> inv, b = (int64_t(floor) - view_z) >> inv;
    std::vector<WallRows> out;
    for (int x = first; x < end; ++x)
    {
        const int64_t i = x - first;
        // The exact-remainder rule: column i has scale1 + trunc(i * diff / n),
        // and each carried unit moves the edges by one more unit of height.
        const int64_t carried = n > 0 ? i * diff / n - i * step : 0;
        const int64_t top_pos = k - ((s1 * t) >> 16) - i * ((step * t) >> 16) - carried * (t >> 16);
        const int64_t bottom_pos = k - ((s1 * b) >> 16) - i * ((step * b) >> 16) - carried * (b >> 16);
        WallRows w;
        w.scale = fixed_t(s1 + i * step + carried);
        w.top_row = std::max<int>(int((top_pos + 4095) >> hb), 0);
        w.bottom_row = std::min<int>(int(bottom_pos >> hb), view_height - 1);
        const uint32_t angle = (column_angle[size_t(x)] + ANG90) >> 19;
        w.column = ((along - FixedMul(FineTangent[angle & 0xFFF], distance)) >> 16) & 63;
        out.push_back(w);
    }
    return out;
}

uint32_t WallColour(const WallRows &w, int y, fixed_t mid, int32_t contrast)
{
    const uint32_t step = 0xFFFFFFFFu / uint32_t(w.scale);
    const fixed_t frac = mid + (y - center_y) * fixed_t(step);
    const int m = system_variables.vid_resolution;
    const int index = std::min((w.scale / m) >> light_scale_shift, light_scale_steps - 1);
    return light_by_scale[size_t(Level(160, contrast))][size_t(index)][Texel(w.column, (frac >> 16) & 127)];
}

// A flat pixel of a plane at height h by the span rules; texel i of the
// flat is flat[offsets[i]] when offsets are given.
uint32_t FlatColour(int x, int y, fixed_t h, const uint8_t *flat, const int32_t *offsets = nullptr,
                    fixed_t x_flow = 0, fixed_t y_flow = 0)
{
    const int64_t ph64 = std::llabs(int64_t(h) - view_z);
    const fixed_t ph = fixed_t(ph64);
    const int64_t dy = std::llabs(int64_t(center_y - y) << 16) + 0x8000;
    const fixed_t distance = fixed_t((int64_t(ph) * y_slope[y]) >> 16);
    const fixed_t xs = fixed_t(uint32_t((int64_t(ph) * view_sin) / dy) << detail_shift);
    const fixed_t ys = fixed_t(uint32_t((int64_t(ph) * view_cos) / dy) << detail_shift);
    const fixed_t xp = x_flow + xs * (x - center_x) + FixedMul(view_cos, distance) + view_x;
    const fixed_t yp = ys * (x - center_x) + y_flow - FixedMul(view_sin, distance) - view_y;
    const int index = (((yp >> 16) << 6) & 0xFC0) | ((xp >> 16) & 63);
    const uint8_t t = flat[offsets != nullptr ? offsets[index] : index];
    const int32_t row = std::min(distance >> light_z_shift, light_z_steps - 1);
    return light_by_distance[size_t(Level(160))][size_t(row)][t];
}

const Mode kModes[] = {{1, 0}, {2, 0}, {2, 53}};

}  // namespace

// The one-room level seen from x = 32 looking east: the east wall 96 units
// away fills the middle columns; above it the ceiling, below it the floor.
TEST(Walls, WallFloorAndCeilingOfOneRoomInEveryMode)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom()));
        for (const Mode &mode : kModes)
        {
            StartMode(mode);
            SetView(32, 64, 41, 0);
            R_DrawView();
            int first, end;
            SegColumns(128 * FRACUNIT, 128 * FRACUNIT, 128 * FRACUNIT, 0, &first, &end);
            ASSERT_LT(first, end);
            ASSERT_GT(first, 0) << "the north wall shows left of the east wall";
            const std::vector<WallRows> rows =
                ExpectedWall(first, end, 96 * FRACUNIT, 64 * FRACUNIT, 128 * FRACUNIT, 0);
            const uint8_t *flat = R_FlatData(R_FlatNumForName("FLOOR1"));
            int wrong = 0;
            for (int x = first; x < end; ++x)
            {
                const WallRows &w = rows[size_t(x - first)];
                for (int y = 0; y < view_height; ++y)
                {
                    uint32_t want;
                    if (y < w.top_row)
                        want = FlatColour(x, y, 128 * FRACUNIT, flat);
                    else if (y <= w.bottom_row)
                        want = WallColour(w, y, (128 - 41) * FRACUNIT, segs[2].fake_contrast);
                    else
                        want = FlatColour(x, y, 0, flat);
                    if (ViewPixel(x, y) != want && ++wrong < 4)
                    {

                        ADD_FAILURE() << std::hex << ViewPixel(x, y) << " want " << want << std::dec << " m " << mode.m << " wide " << mode.wide << " column " << x << " row " << y
                                      << " top " << w.top_row << " bottom " << w.bottom_row;
                    }
                }
            }
            EXPECT_EQ(wrong, 0) << "m " << mode.m << " first " << first << " end " << end;
            EXPECT_EQ(lines[2].flags & kLineSeen, kLineSeen);
            EXPECT_EQ(lines[0].flags & kLineSeen, 0) << "the wall behind the eye is never drawn";
        }
    });
}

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
TEST(Walls, SkyColumnsOfLevelAndLineSkies)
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
TEST(Walls, PlaneRecordsAndTheHorizonRow)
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

TEST(Walls, PrecisionRowsByHeight)
{
    const struct
    {
        int32_t height, row;
    } cases[] = {{1, 0}, {255, 0}, {256, 1}, {511, 1}, {512, 2}, {1024, 3}, {16384, 7}, {32767, 7}, {65535, 7}};
    for (const auto &c : cases)
        EXPECT_EQ(R_WallPrecisionIndex(c.height), c.row) << c.height;
}

namespace {

struct ClassCase
{
    const char *what;
    int two_sided;
    int front_floor, front_ceiling, back_floor, back_ceiling;
    int front_sky, back_sky;
    int upper, lower, middle;
    int back_light, back_color;
    int32_t want;
};

}  // namespace

TEST(Walls, LineClasses)
{
    const int sky = 7;
    sky_flat = sky;
    const ClassCase cases[] = {
        {"one-sided flag", 0, 0, 128, 0, 128, 0, 0, 0, 0, 0, 160, 0, kLineSolid},
        {"back ceiling at front floor", 1, 0, 128, -64, 0, 0, 0, 1, 1, 0, 160, 0, kLineSolid},
        {"back floor at front ceiling", 1, 0, 128, 128, 192, 0, 0, 1, 1, 0, 160, 0, kLineSolid},
        {"closed door", 1, 0, 128, 0, 0, 0, 0, 1, 0, 0, 160, 0, kLineSolid},
        {"closed door, front sky only", 1, 0, 128, 8, 8, 1, 0, 1, 1, 0, 160, 0, kLineSolid},
        {"closed door under two skies", 1, 0, 128, 8, 8, 1, 1, 1, 1, 0, 160, 0, 0},
        {"closed door without upper", 1, 0, 128, 8, 8, 0, 0, 0, 1, 0, 160, 0, 0},
        {"raised closed door without lower", 1, 0, 128, 8, 8, 0, 0, 1, 0, 0, 160, 0, 0},
        {"equal sectors", 1, 0, 128, 0, 128, 0, 0, 1, 1, 0, 160, 0, kLineInvisible},
        {"equal sectors, middle texture", 1, 0, 128, 0, 128, 0, 0, 0, 0, 1, 160, 0, 0},
        {"other light", 1, 0, 128, 0, 128, 0, 0, 0, 0, 0, 144, 0, 0},
        {"other colour", 1, 0, 128, 0, 128, 0, 0, 0, 0, 0, 160, 2, 0},
        {"step", 1, 0, 128, 16, 128, 0, 0, 0, 1, 0, 160, 0, 0},
    };
    for (const ClassCase &c : cases)
    {
        Sector front{}, back{};
        front.interp_floor_height = c.front_floor * FRACUNIT;
        front.interp_ceiling_height = c.front_ceiling * FRACUNIT;
        back.interp_floor_height = c.back_floor * FRACUNIT;
        back.interp_ceiling_height = c.back_ceiling * FRACUNIT;
        front.ceiling_pic = int16_t(c.front_sky ? sky : 1);
        back.ceiling_pic = int16_t(c.back_sky ? sky : 1);
        front.floor_pic = back.floor_pic = 1;
        front.light_level = 160;
        back.light_level = int16_t(c.back_light);
        back.color_index = int16_t(c.back_color);
        Line line{};
        line.flags = c.two_sided ? ML_TWOSIDED : 0;
        Side side{};
        side.top_texture = int16_t(c.upper);
        side.bottom_texture = int16_t(c.lower);
        side.mid_texture = int16_t(c.middle);
        EXPECT_EQ(R_ClassifyLine(&line, &front, &back, &side), c.want) << c.what;
    }
}

// With the automap over the whole screen the walk marks what it sees and
// stores and draws nothing.
TEST(Walls, FullScreenAutomapOnlyMarksLines)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom()));
        StartMode({1, 0});
        SetView(32, 64, 41, 0);
        for (int i = 0; i < numlines; ++i)
            lines[i].flags &= uint16_t(~kLineSeen);
        automap_active = 1;
        system_variables.automap_overlay = 0;
        R_DrawView();
        automap_active = 0;
        EXPECT_EQ(draw_seg_count, 0);
        EXPECT_EQ(lines[0].flags & kLineSeen, 0);
        for (int i = 1; i < 4; ++i)
            EXPECT_EQ(lines[i].flags & kLineSeen, kLineSeen) << i;
        for (uint32_t p : screen->pixels)
            ASSERT_EQ(p, 0xFF000001u);
    });
}

// A two-room level with a step and a lowered ceiling: the same frame with
// one part and with four, and again the next frame.
TEST(Walls, PartsDrawTheSameFrame)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = fixture::TwoRooms();
        level.sectors[1].floor = 24;
        level.sectors[1].ceiling = 96;
        level.sectors[1].light = 200;
        level.sides[2].top = level.sides[2].bottom = "WALL";
        fixture::LoadLevel(Archive(level));
        for (const Mode &mode : kModes)
        {
            StartMode(mode);
            SetView(40, 30, 41, 0x0C000000u);
            I_LimitFrameParts(1);
            R_DrawView();
            const std::vector<uint32_t> one = screen->pixels;
            EXPECT_GT(draw_seg_count, 3);
            for (uint32_t &p : screen->pixels)
                p = 0xFF000001u;
            I_LimitFrameParts(4);
            R_DrawView();
            EXPECT_TRUE(screen->pixels == one) << "m " << mode.m;
            int background = 0;
            for (int x = 0; x < view_width; ++x)
                for (int y = 0; y < view_height; ++y)
                    background += ViewPixel(x, y) == 0xFF000001u && y != center_y;
            EXPECT_EQ(background, 0) << "every pixel but the horizon row is drawn";
            I_LimitFrameParts(0);
        }
    });
}

// Broken levels: a seg of stored length 0 with the eye on its line draws
// without dividing by zero; a node that leads back to itself stops the walk.
TEST(Walls, BrokenLevels)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::TwoRooms()));
        StartMode({1, 0});
        for (int i = 0; i < numsegs; ++i)
            segs[i].length = 0;
        SetView(128, 64, 41, 0);
        R_DrawView();
        SetView(64, 64, 41, ANG90);
        R_DrawView();
        EXPECT_GT(draw_seg_count, 0);
    });
}

TEST(WallsDeathTest, NodeCycleNamesTheMap)
{
    fixture::FreshDeathTests fresh;
    EXPECT_EXIT(
        {
            fixture::LoadLevel(Archive(fixture::TwoRooms()), mode_registered, 1, 1, {"p", "-nogui"});
            StartMode({1, 0});
            nodes[0].children[1] = 0;
            SetView(64, 64, 41, 0);
            R_DrawView();
            exit(0);
        },
        testing::ExitedWithCode(255), "R_WalkBspNode: broken node tree in E1M1");
}

// A middle texture on the two-sided line between the rooms is drawn after
// the walls and planes, post by post, with the same rows and texels as a
// wall in its place; each column is drawn once.
TEST(Walls, MaskedMiddleTexture)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = fixture::TwoRooms();
        level.sides[2].mid = "WALL";
        fixture::LoadLevel(Archive(level));
        for (const Mode &mode : kModes)
        {
            StartMode(mode);
            SetView(32, 64, 41, 0);
            R_DrawView();
            int first, end;
            SegColumns(128 * FRACUNIT, 128 * FRACUNIT, 128 * FRACUNIT, 0, &first, &end);
            const std::vector<WallRows> rows =
                ExpectedWall(first, end, 96 * FRACUNIT, 64 * FRACUNIT, 128 * FRACUNIT, 0);
            int wrong = 0;
            for (int x = first; x < end; ++x)
            {
                const WallRows &w = rows[size_t(x - first)];
                for (int y = w.top_row + 1; y < w.bottom_row; ++y)
                    if (ViewPixel(x, y) != WallColour(w, y, (128 - 41) * FRACUNIT, segs[2].fake_contrast) &&
                        ++wrong < 4)
                        ADD_FAILURE() << "m " << mode.m << " column " << x << " row " << y;
            }
            EXPECT_EQ(wrong, 0) << "m " << mode.m;
            const DrawSeg *masked = nullptr;
            for (int i = 0; i < draw_seg_count; ++i)
                if (draw_segs[i].masked_columns != nullptr)
                    masked = &draw_segs[i];
            ASSERT_NE(masked, nullptr);
            for (int x = masked->x1; x <= masked->x2; ++x)
                EXPECT_EQ(masked->masked_columns[x], kMaskedDrawn) << x;
        }
    });
}

// The eye on the line between the rooms sees that line edge-on: its segs
// store nothing, while the walls around are drawn.
TEST(Walls, EdgeOnSegDrawsNothing)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::TwoRooms()));
        StartMode({1, 0});
        SetView(128, 64, 41, ANG90);
        R_DrawView();
        EXPECT_GT(draw_seg_count, 0);
        for (int i = 0; i < draw_seg_count; ++i)
            EXPECT_NE(draw_segs[i].seg->line, &lines[2]) << "segment " << i;
    });
}

// Sector heights follow the frame's fraction only while a mover works on
// the sector, it saved them in the previous tic, and frames are uncapped.
TEST(Walls, SectorHeightInterpolation)
{
    const struct
    {
        int uncapped, saved_last_tic, moving;
        fixed_t want_floor;
    } cases[] = {
        {1, 1, 1, 16 * FRACUNIT}, {0, 1, 1, 64 * FRACUNIT}, {1, 0, 1, 64 * FRACUNIT}, {1, 1, 0, 64 * FRACUNIT},
    };
    const int32_t saved_tic = game_tic;
    game_tic = 100;
    frame_fraction = 0x4000;
    int mover = 0;
    for (const auto &c : cases)
    {
        system_variables.vid_uncapped_fps = c.uncapped;
        Sector s{};
        s.floor_height = 64 * FRACUNIT;
        s.old_floor_height = 0;
        s.ceiling_height = s.old_ceiling_height = 128 * FRACUNIT;
        s.old_tic = c.saved_last_tic ? 99 : 98;
        s.special_data = c.moving ? &mover : nullptr;
        R_InterpolateSectorHeights(&s);
        EXPECT_EQ(s.interp_floor_height, c.want_floor);
        EXPECT_EQ(s.interp_ceiling_height, 128 * FRACUNIT) << "unchanged heights are the current ones";
    }
    system_variables.vid_uncapped_fps = 0;
    game_tic = saved_tic;
    frame_fraction = 0;
}

namespace {

struct BoxCase
{
    const char *what;
    double top, bottom, left, right;  // map units, before the 32-unit margin
    int close_first, close_end;       // columns closed before the test
    int open_column;                  // then reopened, -1 none
    bool visible;
};

}  // namespace

// Bounding boxes seen from (0, 0) looking east.
TEST(Walls, BoundingBoxTest)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::OneRoom()));
        StartMode({1, 0});
        SetView(0, 0, 41, 0);
        const BoxCase cases[] = {
            {"around the eye", 10, -10, -10, 10, 0, 320, -1, true},
            {"ahead", 100, -100, 500, 600, 0, 0, -1, true},
            {"ahead, all columns closed", 100, -100, 500, 600, 0, 320, -1, false},
            {"ahead, middle columns closed", 1, -1, 500, 600, 100, 220, -1, false},
            {"ahead, one column left open", 100, -100, 500, 600, 0, 320, 160, true},
            {"behind", 100, -100, -600, -500, 0, 0, -1, false},
            {"outside the field of view", 5000, 4000, 100, 200, 0, 0, -1, false},
            // 64 units square with the margin, 30,000 units away, in the
            // middle of column 151: both corners give the same column.
            {"one column wide", 1781.25, 1781.25, 30000, 30000, 0, 0, -1, false},
            {"two columns wide", 1781.25 + 190, 1781.25, 30000, 30000, 0, 0, -1, true},
        };
        for (const BoxCase &c : cases)
        {
            memset(solid_columns, 0, sizeof(solid_columns));
            for (int x = c.close_first; x < c.close_end; ++x)
                solid_columns[x] = 1;
            if (c.open_column >= 0)
                solid_columns[c.open_column] = 0;
            const fixed_t box[4] = {fixed_t(c.top * 65536), fixed_t(c.bottom * 65536), fixed_t(c.left * 65536),
                                    fixed_t(c.right * 65536)};
            EXPECT_EQ(R_CheckBoundingBox(box), c.visible) << c.what;
        }
    });
}

// Swirling flats: the floor's texels come through the offset table of the
// level time, with the flow offsets (a quarter of them for kinds 2 to 4).
TEST(Walls, SwirlingFloor)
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
            swirl_offsets[c.kind - 1] = tables.data();
            swirl_flow[0] = c.flow_x;
            swirl_flow[1] = c.flow_y;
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
            swirl_offsets[c.kind - 1] = nullptr;
        }
        flat_translation[size_t(floor1)] = floor1;
        swirl_flow[0] = swirl_flow[1] = 0;
        level_time = 0;
    });
}

// A thing of an unvisited room standing within 32 units of the line to a
// visited room is projected once after the walk; in a visited room it is
// projected once with its own sector's things.
TEST(Walls, OverhangingThings)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LevelData level = fixture::TwoRooms();
        fixture::LoadLevel(Archive(level));
        // The level set-up spawns no things yet: one is linked by hand.
        static MapObject thing{};
        thing.x = 110 * FRACUNIT;
        thing.y = 64 * FRACUNIT;
        thing.radius = 16 * FRACUNIT;
        thing.subsector = &subsectors[0];
        thing.sector_next = nullptr;
        sectors[0].thing_list = &thing;
        StartMode({1, 0});
        const struct
        {
            const char *what;
            double x;
            uint32_t angle;
        } cases[] = {{"from the other room, facing away", 250, 0}, {"from its own room", 40, 0},
                     {"from the other room, facing it", 250, ANG180}};
        for (const auto &c : cases)
        {
            projected_sprites = 0;
            SetView(c.x, 64, 41, c.angle);
            R_DrawView();
            EXPECT_EQ(projected_sprites, 1) << c.what;
            EXPECT_EQ(overhang_count, 0) << "the list is emptied after the frame";
        }
    });
}

// Line classes are worked out in the first frame of a game tic and kept
// for the rest of it.
TEST(Walls, LineClassesAreKeptForTheTic)
{
    fixture::InFreshLevelProcess([&] {
        fixture::LoadLevel(Archive(fixture::TwoRooms()));
        StartMode({1, 0});
        SetView(40, 64, 41, 0);
        game_tic = 10;
        R_DrawView();
        EXPECT_EQ(lines[2].class_tic, 10);
        EXPECT_EQ(lines[2].class_bits, kLineInvisible) << "equal rooms, no middle texture";
        sectors[1].ceiling_height = 0;  // the far room closes like a door
        R_DrawView();
        EXPECT_EQ(lines[2].class_bits, kLineInvisible) << "same tic";
        game_tic = 11;
        R_DrawView();
        EXPECT_EQ(lines[2].class_tic, 11);
        EXPECT_EQ(lines[2].class_bits, kLineSolid);
        game_tic = 0;
    });
}
