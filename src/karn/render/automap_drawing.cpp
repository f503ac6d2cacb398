// The automap drawn into the frame buffer: the full map with its background
// or shading, grid, walls by colour scheme, players, things, marks and the
// level name, the corner mini-map, and the plain and smooth line drawers.
// Differs from the second game's (velmora/render/automap_drawing.cpp): the
// colour schemes by line kind, this game's thing shapes and marks, and no
// tiled background, key markers or edge fade; from the third game's
// (sarvo/render/automap_drawing.cpp) likewise, and no world time.
#include <cstdio>
#include <cstring>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "display/drawing.h"
#include "display/video_options.h"
#include "display/window.h"
#include "karn/play/play_services.h"
#include "karn/render/render_services.h"
#include "karn/play/info.h"
#include "engine/play/level_data.h"
#include "karn/play/level_loader.h"
#include "karn/play/map_object.h"
#include "karn/play/play_tic.h"
#include "karn/play/player.h"
#include "karn/render/automap.h"
#include "engine/render/light_tables.h"
#include "engine/render/renderer_maths.h"
#include "engine/render/view_setup.h"
#include "net/tic_loop.h"
#include "core/fixed_math.h"
#include "engine/render/planes.h"
#include "engine/render/sprites.h"
#include "engine/render/view_frame.h"
#include "core/system.h"

#include "karn/render/automap_shapes.inc"

// Draws the map into a frame buffer whose pixels lie column after column. AM_Draw and
// AM_DrawMinimap first settle the window, scale and rotation in the shared automap state, then run
// the grid, wall, player, thing and mark passes. Those passes work in map coordinates with 12
// fraction bits, hence the shifts by 4 from fixed_t, and turn points with AM_RotatePoint.
// AM_DrawMapLine clips a line and hands frame-relative end points to automap_line_drawer, which
// writes through ScreenColumn and Pixel. The mini-map borrows the same state and puts it back when
// done, so the passes must take window values from it afresh.
AutomapLine *automap_lines = nullptr;
// Records waiting in the current wall pass. AM_DrawWalls sets it back to 0 at its end and keeps
// the block for the next frame.
int32_t automap_line_count = 0;
int32_t automap_line_capacity = 0;
int32_t automap_yuck_count = 0;

// Indexed by the top three bits of the line error for one pixel and by the same bits inverted for
// its neighbour. Index 0 pairs 255 with 144 and index 3 pairs 208 with 192, so both pixels stay
// fairly strong wherever the line runs.
static const int32_t kSmoothWeights[8] = {255, 240, 224, 208, 192, 176, 160, 144};
// Brightness kept, in 256ths, for shading settings 1 to 13: setting 1 keeps 224/256 and setting 13
// leaves black. Callers check the range before they index with the setting less one.
static const int32_t kShadingFactors[13] = {224, 208, 192, 176, 160, 144, 112, 96, 80, 64, 48, 32, 0};
// Width and height before the resolution factor: size 3 at resolution 2 gives 128 by 104 pixels.
static const int32_t kMiniSizes[7][2] = {{48, 36}, {56, 44}, {64, 52}, {72, 60}, {80, 68}, {88, 76}, {96, 84}};

// The crosshair: a 3 x 3 plus of palette index 90, in picture-lump form.
static const uint8_t kCrosshair[] = {
    3, 0, 3, 0, 0, 0, 0, 0,                 // width, height, offsets
    20, 0, 0, 0, 26, 0, 0, 0, 34, 0, 0, 0,  // column offsets
    1, 1, 0, 90, 0, 0xFF,                   // column 0: row 1
    0, 3, 0, 90, 90, 90, 0, 0xFF,           // column 1: rows 0-2
    1, 1, 0, 90, 0, 0xFF,                   // column 2: row 1
};

/* ---------------------------------------------------------------------------
 * Helpers
 * ------------------------------------------------------------------------- */

static int32_t Resolution()
{
    // Callers divide by this as well as multiply, so a setting of zero or less must come out as 1.
    return system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
}

static int Interpolating()
{
    return system_variables.vid_uncapped_fps && play_tic_seen < play_tic_count;
}

static int32_t Color(int32_t n)
{
    // The numbers in the drawing code are places in automap_colors, not palette indexes. The value
    // found here is the palette index that the line drawers look up, so a colour must pass through
    // this once. The mask keeps any number inside the table.
    return automap_colors[n & 255];
}

// The result is a disc radius, not a width: 0 means single pixels and 1 a plus of five. Setting 6
// follows the resolution, so resolution 4 gives radius 2 and resolution 1 gives 0.
static int32_t Thickness()
{
    const int32_t t = automap.mini ? system_variables.automap_mini_thick : system_variables.automap_thick;
    return t == 6 ? Resolution() / 2 : t < 0 ? 0 : t;
}

// The screen column of frame column c.
static int32_t ScreenColumn(int32_t c)
{
    const int32_t x = automap.f_x + c;
    // The mini-map mirrors inside its own rectangle, since the table for the whole screen would
    // throw it to the other side. With f_x 256 and f_w 64, frame column 0 goes to 319 and column
    // 63 to 256.
    if (automap.mini)
        return system_variables.gp_flip_levels ? automap.f_x + automap.f_w - 1 - c : x;
    if (x >= 0 && size_t(x) < flip_column.size())
        return flip_column[size_t(x)];
    return x;
}

// Turns a map distance into whole pixels. The 12 fraction bits of the distance and the 20 of the
// scale add up to the shift of 32: one map unit is 4096, and at a scale of 1 << 20 it gives
// exactly one pixel. The product is taken in 128 bits because a 64-bit distance times the scale
// may not fit in 64, and the shift rounds down for negative distances too.
static int64_t MapToFrame(int64_t d)
{
    return int64_t((__int128(d) * automap.scale_mtof) >> 32);
}

// Rows of one column are neighbours in memory, so adding 1 to the result goes one row down.
// Nothing is checked here; the caller must keep column and row on the screen.
static uint32_t *Pixel(int32_t column, int32_t row)
{
    return FrameBuffer + size_t(column) * size_t(ScreenHeight) + size_t(row);
}

// Palette look: the palette colour nearest a blended colour.
static uint32_t Quantise(uint32_t colour)
{
    // Without the lookup table or the palette there is nothing to match against, so the blend is
    // written as it is.
    if (system_variables.vid_truecolor || palette_tables.rgb555 == nullptr || palette_colors == nullptr)
        return colour;
    return palette_colors[I_NearestIndex555(palette_tables, (colour >> 16) & 255, (colour >> 8) & 255, colour & 255)];
}

// Differs from the shared brush (engine/render/automap_lines.cpp): no edge
// fade and no blending weight.
static void WriteDisc(int32_t x, int32_t y, uint32_t colour, int32_t t)
{
    const AutomapState &a = automap;
    for (int32_t i = x - t; i <= x + t; ++i)
    {
        // Each pixel is clipped to the frame, so a centre near or beyond the edge still shows the
        // part that falls inside and does not spill into the view around a mini-map.
        if (i < 0 || i >= a.f_w)
            continue;
        for (int32_t j = y - t; j <= y + t; ++j)
        {
            // The test is against the squared radius: radius 1 covers 5 pixels and radius 2 covers
            // 13.
            if (j < 0 || j >= a.f_h || (i - x) * (i - x) + (j - y) * (j - y) > t * t)
                continue;
            *Pixel(ScreenColumn(i), a.f_y + j) = colour;
        }
    }
}

