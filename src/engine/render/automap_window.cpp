// The automap's window onto the level that both games' programs share:
// the scale and its inverse, the window kept about its centre and inside the
// level, key panning, the whole-level zoom, the highlight of the sector or
// line under the window centre with its links, and the drawing of vector
// shapes. Each game's own automap.cpp defines what differs: the frame step of
// a pan, the message slot, the line drawer behind AM_DrawMapLine.
#include "engine/render/automap_window.h"

#include <cstdlib>

#include "config/controls.h"
#include "config/system_variables.h"
#include "display/input.h"
#include "display/video_options.h"
#include "core/fixed_math.h"
#include "engine/play/level_data.h"
#include "engine/play/play_maths.h"
#include "engine/render/renderer_maths.h"
#include "core/string_helpers.h"
#include "patch/patch_strings.h"
#include "core/system.h"

// Key and wheel handlers leave pan speeds and zoom multipliers in this one shared state, and the
// frame's work turns them into window moves, so a held key keeps acting without further key
// events. The window is an origin and a size in automap units, which are world coordinates shifted
// right by 4, with its far corners stored beside them. A change of scale has to run in order:
// scale, inverse, window size, then corners. Highlighting reads the window centre and leaves a
// selection, a tag and a list of links behind.
AutomapState automap = [] {
    AutomapState s{};
    // Multipliers of 1.0 mean no zoom; left at the zero that s{} gives, they would collapse the
    // scale.
    s.mtof_zoommul = s.ftom_zoommul = FRACUNIT;
    s.pan_step = 4;
    // These factors are 16.16 reciprocal pairs: 68157 is about 1.04 and 63015 about 1/1.04, while
    // the wheel's 70778 is about 1.08 and 60681 about 1/1.08. Change them in pairs, or the scale
    // and its inverse drift apart while zooming.
    s.zoom_in_factor = 68157;
    s.zoom_out_factor = 63015;
    s.wheel_in_factor = 70778;
    s.wheel_out_factor = 60681;
    s.zoom_step = 8;
    s.cycle_a = 176, s.cycle_a_step = 1;
    s.cycle_b = 172;
    s.cycle_c = 80, s.cycle_c_step = 1;
    s.setup_episode = s.setup_map = -1;
    s.mini_episode = s.mini_map = -1;
    return s;
}();

int32_t automap_follow = 1;

// The 16.16 reciprocal, 2^32 / scale: 65536 gives 65536, and 8192 (an eighth) gives 524288
// (eight).
int32_t AM_InverseScale(int32_t scale)
{
    // Zero cannot be divided by, and 1 or 2 would give a result beyond 32 bits, so scales this
    // close to zero return the limit of their sign. The first positive scale divided is 5, giving
    // 858993459.
    if (scale <= 4 && scale >= -4)
        return scale < 0 ? INT32_MIN : INT32_MAX;
    return int32_t((int64_t(1) << 32) / scale);
}

// The far corners are derived values: code that changes the origin or the size must call this
// afterwards, or they go stale.
void AM_UpdateCorners()
{
    automap.m_x2 = automap.m_x + automap.m_w;
    automap.m_y2 = automap.m_y + automap.m_h;
}

// Moves the window so that its centre lies inside the level bounds.
void AM_KeepCentreInBounds()
{
    // The bounds apply to the centre, not the edges, so up to half the window may show space
    // beyond the level. The size is left alone and the origin alone is moved.
    AutomapState &a = automap;
    const int64_t cx = a.m_x + a.m_w / 2;
    const int64_t cy = a.m_y + a.m_h / 2;
    if (cx > a.max_x)
        a.m_x = a.max_x - a.m_w / 2;
    else if (cx < a.min_x)
        a.m_x = a.min_x - a.m_w / 2;
    if (cy > a.max_y)
        a.m_y = a.max_y - a.m_h / 2;
    else if (cy < a.min_y)
        a.m_y = a.min_y - a.m_h / 2;
    AM_UpdateCorners();
}

// Frame pixels times automap units per pixel, widened to 64 bits before multiplying. The origin
// and corners are not touched, so the caller must still refresh the corners.
void AM_WindowFromScale()
{
    automap.m_w = int64_t(automap.f_w) * automap.scale_ftom;
    automap.m_h = int64_t(automap.f_h) * automap.scale_ftom;
}

