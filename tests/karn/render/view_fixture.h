// The 3D view's test fixture: a level archive whose wall texture has a
// different texel at every place, a frame buffer for each mode, the view set
// from a test, and the pixels the wall, span and sky rules give.
#pragma once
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
#include "karn/render/sprites.h"
#include "karn/render/view_frame.h"
#include "karn/render/textures.h"
#include "karn/render/view_setup.h"
#include "core/fixed_math.h"

namespace view_fixture {

// Every wall texel differs from its neighbours: texel (c, r) = (3c + 5r + 1) & 255.
inline int Texel(int c, int r) { return (3 * c + 5 * r + 1) & 255; }

// Extra flats go inside the flat markers; extra textures follow SKY1;
// sprite lumps go inside the sprite markers.
inline fixture::WadBuilder Archive(const fixture::LevelData &level, const std::vector<fixture::Lump> &flats = {},
                                   const std::vector<std::string> &textures = {},
                                   const std::vector<fixture::Lump> &sprite_lumps = {})
{
    std::vector<std::vector<int>> columns(64, std::vector<int>(128));
    for (int c = 0; c < 64; ++c)
        for (int r = 0; r < 128; ++r)
            columns[size_t(c)][size_t(r)] = Texel(c, r);
    fixture::WadBuilder b(false);
    b.Add("PLAYPAL", fixture::PlayPal(1)).Add("COLORMAP", fixture::Colormap());
    fixture::AddLevelMusicLumps(b);
    b.Add("F_START").Add("FLOOR1", fixture::Flat(1)).Add("F_SKY1", fixture::Flat(2));
    for (const fixture::Lump &f : flats)
        b.Add(f.name, f.data);
    b.Add("F_END");
    b.Add("S_START");
    for (const fixture::Lump &l : sprite_lumps)
        b.Add(l.name, l.data);
    b.Add("S_END");
    b.Add("PNAMES", fixture::PatchNamesLump()).Add("WALLPAT", fixture::Picture(columns));
    std::vector<std::string> names = {"AADUMMY", "WALL", "SKY1"};
    names.insert(names.end(), textures.begin(), textures.end());
    b.Add("TEXTURE1", fixture::NamedWallTextures(names));
    fixture::AddLevel(b, "E1M1", level);
    return b;
}

struct Mode
{
    int m;
    int wide;  // widescreen delta in 320-column units, 0 = none
};

inline std::unique_ptr<fixture::Screen> screen;

inline void StartMode(const Mode &mode)
{
    system_variables.vid_resolution = mode.m;
    system_variables.vid_widescreen = mode.wide != 0;
    screen.reset();
    screen = std::make_unique<fixture::Screen>(mode.m, mode.wide, 0xFF000001u);
    R_SetViewSize(11, 0);
    R_ApplyViewSize();
    // The level's things are projected: their sprites need definitions.
    if (sprite_defs == nullptr)
        R_InitSprites();
}

inline void SetView(double x, double y, double z, uint32_t angle)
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

inline uint32_t ViewPixel(int x, int y) { return screen->At(view_window_x + x, view_window_y + y); }

inline int32_t Level(int32_t light, int32_t contrast = 0)
{
    int32_t l = (light >> light_seg_shift) + contrast;
    return l < 0 ? 0 : l >= light_levels ? light_levels - 1 : l;
}

// The columns a seg from (x1, y1) to (x2, y2) covers, by its end angles.
inline void SegColumns(fixed_t x1, fixed_t y1, fixed_t x2, fixed_t y2, int *first, int *end)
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

inline std::vector<WallRows> ExpectedWall(int first, int end, fixed_t distance, fixed_t along, fixed_t ceiling,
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

// A texel that `bright` marks comes from light row 0 instead of its lit row.
inline uint32_t WallColour(const WallRows &w, int y, fixed_t mid, int32_t contrast, int32_t light = 160,
                           const uint8_t *bright = nullptr)
{
    const uint32_t step = 0xFFFFFFFFu / uint32_t(w.scale);
    const fixed_t frac = mid + (y - center_y) * fixed_t(step);
    const int m = system_variables.vid_resolution;
    const int index = std::min((w.scale / m) >> light_scale_shift, light_scale_steps - 1);
    const int t = Texel(w.column, (frac >> 16) & 127);
    if (bright != nullptr && bright[t])
        return light_table[t];
    return light_by_scale[size_t(Level(light, contrast))][size_t(index)][t];
}

// A flat pixel of a plane at height h by the span rules; texel i of the
// flat is flat[offsets[i]] when offsets are given.
inline uint32_t FlatColour(int x, int y, fixed_t h, const uint8_t *flat, const int32_t *offsets = nullptr,
                    fixed_t x_flow = 0, fixed_t y_flow = 0, int32_t light = 160, const uint8_t *bright = nullptr)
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
    if (bright != nullptr && bright[t])
        return light_table[t];
    const int32_t row = std::min(distance >> light_z_shift, light_z_steps - 1);
    return light_by_distance[size_t(Level(light))][size_t(row)][t];
}

inline const Mode kModes[] = {{1, 0}, {2, 0}, {2, 53}};

}  // namespace view_fixture

using namespace view_fixture;