// Darkens columns x0 .. x0 + w - 1, rows y0 .. y0 + h - 1 by factor/256.
// The channel results come from one table per call, and a run of equal
// pixels (the common case on the map) reuses the last result.
static void Darken(int32_t x0, int32_t y0, int32_t w, int32_t h, int32_t factor)
{
    // Only the lookup table is tested here. palette_colors is read below without a test, which
    // holds because both public draw functions return early when it is null.
    const int palette_look = !system_variables.vid_truecolor && palette_tables.rgb555 != nullptr;
    uint32_t channel[256];
    // The palette look rounds up and true colour rounds down. At factor 224 a channel of 100
    // becomes 88 for the palette and 87 in true colour.
    for (uint32_t c = 0; c < 256; ++c)
        channel[c] = palette_look ? (c * uint32_t(factor) + 255) / 256 : c * uint32_t(factor) / 256;
    uint32_t last_in = 0, last_out = 0;
    // Without this flag a first pixel of value 0 would match the starting last_in and take the
    // starting last_out, which was never computed. The remembered pair carries on from one column
    // to the next.
    int have_last = 0;
    for (int32_t x = x0; x < x0 + w; ++x)
    {
        uint32_t *p = Pixel(x, y0);
        for (int32_t y = 0; y < h; ++y)
        {
            const uint32_t c = p[y];
            if (have_last && c == last_in)
            {
                p[y] = last_out;
                continue;
            }
            const uint32_t r = channel[(c >> 16) & 255], g = channel[(c >> 8) & 255], b = channel[c & 255];
            const uint32_t out =
                palette_look ? palette_colors[I_NearestIndex555(palette_tables, r, g, b)] : 0xFF000000u | r << 16 | g << 8 | b;
            last_in = c, last_out = out, have_last = 1;
            p[y] = out;
        }
    }
}


// Gives a thing's map position at the moment of the frame, with 12 fraction bits. Between tics it
// goes frame_fraction 65536ths of the way from the old place to the new: from 10 to 14 at fraction
// 32768 gives 12. The difference is taken in 64 bits because two far-apart fixed_t values can
// overflow 32.
static void Lerp(const MapObject *mo, int64_t *x, int64_t *y)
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

// The angle between tics: the plain unsigned difference, except that a
// difference above three quarters of a turn goes the short way back.
static uint32_t LerpedAngle(const MapObject *mo)
{
    const uint32_t d = mo->angle - mo->old_angle;
    // Seventeen bits are kept so that a fraction of 65536, a whole tic, survives; a 16-bit mask
    // would turn it into 0 and show the old angle.
    const uint64_t f = uint32_t(frame_fraction) & 0x1FFFF;
    // Turning from 0x10000000 to 0xF0000000 gives a difference of 0xE0000000, so the step is taken
    // backwards as 0x20000000; half way through the tic the angle is 0.
    if (d > 0xBFFFFFFFu)
        return mo->old_angle - uint32_t((uint64_t(mo->old_angle - mo->angle) * f) >> 16);
    return mo->old_angle + uint32_t((uint64_t(d) * f) >> 16);
}

// Picks the angle handed to AM_DrawLineShape. Only a map that does not rotate gets the
// interpolated angle. When spectating, and with rotation_angle as SetRotation takes it from the
// player, the quarter turns cancel and the result is the thing's angle plus the player's less the
// view's.
static uint32_t ThingAngle(const MapObject *mo)
{
    if (!system_variables.automap_rotate)
        return LerpedAngle(mo);
    if (spectating)
        return mo->angle - view_angle - automap.rotation_angle + 0x40000000u;
    return mo->angle;
}

/* ---------------------------------------------------------------------------
 * Pixels and lines
 * ------------------------------------------------------------------------- */

void AM_PlotPixel(int32_t x, int32_t y, int32_t color)
{
    const uint32_t colour = palette_colors[color & 255];
    const int32_t t = Thickness();
    // A disc clips itself, so it is drawn even when its centre lies outside the frame; the single
    // pixel needs the check that follows.
    if (t > 0)
    {
        WriteDisc(x, y, colour, t);
        return;
    }
    if (x < 0 || x >= automap.f_w || y < 0 || y >= automap.f_h)
        return;
    *Pixel(ScreenColumn(x), automap.f_y + y) = colour;
}

// Mixes a ready 32-bit colour, not a palette index, into the frame. A weight of 255 writes the
// colour unchanged and lower weights blend with what is there; zero or less draws nothing.
// AM_DrawLineSmooth relies on the frame check here, because the second pixel of a pair can lie
// just outside.
void AM_PlotPixelBlend(int32_t x, int32_t y, uint32_t color, int32_t weight)
{
    if (weight <= 0)
        return;
    const int32_t t = Thickness();
    if (t == 0 && (x < 0 || x >= automap.f_w || y < 0 || y >= automap.f_h))
        return;
    uint32_t out = color;
    if (weight < 255)
    {
        // A disc takes the blend against the centre pixel's old colour.
        const int32_t cx = x < 0 ? 0 : x >= automap.f_w ? automap.f_w - 1 : x;
        // A thick point may have its centre outside the frame, so the old colour is read from the
        // nearest pixel inside. For a single pixel the check above has already made this clamp
        // idle.
        const int32_t cy = y < 0 ? 0 : y >= automap.f_h ? automap.f_h - 1 : y;
        const uint32_t old = *Pixel(ScreenColumn(cx), automap.f_y + cy);
        uint32_t channels = 0;
        for (int shift = 0; shift < 24; shift += 8)
        {
            const uint32_t c = (color >> shift) & 255, o = (old >> shift) & 255;
            // The weights add up to 255 but the shift divides by 256, so a blend comes out
            // slightly dark: 255 over 0 at weight 240 gives 239, and 255 over 255 gives 254. This
            // is why full weight skips the blend.
            channels |= ((c * uint32_t(weight) + o * uint32_t(255 - weight)) >> 8) << shift;
        }
        out = Quantise(0xFF000000u | channels);
    }
    if (t > 0)
        WriteDisc(x, y, out, t);
    else
        *Pixel(ScreenColumn(x), automap.f_y + y) = out;
}

// One plain line point: a disc when thick, else one pixel (the caller has
// checked the frame).
static inline void PlainPoint(int32_t x, int32_t y, uint32_t colour, int32_t thickness)
{
    if (thickness > 0)
        WriteDisc(x, y, colour, thickness);
    else
        *Pixel(ScreenColumn(x), automap.f_y + y) = colour;
}