void AM_ApplyZoom()
{
    AutomapState &a = automap;
    // The centre has to be taken before the size changes; taken afterwards, the zoom would grow
    // from the window's corner instead of its middle.
    const int64_t cx = a.m_x + a.m_w / 2;
    const int64_t cy = a.m_y + a.m_h / 2;
    AM_WindowFromScale();
    a.m_x = cx - a.m_w / 2;
    a.m_y = cy - a.m_h / 2;
    AM_UpdateCorners();
}

void AM_ZoomToLevel()
{
    automap.scale_mtof = automap.min_scale;
    // AM_ApplyZoom sizes the window from the inverse alone, so the inverse must be renewed first.
    automap.scale_ftom = AM_InverseScale(automap.scale_mtof);
    AM_ApplyZoom();
}

// Turns a move by minus the rotation angle.
static void TurnBack(int64_t *dx, int64_t *dy)
{
    // Unsigned subtraction wraps modulo 2^32, which is a full turn, so the negated angle still
    // shifts down to a valid table index.
    const uint32_t angle = (0u - automap.rotation_angle) >> ANGLETOFINESHIFT;
    const int64_t c = FineCosine[angle];
    const int64_t s = FineSine[angle];
    // Both inputs are copied because *dx is overwritten before *dy is worked out.
    const int64_t x = *dx, y = *dy;
    *dx = (x * c - y * s) >> 16;
    *dy = (x * s + y * c) >> 16;
}

// Speed times the 16.16 frame step gives a move whose fraction is carried to the next frame, so
// slow pans lose nothing at high frame rates. At speed 3 and a step of 32768 (half), the first
// frame moves 1 and keeps 32768, the second moves 2 and keeps 0.
void AM_UpdatePan()
{
    AutomapState &a = automap;
    // PanKey starts no pan while following, so this covers follow being switched on with a pan
    // still running: the pan wins.
    if (a.pan_x != 0 || a.pan_y != 0)
        automap_follow = 0;
    const int64_t s = AM_FrameStep();
    int64_t dx = 0, dy = 0;
    // A stopped axis drops its fraction, so the next pan does not begin with a leftover from the
    // last one.
    if (a.pan_x == 0)
        a.pan_rem_x = 0;
    else
    {
        const int64_t t = a.pan_x * s + a.pan_rem_x;
        dx = t >> 16;
        // The shift rounds down and the mask keeps a remainder of 0 to 65535, so the two also add
        // up for negative moves: -98304 becomes -2 with 32768 left.
        a.pan_rem_x = t & 0xFFFF;
    }
    if (a.pan_y == 0)
        a.pan_rem_y = 0;
    else
    {
        const int64_t t = a.pan_y * s + a.pan_rem_y;
        dy = t >> 16;
        a.pan_rem_y = t & 0xFFFF;
    }
    // Pan keys mean directions on the screen, while the origin moves in unrotated level
    // coordinates, so the map's turn is undone first.
    if (system_variables.automap_rotate)
        TurnBack(&dx, &dy);
    a.m_x += dx;
    a.m_y += dy;
    AM_KeepCentreInBounds();
}

void AM_PushHighlightPoint(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    AutomapState &a = automap;
    if (a.link_count == a.link_capacity)
    {
        const int32_t capacity = a.link_capacity == 0 ? 16 : a.link_capacity * 2;
        // The result is held apart from a.links because a failed realloc leaves the old block
        // valid; the links already gathered survive.
        void *grown = realloc(a.links, size_t(capacity) * sizeof(HighlightLink));
        // Links are only shown: without memory the link is left out.
        if (grown == nullptr)
            return;
        a.links = static_cast<HighlightLink *>(grown);
        a.link_capacity = capacity;
    }
    a.links[a.link_count++] = {x1, y1, x2, y2};
}

