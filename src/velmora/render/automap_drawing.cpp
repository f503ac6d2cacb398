// The second game's automap drawn into the frame buffer: the tiled and
// scrolling background or the shaded view, the grid, the level's lines by
// kind, the highlight links, player arrows, things, the centre cross, the
// numbered marks and the key markers; and the same map in the corner box.
// Lines are plain with a round brush or anti-aliased, and fade out near the
// edges of the full-screen map.
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "config/system_variables.h"
#include "game_data/game_data_search.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/neighbour_services.h"
#include "display/video_options.h"
#include "display/window.h"
#include "karn/play/block_links.h"
#include "karn/play/level_data.h"
#include "karn/render/light_tables.h"
#include "karn/render/renderer_maths.h"
#include "karn/render/view_frame.h"
#include "karn/render/view_setup.h"
#include "core/system.h"
#include "velmora/play/map_object.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/render/automap.h"
#include "velmora/render/render_services.h"

namespace
{

struct DeferredLine
{
    int64_t x1, y1, x2, y2;
    int32_t color;
};

const int32_t kEdgeAlphas[7] = {255, 220, 180, 160, 120, 80, 40};
const int32_t kSmoothWeights[8] = {255, 240, 224, 208, 192, 176, 160, 144};
const int32_t kShadingFactors[13] = {240, 224, 208, 192, 176, 160, 144, 112, 96, 80, 64, 48, 32};
const int32_t kPlayerColors[4] = {221, 241, 160, 198};
const int32_t kMiniSizes[7][2] = {{48, 36}, {56, 44}, {64, 52}, {72, 60}, {80, 68}, {88, 76}, {96, 84}};

// The smooth colours of tables A and B by line colour (-1: drawn plain).
struct SmoothColor
{
    int32_t line, a, b;
};
const SmoothColor kSmoothColors[] = {
    {96, 100, 96},   {112, 106, 110}, {80, 75, 75},    {40, 40, 40},    {43, 43, 40},
    {144, 143, 143}, {220, 223, 223}, {197, 198, 197}, {175, 175, 173}, {206, 206, 206},
    {182, 182, 182}, {222, 224, 224}, {140, 142, 142},
};

const AutomapShapeLine kPlayerArrow[10] = {
    {-56174, 0, 0, 0},
    {-56174, 9362, 74898, 0},
    {-56174, -9362, 74898, 0},
    {-56174, -18724, -56174, 18724},
    {-65536, -18724, -65536, 18724},
    {-65536, -18724, -56174, -18724},
    {-65536, 18724, -56174, 18724},
    {-93622, 9362, -93622, -9362},
    {-93622, 9362, -65536, 9362},
    {-93622, -9362, -65536, -9362},
};
const AutomapShapeLine kThingTriangle[3] = {
    {-32768, -45875, 65536, 0},
    {65536, 0, -32768, 45875},
    {-32768, 45875, -32768, -45875},
};
const AutomapShapeLine kKeyMarker[8] = {
    {0, 0, 18724, -37449},       {18724, -37449, 37449, -37449}, {37449, -37449, 37449, 37449},
    {37449, 37449, 18724, 37449}, {18724, 37449, 0, 0},          {0, 0, -74898, 0},
    {-74898, 0, -74898, -37449}, {-56173, 0, -56173, -18724},
};

std::vector<DeferredLine> deferred;
int32_t background_x = 0, background_y = 0;
// Set while the corner box is drawn.
int32_t drawing_minimap = 0;
int32_t no_edge_fade = 0;
// The minimap turns by the stored angle (rotating without following).
int32_t minimap_stored_angle = 0;
int32_t minimap_episode = -1, minimap_map = -1;

int32_t Resolution()
{
    return system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
}

bool Interpolating()
{
    return system_variables.vid_uncapped_fps && play_tic_count > interp_frame_tic;
}

bool Squaring()
{
    return vid_aspect_ratio_correct == 1 && system_variables.automap_square;
}

int64_t MapToFrame(int64_t d)
{
    return int64_t((__int128(d) * automap.scale_mtof) >> 32);
}

uint32_t *Pixel(int32_t column, int32_t row)
{
    return FrameBuffer + size_t(column) * size_t(ScreenHeight) + size_t(row);
}

int32_t ScreenColumn(int32_t i)
{
    const AutomapState &a = automap;
    if (drawing_minimap)
        return system_variables.gp_flip_levels ? a.f_x + a.f_w - 1 - i : a.f_x + i;
    const int32_t x = a.f_x + i;
    return x >= 0 && size_t(x) < flip_column.size() ? flip_column[size_t(x)] : x;
}

int32_t EdgeFade(int32_t i, int32_t size)
{
    if (i < 32)
        return (32 - i) / 4;
    if (i > size - 33)
        return (i - (size - 1) + 32) / 4;
    return 0;
}

uint32_t Blend(uint32_t colour, uint32_t old, int32_t alpha)
{
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const uint32_t c = (colour >> shift) & 255, o = (old >> shift) & 255;
        out |= ((c * uint32_t(alpha) + o * uint32_t(255 - alpha)) >> 8) << shift;
    }
    return out;
}