void AM_DrawLinePlain(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color)
{
    const int32_t w = automap.f_w, h = automap.f_h;
    // Both ends must lie inside the frame, since PlainPoint writes single pixels unchecked.
    // AM_DrawMapLine clips before it calls the drawer; a line that still fails here is counted and
    // dropped whole.
    if (x1 < 0 || x1 >= w || x2 < 0 || x2 >= w || y1 < 0 || y1 >= h || y2 < 0 || y2 >= h)
    {
        fprintf(stderr, "yuck %d\n", automap_yuck_count++);
        return;
    }
    // Every point lies between the checked end points: AM_PlotPixel's
    // work, once per line.
    const uint32_t colour = palette_colors[color & 255];
    const int32_t thickness = Thickness();
    const int32_t dx = x2 - x1, dy = y2 - y1;
    const int32_t ax = 2 * (dx < 0 ? -dx : dx), ay = 2 * (dy < 0 ? -dy : dy);
    const int32_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    int32_t x = x1, y = y1;
    // The loop steps along the longer axis and d decides when the shorter one moves too; all terms
    // are doubled to stay in whole numbers. From (0,0) to (4,2), ax is 8, ay is 4 and d starts at
    // 0, which plots (0,0), (1,1), (2,1), (3,2) and (4,2).
    if (ax > ay)
    {
        int32_t d = ay - ax / 2;
        for (;;)
        {
            PlainPoint(x, y, colour, thickness);
            if (x == x2)
                return;
            if (d >= 0)
                y += sy, d -= ax;
            x += sx, d += ay;
        }
    }
    // Steep lines, exact diagonals and single points come here. A single point has y equal to y2
    // at once and ends after one plot.
    int32_t d = ax - ay / 2;
    for (;;)
    {
        PlainPoint(x, y, colour, thickness);
        if (y == y2)
            return;
        if (d >= 0)
            x += sx, d -= ay;
        y += sy, d += ax;
    }
}

void AM_DrawLineSmooth(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t color)
{
    const uint32_t colour = palette_colors[color & 255];
    // Ordering the ends by y leaves only the x direction to vary, so the loops below need just
    // xdir.
    if (y1 > y2)
    {
        int32_t t = x1;
        x1 = x2, x2 = t;
        t = y1, y1 = y2, y2 = t;
    }
    AM_PlotPixelBlend(x1, y1, colour, 255);
    int32_t dx = x2 - x1;
    const int32_t dy = y2 - y1;
    const int32_t xdir = dx < 0 ? -1 : 1;
    dx = dx < 0 ? -dx : dx;
    // These lines pass through pixel centres all the way, so full weight is right and no neighbour
    // is needed. Equal end points give zero steps, and only the pixel already drawn remains.
    if (dy == 0 || dx == 0 || dx == dy)
    {
        const int32_t steps = dx > dy ? dx : dy;
        const int32_t sx = dx == 0 ? 0 : xdir, sy = dy == 0 ? 0 : 1;
        for (int32_t i = 1; i <= steps; ++i)
            AM_PlotPixelBlend(x1 + i * sx, y1 + i * sy, colour, 255);
        return;
    }
    uint32_t error = 0;
    int32_t x = x1, y = y1;
    if (dy > dx)
    {
        // The slope as a 16-bit fraction of a pixel per row. It fits because dx is less than dy
        // here: dx 1 and dy 4 give 16384, and the three rows between the ends take table places 2,
        // 4 and 6 for the main pixel.
        const uint32_t adjust = uint32_t((uint64_t(dx) << 16) / uint64_t(dy));
        for (int32_t i = 1; i < dy; ++i)
        {
            const uint32_t before = error;
            error = (error + adjust) & 0xFFFF;
            // The error is kept to 16 bits, so a sum no greater than before means it wrapped: the
            // line has crossed into the next column.
            if (error <= before)
                x += xdir;
            ++y;
            const uint32_t k = error >> 13;
            AM_PlotPixelBlend(x, y, colour, kSmoothWeights[k]);
            // The neighbour lies on the side the line is heading for and gains weight as the error
            // grows, while the main pixel loses it.
            AM_PlotPixelBlend(x + xdir, y, colour, kSmoothWeights[k ^ 7]);
        }
    }
    else
    {
        // The same walk with the axes exchanged: x moves on each step, and the neighbour is the
        // row below because y runs downwards after the swap.
        const uint32_t adjust = uint32_t((uint64_t(dy) << 16) / uint64_t(dx));
        for (int32_t i = 1; i < dx; ++i)
        {
            const uint32_t before = error;
            error = (error + adjust) & 0xFFFF;
            if (error <= before)
                ++y;
            x += xdir;
            const uint32_t k = error >> 13;
            AM_PlotPixelBlend(x, y, colour, kSmoothWeights[k]);
            AM_PlotPixelBlend(x, y + 1, colour, kSmoothWeights[k ^ 7]);
        }
    }
    AM_PlotPixelBlend(x2, y2, colour, 255);
}


// Takes a line in map coordinates, already rotated, and a colour already passed through Color.
// Lines wholly to one side of the window are dropped before any conversion; the rest are clipped
// to the frame by moving outside ends onto its edges one at a time.
void AM_DrawMapLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t color)
{
    const AutomapState &a = automap;
    if ((y1 < a.m_y && y2 < a.m_y) || (y1 > a.m_y2 && y2 > a.m_y2) || (x1 < a.m_x && x2 < a.m_x) ||
        (x1 > a.m_x2 && x2 > a.m_x2))
        return;
    // Map y grows upwards and rows grow downwards, so y is taken from the bottom of the frame. A
    // point on the window's lower edge lands on row f_h, one past the last, and needs the clipping
    // to come back to f_h - 1.
    int64_t fx1 = a.f_x + MapToFrame(x1 - a.m_x), fy1 = a.f_y + a.f_h - MapToFrame(y1 - a.m_y);
    int64_t fx2 = a.f_x + MapToFrame(x2 - a.m_x), fy2 = a.f_y + a.f_h - MapToFrame(y2 - a.m_y);
    int c1 = AM_OutCode(fx1, fy1), c2 = AM_OutCode(fx2, fy2);
    const int64_t top = a.f_y, bottom = int64_t(a.f_y) + a.f_h - 1;
    const int64_t left = a.f_x, right = int64_t(a.f_x) + a.f_w - 1;
    // Each move puts a point on an edge, so four rounds settle any line;
    // the bound keeps a degenerate one from looping.
    for (int round = 0; (c1 | c2) != 0; ++round)
    {
        if ((c1 & c2) != 0 || round >= 8)
            return;
        const int code = c1 != 0 ? c1 : c2;
        // The 128-bit type lets a difference be multiplied by a distance before the division
        // without overflow. The divisor is not zero: the end being moved is beyond an edge that
        // the other end is not beyond, so the two differ along that axis.
        const __int128 dx = fx2 - fx1, dy = fy2 - fy1;
        int64_t x, y;
        if (code & 8)
            x = int64_t(fx1 + dx * (top - fy1) / dy), y = top;
        else if (code & 4)
            x = int64_t(fx1 + dx * (bottom - fy1) / dy), y = bottom;
        else if (code & 2)
            y = int64_t(fy1 + dy * (right - fx1) / dx), x = right;
        else
            y = int64_t(fy1 + dy * (left - fx1) / dx), x = left;
        if (code == c1)
            fx1 = x, fy1 = y, c1 = AM_OutCode(fx1, fy1);
        else
            fx2 = x, fy2 = y, c2 = AM_OutCode(fx2, fy2);
    }
    // The drawers count from the corner of the frame and add f_x and f_y themselves. After
    // clipping the values are small enough for 32 bits.
    automap_line_drawer(int32_t(fx1 - a.f_x), int32_t(fy1 - a.f_y), int32_t(fx2 - a.f_x), int32_t(fy2 - a.f_y),
                        color);
}

