// The automap's line drawing that the second and third games share: a
// round brush of the thickness setting with its fade near the frame's edges,
// the plain and the anti-aliased rasterisers through it, the clip of a line
// to the frame, the turn of a point about the rotation centre, the grid and
// the darkened background. Each game's AM_DrawMapLine chooses the colours.
#include "engine/render/automap_lines.h"

#include <cstring>
#include <utility>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/video_options.h"
#include "display/window.h"
#include "engine/play/block_links.h"
#include "engine/play/play_maths.h"
#include "engine/render/light_tables.h"
#include "engine/render/renderer_maths.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "game_records.h"

// Set by AM_EnterMinimap and cleared by AM_LeaveMinimap. While it is set, the mirroring, brush
// size, edge fade and choice of rotation angle follow the corner box's rules.
int32_t automap_drawing_minimap = 0;
int32_t automap_minimap_stored_angle = 0;
// Where the tiled background starts; kept while it does not scroll.
static int32_t background_x = 0, background_y = 0;

// Opacity by fade level: 0 is the inside of the frame, 6 the faintest edge.
static const int32_t kEdgeAlphas[7] = {255, 220, 180, 160, 120, 80, 40};
// Opacity by the top three bits of the line's error; the neighbouring pixel takes the entry at the
// mirrored index.
static const int32_t kSmoothWeights[8] = {255, 240, 224, 208, 192, 176, 160, 144};
// Multipliers out of 256 by shading level 1..12 (level 0 as 1).
static const int32_t kShadingFactors[13] = {240, 224, 208, 192, 176, 160, 144, 112, 96, 80, 64, 48, 32};

static int32_t Resolution()
{
    return system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
}

// Map distance (12 fraction bits) to whole pixels, rounded down. At a scale of 65536 a distance of
// 64 units (262144) is 4 pixels. The 128-bit product leaves room for callers that shift the
// distance up by 16 to keep fraction bits.
int64_t AM_MapToFrame(int64_t d)
{
    return int64_t((__int128(d) * automap.scale_mtof) >> 32);
}

// The frame buffer is stored column by column, so neighbouring rows are adjacent in memory; the
// fills below rely on that. There is no bounds check here, so callers clip first.
uint32_t *AM_FramePixel(int32_t column, int32_t row)
{
    return FrameBuffer + size_t(column) * size_t(ScreenHeight) + size_t(row);
}

// The full map's columns go through the flip table; the corner box mirrors
// inside itself.
static int32_t ScreenColumn(int32_t i)
{
    const AutomapState &a = automap;
    if (automap_drawing_minimap)
        return system_variables.gp_flip_levels ? a.f_x + a.f_w - 1 - i : a.f_x + i;
    const int32_t x = a.f_x + i;
    return x >= 0 && size_t(x) < flip_column.size() ? flip_column[size_t(x)] : x;
}

// Fade level from the distance to either end: 8 at the outermost pixel, 1 at pixel 28, and 0 from
// pixel 29 inwards. The levels of both axes are added by the caller, which caps the sum at 6.
static int32_t EdgeFade(int32_t i, int32_t size)
{
    if (i < 32)
        return (32 - i) / 4;
    if (i > size - 33)
        return (i - (size - 1) + 32) / 4;
    return 0;
}

// The weights add up to 255 but the sum is divided by 256, so white over white at a partial alpha
// gives 254. Full opacity is therefore handled by the caller as a plain store.
static uint32_t Blend(uint32_t colour, uint32_t old, int32_t alpha)
{
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const uint32_t c = (colour >> shift) & 255, o = (old >> shift) & 255;
        out |= ((c * uint32_t(alpha) + o * uint32_t(255 - alpha)) >> 8) << shift;
    }
    return out;
}

