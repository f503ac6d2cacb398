// The third game's automap drawn into the frame buffer: the tiled and
// scrolling background or the shaded view, the grid, the level's lines by
// kind, the highlight links, player arrows, things, the centre cross, the
// numbered marks, the level name and the world time; and the same map in
// the corner box. The brush, rasterisers, grid and shading are shared with
// the second game (engine/render/automap_lines.cpp).
// Differs from the second game's (velmora/render/automap_drawing.cpp): its
// colour codes and scheme tables, the line kinds by this game's specials,
// 39 status-bar rows, mark digits through translation 9, no key markers, and
// the world time drawn on the map.
#include <cstdio>
#include <cstring>
#include <vector>

#include "config/system_variables.h"
#include "core/string_helpers.h"
#include "core/system.h"
#include "display/drawing.h"
#include "display/neighbour_services.h"
#include "display/video_options.h"
#include "display/window.h"
#include "engine/play/level_data.h"
#include "engine/play/map_record_services.h"
#include "engine/render/automap_lines.h"
#include "engine/render/automap_level.h"
#include "engine/render/light_tables.h"
#include "engine/render/view_setup.h"
#include "engine/render/view_frame.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/player.h"
#include "sarvo/play/world.h"
#include "sarvo/render/automap.h"
#include "sarvo/render/render_flow_services.h"

// Redraws the level as lines, once for each frame drawn. Map coordinates lose 4 of their 16
// fractional bits, are turned by AM_RotatePoint and go to AM_DrawMapLine, which clips them and
// turns a colour code into a palette index. AM_Drawer settles follow, zoom, pan and rotation
// first, because the layers drawn afterwards depend on them; AM_DrawMinimap enters a window of its
// own for the box and leaves it at the end. Later layers cover earlier ones, so the order of the
// calls is the stacking order.
void MN_DrawSmallText(const char *text, int32_t x, int32_t y, int32_t translation);

extern const uint8_t *automap_background;
extern const PatchHeader *automap_mark_digits[10];

namespace
{

// The ends are kept already shifted and rotated, so the closing pass in DrawWalls can hand them
// straight to AM_DrawMapLine.
struct DeferredLine
{
    int64_t x1, y1, x2, y2;
    int32_t color;
};

// A colour code and its palette index in the first and second scheme.
struct SchemeColor
{
    int32_t code, first, second;
};
const SchemeColor kSchemeColors[] = {
    {96, 86, 83}, {112, 93, 96}, {80, 107, 107}, {198, 201, 202}, {159, 159, 159}, {177, 177, 177},
    {40, 40, 40}, {236, 236, 236}, {213, 214, 213}, {9, 15, 15},  {39, 39, 39},    {43, 43, 43},
    {0, 0, 0},    {120, 120, 120}, {15, 15, 15},
};

// The points are in sevenths of 65536: the tip at 74898 is eight sevenths ahead and the tail at
// -93622 ten sevenths behind. DrawPlayers passes the count 10 as a plain number, so it must change
// together with this array.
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
// The nose lies one unit (65536) ahead, the rear corners half a unit back and 0.7 to either side.
// DrawThing passes the thing's radius along with this shape.
const AutomapShapeLine kThingTriangle[3] = {
    {-32768, -45875, 65536, 0},
    {65536, 0, -32768, 45875},
    {-32768, 45875, -32768, -45875},
};

// One-sided lines wait for the end of the walls; the list keeps its room.
std::vector<DeferredLine> deferred;
// The map the corner box was last set up for; -1 matches no map, so the first drawing sets it up.
int32_t minimap_map = -1;

int32_t Resolution()
{
    // A resolution of zero or less counts as 1, so the status-bar height computed from it in
    // AM_Drawer cannot vanish.
    return system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
}

Player &Shown()
{
    // The mask holds the index below MAXPLAYERS_SARVO even for a negative displayplayer; it leaves
    // valid numbers unchanged only while that count is a power of two.
    return players[displayplayer & (MAXPLAYERS_SARVO - 1)];
}

// -1 for a code drawn plain whatever the setting.
int32_t SchemeColorOf(int32_t code)
{
    // Blink values and the monster colour cycle are palette indexes already, so both ranges pass
    // through unchanged under either scheme.
    if (code >= 16 && code <= 32)
        return code;
    if (code >= 175 && code <= 182)
        return code;
    // The corner box keeps the first scheme whatever the full map uses: code 96 becomes 86 there,
    // and 83 only on the full map with automap_color_table set.
    const bool first = automap_drawing_minimap || automap_color_table == 0;
    for (const SchemeColor &c : kSchemeColors)
        if (c.code == code)
            return first ? c.first : c.second;
    return -1;
}

// Plain drawing chooses by the overlay setting, not by automap_color_table. Codes other than 96,
// 112 and 80 are used as palette indexes directly, so 9 stays 9 here while the smooth path turns
// it into 15.
int32_t PlainColorOf(int32_t code)
{
    const bool overlay = system_variables.automap_overlay != 0;
    switch (code)
    {
    case 96: return overlay ? 86 : 83;
    case 112: return overlay ? 93 : 96;
    case 80: return 107;
    default: return code;
    }
}

// Timers shown in the top right corner push the time and the box down.
int32_t CornerLines()
{
    // demo_timer 1 counts for playback, 2 for recording and 3 for both, so a demo adds at most one
    // line. The sum runs from 0 to 3.
    const int32_t timer = system_variables.demo_timer;
    const int demo = (demoplayback && (timer == 1 || timer == 3)) || (demorecording && (timer == 2 || timer == 3));
    return demo + (system_variables.msg_local_time != 0) + (system_variables.vid_showfps != 0);
}

}  // namespace