// Turns a map point about the rotation centre and then applies the squaring. SetRotation must have
// set the centre for the current window first, or the map would swing about an old point.
void AM_RotatePoint(int64_t *x, int64_t *y)
{
    const AutomapState &a = automap;
    if (system_variables.automap_rotate)
    {
        // While following, or with the map's own background, the turn tracks the view and is zero
        // when view_angle is 0x40000000. A free overlay uses the angle last stored by SetRotation,
        // so it holds still while the player turns. AM_DrawMinimap sets the overlay setting for a
        // while to get this second case.
        const uint32_t angle =
            automap_follow || !system_variables.automap_overlay ? 0x40000000u - view_angle : a.rotation_angle;
        int64_t dx = *x - a.rotation_cx, dy = *y - a.rotation_cy;
        AM_TurnBy(&dx, &dy, angle);
        *x = a.rotation_cx + dx;
        *y = a.rotation_cy + dy;
    }
    // The squash belongs to the screen's vertical axis, so it has to follow the turn. A point 60
    // above the centre ends 50 above it.
    if (AM_Squaring())
        *y = a.rotation_cy + (*y - a.rotation_cy) * 5 / 6;
}

// Makes room for extra more records by doubling from 500: with 500 in use, one more raises the
// capacity to 1000. The block may move, so a pointer into automap_lines must not be held across a
// call.
void AM_ReserveLineRecords(int32_t extra)
{
    const int64_t needed = int64_t(automap_line_count) + extra;
    if (needed <= automap_line_capacity)
        return;
    int64_t capacity = automap_line_capacity == 0 ? 500 : automap_line_capacity;
    while (capacity < needed)
        capacity *= 2;
    automap_lines = static_cast<AutomapLine *>(I_Realloc(automap_lines, size_t(capacity) * sizeof(AutomapLine)));
    automap_line_capacity = int32_t(capacity);
}

// Stores the line after rotation and colour lookup, so the replay in AM_DrawWalls needs no further
// work than clipping and drawing.
static void Defer(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t color)
{
    if (automap_line_count == automap_line_capacity)
        AM_ReserveLineRecords(1);
    automap_lines[automap_line_count++] = {x1, y1, x2, y2, color};
}

/* ---------------------------------------------------------------------------
 * Walls
 * ------------------------------------------------------------------------- */

static int IsBlueDoor(int32_t s) { return s == 26 || s == 32 || s == 99 || s == 133; }
static int IsRedDoor(int32_t s) { return s == 28 || s == 33 || s == 134 || s == 135; }
static int IsYellowDoor(int32_t s) { return s == 27 || s == 34 || s == 136 || s == 137; }
static int IsExit(int32_t s) { return s == 11 || s == 51 || s == 52 || s == 124; }

// The colour of a two-sided line by the scheme, or -1 when it is not drawn.
static int32_t TwoSidedColor(const Line &l)
{
    // Both sectors are dereferenced at once; AM_DrawWalls calls this only for lines that have
    // both.
    const Sector &f = *l.front_sector, &b = *l.back_sector;
    const int32_t s = l.special;
    const int secret = (l.flags & 0x20) != 0;
    // Each scheme tests unfound before found, so a line with a secret of either kind on its two
    // sides shows 252, provided the setting is at least 2. At setting 1 only prior_special counts.
    const int unfound = system_variables.automap_secrets >= 2 && (f.special == 9 || b.special == 9);
    const int found = system_variables.automap_secrets >= 1 && (f.prior_special == 9 || b.prior_special == 9);
    // Of the schemes, only number 1 has a colour of its own for a closed sector.
    const int closed = f.floor_height == f.ceiling_height || b.floor_height == b.ceiling_height;
    const int floor_differs = f.floor_height != b.floor_height;
    const int ceiling_differs = f.ceiling_height != b.ceiling_height;
    const int cheat = automap_cheat_level != 0;
    // The order of the tests is the priority, and it differs by scheme. A line with special 97 and
    // the secret flag gets 119 in scheme 1, where the special comes first, but 184 in scheme 2,
    // where the flag does.
    switch (system_variables.automap_scheme)
    {
    case 1:
        if (s == 39 || s == 97 || s == 125 || s == 126)
            return 119;
        if (secret)
            return 23;
        if (unfound)
            return 252;
        if (found)
            return 112;
        if (IsBlueDoor(s))
            return 204;
        if (IsRedDoor(s))
            return 175;
        if (IsYellowDoor(s))
            return 231;
        if (closed)
            return 208;
        // A floor step outranks a ceiling step. With neither, the line divides nothing visible and
        // gives -1, unless the cheat is on and shows it in 88.
        return floor_differs ? 55 : ceiling_differs ? 215 : cheat ? 88 : -1;
    case 2:
        if (secret)
            return 184;
        if (unfound)
            return 252;
        if (found)
            return 112;
        if (s == 1 || s == 31 || s == 117 || s == 118)
            return 81;
        if (s == 39 || s == 97 || s == 125 || s == 126)
            return 120;
        if (IsBlueDoor(s))
            return 200;
        if (IsRedDoor(s))
            return 176;
        if (IsYellowDoor(s))
            return 160;
        return floor_differs ? 72 : ceiling_differs ? 64 : cheat ? 96 : -1;
    case 3:
        if (s == 39 || s == 97)
            return 120;
        if (secret)
            return 32;
        if (IsRedDoor(s))
            return 176;
        if (IsBlueDoor(s))
            return 200;
        if (IsYellowDoor(s))
            return 228;
        if (unfound)
            return 252;
        if (found)
            return 112;
        // Any special not named above still gets a colour of its own here, ahead of the height
        // tests.
        if (s != 0)
            return 254;
        return floor_differs ? 163 : ceiling_differs ? 75 : cheat ? 96 : -1;
    // Scheme 0 and any setting outside 1 to 3 come here, so a strange value still draws a map.
    default:
        if (s == 39)
            return 184;
        if (secret)
            return 176;
        if (unfound)
            return 252;
        if (found)
            return 112;
        return floor_differs ? 64 : ceiling_differs ? 231 : cheat ? 96 : -1;
    }
}