static int32_t Brush()
{
    const int32_t t = automap_drawing_minimap ? system_variables.automap_mini_thick : system_variables.automap_thick;
    // Setting 6 follows the resolution (radius 2 at resolution 4); other settings are the radius
    // itself, and 0 draws a single pixel.
    return t == 6 ? Resolution() / 2 : t < 0 ? 0 : t;
}

// Differs from the first game's disc (karn/render/automap_drawing.cpp): the
// edge fade and the blending weight.
// Writes the brush around frame pixel (x, y); weight -1 is an opaque pixel.
static void Brushed(int32_t x, int32_t y, uint32_t colour, int32_t weight)
{
    const AutomapState &a = automap;
    const int32_t r = Brush();
    const bool fade = !automap_drawing_minimap;
    for (int32_t i = x - r; i <= x + r; ++i)
    {
        // Clipping and fading use frame coordinates; only the final write goes through
        // ScreenColumn, so mirroring does not affect them.
        if (i < 0 || i >= a.f_w)
            continue;
        for (int32_t j = y - r; j <= y + r; ++j)
        {
            // The circle test makes the brush a disc: radius 1 writes a plus of five pixels.
            if (j < 0 || j >= a.f_h || (i - x) * (i - x) + (j - y) * (j - y) > r * r)
                continue;
            int32_t alpha = weight < 0 ? 255 : weight;
            if (fade)
            {
                int32_t level = EdgeFade(i, a.f_w) + EdgeFade(j, a.f_h);
                level = level > 6 ? 6 : level;
                // Adding 255 before the shift keeps the weight exact where there is no fade: 240
                // at level 0 stays 240.
                alpha = weight < 0 ? kEdgeAlphas[level] : (kEdgeAlphas[level] * weight + 255) >> 8;
            }
            uint32_t *p = AM_FramePixel(ScreenColumn(i), a.f_y + j);
            *p = alpha >= 255 ? colour : Blend(colour, *p, alpha);
        }
    }
}

void AM_PutPixel(int32_t x, int32_t y, int32_t color)
{
    Brushed(x, y, palette_colors[color & 255], -1);
}

void AM_PutPixelBlended(int32_t x, int32_t y, int32_t color, int32_t weight)
{
    if (weight <= 0)
        return;
    if (weight >= 255)
    {
        AM_PutPixel(x, y, color);
        return;
    }
    // Over the textured page the partly covered pixels are thinned to about 78 percent, so 240
    // becomes 187. Weights of 255 and more have already gone the opaque way.
    if (!system_variables.automap_overlay && system_variables.automap_textured_bg)
        weight = (weight * 200 + 127) >> 8;
    Brushed(x, y, palette_colors[color & 255], weight);
}