int32_t Brush()
{
    const int32_t t = drawing_minimap ? system_variables.automap_mini_thick : system_variables.automap_thick;
    return t == 6 ? Resolution() / 2 : t < 0 ? 0 : t;
}

// Writes the brush around frame pixel (x, y); weight -1 is an opaque pixel.
void Brushed(int32_t x, int32_t y, uint32_t colour, int32_t weight)
{
    const AutomapState &a = automap;
    const int32_t r = Brush();
    const bool fade = !drawing_minimap && !no_edge_fade;
    for (int32_t i = x - r; i <= x + r; ++i)
    {
        if (i < 0 || i >= a.f_w)
            continue;
        for (int32_t j = y - r; j <= y + r; ++j)
        {
            if (j < 0 || j >= a.f_h || (i - x) * (i - x) + (j - y) * (j - y) > r * r)
                continue;
            int32_t alpha = weight < 0 ? 255 : weight;
            if (fade)
            {
                int32_t level = EdgeFade(i, a.f_w) + EdgeFade(j, a.f_h);
                level = level > 6 ? 6 : level;
                alpha = weight < 0 ? kEdgeAlphas[level] : (kEdgeAlphas[level] * weight + 255) >> 8;
            }
            uint32_t *p = Pixel(ScreenColumn(i), a.f_y + j);
            *p = alpha >= 255 ? colour : Blend(colour, *p, alpha);
        }
    }
}

void PutPixel(int32_t x, int32_t y, int32_t color)
{
    Brushed(x, y, palette_colors[color & 255], -1);
}

void PutPixelBlended(int32_t x, int32_t y, int32_t color, int32_t weight)
{
    if (weight <= 0)
        return;
    if (weight >= 255)
    {
        PutPixel(x, y, color);
        return;
    }
    if (!system_variables.automap_overlay && system_variables.automap_textured_bg)
        weight = (weight * 200 + 127) >> 8;
    Brushed(x, y, palette_colors[color & 255], weight);
}

// As the first game's smooth drawer, but every pixel through the brush with
// its edge fade and the background's weaker blend.
void DrawLinePixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color)
{
    if (y1 > y2)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    PutPixel(x1, y1, color);
    const int32_t dy = y2 - y1;
    const int32_t xdir = x2 < x1 ? -1 : 1;
    const int32_t dx = x2 < x1 ? x1 - x2 : x2 - x1;
    if (dx == 0 || dy == 0 || dx == dy)
    {
        const int32_t steps = dx > dy ? dx : dy;
        for (int32_t i = 1; i <= steps; ++i)
            PutPixel(x1 + (dx == 0 ? 0 : i * xdir), y1 + (dy == 0 ? 0 : i), color);
        return;
    }
    uint32_t error = 0;
    int32_t x = x1, y = y1;
    const bool steep = dy > dx;
    const int32_t major = steep ? dy : dx, minor = steep ? dx : dy;
    const uint32_t adjust = uint32_t((uint64_t(minor) << 16) / uint64_t(major));
    for (int32_t i = 1; i < major; ++i)
    {
        const uint32_t before = error;
        error = (error + adjust) & 0xFFFF;
        const bool wrapped = error <= before;
        if (steep)
        {
            x += wrapped ? xdir : 0;
            ++y;
        }
        else
        {
            y += wrapped ? 1 : 0;
            x += xdir;
        }
        const uint32_t k = error >> 13;
        PutPixelBlended(x, y, color, kSmoothWeights[k]);
        PutPixelBlended(steep ? x + xdir : x, steep ? y : y + 1, color, kSmoothWeights[k ^ 7]);
    }
    PutPixel(x2, y2, color);
}

int32_t SmoothColorOf(int32_t color)
{
    const bool table_a = drawing_minimap || automap_color_table == 0;
    if (color >= 150 && color <= 159)
        return color;
    for (const SmoothColor &c : kSmoothColors)
        if (c.line == color)
            return table_a ? c.a : c.b;
    return -1;
}