static int32_t OneSidedColor(const Line &l)
{
    // One colour for each scheme, 0 to 3; the mask on the setting keeps the index inside the
    // table.
    static const int32_t plain[4] = {176, 23, 184, 32};
    // A line comes here when either of its sectors is missing, so the front one may be null as
    // well.
    const Sector *f = l.front_sector;
    if (f != nullptr && system_variables.automap_secrets >= 2 && f->special == 9)
        return 252;
    if (f != nullptr && system_variables.automap_secrets >= 1 && f->prior_special == 9)
        return 112;
    return plain[system_variables.automap_scheme & 3];
}

// Differs from the second and third games': the colours come from the
// colour scheme setting, by this game's kinds of lines.
void AM_DrawWalls()
{
    const AutomapState &a = automap;
    const Player *player = a.player != nullptr ? a.player : &players[display_player];
    const int cheat = automap_cheat_level != 0;
    const int scheme = system_variables.automap_scheme;
    for (int32_t i = 0; i < numlines; ++i)
    {
        const Line &l = lines[i];
        int64_t x1 = l.start_vertex->x >> 4, y1 = l.start_vertex->y >> 4;
        int64_t x2 = l.end_vertex->x >> 4, y2 = l.end_vertex->y >> 4;
        AM_RotatePoint(&x1, &y1);
        AM_RotatePoint(&x2, &y2);
        // Without the cheat, a line lacking flag 0x100 is shown only through the PW_ALLMAP power,
        // in the single colour 99, and not at all if it also has flag 0x80. No scheme colour, exit
        // or blink applies to it.
        if (!cheat && !(l.flags & 0x100))
        {
            if (player->powers[PW_ALLMAP] && !(l.flags & 0x80))
                AM_DrawMapLine(x1, y1, x2, y2, Color(99));
            continue;
        }
        if ((l.flags & 0x80) && !cheat)
            continue;
        // One-sided walls wait until the loop is over so that they paint over two-sided lines that
        // meet or cross them.
        if (l.back_sector == nullptr || l.front_sector == nullptr)
            Defer(x1, y1, x2, y2, Color(OneSidedColor(l)));
        else
        {
            const int32_t c = TwoSidedColor(l);
            if (c >= 0)
                AM_DrawMapLine(x1, y1, x2, y2, Color(c));
        }
        // Queued after the wall itself, so a one-sided exit line has two records and the later
        // one, the exit colour, stays visible.
        if (scheme >= 1 && scheme <= 3 && IsExit(l.special))
            Defer(x1, y1, x2, y2, Color(195));
        // Painted straight over the scheme colour of a two-sided door, alternating between two
        // colours as a.blink changes.
        if (system_variables.automap_blink)
        {
            const int32_t s = l.special;
            if (IsBlueDoor(s))
                AM_DrawMapLine(x1, y1, x2, y2, Color(a.blink ? 206 : 200));
            else if (IsRedDoor(s))
                AM_DrawMapLine(x1, y1, x2, y2, Color(a.blink ? 184 : 176));
            else if (IsYellowDoor(s))
                AM_DrawMapLine(x1, y1, x2, y2, Color(a.blink ? 165 : 160));
        }
    }
    for (int32_t i = 0; i < automap_line_count; ++i)
    {
        const AutomapLine &d = automap_lines[i];
        AM_DrawMapLine(d.x1, d.y1, d.x2, d.y2, d.color);
    }
    // Without this reset the next frame would draw these lines again, and the list would grow with
    // each frame.
    automap_line_count = 0;
}

/* ---------------------------------------------------------------------------
 * Grid, players, things, marks
 * ------------------------------------------------------------------------- */

void AM_DrawGrid()
{
    const AutomapState &a = automap;
    // 128 map units with 12 fraction bits: 128 times 4096 is 0x80000.
    const int64_t spacing = 0x80000;
    const int rotate = system_variables.automap_rotate;
    // A turned window reaches beyond its upright one, so the grid is extended by half the other
    // dimension. For 320 by 200 the lines reach 260 to each side of the centre, while a corner is
    // only about 189 away. Squaring needs extra height as well, because it pulls rows towards the
    // centre.
    const int64_t ex = rotate ? a.m_h / 2 : 0;
    const int64_t ey = rotate || AM_Squaring() ? a.m_w / 2 : 0;
    const int64_t origin_x = bmap_origin_x >> 4, origin_y = bmap_origin_y >> 4;
    int64_t x = a.m_x - ex;
    // Moves the start onto a grid line counted from the blockmap origin. An edge 300 units past
    // the origin has remainder 44 and starts at 256. An edge at -300 has remainder -44 and starts
    // at -256, which is already the first line inside.
    x -= (x - origin_x) % spacing;
    for (; x < a.m_x + a.m_w + ex; x += spacing)
    {
        int64_t x1 = x, y1 = a.m_y - ey, x2 = x, y2 = a.m_y + a.m_h + ey;
        AM_RotatePoint(&x1, &y1);
        AM_RotatePoint(&x2, &y2);
        AM_DrawMapLine(x1, y1, x2, y2, Color(104));
    }
    int64_t y = a.m_y - ey;
    y -= (y - origin_y) % spacing;
    for (; y < a.m_y + a.m_h + ey; y += spacing)
    {
        int64_t x1 = a.m_x - ex, y1 = y, x2 = a.m_x + a.m_w + ex, y2 = y;
        AM_RotatePoint(&x1, &y1);
        AM_RotatePoint(&x2, &y2);
        AM_DrawMapLine(x1, y1, x2, y2, Color(104));
    }
}

void AM_DrawPlayers()
{
    const AutomapState &a = automap;
    if (!net_game)
    {
        const Player *p = a.player != nullptr ? a.player : &players[display_player];
        // The view position is used in place of the object's, so the arrow stays in step with a
        // window centred on the view by FollowView.
        int64_t x = view_x >> 4, y = view_y >> 4;
        AM_RotatePoint(&x, &y);
        const uint32_t angle = system_variables.automap_rotate && p->mo != nullptr ? p->mo->angle : view_angle;
        const int32_t color = spectating ? Color(a.cycle_c) : Color(209);
        if (automap_cheat_level != 0)
            AM_DrawLineShape(cheat_player_arrow, 16, 0, angle, color, x, y);
        else
            AM_DrawLineShape(player_arrow, 7, 0, angle, color, x, y);
        return;
    }
    static const int32_t slot_colors[4] = {112, 96, 64, 176};
    for (int i = 0; i < 4; ++i)
    {
        // The object must be tested here, because Lerp and the angle below read through it.
        if (!player_in_game[i] || players[i].mo == nullptr)
            continue;
        if (deathmatch_mode && !single_demo && i == display_player)
            continue;
        const Player &p = players[i];
        // The invisibility power replaces the slot colour, so such a player cannot be told apart
        // by colour.
        const int32_t color = p.powers[PW_INVISIBILITY] ? Color(246) : Color(slot_colors[i]);
        int64_t x, y;
        Lerp(p.mo, &x, &y);
        AM_RotatePoint(&x, &y);
        const uint32_t angle = system_variables.automap_rotate ? p.mo->angle : LerpedAngle(p.mo);
        AM_DrawLineShape(player_arrow, 7, 0, angle, color, x, y);
    }
}