// Takes a point in automap units and compares squared distances to the line segments, which orders
// them the same without a square root. A tie keeps the earlier line; a sector without lines gives
// null.
Line *AM_NearestSectorLine(int64_t x, int64_t y, Sector *sector)
{
    Line *best = nullptr;
    double best_distance = 0;
    for (int32_t i = 0; i < sector->line_count; ++i)
    {
        Line *line = sector->lines[i];
        const double x1 = double(line->start_vertex->x >> 4), y1 = double(line->start_vertex->y >> 4);
        const double x2 = double(line->end_vertex->x >> 4), y2 = double(line->end_vertex->y >> 4);
        const double dx = x2 - x1, dy = y2 - y1;
        const double length = dx * dx + dy * dy;
        double px = x1, py = y1;
        // A line of no length keeps its start vertex as the nearest point, avoiding a division by
        // zero.
        if (length > 0)
        {
            double t = ((double(x) - x1) * dx + (double(y) - y1) * dy) / length;
            // Clamping holds the nearest point on the segment. For a line from (0,0) to (10,0) and
            // the point (13,4), t is 1.3, becomes 1, and the squared distance is 9 + 16 = 25.
            t = t < 0 ? 0 : t > 1 ? 1 : t;
            px = x1 + t * dx, py = y1 + t * dy;
        }
        const double distance = (double(x) - px) * (double(x) - px) + (double(y) - py) * (double(y) - py);
        if (best == nullptr || distance < best_distance)
            best = line, best_distance = distance;
    }
    return best;
}

// Averages the start vertices of the sector's lines, in world coordinates. Without lines the
// result is (0,0).
void AM_SectorCenter(const Sector *sector, fixed_t *x, fixed_t *y)
{
    *x = *y = 0;
    if (sector->line_count <= 0)
        return;
    // The sums are 64-bit because a few far vertices already overflow 32 bits.
    int64_t sx = 0, sy = 0;
    for (int32_t i = 0; i < sector->line_count; ++i)
    {
        sx += sector->lines[i]->start_vertex->x;
        sy += sector->lines[i]->start_vertex->y;
    }
    *x = fixed_t(sx / sector->line_count);
    *y = fixed_t(sy / sector->line_count);
    // The average can fall outside a concave or ring-shaped sector; a vertex of its first line
    // then stands in, so the point at least touches the sector.
    if (numsubsectors > 0 && R_SubsectorAtPoint(*x, *y)->sector != sector)
    {
        *x = sector->lines[0]->start_vertex->x;
        *y = sector->lines[0]->start_vertex->y;
    }
}

// The result stays in world units, as AM_SectorCenter's does, so both ends of a link agree; the
// window centre, by contrast, is in automap units.
static void LineMidpoint(const Line *line, int64_t *x, int64_t *y)
{
    *x = (int64_t(line->start_vertex->x) + line->end_vertex->x) / 2;
    *y = (int64_t(line->start_vertex->y) + line->end_vertex->y) / 2;
}

static fixed_t ToWorld(int64_t v)
{
    // Undoes the shift by 4 and clamps, since the window centre may lie beyond the 32-bit world
    // range: 2^27 times 16 is 2^31, which becomes INT32_MAX rather than wrapping negative.
    const int64_t w = v * 16;
    return fixed_t(w > INT32_MAX ? INT32_MAX : w < INT32_MIN ? INT32_MIN : w);
}