// As the first game's plain drawer, but through the brush with its edge
// fade and without the count of dropped lines.
void PlainLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color)
{
    const int32_t w = automap.f_w, h = automap.f_h;
    if (x1 < 0 || x1 >= w || x2 < 0 || x2 >= w || y1 < 0 || y1 >= h || y2 < 0 || y2 >= h)
        return;
    const int32_t dx = x2 - x1, dy = y2 - y1;
    const int32_t ax = 2 * (dx < 0 ? -dx : dx), ay = 2 * (dy < 0 ? -dy : dy);
    const int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    int32_t x = x1, y = y1;
    if (ax > ay)
    {
        for (int32_t d = ay - ax / 2;; x += sx, d += ay)
        {
            PutPixel(x, y, color);
            if (x == x2)
                return;
            if (d >= 0)
                y += sy, d -= ax;
        }
    }
    for (int32_t d = ax - ay / 2;; y += sy, d += ax)
    {
        PutPixel(x, y, color);
        if (y == y2)
            return;
        if (d >= 0)
            x += sx, d -= ay;
    }
}


// The angle between tics, by the frame's fraction.
uint32_t LerpedAngle(uint32_t previous, uint32_t current)
{
    if (!Interpolating())
        return current;
    const double f = double(frame_fraction) / 65536.0;
    if (current > previous && current - previous < 0xC0000000u)
        return previous + uint32_t(double(current - previous) * f);
    if (current < previous && previous - current < 0xC0000000u)
        return previous - uint32_t(double(previous - current) * f);
    if (current > previous)
        return previous - uint32_t(double(previous - current) * f);
    return previous + uint32_t(double(current - previous) * f);
}

// As the first game's, over this game's map objects and interpolation gate.
void LerpedPosition(const MapObject *mo, int64_t *x, int64_t *y)
{
    fixed_t wx = mo->x, wy = mo->y;
    if (Interpolating())
    {
        wx = fixed_t(mo->old_x + ((int64_t(mo->x) - mo->old_x) * frame_fraction >> 16));
        wy = fixed_t(mo->old_y + ((int64_t(mo->y) - mo->old_y) * frame_fraction >> 16));
    }
    *x = wx >> 4;
    *y = wy >> 4;
}

// At multiplier 1 a point is snapped to whole pixels, so the map does not
// shimmer as it follows.
void SnapToPixel(int64_t *x, int64_t *y)
{
    if (Resolution() != 1)
        return;
    *x = ((MapToFrame(*x << 16) & ~int64_t(0xFFFF)) * automap.scale_ftom) >> 16;
    *y = ((MapToFrame(*y << 16) & ~int64_t(0xFFFF)) * automap.scale_ftom) >> 16;
}

Player &Shown()
{
    return players[display_player & (MAXPLAYERS - 1)];
}

}  // namespace

/* ---------------------------------------------------------------------------
 * Lines and points
 * ------------------------------------------------------------------------- */

// The first game's counterpart draws through a chosen line drawer with no
// edge fade; here the smooth table and the fade decide per line.
void AM_DrawMapLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t color)
{
    const AutomapState &a = automap;
    if ((y1 < a.m_y && y2 < a.m_y) || (y1 > a.m_y2 && y2 > a.m_y2) || (x1 < a.m_x && x2 < a.m_x) ||
        (x1 > a.m_x2 && x2 > a.m_x2))
        return;
    int64_t fx1 = a.f_x + MapToFrame(x1 - a.m_x), fy1 = a.f_y + a.f_h - MapToFrame(y1 - a.m_y);
    int64_t fx2 = a.f_x + MapToFrame(x2 - a.m_x), fy2 = a.f_y + a.f_h - MapToFrame(y2 - a.m_y);
    int c1 = AM_OutCode(fx1, fy1), c2 = AM_OutCode(fx2, fy2);
    for (int round = 0; (c1 | c2) != 0; ++round)
    {
        if ((c1 & c2) != 0 || round >= 8)
            return;
        const int code = c1 != 0 ? c1 : c2;
        const __int128 dx = fx2 - fx1, dy = fy2 - fy1;
        int64_t x, y;
        if (code & 8)
            y = a.f_y, x = int64_t(fx1 + dx * (y - fy1) / dy);
        else if (code & 4)
            y = int64_t(a.f_y) + a.f_h - 1, x = int64_t(fx1 + dx * (y - fy1) / dy);
        else if (code & 2)
            x = int64_t(a.f_x) + a.f_w - 1, y = int64_t(fy1 + dy * (x - fx1) / dx);
        else
            x = a.f_x, y = int64_t(fy1 + dy * (x - fx1) / dx);
        if (code == c1)
            fx1 = x, fy1 = y, c1 = AM_OutCode(fx1, fy1);
        else
            fx2 = x, fy2 = y, c2 = AM_OutCode(fx2, fy2);
    }
    const int32_t px1 = int32_t(fx1 - a.f_x), py1 = int32_t(fy1 - a.f_y);
    const int32_t px2 = int32_t(fx2 - a.f_x), py2 = int32_t(fy2 - a.f_y);
    if (system_variables.automap_smooth)
    {
        const int32_t smooth = SmoothColorOf(color);
        if (smooth >= 0)
        {
            DrawLinePixels(px1, py1, px2, py2, smooth);
            return;
        }
    }
    else
    {
        const int overlay = system_variables.automap_overlay;
        color = color == 80 ? 75 : color == 96 ? (overlay ? 100 : 96) : color == 112 ? (overlay ? 106 : 110) : color;
    }
    PlainLine(px1, py1, px2, py2, color);
}