// The anti-aliased line: two pixels a step weighted by coverage, every
// pixel through the brush with its edge fade.
void AM_DrawLinePixels(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color)
{
    // Ordering the ends from top to bottom leaves only the x direction to vary, and gives the same
    // pixels whichever end comes first.
    if (y1 > y2)
    {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    AM_PutPixel(x1, y1, color);
    const int32_t dy = y2 - y1;
    const int32_t xdir = x2 < x1 ? -1 : 1;
    const int32_t dx = x2 < x1 ? x1 - x2 : x2 - x1;
    // Horizontal, vertical and diagonal lines hit pixel centres exactly and need no blending; this
    // also covers a line of one point.
    if (dx == 0 || dy == 0 || dx == dy)
    {
        const int32_t steps = dx > dy ? dx : dy;
        for (int32_t i = 1; i <= steps; ++i)
            AM_PutPixel(x1 + (dx == 0 ? 0 : i * xdir), y1 + (dy == 0 ? 0 : i), color);
        return;
    }
    uint32_t error = 0;
    int32_t x = x1, y = y1;
    const bool steep = dy > dx;
    const int32_t major = steep ? dy : dx, minor = steep ? dx : dy;
    // The minor step per major step as a 16-bit fraction. It is below 1 because equal lengths were
    // dealt with above.
    const uint32_t adjust = uint32_t((uint64_t(minor) << 16) / uint64_t(major));
    for (int32_t i = 1; i < major; ++i)
    {
        const uint32_t before = error;
        error = (error + adjust) & 0xFFFF;
        // The error wraps past 16 bits when the line crosses into the next minor row. With dx 8
        // and dy 2 the step is 16384, so the fourth pixel wraps from 49152 to 0 and y advances.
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
        // Three bits pick the coverage, and k ^ 7 is its complement: an error of 16384 gives k =
        // 2, so weight 224 here and 176 for the neighbour.
        const uint32_t k = error >> 13;
        AM_PutPixelBlended(x, y, color, kSmoothWeights[k]);
        AM_PutPixelBlended(steep ? x + xdir : x, steep ? y : y + 1, color, kSmoothWeights[k ^ 7]);
    }
    AM_PutPixel(x2, y2, color);
}

void AM_DrawPlainLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color)
{
    const int32_t w = automap.f_w, h = automap.f_h;
    // A line with either end outside the frame is dropped whole, so callers have to clip it first,
    // as AM_ClipLine does.
    if (x1 < 0 || x1 >= w || x2 < 0 || x2 >= w || y1 < 0 || y1 >= h || y2 < 0 || y2 >= h)
        return;
    const int32_t dx = x2 - x1, dy = y2 - y1;
    const int32_t ax = 2 * (dx < 0 ? -dx : dx), ay = 2 * (dy < 0 ? -dy : dy);
    const int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    int32_t x = x1, y = y1;
    // Integer stepping along the longer axis, with the differences doubled so that half a step
    // stays whole. Each loop ends when its major coordinate reaches the far end; a single point
    // takes the second loop and is drawn once.
    if (ax > ay)
    {
        for (int32_t d = ay - ax / 2;; x += sx, d += ay)
        {
            AM_PutPixel(x, y, color);
            if (x == x2)
                return;
            if (d >= 0)
                y += sy, d -= ax;
        }
    }
    for (int32_t d = ax - ay / 2;; y += sy, d += ax)
    {
        AM_PutPixel(x, y, color);
        if (y == y2)
            return;
        if (d >= 0)
            x += sx, d -= ay;
    }
}