void AM_DrawThings()
{
    const AutomapState &a = automap;
    const MapObject *own = players[display_player].mo;
    for (int32_t i = 0; i < numsectors; ++i)
    {
        for (const MapObject *t = sectors[i].thing_list; t != nullptr; t = t->sector_next)
        {
            // The displayed player's object is left out of this pass; AM_DrawPlayers and
            // DrawSpectatorMark take care of it.
            if (t == own)
                continue;
            int64_t x, y;
            Lerp(t, &x, &y);
            AM_RotatePoint(&x, &y);
            const uint32_t angle = ThingAngle(t);
            int32_t color;
            // Things without flag 0x400000 are coloured by type and flag 0x800000. Those with it
            // show their condition: 96 with no health left, cycle_a while they have no target or
            // their state still runs A_Look, and cycle_b otherwise.
            if (!(t->flags & 0x400000))
                color = t->type == 18 || t->type == 30 ? 231 : (t->flags & 0x800000) ? 112 : 96;
            else if (t->health <= 0)
                color = 96;
            else if (t->target == nullptr || t->state == nullptr || t->state->action == A_Look)
                color = a.cycle_a;
            else
                color = a.cycle_b;
            // Only the default case uses the colour chosen above. The paired key types share a
            // shape and a blinking colour, and types 37 and 38 are drawn at a quarter of the usual
            // size for their radius.
            switch (t->type)
            {
            case 37:
            case 38:
                AM_DrawLineShape(thing_triangle, 3, t->radius >> 6, angle, Color(96), x, y);
                break;
            case 47:
            case 52:
                AM_DrawLineShape(key_shape, 8, 0, angle, Color(a.blink ? 206 : 200), x, y);
                break;
            case 48:
            case 51:
                AM_DrawLineShape(key_shape, 8, 0, angle, Color(a.blink ? 184 : 176), x, y);
                break;
            case 49:
            case 50:
                AM_DrawLineShape(key_shape, 8, 0, angle, Color(a.blink ? 165 : 160), x, y);
                break;
            default:
                AM_DrawLineShape(thing_triangle, 3, t->radius >> 4, angle, Color(color), x, y);
                break;
            }
        }
    }
}

void AM_DrawMarks()
{
    const AutomapState &a = automap;
    const int32_t res = Resolution();
    for (int32_t i = 0; i < a.mark_count; ++i)
    {
        // An x of -1 marks an empty slot. The others keep their numbers, since the number drawn is
        // the index.
        if (a.marks[i].x == -1)
            continue;
        int64_t x = a.marks[i].x, y = a.marks[i].y;
        AM_RotatePoint(&x, &y);
        const int64_t fx = MapToFrame(x - a.m_x);
        if (fx < 0 || fx >= a.f_w)
            continue;
        // Patches are placed in low-resolution units, hence the division. xv is the column after
        // mirroring, where the digit is drawn; test_x below is the column before mirroring, used
        // for the bounds test.
        int32_t xv = ScreenColumn(int32_t(fx)) / res - 1;
        const int64_t yv = (a.f_y + a.f_h - MapToFrame(y - a.m_y)) / res - 2;
        int32_t test_x = int32_t((a.f_x + fx) / res - 1);
        int32_t number = i;
        // Digits come out last first, each one 4 columns left of the one before: mark 12 draws the
        // 2 and then the 1. The test at the end of the loop lets mark 0 still draw its digit.
        do
        {
            const int32_t digit = number % 10;
            if (digit == 1)
                ++test_x;
            // The limits leave room for a digit of 5 columns and 6 rows inside the frame, so a
            // mark near the edge disappears whole.
            if (test_x >= a.f_x / res && test_x <= a.f_x / res + a.f_w / res - 5 && yv >= a.f_y / res &&
                yv <= a.f_y / res + a.f_h / res - 6 && automap_digits[digit] != nullptr)
                V_DrawPatch(xv - WidescreenDelta, int32_t(yv), automap_digits[digit]);
            xv -= 4;
            number /= 10;
        } while (number > 0);
    }
}

void AM_DrawLevelName()
{
    if (level_title == nullptr)
        return;
    // Alignment 0 starts at the screen's left edge and alignment 1 at the left of the middle 320
    // columns. Any other value takes the edge only from screen size 13 up.
    const int left = system_variables.widget_alignment == 0 ||
                     (system_variables.widget_alignment != 1 && system_variables.dp_screen_size >= 13);
    const int32_t start = left ? -WidescreenDelta : 0;
    const int32_t right = 320 + WidescreenDelta;
    // DrawTranslation is shared by other drawing, so it must be put back at the end.
    const uint8_t *saved = DrawTranslation;
    if (system_variables.widget_scheme >= 3 && text_translations[23] != nullptr)
        DrawTranslation = text_translations[23];
    int32_t x = start, y = 160;
    for (const char *p = level_title; *p != '\0'; ++p)
    {
        // Read as unsigned so that bytes above 127 do not turn negative; they fail the range test
        // and count as a blank.
        int c = uint8_t(*p);
        if (c == '\n')
        {
            x = start, y += 12;
            continue;
        }
        // The small font has capitals only, as all HUD text is written.
        if (c >= 'a' && c <= 'z')
            c -= 'a' - 'A';
        // The font runs from character 33 to 95. Anything else, the space included, moves on by 4
        // columns and draws nothing.
        const PatchHeader *glyph = c >= 33 && c <= 95 ? small_font[c - 33] : nullptr;
        const int32_t w = glyph != nullptr ? PatchWidth(glyph) : 4;
        // Leaves the loop altogether, so text too wide for the screen also ends any lines after
        // it.
        if (x + w > right)
            break;
        if (glyph != nullptr)
            V_DrawPatchTextShadow(x, y, glyph);
        x += w;
    }
    DrawTranslation = saved;
}

/* ---------------------------------------------------------------------------
 * The full map
 * ------------------------------------------------------------------------- */

static void FollowView()
{
    AutomapState &a = automap;
    int64_t x = view_x >> 4, y = view_y >> 4;
    if (Resolution() < 2)
    {
        // Whole pixels keep the low-resolution map from shimmering.
        x = MapToFrame(x) * a.scale_ftom;
        // Going to pixels and back drops the part of a pixel. With one map unit per pixel, 10.75
        // units becomes 10.
        y = MapToFrame(y) * a.scale_ftom;
    }
    a.m_x = x - a.m_w / 2;
    a.m_y = y - a.m_h / 2;
    // The far edges are stored as well as the near ones, and AM_DrawMapLine tests against them, so
    // each move of the window has to renew both.
    a.m_x2 = a.m_x + a.m_w;
    a.m_y2 = a.m_y + a.m_h;
}