void AM_RotatePoint(int64_t *x, int64_t *y)
{
    const AutomapState &a = automap;
    if (system_variables.automap_rotate)
    {
        const bool stored = drawing_minimap ? minimap_stored_angle != 0
                                            : !automap_follow && system_variables.automap_overlay;
        const uint32_t angle = stored ? a.rotation_angle : 0x40000000u - view_angle;
        int64_t dx = *x - a.rotation_cx, dy = *y - a.rotation_cy;
        AM_TurnBy(&dx, &dy, angle);
        *x = a.rotation_cx + dx;
        *y = a.rotation_cy + dy;
    }
    if (Squaring())
        *y = a.rotation_cy + (5 * (*y - a.rotation_cy)) / 6;
}

/* ---------------------------------------------------------------------------
 * Background
 * ------------------------------------------------------------------------- */

static void ClearFrame()
{
    const AutomapState &a = automap;
    if (!system_variables.automap_textured_bg || automap_background == nullptr)
    {
        for (int32_t x = 0; x < a.f_w; ++x)
            memset(Pixel(x, 0), 0, size_t(a.f_h) * sizeof(uint32_t));
        return;
    }
    if (!system_variables.automap_rotate && system_variables.automap_scroll_bg)
    {
        background_x = int32_t((MapToFrame(a.m_x) / 4) % 320);
        background_y = int32_t((MapToFrame(a.m_y) / 8) % 158);
        background_x += background_x < 0 ? 320 : 0;
        background_y += background_y < 0 ? 158 : 0;
    }
    const int32_t rows = ScreenHeight - 42 * Resolution();
    for (int32_t x = 0; x < ScreenWidth; ++x)
    {
        uint32_t *column = Pixel(x, 0);
        const int32_t u = (background_x + x) % 320;
        for (int32_t y = 0; y < rows; ++y)
            column[y] = palette_colors[automap_background[u + ((background_y + y) % 158) * 320]];
    }
}

static void Shade(int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t level)
{
    if (level >= 13)
    {
        for (int32_t x = x0; x < x0 + w; ++x)
            for (int32_t y = y0; y < y0 + h; ++y)
                *Pixel(x, y) = 0xFF000000u;
        return;
    }
    const uint32_t f = uint32_t(kShadingFactors[level < 0 ? 0 : level]);
    const bool palette_look = !system_variables.vid_truecolor && palette_tables.rgb555 != nullptr;
    for (int32_t x = x0; x < x0 + w; ++x)
    {
        uint32_t *p = Pixel(x, y0);
        for (int32_t y = 0; y < h; ++y)
        {
            uint32_t ch[3];
            for (int k = 0; k < 3; ++k)
            {
                const uint32_t c = (p[y] >> (16 - 8 * k)) & 255;
                if (!palette_look)
                    ch[k] = c * f >> 8;
                else
                {
                    const uint32_t v = f * c == 0 ? 0 : ((f * c + 255) >> 8) + 1;
                    ch[k] = v > 255 ? 255 : v;
                }
            }
            p[y] = palette_look ? palette_colors[I_NearestIndex555(palette_tables, ch[0], ch[1], ch[2])]
                                : 0xFF000000u | ch[0] << 16 | ch[1] << 8 | ch[2];
        }
    }
}

