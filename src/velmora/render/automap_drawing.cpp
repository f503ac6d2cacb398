// The second game's automap drawn into the frame buffer: the tiled and
// scrolling background or the shaded view, the grid, the level's lines by
// kind, the highlight links, player arrows, things, the centre cross, the
// numbered marks and the key markers; and the same map in the corner box.
// Lines are plain with a round brush or anti-aliased, and fade out near the
// edges of the full-screen map.
// Differs from the first game's (karn/render/automap_drawing.cpp): the
// textured background, the round brush and edge fade, key markers and this
// game's arrows and mark digits. From the third game's
// (sarvo/render/automap_drawing.cpp): its colour codes, the line kinds by
// this game's specials, key markers, mark digits through translation 12 and
// no world time.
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
#include "engine/play/block_links.h"
#include "engine/play/level_data.h"
#include "engine/render/automap_lines.h"
#include "engine/render/automap_level.h"
#include "engine/render/light_tables.h"
#include "engine/render/renderer_maths.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "core/system.h"
#include "velmora/play/map_object.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"
#include "velmora/render/automap.h"
#include "velmora/render/render_services.h"

namespace
{

// A one-sided wall held back by DrawWalls until the two-sided lines are drawn. Its end points are
// already shifted and rotated, so the later pass must not rotate them again.
struct DeferredLine
{
    int64_t x1, y1, x2, y2;
    int32_t color;
};

// Indexed by player number in DrawPlayers, so it needs an entry for each slot up to MAXPLAYERS.
const int32_t kPlayerColors[4] = {221, 241, 160, 198};

// The smooth colours of tables A and B by line colour (-1: drawn plain).
struct SmoothColor
{
    int32_t line, a, b;
};
// Line code 112, for example, becomes 106 by table A and 110 by table B. A code without a row,
// such as 0, is drawn plain in its own colour.
const SmoothColor kSmoothColors[] = {
    {96, 100, 96},   {112, 106, 110}, {80, 75, 75},    {40, 40, 40},    {43, 43, 40},
    {144, 143, 143}, {220, 223, 223}, {197, 198, 197}, {175, 175, 173}, {206, 206, 206},
    {182, 182, 182}, {222, 224, 224}, {140, 142, 142},
};

// The tip lies on the positive x side, at 74898. DrawPlayers passes the row count 10 by hand, so
// adding or removing a row means changing both calls; the triangle and the key marker have the
// same tie to their callers.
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

// Empty between calls of DrawWalls, which fills and drains it for the full map and the corner box
// alike.
std::vector<DeferredLine> deferred;
// The level the corner box was last set up for. It is kept apart from the setup_episode and
// setup_map that AM_Activate compares; -1 makes the first box set the level up.
int32_t minimap_episode = -1, minimap_map = -1;

// Codes 150 to 159 pass unchanged, which keeps the monster pulse (152..159) and line colour 156 as
// they are. The corner box uses table A whatever automap_color_table says.
int32_t SmoothColorOf(int32_t color)
{
    const bool table_a = automap_drawing_minimap || automap_color_table == 0;
    if (color >= 150 && color <= 159)
        return color;
    for (const SmoothColor &c : kSmoothColors)
        if (c.line == color)
            return table_a ? c.a : c.b;
    return -1;
}


int32_t Resolution()
{
    return system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
}

Player &Shown()
{
    // The mask keeps the index inside the array as long as MAXPLAYERS is a power of two.
    return players[display_player & (MAXPLAYERS - 1)];
}

}  // namespace

// The same test as Interpolating in automap.cpp, which AM_FrameStep relies on; the two have to
// agree, or positions and map motion would follow different clocks.
bool AM_Interpolating()
{
    return system_variables.vid_uncapped_fps && play_tic_count > interp_frame_tic;
}

/* ---------------------------------------------------------------------------
 * Lines and points
 * ------------------------------------------------------------------------- */