void AM_DrawMapLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t color)
{
    int32_t px1, py1, px2, py2;
    if (!AM_ClipLine(x1, y1, x2, y2, &px1, &py1, &px2, &py2))
        return;
    if (system_variables.automap_smooth)
    {
        const int32_t smooth = SchemeColorOf(color);
        // A code missing from the scheme table comes back as -1 and falls through to the plain
        // line below.
        if (smooth >= 0)
        {
            AM_DrawLinePixels(px1, py1, px2, py2, smooth);
            return;
        }
    }
    AM_DrawPlainLine(px1, py1, px2, py2, PlainColorOf(color));
}

/* ---------------------------------------------------------------------------
 * Background
 * ------------------------------------------------------------------------- */

/* ---------------------------------------------------------------------------
 * The map's contents
 * ------------------------------------------------------------------------- */

// Differs from the first game's: fixed colours by the kinds of this game's
// lines, one-sided lines drawn last.
static void DrawWalls()
{
    const bool cheat = automap_cheating != 0;
    const bool map_power = Shown().powers[pw_allmap] != 0;
    for (int32_t i = 0; i < numlines; ++i)
    {
        const Line &l = lines[i];
        int64_t x1 = l.start_vertex->x >> 4, y1 = l.start_vertex->y >> 4;
        int64_t x2 = l.end_vertex->x >> 4, y2 = l.end_vertex->y >> 4;
        AM_RotatePoint(&x1, &y1);
        AM_RotatePoint(&x2, &y2);
        // Without the cheat, a line lacking flag 0x100 shows only to a player with pw_allmap, in
        // the single colour 43 whatever its kind, and not at all if flag 0x80 is set.
        if (!cheat && !(l.flags & 0x100))
        {
            if (map_power && !(l.flags & 0x80))
                AM_DrawMapLine(x1, y1, x2, y2, 43);
            continue;
        }
        if (!cheat && (l.flags & 0x80))
            continue;
        // This test has to precede the height comparisons, which read the back sector without
        // checking it.
        if (l.back_sector == nullptr)
        {
            deferred.push_back({x1, y1, x2, y2, 96});
            continue;
        }
        // The first matching kind wins. Flag 0x20 comes before the specials, so without the cheat
        // such a line takes the one-sided walls' colour 96 and does not give itself away. A line
        // that matches nothing stays at -1 and is left out.
        int32_t color = -1;
        if (l.flags & 0x20)
            color = cheat ? 0 : 96;
        else if (l.special == 13 || l.special == 83)
            color = 198;
        else if (l.special == 70 || l.special == 71)
            color = 159;
        else if (l.special == 74 || l.special == 75)
            color = 177;
        else if (l.front_sector->floor_height != l.back_sector->floor_height)
            color = 112;
        else if (l.front_sector->ceiling_height != l.back_sector->ceiling_height)
            color = 80;
        else if (cheat)
            color = 40;
        if (color >= 0)
            AM_DrawMapLine(x1, y1, x2, y2, color);
    }
    // Drawn last, one-sided walls stay on top where lines cross or share pixels.
    for (const DeferredLine &d : deferred)
        AM_DrawMapLine(d.x1, d.y1, d.x2, d.y2, d.color);
    // The list outlives the call and serves both the full map and the corner box, so without this
    // the next drawing would repeat old walls.
    deferred.clear();
}