/* ---------------------------------------------------------------------------
 * The map's contents
 * ------------------------------------------------------------------------- */

static void DrawGrid()
{
    const AutomapState &a = automap;
    const bool rotating = system_variables.automap_rotate;
    const int64_t e = rotating ? a.m_h / 2 : 0;
    const int64_t g = rotating || Squaring() ? a.m_w / 2 : 0;
    const int64_t step = 0x80000;
    const int64_t origin_x = int64_t(bmap_origin_x) >> 4, origin_y = int64_t(bmap_origin_y) >> 4;
    const int64_t start_x = a.m_x - e;
    for (int64_t x = start_x - (start_x - origin_x) % step; x < a.m_x + e + a.m_w; x += step)
    {
        int64_t x1 = x, y1 = a.m_y - g, x2 = x, y2 = a.m_y2 + g;
        AM_RotatePoint(&x1, &y1);
        AM_RotatePoint(&x2, &y2);
        AM_DrawMapLine(x1, y1, x2, y2, 39);
    }
    const int64_t start_y = a.m_y - g;
    for (int64_t y = start_y - (start_y - origin_y) % step; y < a.m_y + g + a.m_h; y += step)
    {
        int64_t x1 = a.m_x - e, y1 = y, x2 = a.m_x2 + e, y2 = y;
        AM_RotatePoint(&x1, &y1);
        AM_RotatePoint(&x2, &y2);
        AM_DrawMapLine(x1, y1, x2, y2, 39);
    }
}

static bool UnfoundSecret(const Sector *s)
{
    return s != nullptr && s->special == 9;
}

static bool FoundSecret(const Sector *s)
{
    return s != nullptr && s->prior_special == 9;
}

// 0 when the line is not drawn.
static int32_t SecretColor(const Sector *front, const Sector *back)
{
    const int32_t secrets = system_variables.automap_secrets;
    if (secrets == 2 && (UnfoundSecret(front) || UnfoundSecret(back)))
        return 175;
    if (secrets != 0 && (FoundSecret(front) || FoundSecret(back)))
        return 206;
    return -1;
}

static void DrawWalls()
{
    const bool cheat = automap_cheat_level != 0;
    const bool map_power = Shown().powers[pw_allmap] != 0;
    for (int32_t i = 0; i < numlines; ++i)
    {
        const Line &l = lines[i];
        int64_t x1 = l.start_vertex->x >> 4, y1 = l.start_vertex->y >> 4;
        int64_t x2 = l.end_vertex->x >> 4, y2 = l.end_vertex->y >> 4;
        AM_RotatePoint(&x1, &y1);
        AM_RotatePoint(&x2, &y2);
        if (!cheat && (l.flags & 0x80))
            continue;
        if (!cheat && !(l.flags & 0x100))
        {
            if (map_power)
                AM_DrawMapLine(x1, y1, x2, y2, 43);
            continue;
        }
        const Sector *front = l.front_sector, *back = l.back_sector;
        if (back == nullptr)
        {
            int32_t color = 96;
            if (l.special == 11 || l.special == 51)
                color = 182;
            else if (system_variables.automap_secrets == 2 && UnfoundSecret(front))
                color = 175;
            else if (system_variables.automap_secrets != 0 && FoundSecret(front))
                color = 206;
            deferred.push_back({x1, y1, x2, y2, color});
            continue;
        }
        int32_t color = -1;
        if (l.flags & 0x20)
        {
            color = SecretColor(front, back);
            if (color < 0)
                color = cheat ? 0 : 96;
        }
        else
        {
            switch (l.special)
            {
            case 11: case 51: case 52: case 105: color = 182; break;
            case 26: case 32: color = 197; break;
            case 27: case 34: color = 144; break;
            case 28: case 33: color = 220; break;
            case 39: case 97: color = 156; break;
            default:
                color = SecretColor(front, back);
                if (color >= 0)
                    break;
                if (front->floor_height != back->floor_height)
                    color = 112;
                else if (front->ceiling_height != back->ceiling_height)
                    color = 80;
                else if (cheat)
                    color = 40;
                break;
            }
        }
        if (color >= 0)
            AM_DrawMapLine(x1, y1, x2, y2, color);
    }
    for (const DeferredLine &d : deferred)
        AM_DrawMapLine(d.x1, d.y1, d.x2, d.y2, d.color);
    deferred.clear();
}