// Applies the zoom multipliers to the scale, once per frame. Between tics the multipliers are
// worked out anew from the fraction of the tic that has passed, then the scale is held between
// min_scale and max_scale and its inverse renewed to match.
static void Zoom()
{
    AutomapState &a = automap;
    if (a.ftom_zoommul == FRACUNIT)
        return;
    if (Interpolating())
    {
        // A zoom_step of 4 half way through a tic gives s 2 and a factor of 1.01, so up is 66191
        // and down 64887. The floor of 0.01 applies when the fraction is near zero.
        double s = a.zoom_step * double(frame_fraction) / 65536.0;
        s = s < 0.01 ? 0.01 : s;
        const double f = 1.0 + s / 200.0;
        const fixed_t up = fixed_t(f * 65536.0), down = fixed_t(65536.0 / f);
        if (a.zoom_key > 0)
            a.mtof_zoommul = up, a.ftom_zoommul = down;
        else if (a.zoom_key < 0)
            a.mtof_zoommul = down, a.ftom_zoommul = up;
        // Each frame starts again from the tic's scale. Starting from the last frame's scale would
        // multiply the growing factors together and make the zoom speed depend on the frame rate.
        a.scale_mtof = a.tic_scale;
    }
    int64_t scale = (int64_t(a.scale_mtof) * a.mtof_zoommul) >> 16;
    scale = scale > INT32_MAX ? INT32_MAX : scale;
    // A wheel step works once: the multipliers go back to 1 after their use, and the next call
    // returns at the top.
    if (a.wheel_zoom)
    {
        a.mtof_zoommul = a.ftom_zoommul = FRACUNIT;
        a.wheel_zoom = 0;
    }
    if (scale < a.min_scale)
        scale = a.min_scale;
    else if (scale > a.max_scale)
        scale = a.max_scale;
    a.scale_mtof = int32_t(scale);
    a.scale_ftom = AM_InverseScale(a.scale_mtof);
    AM_ApplyZoom();
}

// Moves the window by the mouse movement still owed, in pixels. Between tics only the share for
// the time since the last frame is spent, and what remains in mouse_x and mouse_y waits for later
// frames.
static void SpendMouse()
{
    AutomapState &a = automap;
    if (a.mouse_x == 0 && a.mouse_y == 0)
        return;
    int64_t px, py;
    if (Interpolating())
    {
        // The mask lets the difference wrap when a new tic has begun and the fraction has started
        // over.
        const int64_t share = (uint32_t(frame_fraction) - uint32_t(a.last_fraction)) & 0xFFFF;
        // The part below a whole pixel is carried to the next frame. With 10 owed and a share of
        // 16384 the sum is 2.5 pixels: 2 are moved, 32768 is kept and 8 remain owed.
        const int64_t tx = a.mouse_x * share + a.mouse_spend_x;
        const int64_t ty = a.mouse_y * share + a.mouse_spend_y;
        px = tx >> 16, a.mouse_spend_x = tx & 0xFFFF;
        py = ty >> 16, a.mouse_spend_y = ty & 0xFFFF;
    }
    else
        px = a.mouse_x, py = a.mouse_y;
    a.mouse_x -= px;
    a.mouse_y -= py;
    if (system_variables.gp_flip_levels)
        px = -px;
    if (system_variables.automap_rotate)
    {
        // The mouse moves along the screen, so its movement is turned back by the map's angle to
        // get a movement over the map. Adding 0x8000 rounds to the nearest pixel.
        const uint32_t angle = (0u - a.rotation_angle) >> ANGLETOFINESHIFT;
        const int64_t c = FineCosine[angle], s = FineSine[angle];
        const int64_t rx = (px * c - py * s + 0x8000) >> 16;
        const int64_t ry = (px * s + py * c + 0x8000) >> 16;
        px = rx, py = ry;
    }
    // The move stops where the window centre would leave the level.
    const int64_t ftom = a.scale_ftom > 0 ? a.scale_ftom : 1;
    const int64_t cx = a.m_x + a.m_w / 2, cy = a.m_y + a.m_h / 2;
    const int64_t lo_x = (a.min_x - cx) / ftom, hi_x = (a.max_x - cx) / ftom;
    const int64_t lo_y = (a.min_y - cy) / ftom, hi_y = (a.max_y - cy) / ftom;
    // The limits are the distance in pixels from the centre to the level's edges. With lo_x at
    // -50, a move of -80 becomes -50. When the centre is already outside, the limit has the
    // opposite sign and 0 is used, so the window is not pulled back by force.
    px = px < lo_x ? (lo_x > 0 ? 0 : lo_x) : px > hi_x ? (hi_x < 0 ? 0 : hi_x) : px;
    py = py < lo_y ? (lo_y > 0 ? 0 : lo_y) : py > hi_y ? (hi_y < 0 ? 0 : hi_y) : py;
    a.m_x += px * a.scale_ftom;
    a.m_y += py * a.scale_ftom;
    a.m_x2 = a.m_x + a.m_w;
    a.m_y2 = a.m_y + a.m_h;
}

// Rotation centre, and the angle from the player when it applies.
static void SetRotation(int take_angle)
{
    // Called after the window has its final place for the frame, because the centre is worked out
    // from it. Without take_angle the stored angle stays as it was, which is what holds a free
    // overlay still.
    AutomapState &a = automap;
    if (system_variables.automap_rotate || AM_Squaring())
    {
        a.rotation_cx = a.m_x + a.m_w / 2;
        a.rotation_cy = a.m_y + a.m_h / 2;
    }
    if (take_angle && system_variables.automap_rotate && a.player != nullptr && a.player->mo != nullptr)
        a.rotation_angle = 0x40000000u - a.player->mo->angle;
}

// While spectating the view has left the player's object, so the object gets a triangle of its
// own. The angle is worked out as in ThingAngle.
static void DrawSpectatorMark()
{
    const MapObject *mo = players[display_player].mo;
    if (!spectating || mo == nullptr)
        return;
    int64_t x, y;
    Lerp(mo, &x, &y);
    AM_RotatePoint(&x, &y);
    uint32_t angle = system_variables.automap_rotate ? mo->angle - automap.rotation_angle - view_angle + 0x40000000u
                                                     : LerpedAngle(mo);
    AM_DrawLineShape(thing_triangle, 3, mo->radius >> 4, angle, Color(automap.cycle_c), x, y);
}

static void DrawBackground()
{
    const AutomapState &a = automap;
    if (!system_variables.automap_overlay)
    {
        const uint32_t colour = palette_colors[Color(0)];
        // One column is filled pixel by pixel and then copied to the others, which works because a
        // column is one unbroken run in memory.
        uint32_t *first = Pixel(a.f_x, a.f_y);
        for (int32_t r = 0; r < a.f_h; ++r)
            first[r] = colour;
        for (int32_t c = 1; c < a.f_w; ++c)
            memcpy(Pixel(a.f_x + c, a.f_y), first, size_t(a.f_h) * sizeof(uint32_t));
        return;
    }
    const int32_t shading = system_variables.automap_shading;
    if (shading < 1 || shading > 13)
        return;
    // Below screen size 11 the bottom 32 low-resolution rows are left at full brightness: at
    // resolution 2 a height of 400 darkens 336 rows.
    const int32_t rows =
        system_variables.dp_screen_size < 11 ? ScreenHeight - 32 * Resolution() : ScreenHeight;
    Darken(0, 0, ScreenWidth, rows > 0 ? rows : 0, kShadingFactors[shading - 1]);
}