// Repeated use at one spot cycles: the sector under the centre, then its nearest line, then
// nothing, then the sector again. Moving the centre at all restarts with the sector.
void AM_HighlightUnderCursor()
{
    AutomapState &a = automap;
    if (numsectors <= 0 || numsubsectors <= 0)
        return;
    const int64_t cx = a.m_x + a.m_w / 2;
    const int64_t cy = a.m_y + a.m_h / 2;
    // cursor_known separates the first use from a remembered centre that happens to be (0,0).
    const int moved = !a.cursor_known || cx != a.cursor_x || cy != a.cursor_y;
    a.cursor_x = cx, a.cursor_y = cy, a.cursor_known = 1;
    if (moved || (a.highlight_sector == nullptr && a.highlight_line == nullptr))
    {
        a.highlight_line = nullptr;
        a.highlight_sector = R_SubsectorAtPoint(ToWorld(cx), ToWorld(cy))->sector;
        a.highlight_tag = a.highlight_sector->tag;
        M_snprintf(a.highlight_message, sizeof(a.highlight_message), "HIGHLIGHT SECTOR %d, TAG %d",
                   int(a.highlight_sector - sectors), a.highlight_tag);
    }
    else if (a.highlight_sector != nullptr)
    {
        Line *line = AM_NearestSectorLine(cx, cy, a.highlight_sector);
        // Exactly one of sector and line is kept selected, since the next press reads which step
        // the cycle has reached from these two pointers.
        a.highlight_sector = nullptr;
        a.highlight_line = line;
        a.highlight_tag = line != nullptr ? AM_LineTag(line) : 0;
        if (line != nullptr)
            M_snprintf(a.highlight_message, sizeof(a.highlight_message), "HIGHLIGHT LINE %d, TAG %d",
                       int(line - lines), a.highlight_tag);
        else
            M_snprintf(a.highlight_message, sizeof(a.highlight_message), "HIGHLIGHT CLEARED");
    }
    else
    {
        a.highlight_line = nullptr;
        a.highlight_tag = 0;
        M_snprintf(a.highlight_message, sizeof(a.highlight_message), "HIGHLIGHT CLEARED");
    }
    AM_ShowMessage(a.highlight_message);

    // The old links go before the tag test, so selecting something untagged or clearing the
    // highlight also removes them.
    AM_FreeLinks();
    // Tag 0 means untagged; matching on it would link the selection to every other untagged line
    // or sector.
    if (a.highlight_tag == 0)
        return;
    // Links start at the selection: from a line's midpoint to each sector with its tag, or below,
    // from a sector's centre to each line with its tag.
    if (a.highlight_line != nullptr)
    {
        int64_t mx, my;
        LineMidpoint(a.highlight_line, &mx, &my);
        for (int32_t i = 0; i < numsectors; ++i)
        {
            if (sectors[i].tag != a.highlight_tag)
                continue;
            fixed_t sx, sy;
            AM_SectorCenter(&sectors[i], &sx, &sy);
            AM_PushHighlightPoint(mx, my, sx, sy);
        }
    }
    else if (a.highlight_sector != nullptr)
    {
        fixed_t sx, sy;
        AM_SectorCenter(a.highlight_sector, &sx, &sy);
        for (int32_t i = 0; i < numlines; ++i)
        {
            if (AM_LineTag(&lines[i]) != a.highlight_tag)
                continue;
            int64_t mx, my;
            LineMidpoint(&lines[i], &mx, &my);
            AM_PushHighlightPoint(sx, sy, mx, my);
        }
    }
}

bool AM_Squaring()
{
    return vid_aspect_ratio_correct == 1 && system_variables.automap_square;
}

void AM_TurnBy(int64_t *x, int64_t *y, uint32_t angle)
{
    const int64_t c = FineCosine[angle >> ANGLETOFINESHIFT];
    const int64_t s = FineSine[angle >> ANGLETOFINESHIFT];
    const int64_t px = *x, py = *y;
    *x = ((px * c) >> 16) - ((py * s) >> 16);
    *y = ((px * s) >> 16) + ((py * c) >> 16);
}

// The order is scale, turn, squash, then move. The position x, y is added as given, neither turned
// nor squashed here, so the caller must pass it ready for drawing.
void AM_DrawLineShape(const AutomapShapeLine *shape, int32_t count, fixed_t scale, uint32_t angle, int32_t color,
                      int64_t x, int64_t y)
{
    if (system_variables.automap_rotate)
        angle += automap.rotation_angle;
    for (int32_t i = 0; i < count; ++i)
    {
        int64_t ax = shape[i].ax, ay = shape[i].ay, bx = shape[i].bx, by = shape[i].by;
        // A scale of 0 means the shape's own size, not a shape shrunk to nothing.
        if (scale != 0)
        {
            ax = (ax * scale) >> 16, ay = (ay * scale) >> 16;
            bx = (bx * scale) >> 16, by = (by * scale) >> 16;
        }
        if (angle != 0)
        {
            AM_TurnBy(&ax, &ay, angle);
            AM_TurnBy(&bx, &by, angle);
        }
        // Squashing after the turn shortens the shape along the screen's vertical whatever way it
        // points: a height of 60 becomes 50.
        if (AM_Squaring())
            ay = ay * 5 / 6, by = by * 5 / 6;
        AM_DrawMapLine(ax + x, ay + y, bx + x, by + y, color);
    }
}

static int IsBound(int32_t key, int32_t first, int32_t second)
{
    // Key 0 is refused so that a control left at 0 does not match an event without a key.
    return key != 0 && (key == first || key == second);
}

// A pan key let go stops its pan (a following map has none); a zoom key
// stops the zoom.
void AM_KeyUp(int32_t key)
{
    AutomapState &a = automap;
    const Controls &c = controls;
    // Releasing either key of an axis stops it, even if the opposite key is still held.
    if (!automap_follow && key != 0 && (key == c.key_map_east || key == c.key_map_west))
        a.pan_x = 0;
    if (!automap_follow && key != 0 && (key == c.key_map_north || key == c.key_map_south))
        a.pan_y = 0;
    if (IsBound(key, c.key_map_zoomout, c.key_map_zoomout2) || IsBound(key, c.key_map_zoomin, c.key_map_zoomin2))
    {
        a.mtof_zoommul = a.ftom_zoommul = FRACUNIT;
        a.zoom_key = 0;
    }
}