static void DrawPlayers()
{
    if (!net_game)
    {
        const Player &p = Shown();
        if (p.object == nullptr)
            return;
        int64_t x = view_x >> 4, y = view_y >> 4;
        SnapToPixel(&x, &y);
        AM_RotatePoint(&x, &y);
        const uint32_t angle = system_variables.automap_rotate ? p.object->angle : view_angle;
        AM_DrawLineShape(kPlayerArrow, 10, 0, angle, spectator_mode ? automap_blink : 32, x, y);
        return;
    }
    for (int32_t i = 0; i < MAXPLAYERS; ++i)
    {
        const Player &p = players[i];
        if (!player_in_game[i] || p.object == nullptr)
            continue;
        if (deathmatch_mode && !single_demo && i == display_player)
            continue;
        int64_t x, y;
        LerpedPosition(p.object, &x, &y);
        SnapToPixel(&x, &y);
        AM_RotatePoint(&x, &y);
        const uint32_t angle = system_variables.automap_rotate ? p.object->angle
                                                               : LerpedAngle(p.object->old_angle, p.object->angle);
        const int32_t color = p.powers[pw_invisibility] ? 102 : kPlayerColors[i];
        AM_DrawLineShape(kPlayerArrow, 10, 0, angle, color, x, y);
    }
}

static void DrawThing(const MapObject *mo, int32_t color)
{
    int64_t x, y;
    LerpedPosition(mo, &x, &y);
    AM_RotatePoint(&x, &y);
    uint32_t angle = LerpedAngle(mo->old_angle, mo->angle);
    if (spectator_mode && system_variables.automap_rotate)
        angle = mo->angle - view_angle - automap.rotation_angle + 0x40000000u;
    AM_DrawLineShape(kThingTriangle, 3, mo->radius >> 4, angle, color, x, y);
}

static void DrawThings(bool own_only)
{
    const MapObject *own = Shown().object;
    for (int32_t i = 0; i < numsectors; ++i)
    {
        for (const MapObject *mo = sectors[i].thing_list; mo != nullptr; mo = mo->sector_next)
        {
            if (own_only)
            {
                if (mo == own)
                    DrawThing(mo, automap_blink);
                continue;
            }
            if (mo == own)
                continue;
            int32_t color = 9;
            if (mo->flags & MF_COUNTKILL)
                color = mo->health < 1 ? 15 : automap_pulse_color;
            else if (mo->type == 17)
                color = 140;
            else if (mo->flags & MF_COUNTITEM)
                color = 222;
            DrawThing(mo, color);
        }
    }
}

// Unlike the first game's: the digits through translation 12, and a mark
// at x -1 is skipped.
static void DrawMarks()
{
    const AutomapState &a = automap;
    const int32_t m = Resolution();
    for (int32_t i = 0; i < a.mark_count; ++i)
    {
        if (a.marks[i].x == -1)
            continue;
        int64_t x = a.marks[i].x, y = a.marks[i].y;
        AM_RotatePoint(&x, &y);
        const int64_t p = MapToFrame(x - a.m_x);
        if (uint64_t(p) >= uint64_t(a.f_w))
            continue;
        const int32_t h = a.f_x + int32_t(p);
        int32_t c = h / m - 1;
        const int32_t v = int32_t((a.f_y + a.f_h - MapToFrame(y - a.m_y)) / m - 2);
        int32_t column = h;
        if (drawing_minimap)
            column = system_variables.gp_flip_levels ? a.f_x + a.f_w - 1 - int32_t(p) : h;
        else if (h >= 0 && size_t(h) < flip_column.size())
            column = flip_column[size_t(h)];
        int32_t ax = column / m - 1;
        int32_t number = i;
        do
        {
            const int32_t digit = number % 10;
            if (digit == 1)
                ++c;
            if (c >= a.f_x / m && c <= a.f_x / m + a.f_w / m - 5 && v >= a.f_y / m &&
                v <= a.f_y / m + a.f_h / m - 6 && automap_mark_digits[digit] != nullptr)
            {
                const uint8_t *saved = DrawTranslation;
                DrawTranslation = text_translations[12];
                V_DrawPatch(ax - WidescreenDelta, v, automap_mark_digits[digit]);
                DrawTranslation = saved;
            }
            ax -= 4;
            number /= 10;
        } while (number > 0);
    }
}