void AM_Draw()
{
    AutomapState &a = automap;
    if (FrameBuffer == nullptr || palette_colors == nullptr)
        return;
    // Thickness and ScreenColumn read this flag, so it must be set before anything is drawn.
    a.mini = 0;
    a.player = &players[display_player];
    if (automap_follow)
        FollowView();
    // The zoom comes before the pan and the mouse because SpendMouse turns pixels into map
    // distance with the scale it leaves. The rotation centre is taken last, when the window has
    // stopped moving.
    Zoom();
    if (a.pan_x != 0 || a.pan_y != 0)
        AM_UpdatePan();
    SpendMouse();
    SetRotation(automap_follow || !system_variables.automap_overlay);
    DrawBackground();
    if (automap_grid)
        AM_DrawGrid();
    AM_DrawWalls();
    for (int32_t i = 0; i < a.link_count; ++i)
    {
        const HighlightLink &l = a.links[i];
        int64_t x1 = l.x1 >> 4, y1 = l.y1 >> 4, x2 = l.x2 >> 4, y2 = l.y2 >> 4;
        if (system_variables.automap_rotate)
        {
            AM_RotatePoint(&x1, &y1);
            AM_RotatePoint(&x2, &y2);
        }
        AM_DrawMapLine(x1, y1, x2, y2, automap_highlight_color);
    }
    AM_DrawPlayers();
    if (automap_cheat_level == 2)
        AM_DrawThings();
    DrawSpectatorMark();
    if (!automap_follow)
    {
        // The crosshair shows the centre that a free map moves about. Its colour comes from a
        // translation, set for this one patch and then restored.
        const uint8_t *saved = DrawTranslation;
        DrawTranslation = text_translations[32];
        V_DrawPatch(159, 84, reinterpret_cast<const PatchHeader *>(kCrosshair));
        DrawTranslation = saved;
    }
    AM_DrawMarks();
    // SpendMouse measures the next frame's share from here.
    a.last_fraction = frame_fraction;
}

/* ---------------------------------------------------------------------------
 * The mini-map
 * ------------------------------------------------------------------------- */

void AM_DrawMinimap()
{
    AutomapState &a = automap;
    if (FrameBuffer == nullptr || palette_colors == nullptr)
        return;
    const int32_t res = Resolution();
    int32_t size = system_variables.automap_mini_size;
    // Keeps any setting within the seven rows of the size table.
    size = size < 1 ? 1 : size > 7 ? 7 : size;
    const int32_t w = kMiniSizes[size - 1][0] * res, h = kMiniSizes[size - 1][1] * res;
    int32_t x0 = ScreenWidth - w;
    x0 = x0 < 0 ? 0 : x0;
    // Rows left free at the top, in low-resolution units: 9 to begin with and 9 more for each
    // display that is on. With the frame rate and the local time shown, the map starts at row 27,
    // or pixel row 54 at resolution 2.
    int32_t lines_above = 9;
    if (system_variables.vid_showfps)
        lines_above += 9;
    if (system_variables.msg_local_time)
        lines_above += 9;
    // Timer setting 1 counts for playback, 2 for recording and 3 for both.
    const int32_t timer = system_variables.demo_timer;
    if ((NetGameFlags.demoplayback && (timer == 1 || timer == 3)) ||
        (NetGameFlags.demorecording && (timer == 2 || timer == 3)))
        lines_above += 9;
    const int32_t y0 = res * lines_above;
    const int32_t width = w < ScreenWidth - x0 ? w : ScreenWidth - x0;
    const int32_t height = h < ScreenHeight - y0 ? h : ScreenHeight - y0;
    // With no room on the screen it leaves before touching the shared state.
    if (width <= 0 || height <= 0)
        return;

    // Worked out from the game tic: on for 10 tics, then off for 10. It is set before the state is
    // saved, so it outlasts the restore.
    a.blink = system_variables.automap_blink && gametic % 20 < 10;
    const int32_t shading = system_variables.automap_mini_shading;
    if (shading >= 1 && shading <= 13)
        Darken(x0, y0, width, height, kShadingFactors[shading - 1]);

    // The mini-map can be drawn on a level whose map was never opened, so the level is set up here
    // on a change of episode or map, or when a scale is still zero. This must come before the copy
    // below, or the restore would undo it.
    if (game_episode != a.mini_episode || game_map != a.mini_map || a.scale_mtof == 0 || a.scale_ftom == 0)
    {
        AM_SetupLevel(0);
        a.mini_episode = game_episode;
        a.mini_map = game_map;
    }

    // The passes read the shared state, so it is copied whole and then overwritten with the
    // mini-map's frame and window. No return may be added between here and the restore.
    const AutomapState saved = a;
    const int32_t saved_overlay = system_variables.automap_overlay;
    // Makes AM_RotatePoint use the stored rotation_angle, so a map that is not following does not
    // turn with the view.
    if (system_variables.automap_rotate && !automap_follow)
        system_variables.automap_overlay = 1;
    a.f_x = x0, a.f_y = y0, a.f_w = width, a.f_h = height;
    a.player = &players[display_player];
    if (system_variables.automap_mini_zoom == 1)
    {
        // 45875 in fixed point is about 0.7, so the scale is the smallest one divided by 0.7: a
        // min_scale of 70000 gives about 100000. If that passes the largest allowed, the smallest
        // is used as it is.
        const int32_t scale = FixedDiv(a.min_scale, 45875);
        a.scale_mtof = scale > a.max_scale ? a.min_scale : scale;
        a.scale_ftom = AM_InverseScale(a.scale_mtof);
    }
    // When not following, the mini-map is centred where the full map's window is, read from the
    // saved copy because the frame size has already changed.
    const int64_t cx = automap_follow ? int64_t(view_x >> 4) : saved.m_x + saved.m_w / 2;
    const int64_t cy = automap_follow ? int64_t(view_y >> 4) : saved.m_y + saved.m_h / 2;
    a.m_w = int64_t(a.f_w) * a.scale_ftom;
    a.m_h = int64_t(a.f_h) * a.scale_ftom;
    a.m_x = cx - a.m_w / 2, a.m_y = cy - a.m_h / 2;
    a.m_x2 = a.m_x + a.m_w, a.m_y2 = a.m_y + a.m_h;
    // This needs the mini-map's own window, set just above, so that the map turns about the middle
    // of the small frame.
    SetRotation(automap_follow);
    a.mini = 1;

    if (automap_grid)
        AM_DrawGrid();
    AM_DrawWalls();
    AM_DrawPlayers();
    if (automap_cheat_level == 2)
        AM_DrawThings();
    AM_DrawMarks();

    // Brings back the full map's frame, window, scale, rotation and mini flag in one step. The
    // overlay setting lies outside that state and is restored by itself.
    a = saved;
    system_variables.automap_overlay = saved_overlay;
}