// Differs from the second game's: other players' arrows are not snapped to
// pixels and all draw in colour 120.
static void DrawPlayers()
{
    if (!netgame)
    {
        const Player &p = Shown();
        if (p.mo == nullptr)
            return;
        // The arrow stands at the view's position instead of the body's, and is snapped to a pixel
        // before the rotation is applied.
        int64_t x = view_x >> 4, y = view_y >> 4;
        AM_SnapToPixel(&x, &y);
        AM_RotatePoint(&x, &y);
        const uint32_t angle = system_variables.automap_rotate ? p.mo->angle : view_angle;
        AM_DrawLineShape(kPlayerArrow, 10, 0, angle, spectating ? automap_blink : 32, x, y);
        return;
    }
    for (int32_t i = 0; i < MAXPLAYERS_SARVO; ++i)
    {
        const Player &p = players[i];
        if (!playeringame[i] || p.mo == nullptr)
            continue;
        if (deathmatch && !singledemo && i == displayplayer)
            continue;
        int64_t x, y;
        AM_LerpedPosition(p.mo, &x, &y);
        AM_RotatePoint(&x, &y);
        const uint32_t angle =
            system_variables.automap_rotate ? p.mo->angle : AM_LerpedAngle(p.mo->old_angle, p.mo->angle);
        AM_DrawLineShape(kPlayerArrow, 10, 0, angle, 120, x, y);
    }
}

static void DrawThing(const MapObject *mo, int32_t color)
{
    int64_t x, y;
    AM_LerpedPosition(mo, &x, &y);
    AM_RotatePoint(&x, &y);
    uint32_t angle = AM_LerpedAngle(mo->old_angle, mo->angle);
    // The sum is unsigned and wraps at a full turn, so differences below zero are still valid
    // angles; 0x40000000 is a quarter turn.
    if (spectating && system_variables.automap_rotate)
        angle = mo->angle - view_angle - automap.rotation_angle + 0x40000000u;
    AM_DrawLineShape(kThingTriangle, 3, mo->radius >> 4, angle, color, x, y);
}

// With own_only set, just the displayed player's body is drawn, in the blink colour; otherwise
// everything except that body. AM_Drawer can therefore run both passes without drawing it twice.
// Things are found through the sector lists, so one that is not linked into a sector does not
// appear.
static void DrawThings(bool own_only)
{
    const MapObject *own = Shown().mo;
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
            // The monster test comes first, so a countable monster is coloured by its health even
            // if it also has MF_SPECIAL. Types 334, 335 and 336 take the colours that DrawWalls
            // gives to specials 70 and 71, 13 and 83, and 74 and 75.
            int32_t color = 9;
            if (mo->flags & MF_COUNTKILL)
                color = mo->health < 1 ? 15 : automap_cycle_color;
            else if (mo->type == 334)
                color = 159;
            else if (mo->type == 335)
                color = 198;
            else if (mo->type == 336)
                color = 177;
            else if (mo->flags & MF_SPECIAL)
                color = 213;
            DrawThing(mo, color);
        }
    }
}

static void DrawLevelTime()
{
    // The timer runs at 35 tics a second. A value of 3150000 gives 90000 seconds, which is one day
    // and 3600 seconds left over: "01 : 00 : 00" with "01 DAY" below it.
    const int32_t t = Shown().world_timer / 35;
    const int32_t days = t / 86400;
    const int32_t rest = t % 86400;
    char text[40];
    M_snprintf(text, sizeof(text), "%.2d : %.2d : %.2d", rest / 3600, rest % 3600 / 60, rest % 60);
    const int32_t y = 10 + 10 * CornerLines();
    MN_DrawSmallText(text, 240 + WidescreenDelta, y, -1);
    if (days != 0)
    {
        // The day count sits on the line below the time.
        M_snprintf(text, sizeof(text), "%.2d DAY%s", days, days > 1 ? "S" : "");
        MN_DrawSmallText(text, 240 + WidescreenDelta, y + 10, -1);
    }
}