static void DrawKeyMarkers()
{
    static const int32_t kColors[3] = {144, 220, 197};
    if (game_skill != 0)
        return;
    for (int k = 0; k < 3; ++k)
    {
        if (automap_key_x[k] == 0 && automap_key_y[k] == 0)
            continue;
        int64_t x = automap_key_x[k] >> 4, y = automap_key_y[k] >> 4;
        AM_RotatePoint(&x, &y);
        AM_DrawLineShape(kKeyMarker, 8, 0, 0, kColors[k], x, y);
    }
}

static void DrawCentreCross()
{
    const int32_t m = Resolution();
    const uint32_t colour = palette_colors[text_translations[29] != nullptr ? text_translations[29][32] : 32];
    const int32_t x0 = (159 + WidescreenDelta) * m, y0 = 78 * m;
    for (int32_t dx = 0; dx < 3; ++dx)
        for (int32_t dy = 0; dy < 3; ++dy)
        {
            if (dx != 1 && dy != 1)
                continue;
            for (int32_t i = 0; i < m; ++i)
                for (int32_t j = 0; j < m; ++j)
                {
                    const int32_t x = x0 + dx * m + i, y = y0 + dy * m + j;
                    if (x >= 0 && x < ScreenWidth && y >= 0 && y < ScreenHeight)
                        *Pixel(x, y) = colour;
                }
        }
}

static void SetRotation()
{
    AutomapState &a = automap;
    if (!(system_variables.automap_rotate || Squaring()))
        return;
    a.rotation_cx = a.m_x + a.m_w / 2;
    a.rotation_cy = a.m_y + a.m_h / 2;
    const MapObject *body = Shown().object;
    if ((automap_follow || !system_variables.automap_overlay) && body != nullptr)
        a.rotation_angle = 0x40000000u - body->angle;
}

// As the first game's, with this game's snapping of the centre.
static void FollowView()
{
    AutomapState &a = automap;
    int64_t x = view_x >> 4, y = view_y >> 4;
    SnapToPixel(&x, &y);
    a.m_x = x - a.m_w / 2;
    a.m_y = y - a.m_h / 2;
    AM_UpdateCorners();
}

// Unlike the first game's, a wheel zoom always applies once to the current scale.
static void Zoom()
{
    AutomapState &a = automap;
    if (a.ftom_zoommul == FRACUNIT)
        return;
    int32_t base = a.scale_mtof;
    fixed_t mtof = a.mtof_zoommul;
    if (Interpolating() && !a.wheel_zoom)
    {
        double s = a.zoom_step * (double(frame_fraction) / 65536.0);
        s = s < 0.01 ? 0.01 : s;
        const double f = 1.0 + s / 200.0;
        base = a.tic_scale;
        mtof = a.zoom_key > 0 ? fixed_t(f * 65536.0) : fixed_t(65536.0 / f);
    }
    a.scale_mtof = int32_t((int64_t(mtof) * base) >> 16);
    if (a.wheel_zoom)
    {
        a.mtof_zoommul = a.ftom_zoommul = FRACUNIT;
        a.wheel_zoom = 0;
        a.zoom_key = 0;
    }
    if (a.scale_mtof < a.min_scale)
        a.scale_mtof = a.min_scale;
    else if (a.scale_mtof > a.max_scale)
        a.scale_mtof = a.max_scale;
    a.scale_ftom = AM_InverseScale(a.scale_mtof);
    AM_ApplyZoom();
}

void AM_Draw()
{
    if (!automap_active)
        return;
    AutomapState &a = automap;
    if (automap_follow)
        FollowView();
    Zoom();
    if (a.pan_x != 0 || a.pan_y != 0)
        AM_UpdatePan();
    a.last_fraction = frame_fraction;
    AM_ApplyMousePan();
    SetRotation();
    if (!system_variables.automap_overlay)
        ClearFrame();
    else if (system_variables.automap_shading != 0)
        Shade(0, 0, ScreenWidth,
              system_variables.dp_screen_size < 11 ? ScreenHeight - 42 * Resolution() : ScreenHeight,
              system_variables.automap_shading);
    if (automap_grid)
        DrawGrid();
    DrawWalls();
    for (int32_t i = 0; i < a.link_count; ++i)
    {
        const HighlightLink &l = a.links[i];
        int64_t x1 = l.x1 >> 4, y1 = l.y1 >> 4, x2 = l.x2 >> 4, y2 = l.y2 >> 4;
        AM_RotatePoint(&x1, &y1);
        AM_RotatePoint(&x2, &y2);
        AM_DrawMapLine(x1, y1, x2, y2, 175);
    }
    DrawPlayers();
    if (automap_cheat_level == 2)
        DrawThings(false);
    if (spectator_mode)
        DrawThings(true);
    if (!automap_follow)
        DrawCentreCross();
    DrawMarks();
    DrawKeyMarkers();
    if (!system_variables.widget_levelname)
        AM_DrawLevelName();
}