// Where a frame point lies off the frame: 8 above, 4 below, 1 left, 2 right.
int AM_OutCode(int64_t x, int64_t y)
{
    // The frame is half open: with f_x 0 and f_w 320, x 319 is inside and 320 gives 2. Bits
    // combine, so above and left is 9. Two ends sharing a bit lie off the same side, and nothing
    // of their line can be visible.
    const AutomapState &a = automap;
    int code = 0;
    if (y < a.f_y)
        code |= 8;
    else if (y >= int64_t(a.f_y) + a.f_h)
        code |= 4;
    if (x < a.f_x)
        code |= 1;
    else if (x >= int64_t(a.f_x) + a.f_w)
        code |= 2;
    return code;
}

// Takes world coordinates, unlike the window's own fields: one world unit, 65536, is 4096 automap
// units.
void AM_CenterOnPoint(fixed_t x, fixed_t y)
{
    automap.m_x = (x >> 4) - automap.m_w / 2;
    automap.m_y = (y >> 4) - automap.m_h / 2;
    AM_KeepCentreInBounds();
}

// Returns the new slot for the caller to fill in both coordinates. The reference holds until the
// next append, which may move the array.
AutomapMark &AM_AppendMark()
{
    AutomapState &a = automap;
    if (a.mark_count == a.mark_capacity)
    {
        const int32_t capacity = a.mark_capacity == 0 ? 16 : a.mark_capacity * 2;
        a.marks = static_cast<AutomapMark *>(I_Realloc(a.marks, size_t(capacity) * sizeof(AutomapMark)));
        a.mark_capacity = capacity;
    }
    return a.marks[a.mark_count++];
}

bool AM_WheelZoom(int32_t buttons)
{
    AutomapState &a = automap;
    if (!(buttons & 16) && !(buttons & 8))
        return false;
    // Bit 16 zooms out and wins when both bits are set.
    const bool out = (buttons & 16) != 0;
    a.mtof_zoommul = out ? a.wheel_out_factor : a.wheel_in_factor;
    // The inverse scale takes the opposite factor, so the product of the two scales stays near
    // 1.0.
    a.ftom_zoommul = out ? a.wheel_in_factor : a.wheel_out_factor;
    a.zoom_key = out ? -1 : 1;
    a.wheel_zoom = 1;
    return true;
}

// Motion counts in 1/32 pixel after sensitivity and resolution are applied, and what does not fill
// a pixel is carried over. The two roundings differ for negative motion: -40 truncates to -1 with
// -8 left, but shifts to -2 with 24 left.
static void AddMotion(int64_t *pixels, int64_t *remainder, int32_t motion, int32_t sensitivity, bool truncate)
{
    const int32_t resolution = system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
    const int64_t t = *remainder + int64_t(motion) * sensitivity * resolution;
    const int64_t whole = truncate ? t / 32 : t >> 5;
    *pixels += whole;
    *remainder = t - 32 * whole;
}

void AM_AddMousePan(int32_t motion_x, int32_t motion_y, bool truncate)
{
    AutomapState &a = automap;
    AddMotion(&a.mouse_x, &a.mouse_rem_x, motion_x, mouse_sensitivity, truncate);
    AddMotion(&a.mouse_y, &a.mouse_rem_y, motion_y, mouse_sensitivity_y, truncate);
}

// A pan key: 1 used, 0 while following, -1 not this axis's key.
static int PanKey(int32_t key, int64_t step, bool vertical)
{
    AutomapState &a = automap;
    const Controls &c = controls;
    if (!vertical && key != 0 && (key == c.key_map_east || key == c.key_map_west))
    {
        // 0 rather than -1 ends the search in AM_PanZoomKey, so the key is not tried as a zoom
        // key, and AM_MapKeyDown reports it as unused.
        if (automap_follow)
            return 0;
        a.pan_x = key == c.key_map_east ? step : -step;
        // A flipped level is mirrored left to right, so the horizontal pan alone changes sign.
        if (system_variables.gp_flip_levels)
            a.pan_x = -a.pan_x;
        return 1;
    }
    if (vertical && key != 0 && (key == c.key_map_north || key == c.key_map_south))
    {
        if (automap_follow)
            return 0;
        a.pan_y = key == c.key_map_north ? step : -step;
        return 1;
    }
    return -1;
}