void AM_Drawer()
{
    if (!automap_active)
        return;
    AutomapState &a = automap;
    if (automap_follow)
        AM_FollowView();
    AM_FrameZoom();
    if (a.pan_x != 0 || a.pan_y != 0)
        AM_UpdatePan();
    // AM_FrameStep measures from this mark. While interpolating, a call made after it gives 0
    // until frame_fraction moves on, so the mark must not be set any earlier in the frame.
    a.last_fraction = frame_fraction;
    AM_ApplyMousePan();
    const MapObject *body = Shown().mo;
    AM_SetRotation(body != nullptr ? &body->angle : nullptr);
    // Only the overlay leaves the game view behind the map. Its shading stops above the status bar
    // at screen sizes below 11: at resolution 2 the last 78 rows are spared.
    if (!system_variables.automap_overlay)
        AM_ClearBackground(automap_background, 39);
    else if (system_variables.automap_shading != 0)
        AM_ShadeBox(0, 0, ScreenWidth,
                    system_variables.dp_screen_size < 11 ? ScreenHeight - 39 * Resolution() : ScreenHeight,
                    system_variables.automap_shading);
    if (automap_grid)
        AM_DrawGrid();
    DrawWalls();
    for (int32_t i = 0; i < a.link_count; ++i)
    {
        // Links follow the walls so that they lie over them, and need the same shift and rotation.
        const HighlightLink &l = a.links[i];
        int64_t x1 = l.x1 >> 4, y1 = l.y1 >> 4, x2 = l.x2 >> 4, y2 = l.y2 >> 4;
        AM_RotatePoint(&x1, &y1);
        AM_RotatePoint(&x2, &y2);
        AM_DrawMapLine(x1, y1, x2, y2, 236);
    }
    DrawPlayers();
    if (!system_variables.widget_totaltime)
        DrawLevelTime();
    if (automap_cheating == 2)
        DrawThings(false);
    if (spectating)
        DrawThings(true);
    if (!automap_follow)
        AM_DrawCentreCross(158, 80, 29);
    AM_DrawMarkDigits(automap_mark_digits, 9, false);
    AM_DrawLevelName();
}

void AM_DrawLevelName()
{
    const char *name = P_GetMapName(gamemap);
    if (name == nullptr)
        return;
    int32_t x = 38, y = 144;
    const int32_t size = system_variables.dp_screen_size;
    // The fixed place is kept at sizes up to 10 and on a full map without overlay. Otherwise the
    // name drops to row 159 and alignment decides x: 1 gives 20, another nonzero value gives 0 at
    // size 11 only, and the rest go to the left edge of the wide screen.
    if (!(size <= 10 || (automap_active && !system_variables.automap_overlay)))
    {
        y = 159;
        const int32_t align = system_variables.widget_alignment;
        x = align == 1 ? 20 : (align != 0 && size == 11) ? 0 : -WidescreenDelta;
    }
    MN_DrawSmallText(name, x, y, system_variables.widget_scheme > 2 ? 23 : -1);
}

/* ---------------------------------------------------------------------------
 * The corner box
 * ------------------------------------------------------------------------- */

void AM_DrawMinimap()
{
    AutomapState &a = automap;
    int32_t x, top, width, height;
    if (!AM_MinimapBox(CornerLines(), &x, &top, &width, &height))
        return;
    if (system_variables.automap_mini_shading > 0)
        AM_ShadeBox(x, top, width, height, system_variables.automap_mini_shading);
    // A new map or an unset scale needs a fresh fit before the box is entered. This record is
    // separate from setup_map, by which AM_Activate decides on its own set-up.
    if (gamemap != minimap_map || a.scale_mtof == 0 || a.scale_ftom == 0)
    {
        AM_SetupLevel(0);
        AM_RestoreZoom();
        minimap_map = gamemap;
    }
    MinimapSaved saved;
    const MapObject *body = Shown().mo;
    // Everything up to AM_LeaveMinimap draws in the box's window, so a return in between would
    // leave the full map with the wrong one.
    AM_EnterMinimap(&saved, x, top, width, height, body != nullptr ? &body->angle : nullptr);
    if (automap_grid)
        AM_DrawGrid();
    DrawWalls();
    DrawPlayers();
    if (automap_cheating == 2)
        DrawThings(false);
    AM_DrawMarkDigits(automap_mark_digits, 9, false);
    AM_LeaveMinimap(saved);
}