void AM_DrawLevelName()
{
    if (game_episode > (game_mode == 3 ? 5 : 3) || game_map > 9)
        return;
    const char *name = G_LevelName(game_episode, game_map);
    if (name == nullptr)
        return;
    int32_t x = 20, y = 146;
    const int32_t size = system_variables.dp_screen_size;
    if (size >= 11 && (!automap_active || system_variables.automap_overlay))
    {
        y = 159;
        const int32_t align = system_variables.widget_alignment;
        x = align == 1 ? 20 : align == 0 ? -WidescreenDelta : size < 12 ? 0 : -WidescreenDelta;
    }
    MN_DrawSmallText(name, x, y, system_variables.widget_scheme < 3 ? -1 : 23);
}

/* ---------------------------------------------------------------------------
 * The corner box
 * ------------------------------------------------------------------------- */

void AM_DrawMinimap()
{
    AutomapState &a = automap;
    const int32_t m = Resolution();
    const int32_t size = system_variables.automap_mini_size < 1   ? 1
                         : system_variables.automap_mini_size > 7 ? 7
                                                                  : system_variables.automap_mini_size;
    int32_t width = kMiniSizes[size - 1][0] * m, height = kMiniSizes[size - 1][1] * m;
    const int32_t x = ScreenWidth - width > 0 ? ScreenWidth - width : 0;
    width = width < ScreenWidth ? width : ScreenWidth;
    const int32_t timer = system_variables.demo_timer;
    const int shown_timer =
        (demo_playback && (timer == 1 || timer == 3)) || (demo_recording && (timer == 2 || timer == 3));
    const int32_t top =
        (10 + 10 * (shown_timer + (system_variables.msg_local_time != 0) + (system_variables.vid_showfps != 0))) * m;
    height = height < ScreenHeight - top ? height : ScreenHeight - top;
    if (width < 1 || height < 1)
        return;
    if (system_variables.automap_mini_shading > 0)
        Shade(x, top, width, height, system_variables.automap_mini_shading);
    if (game_episode != minimap_episode || game_map != minimap_map || a.scale_mtof == 0 || a.scale_ftom == 0)
    {
        AM_SetupLevel(0);
        AM_RestoreZoom();
        minimap_episode = game_episode;
        minimap_map = game_map;
    }
    const AutomapState saved = a;
    const int32_t saved_overlay = system_variables.automap_overlay;
    const int32_t saved_table = automap_color_table;
    automap_color_table = 0;
    minimap_stored_angle = system_variables.automap_rotate && !automap_follow;
    a.f_x = x, a.f_y = top, a.f_w = width, a.f_h = height;
    system_variables.automap_overlay = 1;
    no_edge_fade = 1;
    drawing_minimap = 1;
    if (system_variables.automap_mini_zoom == 1)
    {
        const int32_t start = int32_t((int64_t(a.min_scale) << 16) / 45875);
        a.scale_mtof = start > a.max_scale ? a.min_scale : start;
    }
    a.scale_ftom = AM_InverseScale(a.scale_mtof);
    const int64_t cx = automap_follow ? view_x >> 4 : saved.m_x + saved.m_w / 2;
    const int64_t cy = automap_follow ? view_y >> 4 : saved.m_y + saved.m_h / 2;
    AM_WindowFromScale();
    a.m_x = cx - a.m_w / 2;
    a.m_y = cy - a.m_h / 2;
    AM_UpdateCorners();
    if (system_variables.automap_rotate || Squaring())
    {
        a.rotation_cx = cx, a.rotation_cy = cy;
        const MapObject *body = Shown().object;
        if (system_variables.automap_rotate && automap_follow && body != nullptr)
            a.rotation_angle = 0x40000000u - body->angle;
    }
    if (automap_grid)
        DrawGrid();
    DrawWalls();
    DrawPlayers();
    if (automap_cheat_level == 2)
        DrawThings(false);
    DrawMarks();
    // Everything the box changed goes back; the marks and links are the
    // automap's own and untouched.
    a = saved;
    system_variables.automap_overlay = saved_overlay;
    automap_color_table = saved_table;
    drawing_minimap = 0;
    no_edge_fade = 0;
    minimap_stored_angle = 0;
}