// A zoom key: held, the multipliers zoom every frame until it is let go.
static int ZoomKey(int32_t key, bool in)
{
    AutomapState &a = automap;
    const Controls &c = controls;
    if (!in && key != 0 && (key == c.key_map_zoomout || key == c.key_map_zoomout2))
    {
        a.mtof_zoommul = a.zoom_out_factor;
        a.ftom_zoommul = a.zoom_in_factor;
        a.zoom_key = -1;
        return 1;
    }
    if (in && key != 0 && (key == c.key_map_zoomin || key == c.key_map_zoomin2))
    {
        a.mtof_zoommul = a.zoom_in_factor;
        a.ftom_zoommul = a.zoom_out_factor;
        a.zoom_key = 1;
        return 1;
    }
    return -1;
}

// The order matters when one key is bound to several actions, as the first match wins.
// vertical_first tries north and south before east and west, and zooming in before zooming out; -1
// means no match.
int AM_PanZoomKey(int32_t key, int64_t step, bool vertical_first)
{
    int used = PanKey(key, step, vertical_first);
    if (used < 0)
        used = PanKey(key, step, !vertical_first);
    if (used < 0)
        used = ZoomKey(key, vertical_first);
    if (used < 0)
        used = ZoomKey(key, !vertical_first);
    return used;
}

void AM_ToggleSetting(int32_t *flag, const char *on, const char *off)
{
    *flag = !*flag;
    // The flag is already flipped here, so the message names the new state; the lookup lets a
    // patch replace the text.
    AM_ShowMessage(DEH_LookupString(*flag ? on : off));
}

static int Bound(int32_t key, int32_t first, int32_t second)
{
    return key != 0 && (key == first || key == second);
}

// Returns 1 for a used key and 0 for one left to others. Pan and zoom bindings take precedence
// over the commands below. Apart from closed, the hooks are called without a null check, so each
// game must supply them.
int AM_MapKeyDown(int32_t key, int64_t step, bool vertical_first, const AutomapKeyHooks &hooks)
{
    const Controls &c = controls;
    const int used = AM_PanZoomKey(key, step, vertical_first);
    if (used >= 0)
        return used;
    if (Bound(key, c.key_map_toggle, c.key_map_toggle2))
    {
        AM_Stop();
        if (hooks.closed != nullptr)
            hooks.closed();
        return 1;
    }
    if (Bound(key, c.key_map_maxzoom, c.key_map_maxzoom2))
    {
        hooks.whole_map();
        return 1;
    }
    if (Bound(key, c.key_map_follow, c.key_map_follow2))
    {
        AM_ToggleSetting(&automap_follow, hooks.follow_on, hooks.follow_off);
        return 1;
    }
    if (Bound(key, c.key_map_grid, c.key_map_grid2))
    {
        AM_ToggleSetting(&automap_grid, hooks.grid_on, hooks.grid_off);
        return 1;
    }
    if (Bound(key, c.key_map_mark, c.key_map_mark2))
    {
        hooks.add_mark();
        return 1;
    }
    // The hook's own result is passed on, so the game decides whether the key counts as used.
    if (Bound(key, c.key_map_clearmark, c.key_map_clearmark2))
        return hooks.clear_mark();
    if (Bound(key, c.key_map_rotate, c.key_map_rotate2))
    {
        AM_ToggleSetting(&system_variables.automap_rotate, "ROTATE MODE ON", "ROTATE MODE OFF");
        return 1;
    }
    if (Bound(key, c.key_map_overlay, c.key_map_overlay2))
    {
        AM_ToggleSetting(&system_variables.automap_overlay, "OVERLAY MODE ON", "OVERLAY MODE OFF");
        // Called after the toggle, so the hook sees the new overlay setting.
        hooks.overlay_toggled();
        return 1;
    }
    if (Bound(key, c.key_map_mousepan, c.key_map_mousepan2))
    {
        AM_ToggleSetting(&system_variables.automap_mouse_pan, "MOUSE PANNING MODE ON", "MOUSE PANNING MODE OFF");
        return 1;
    }
    if (Bound(key, c.key_map_highlight, c.key_map_highlight2))
    {
        AM_HighlightUnderCursor();
        return 1;
    }
    return 0;
}