bool AM_ClipLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t *px1, int32_t *py1, int32_t *px2,
                 int32_t *py2)
{
    const AutomapState &a = automap;
    // Lines wholly beyond one side of the map window are dropped before any scaling.
    if ((y1 < a.m_y && y2 < a.m_y) || (y1 > a.m_y2 && y2 > a.m_y2) || (x1 < a.m_x && x2 < a.m_x) ||
        (x1 > a.m_x2 && x2 > a.m_x2))
        return false;
    // Rows grow downwards while map y grows upwards, hence the subtraction from the frame's
    // bottom.
    int64_t fx1 = a.f_x + AM_MapToFrame(x1 - a.m_x), fy1 = a.f_y + a.f_h - AM_MapToFrame(y1 - a.m_y);
    int64_t fx2 = a.f_x + AM_MapToFrame(x2 - a.m_x), fy2 = a.f_y + a.f_h - AM_MapToFrame(y2 - a.m_y);
    int c1 = AM_OutCode(fx1, fy1), c2 = AM_OutCode(fx2, fy2);
    // Each round moves one outside end onto one frame edge. The limit of 8 ends the loop if
    // rounding keeps an end outside.
    for (int round = 0; (c1 | c2) != 0; ++round)
    {
        if ((c1 & c2) != 0 || round >= 8)
            return false;
        const int code = c1 != 0 ? c1 : c2;
        // 128 bits hold the products of long, strongly magnified lines. The divisors are not zero:
        // the ends lie on different sides of the chosen edge, otherwise the shared bit would have
        // returned above.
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
    *px1 = int32_t(fx1 - a.f_x), *py1 = int32_t(fy1 - a.f_y);
    *px2 = int32_t(fx2 - a.f_x), *py2 = int32_t(fy2 - a.f_y);
    // The results are relative to the frame's corner, as the pixel writers expect.
    return true;
}

// Differences below 270 degrees are interpolated directly; larger ones are taken as a crossing of
// zero and go the other way. From 350 to 10 degrees the unsigned difference is 20, so the last
// return turns forwards through 0.
uint32_t AM_LerpedAngle(uint32_t previous, uint32_t current)
{
    if (!AM_Interpolating())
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
void AM_LerpedPosition(const MapObject *mo, int64_t *x, int64_t *y)
{
    fixed_t wx = mo->x, wy = mo->y;
    if (AM_Interpolating())
    {
        wx = fixed_t(mo->old_x + ((int64_t(mo->x) - mo->old_x) * frame_fraction >> 16));
        wy = fixed_t(mo->old_y + ((int64_t(mo->y) - mo->old_y) * frame_fraction >> 16));
    }
    *x = wx >> 4;
    *y = wy >> 4;
}

// At multiplier 1 a point is snapped to whole pixels, so the map does not
// shimmer as it follows.
void AM_SnapToPixel(int64_t *x, int64_t *y)
{
    // The shifts below give pixels with 16 fraction bits; the mask drops the fraction, so 4.58
    // pixels becomes 4 before the return to map distance.
    if (Resolution() != 1)
        return;
    *x = ((AM_MapToFrame(*x << 16) & ~int64_t(0xFFFF)) * automap.scale_ftom) >> 16;
    *y = ((AM_MapToFrame(*y << 16) & ~int64_t(0xFFFF)) * automap.scale_ftom) >> 16;
}

void AM_RotatePoint(int64_t *x, int64_t *y)
{
    const AutomapState &a = automap;
    if (system_variables.automap_rotate)
    {
        // The stored angle serves a freely panned map, in the box or over the overlay, so it does
        // not turn with the player. Otherwise the live view angle is used.
        const bool stored = automap_drawing_minimap ? automap_minimap_stored_angle != 0
                                            : !automap_follow && system_variables.automap_overlay;
        const uint32_t angle = stored ? a.rotation_angle : 0x40000000u - view_angle;
        int64_t dx = *x - a.rotation_cx, dy = *y - a.rotation_cy;
        AM_TurnBy(&dx, &dy, angle);
        *x = a.rotation_cx + dx;
        *y = a.rotation_cy + dy;
    }
    // The squeeze comes after the turn because it belongs to the screen's vertical: 600 above the
    // centre becomes 500.
    if (AM_Squaring())
        *y = a.rotation_cy + (5 * (*y - a.rotation_cy)) / 6;
}

void AM_ShadeBox(int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t level)
{
    // The table ends at level 12; from 13 on the box is filled with opaque black.
    if (level >= 13)
    {
        for (int32_t x = x0; x < x0 + w; ++x)
            for (int32_t y = y0; y < y0 + h; ++y)
                *AM_FramePixel(x, y) = 0xFF000000u;
        return;
    }
    const uint32_t f = uint32_t(kShadingFactors[level < 0 ? 0 : level]);
    const bool palette_look = !system_variables.vid_truecolor && palette_tables.rgb555 != nullptr;
    for (int32_t x = x0; x < x0 + w; ++x)
    {
        uint32_t *p = AM_FramePixel(x, y0);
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
                    // The palette look rounds up and adds one before the nearest-colour lookup:
                    // 255 at factor 240 gives 241, where the true-colour path gives 239. Zero
                    // stays zero.
                    const uint32_t v = f * c == 0 ? 0 : ((f * c + 255) >> 8) + 1;
                    ch[k] = v > 255 ? 255 : v;
                }
            }
            p[y] = palette_look ? palette_colors[I_NearestIndex555(palette_tables, ch[0], ch[1], ch[2])]
                                : 0xFF000000u | ch[0] << 16 | ch[1] << 8 | ch[2];
        }
    }
}