// The first game's counterpart draws through a chosen line drawer with no
// edge fade; here the smooth table and the fade decide per line.
void AM_DrawMapLine(int64_t x1, int64_t y1, int64_t x2, int64_t y2, int32_t color)
{
    int32_t px1, py1, px2, py2;
    if (!AM_ClipLine(x1, y1, x2, y2, &px1, &py1, &px2, &py2))
        return;
    if (system_variables.automap_smooth)
    {
        // A result of -1 falls through to the plain line below with the colour code unchanged.
        const int32_t smooth = SmoothColorOf(color);
        if (smooth >= 0)
        {
            AM_DrawLinePixels(px1, py1, px2, py2, smooth);
            return;
        }
    }
    else
    {
        // With smoothing off, just three codes are remapped, to the values their rows in
        // kSmoothColors hold: 112 becomes 106 over the overlay and 110 otherwise, while 80 becomes
        // 75 in both. Other codes stay, so 220 is drawn as 220 here but as 223 when smooth.
        const int overlay = system_variables.automap_overlay;
        color = color == 80 ? 75 : color == 96 ? (overlay ? 100 : 96) : color == 112 ? (overlay ? 106 : 110) : color;
    }
    AM_DrawPlainLine(px1, py1, px2, py2, color);
}

/* ---------------------------------------------------------------------------
 * Background
 * ------------------------------------------------------------------------- */

/* ---------------------------------------------------------------------------
 * The map's contents
 * ------------------------------------------------------------------------- */

static bool UnfoundSecret(const Sector *s)
{
    // Accepts null because the back sector of a one-sided line is null.
    return s != nullptr && s->special == 9;
}

static bool FoundSecret(const Sector *s)
{
    return s != nullptr && s->prior_special == 9;
}

// 0 when the line is not drawn.
static int32_t SecretColor(const Sector *front, const Sector *back)
{
    // Setting 2 shows undiscovered secrets in 175, and any non-zero setting shows found ones in
    // 206. A line between one of each gets 175, as that test comes first. The result -1 means no
    // secret colour applies and the caller chooses its own.
    const int32_t secrets = system_variables.automap_secrets;
    if (secrets == 2 && (UnfoundSecret(front) || UnfoundSecret(back)))
        return 175;
    if (secrets != 0 && (FoundSecret(front) || FoundSecret(back)))
        return 206;
    return -1;
}