void AM_DrawGrid()
{
    const AutomapState &a = automap;
    const bool rotating = system_variables.automap_rotate;
    // Extra length around the window so that a turned grid still reaches its corners: half the
    // height at the sides, half the width above and below. Squaring alone needs only the vertical
    // part.
    const int64_t e = rotating ? a.m_h / 2 : 0;
    const int64_t g = rotating || AM_Squaring() ? a.m_w / 2 : 0;
    // 128 map units at 4096 each.
    const int64_t step = 0x80000;
    const int64_t origin_x = int64_t(bmap_origin_x) >> 4, origin_y = int64_t(bmap_origin_y) >> 4;
    const int64_t start_x = a.m_x - e;
    // The first line is moved onto a multiple of the step from the blockmap's origin: with origin
    // 0, a start of 600000 goes back to 524288. This keeps the grid fixed to the level while the
    // window pans.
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

void AM_RestoreZoom()
{
    AutomapState &a = automap;
    if (!a.pending_scale_set)
        return;
    int32_t s = a.pending_scale;
    // The lower limit is applied last and so wins if the two cross. The pending flag is left set
    // here.
    s = s > a.max_scale ? a.max_scale : s;
    s = s < a.min_scale ? a.min_scale : s;
    a.scale_mtof = s;
    a.scale_ftom = AM_InverseScale(s);
}

// The window centred on the view, snapped to whole pixels at resolution 1.
void AM_FollowView()
{
    AutomapState &a = automap;
    int64_t x = view_x >> 4, y = view_y >> 4;
    AM_SnapToPixel(&x, &y);
    a.m_x = x - a.m_w / 2;
    a.m_y = y - a.m_h / 2;
    AM_UpdateCorners();
}

// The frame's zoom: smooth between tics while a key is held, a wheel step
// once on the current scale; held between the level's scales.
void AM_FrameZoom()
{
    AutomapState &a = automap;
    if (a.ftom_zoommul == FRACUNIT)
        return;
    int32_t base = a.scale_mtof;
    fixed_t mtof = a.mtof_zoommul;
    if (AM_Interpolating() && !a.wheel_zoom)
    {
        double s = a.zoom_step * (double(frame_fraction) / 65536.0);
        s = s < 0.01 ? 0.01 : s;
        const double f = 1.0 + s / 200.0;
        // Each frame scales from the tic's starting scale, not from the last frame's result, so
        // the steps within a tic do not compound. At the end of a tic with zoom_step 8 the
        // multiplier nears 1.04.
        base = a.tic_scale;
        mtof = a.zoom_key > 0 ? fixed_t(f * 65536.0) : fixed_t(65536.0 / f);
    }
    a.scale_mtof = int32_t((int64_t(mtof) * base) >> 16);
    // A wheel step lasts one frame, so its multipliers are reset as soon as they are applied; a
    // held key keeps its own.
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

// The frame's share of the mouse pan: all of it, or between tics the part
// of the tic since the last frame; held so the window centre stays in the
// level.
void AM_ApplyMousePan()
{
    AutomapState &a = automap;
    if (a.mouse_x == 0 && a.mouse_y == 0)
        return;
    int64_t share = FRACUNIT;
    // The mask handles a fraction that has started again in a new tic: from 0xC000 to 0x4000 gives
    // 0x8000, half a tic.
    if (AM_Interpolating())
        share = (uint32_t(frame_fraction) - uint32_t(a.mouse_fraction)) & 0xFFFF;
    a.mouse_fraction = frame_fraction;
    // Only whole pixels are moved and the remainder is carried to the next frame. A quarter tic of
    // 10 pixels gives 163840: 2 pixels now and 32768 kept.
    const int64_t tx = share * a.mouse_x + a.mouse_spend_x, ty = share * a.mouse_y + a.mouse_spend_y;
    int64_t px = tx / 65536, py = ty / 65536;
    a.mouse_spend_x = tx % 65536, a.mouse_spend_y = ty % 65536;
    if (px == 0 && py == 0)
        return;
    // The spent amount is noted in mouse directions, before mirroring and turning, because mouse_x
    // and mouse_y are counted down in those.
    const int64_t ux = px, uy = py;
    if (system_variables.gp_flip_levels)
        px = -px;
    if (system_variables.automap_rotate)
    {
        // The negated angle turns a screen movement back into map directions. The half added below
        // rounds to the nearest pixel, since the cast cuts towards zero.
        const uint32_t angle = (0u - a.rotation_angle) >> ANGLETOFINESHIFT;
        const double c = FineCosine[angle] / 65536.0, s = FineSine[angle] / 65536.0;
        const double x = double(px), y = double(py);
        px = int64_t(x * c - y * s + (x * c - y * s < 0 ? -0.5 : 0.5));
        py = int64_t(x * s + y * c + (x * s + y * c < 0 ? -0.5 : 0.5));
    }
    const int64_t cx = a.m_x + a.m_w / 2, cy = a.m_y + a.m_h / 2;
    int64_t mx = px * a.scale_ftom, my = py * a.scale_ftom;
    // When the window's centre would leave the level, the move is shortened to the bound and then
    // cut to whole pixels again.
    if (cx + mx > a.max_x)
        mx -= (cx + mx - a.max_x), px = mx / a.scale_ftom;
    else if (cx + mx < a.min_x)
        mx += (a.min_x - cx - mx), px = mx / a.scale_ftom;
    if (cy + my > a.max_y)
        my -= (cy + my - a.max_y), py = my / a.scale_ftom;
    else if (cy + my < a.min_y)
        my += (a.min_y - cy - my), py = my / a.scale_ftom;
    // The full share is taken off even where the bound shortened the move, so motion against the
    // level's edge is not saved up.
    a.mouse_x -= ux;
    a.mouse_y -= uy;
    a.m_x += px * a.scale_ftom;
    a.m_y += py * a.scale_ftom;
    AM_UpdateCorners();
    // Once the motion is used up its leftover fraction goes too, or it would leak into the next
    // pan.
    if (a.mouse_x == 0)
        a.mouse_spend_x = 0;
    if (a.mouse_y == 0)
        a.mouse_spend_y = 0;
}


void AM_ClearBackground(const uint8_t *page, int32_t status_rows)
{
    const AutomapState &a = automap;
    // The plain fill covers only the current frame, whereas the textured page below is laid over
    // the screen's full width from row 0.
    if (!system_variables.automap_textured_bg || page == nullptr)
    {
        for (int32_t x = a.f_x; x < a.f_x + a.f_w; ++x)
            memset(AM_FramePixel(x, a.f_y), 0, size_t(a.f_h) * sizeof(uint32_t));
        return;
    }
    if (!system_variables.automap_rotate && system_variables.automap_scroll_bg)
    {
        // The page scrolls slower than the map. The remainder of a negative position is negative,
        // so one tile is added: -10 becomes 310, keeping the index inside the page.
        background_x = int32_t((AM_MapToFrame(a.m_x) / 4) % 320);
        background_y = int32_t((AM_MapToFrame(a.m_y) / 8) % 158);
        background_x += background_x < 0 ? 320 : 0;
        background_y += background_y < 0 ? 158 : 0;
    }
    int32_t rows = ScreenHeight - status_rows * Resolution();
    rows = rows < 0 ? 0 : rows;
    for (int32_t x = 0; x < ScreenWidth; ++x)
    {
        uint32_t *column = AM_FramePixel(x, 0);
        const int32_t u = (background_x + x) % 320;
        for (int32_t y = 0; y < rows; ++y)
            column[y] = palette_colors[page[u + ((background_y + y) % 158) * 320]];
    }
}

void AM_DrawMarkDigits(const PatchHeader *const digits[10], int32_t translation, bool skip_unset)
{
    const AutomapState &a = automap;
    const int32_t m = Resolution();
    for (int32_t i = 0; i < a.mark_count; ++i)
    {
        if (skip_unset && a.marks[i].x == -1)
            continue;
        int64_t x = a.marks[i].x, y = a.marks[i].y;
        AM_RotatePoint(&x, &y);
        const int64_t p = AM_MapToFrame(x - a.m_x);
        // The unsigned comparison also rejects negative positions left of the frame.
        if (uint64_t(p) >= uint64_t(a.f_w))
            continue;
        const int32_t h = a.f_x + int32_t(p);
        // c is the unmirrored column in unscaled pixels and serves only the bounds test; ax is the
        // column drawn, after mirroring.
        int32_t c = h / m - 1;
        const int32_t v = int32_t((a.f_y + a.f_h - AM_MapToFrame(y - a.m_y)) / m - 2);
        int32_t column = h;
        if (automap_drawing_minimap)
            column = system_variables.gp_flip_levels ? a.f_x + a.f_w - 1 - int32_t(p) : h;
        else if (h >= 0 && size_t(h) < flip_column.size())
            column = flip_column[size_t(h)];
        int32_t ax = column / m - 1;
        int32_t number = i;
        // Digits are drawn from the last to the first, four columns further left each time: 12
        // draws 2, then 1. The loop runs at least once, so mark 0 shows its digit.
        do
        {
            const int32_t digit = number % 10;
            if (digit == 1)
                ++c;
            if (c >= a.f_x / m && c <= a.f_x / m + a.f_w / m - 5 && v >= a.f_y / m &&
                v <= a.f_y / m + a.f_h / m - 6 && digits[digit] != nullptr)
            {
                // The translation is shared drawing state, so the previous one is put back after
                // each digit.
                const uint8_t *saved = DrawTranslation;
                DrawTranslation = text_translations[translation];
                V_DrawPatch(ax - WidescreenDelta, v, digits[digit]);
                DrawTranslation = saved;
            }
            ax -= 4;
            number /= 10;
        } while (number > 0);
    }
}

// A plus of three by three pixels, each a resolution step wide.
void AM_DrawCentreCross(int32_t x, int32_t y, int32_t translation)
{
    const int32_t m = Resolution();
    const uint32_t colour = palette_colors[text_translations[translation] != nullptr ? text_translations[translation][32] : 32];
    const int32_t x0 = (x + WidescreenDelta) * m, y0 = y * m;
    for (int32_t dx = 0; dx < 3; ++dx)
        for (int32_t dy = 0; dy < 3; ++dy)
        {
            // Leaving out the four corner cells turns the square into a plus.
            if (dx != 1 && dy != 1)
                continue;
            for (int32_t i = 0; i < m; ++i)
                for (int32_t j = 0; j < m; ++j)
                {
                    const int32_t px = x0 + dx * m + i, py = y0 + dy * m + j;
                    // Each pixel is tested because AM_FramePixel does not check its arguments.
                    if (px >= 0 && px < ScreenWidth && py >= 0 && py < ScreenHeight)
                        *AM_FramePixel(px, py) = colour;
                }
        }
}

// Sets the centre that AM_RotatePoint turns and squeezes about, so it has to follow changes to the
// window and precede drawing. A freely panned overlay map keeps its last angle, the one
// AM_RotatePoint then reads.
void AM_SetRotation(const uint32_t *body_angle)
{
    AutomapState &a = automap;
    if (!(system_variables.automap_rotate || AM_Squaring()))
        return;
    a.rotation_cx = a.m_x + a.m_w / 2;
    a.rotation_cy = a.m_y + a.m_h / 2;
    if ((automap_follow || !system_variables.automap_overlay) && body_angle != nullptr)
        a.rotation_angle = 0x40000000u - *body_angle;
}