// Differs from the first game's: fixed colours by the kinds of this game's
// lines, one-sided lines drawn last.
static void DrawWalls()
{
    const bool cheat = automap_cheat_level != 0;
    const bool map_power = Shown().powers[pw_allmap] != 0;
    for (int32_t i = 0; i < numlines; ++i)
    {
        const Line &l = lines[i];
        // Shifting 16.16 coordinates right by 4 leaves 12 fraction bits, so one map unit is 4096.
        // Everything drawn on the map uses this scale, and a position left unshifted would land 16
        // times too far out.
        int64_t x1 = l.start_vertex->x >> 4, y1 = l.start_vertex->y >> 4;
        int64_t x2 = l.end_vertex->x >> 4, y2 = l.end_vertex->y >> 4;
        AM_RotatePoint(&x1, &y1);
        AM_RotatePoint(&x2, &y2);
        // Lines flagged 0x80 are dropped before the map power is looked at, so that power does not
        // reveal them; only the cheat does.
        if (!cheat && (l.flags & 0x80))
            continue;
        // A line without flag 0x100 has not been mapped yet. The map power shows it in the single
        // colour 43, with no hint of its special or secret.
        if (!cheat && !(l.flags & 0x100))
        {
            if (map_power)
                AM_DrawMapLine(x1, y1, x2, y2, 43);
            continue;
        }
        const Sector *front = l.front_sector, *back = l.back_sector;
        if (back == nullptr)
        {
            // Specials 11 and 51 outrank the secret colours, and 96 is the ordinary wall.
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
        // A two-sided line flagged 0x20 passes for a solid wall in 96, and its special is not
        // examined, so a keyed door marked this way does not show its key colour. The cheat gives
        // it colour 0, which is a real colour: only negative values mean not drawn.
        if (l.flags & 0x20)
        {
            color = SecretColor(front, back);
            if (color < 0)
                color = cheat ? 0 : 96;
        }
        else
        {
            // A special listed here wins over secrets and height differences. The key colours 197,
            // 144 and 220 are those DrawKeyMarkers uses, so a door matches its key.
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
                // A floor step hides a ceiling step: a line with both gets 112, not 80. With equal
                // heights the colour stays -1 unless the cheat is on, and the line is skipped.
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
    // Drawing the one-sided walls last puts them on top where they meet or cross two-sided lines.
    for (const DeferredLine &d : deferred)
        AM_DrawMapLine(d.x1, d.y1, d.x2, d.y2, d.color);
    // Without this the next frame, or the corner box, would draw these walls again at old
    // positions.
    deferred.clear();
}

// Differs from the third game's: other players' arrows are snapped to pixels
// and drawn in their own colours.
static void DrawPlayers()
{
    if (!net_game)
    {
        const Player &p = Shown();
        if (p.object == nullptr)
            return;
        // The arrow stands at the view, not at the body. In spectator mode the two can differ, and
        // DrawThings(true) then marks the body separately.
        int64_t x = view_x >> 4, y = view_y >> 4;
        // Snapping comes before rotation, here and for the net game arrows below.
        AM_SnapToPixel(&x, &y);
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
        AM_LerpedPosition(p.object, &x, &y);
        AM_SnapToPixel(&x, &y);
        AM_RotatePoint(&x, &y);
        const uint32_t angle = system_variables.automap_rotate ? p.object->angle
                                                               : AM_LerpedAngle(p.object->old_angle, p.object->angle);
        // Invisibility replaces the player's own colour with 102.
        const int32_t color = p.powers[pw_invisibility] ? 102 : kPlayerColors[i];
        AM_DrawLineShape(kPlayerArrow, 10, 0, angle, color, x, y);
    }
}

static void DrawThing(const MapObject *mo, int32_t color)
{
    int64_t x, y;
    AM_LerpedPosition(mo, &x, &y);
    AM_RotatePoint(&x, &y);
    uint32_t angle = AM_LerpedAngle(mo->old_angle, mo->angle);
    // Angles fill 32 bits, so 0x40000000 is a quarter turn and the subtraction simply wraps. A
    // thing facing the same way as the view gets a quarter turn less the map's rotation angle.
    if (spectator_mode && system_variables.automap_rotate)
        angle = mo->angle - view_angle - automap.rotation_angle + 0x40000000u;
    AM_DrawLineShape(kThingTriangle, 3, mo->radius >> 4, angle, color, x, y);
}

static void DrawThings(bool own_only)
{
    // May be null. With own_only nothing is drawn then, since no list entry equals null.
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
            // The player's own body is left out because DrawPlayers or the own_only pass shows it.
            if (mo == own)
                continue;
            // The tests run in order, so a thing counted as a kill never gets an item colour: 15
            // once its health is below 1, the pulse colour while alive. What matches no test stays
            // 9.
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

static void DrawKeyMarkers()
{
    // In the order of kKeyTypes in automap.cpp: yellow, green, blue.
    static const int32_t kColors[3] = {144, 220, 197};
    if (game_skill != 0)
        return;
    for (int k = 0; k < 3; ++k)
    {
        // Both coordinates at zero mean no key, as RecordKeys and AM_ForgetKeyPosition leave them;
        // a single zero is an ordinary position.
        if (automap_key_x[k] == 0 && automap_key_y[k] == 0)
            continue;
        int64_t x = automap_key_x[k] >> 4, y = automap_key_y[k] >> 4;
        AM_RotatePoint(&x, &y);
        AM_DrawLineShape(kKeyMarker, 8, 0, 0, kColors[k], x, y);
    }
}

void AM_Draw()
{
    if (!automap_active)
        return;
    AutomapState &a = automap;
    if (automap_follow)
        AM_FollowView();
    AM_FrameZoom();
    if (a.pan_x != 0 || a.pan_y != 0)
        AM_UpdatePan();
    // AM_FrameStep measures from this value, so while interpolating it returns 0 for the rest of
    // the frame. Motion that depends on the frame step has to be applied above this line.
    a.last_fraction = frame_fraction;
    AM_ApplyMousePan();
    const MapObject *body = Shown().object;
    AM_SetRotation(body != nullptr ? &body->angle : nullptr);
    // Without the overlay the background covers the view. With it the view stays visible, darkened
    // if shading is set. Below screen size 11 the shading stops above the status bar: at
    // resolution 2 that leaves out 84 rows.
    if (!system_variables.automap_overlay)
        AM_ClearBackground(automap_background, 42);
    else if (system_variables.automap_shading != 0)
        AM_ShadeBox(0, 0, ScreenWidth,
              system_variables.dp_screen_size < 11 ? ScreenHeight - 42 * Resolution() : ScreenHeight,
              system_variables.automap_shading);
    if (automap_grid)
        AM_DrawGrid();
    DrawWalls();
    for (int32_t i = 0; i < a.link_count; ++i)
    {
        // Link ends are stored in 16.16 map coordinates and need the same shift and rotation as
        // walls.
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
    // The middle of the 320 x 158 map area, counted from 0.
    if (!automap_follow)
        AM_DrawCentreCross(159, 78, 29);
    // Marks at x -1 are cleared ones; the digits go through translation 12.
    AM_DrawMarkDigits(automap_mark_digits, 12, true);
    DrawKeyMarkers();
    if (!system_variables.widget_levelname)
        AM_DrawLevelName();
}

void AM_DrawLevelName()
{
    // Returns before the name lookup for levels outside the named range: episodes to 5 in game
    // mode 3, else to 3, and maps to 9.
    if (game_episode > (game_mode == 3 ? 5 : 3) || game_map > 9)
        return;
    const char *name = G_LevelName(game_episode, game_map);
    if (name == nullptr)
        return;
    int32_t x = 20, y = 146;
    const int32_t size = system_variables.dp_screen_size;
    // A full-height view without an opaque map moves the name from row 146 down to 159. Alignment
    // 1 keeps x at 20 and 0 uses the widescreen edge; other values give 0 at size 11 and the edge
    // from 12 up.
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
    const int32_t timer = system_variables.demo_timer;
    // Timer setting 1 counts for playback, 2 for recording and 3 for both. The result is added as
    // 0 or 1 to the two other widgets, so AM_MinimapBox receives 0 to 3.
    const int shown_timer =
        (demo_playback && (timer == 1 || timer == 3)) || (demo_recording && (timer == 2 || timer == 3));
    int32_t x, top, width, height;
    if (!AM_MinimapBox(shown_timer + (system_variables.msg_local_time != 0) + (system_variables.vid_showfps != 0), &x,
                       &top, &width, &height))
        return;
    if (system_variables.automap_mini_shading > 0)
        AM_ShadeBox(x, top, width, height, system_variables.automap_mini_shading);
    // The box can appear before the full map was ever opened, so it sets the level up itself. A
    // zero scale also forces this, even on the same level.
    if (game_episode != minimap_episode || game_map != minimap_map || a.scale_mtof == 0 || a.scale_ftom == 0)
    {
        AM_SetupLevel(0);
        AM_RestoreZoom();
        minimap_episode = game_episode;
        minimap_map = game_map;
    }
    MinimapSaved saved;
    const MapObject *body = Shown().object;
    // From here the shared drawing code works on the box instead of the full map. AM_LeaveMinimap
    // must follow on every path, so an early return in between would leave the full map with the
    // box's state.
    AM_EnterMinimap(&saved, x, top, width, height, body != nullptr ? &body->angle : nullptr);
    if (automap_grid)
        AM_DrawGrid();
    // Highlight links, the centre cross and key markers are left to the full map.
    DrawWalls();
    DrawPlayers();
    if (automap_cheat_level == 2)
        DrawThings(false);
    // Marks at x -1 are cleared ones; the digits go through translation 12.
    AM_DrawMarkDigits(automap_mark_digits, 12, true);
    AM_LeaveMinimap(saved);
}
