// The BSP walk: subsectors front to back from the eye, subtrees behind
// closed columns skipped, visible segs cut into runs of open columns for the
// wall code; and the frame sequence that resets the lists, walks and then
// draws walls and planes in parts of view columns.
#include "engine/render/bsp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/system_variables.h"
#include "display/frame_workers.h"
#include "game_data/game_data_search.h"
#include "game_data/iwad_table.h"
#include "net/tic_loop.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/post_effects.h"
#include "render_variant.h"
#include "engine/render/renderer_maths.h"
#include "engine/render/segs.h"
#include "engine/render/sprites.h"
#include "engine/render/textures.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "karn/play/play_services.h"
#include "core/fixed_math.h"
#include "engine/render/planes.h"
#include "engine/render/sprites.h"
#include "engine/render/view_frame.h"
#include "core/system.h"

// Finds what the eye can see and hands it to the wall, plane and sprite code. R_DrawView empties
// the frame's lists, then R_WalkBspNode visits the near side of a node before the far side, so
// DrawSubsector and SegStep meet near segs before those behind them. The whole walk shares
// solid_columns: solid walls set bytes in it, and R_CheckBoundingBox reads it to drop far subtrees
// with no open column left. Planes, parts of columns and masked textures follow the walk, since
// they work from what it gathered.
uint8_t solid_columns[kMaxViewColumns];

bool R_AutomapCoversView()
{
    return automap_active && !system_variables.automap_overlay;
}

// ----------------------------------------------------------------------
// Sector heights and line classes
// ----------------------------------------------------------------------

static fixed_t Between(fixed_t old_value, fixed_t value)
{
    // Moves from the last tic's height to the present one by frame_fraction (16.16). From 0 to 8
    // units at 0x8000 gives 4 units. The difference and product are 64-bit because a 32-bit
    // product would overflow.
    if (old_value == value)
        return value;
    return old_value + fixed_t((int64_t(frame_fraction) * (int64_t(value) - old_value)) >> 16);
}

void R_InterpolateSectorHeights(Sector *sector)
{
    // The old heights count only if they were stored in the tic just before this one and the
    // sector still has a special acting on it. Otherwise the drawn heights are the present ones,
    // so stale old heights are not blended in.
    if (system_variables.vid_uncapped_fps && sector->old_tic + 1 == gametic && sector->special_data != nullptr)
    {
        sector->interp_floor_height = Between(sector->old_floor_height, sector->floor_height);
        sector->interp_ceiling_height = Between(sector->old_ceiling_height, sector->ceiling_height);
    }
    else
    {
        sector->interp_floor_height = sector->floor_height;
        sector->interp_ceiling_height = sector->ceiling_height;
    }
}

// Reads the interpolated heights, so R_InterpolateSectorHeights must have run on both sectors
// first. SegStep does the back one, DrawSubsector the front one.
int32_t R_ClassifyLine(const Line *line, const Sector *front, const Sector *back, const Side *side)
{
    // The flag is tested first, so a line that is not two-sided never reads `back`. The other two
    // tests find no gap: the back ceiling is at or below the front floor, or the back floor at or
    // above the front ceiling.
    if (!(line->flags & ML_TWOSIDED) || back->interp_ceiling_height <= front->interp_floor_height ||
        back->interp_floor_height >= front->interp_ceiling_height)
        return kLineSolid;
    // Reached when the back sector is shut at a height inside the front opening, such as front 0
    // to 128 and back 64 to 64.
    if (back->interp_ceiling_height <= back->interp_floor_height)
    {
        // With the upper texture missing, or the lower one missing where there is a step up, the
        // line stays ordinary, so its columns are left open and what lies behind is still drawn.
        if (side->top_texture == 0 ||
            (back->interp_floor_height > front->interp_floor_height && side->bottom_texture == 0))
            return 0;
        // Two sky ceilings do not make a solid line either; it goes on to the invisibility test.
        if (back->ceiling_pic != sky_flat || front->ceiling_pic != sky_flat)
            return kLineSolid;
    }
    // Nothing would change across the line: same heights, flats, light and colour, and no middle
    // texture. Any new sector property that alters how planes look has to be compared here too, or
    // its edge would go missing.
    if (back->interp_ceiling_height == front->interp_ceiling_height &&
        back->interp_floor_height == front->interp_floor_height && side->mid_texture == 0 &&
        back->ceiling_pic == front->ceiling_pic && back->floor_pic == front->floor_pic &&
        back->light_level == front->light_level && back->color_index == front->color_index &&
        (!kPlanesKeepSpecial || back->special == front->special))
        return kLineInvisible;
    return 0;
}

// ----------------------------------------------------------------------
// The walk
// ----------------------------------------------------------------------

bool R_CheckBoundingBox(const fixed_t *source_box)
{
    const fixed_t grow = 0x200000;
    const fixed_t top = source_box[BOXTOP] + grow, bottom = source_box[BOXBOTTOM] - grow;
    const fixed_t left = source_box[BOXLEFT] - grow, right = source_box[BOXRIGHT] + grow;
    // Places the eye in a 3 by 3 grid around the grown box, row times 4 plus column. Position 5 is
    // inside the box, where it has to count as visible.
    const int32_t bx = view_x <= left ? 0 : view_x < right ? 1 : 2;
    const int32_t by = view_y >= top ? 0 : view_y > bottom ? 1 : 2;
    const int32_t position = 4 * by + bx;
    if (position == 5)
        return true;
    fixed_t x1, y1, x2, y2;
    // Picks the two corners that bound the box as seen from the eye, (x1, y1) on the left and (x2,
    // y2) on the right. From the upper left (0) these are the right top and left bottom corners.
    switch (position)
    {
    case 0: x1 = right, y1 = top, x2 = left, y2 = bottom; break;
    case 1: x1 = right, y1 = top, x2 = left, y2 = top; break;
    case 2: x1 = right, y1 = bottom, x2 = left, y2 = top; break;
    case 4: x1 = left, y1 = top, x2 = left, y2 = bottom; break;
    case 6: x1 = right, y1 = bottom, x2 = right, y2 = top; break;
    case 8: x1 = left, y1 = top, x2 = right, y2 = bottom; break;
    case 9: x1 = left, y1 = bottom, x2 = right, y2 = bottom; break;
    case 10: x1 = left, y1 = bottom, x2 = right, y2 = top; break;
    default: return true;
    }
    uint32_t ua1 = R_ViewAngleToPointSafe(x1, y1) - view_angle;
    int32_t a1 = int32_t(ua1);
    int32_t a2 = int32_t(R_ViewAngleToPointSafe(x2, y2) - view_angle);
    // The left edge should have the larger angle; if not, the box spans the direction straight
    // behind the eye. With edges at -170 and 20 degrees the left one really lies at 190, so it
    // becomes the largest angle and the part from 20 degrees on is still tested.
    if (a1 < a2)
    {
        if (ua1 >= 0x80000000u && ua1 < 0xC0000000u)
            a1 = INT32_MAX;
        else
            a2 = INT32_MIN;
    }
    const int32_t half = int32_t(half_view_angle);
    if (a2 >= half || a1 <= -half)
        return false;
    if (a1 > half)
        a1 = half;
    if (a2 < -half)
        a2 = -half;
    // Adding ANG90 makes the clipped angles, which run from -half to half, positive table indexes.
    const int32_t c1 = angle_to_column[(uint32_t(a1) + ANG90) >> ANGLETOFINESHIFT];
    const int32_t c2 = angle_to_column[(uint32_t(a2) + ANG90) >> ANGLETOFINESHIFT];
    // Both edges in one column means the box covers no column at all.
    if (c1 == c2)
        return false;
    const int32_t lo = c1 < c2 ? c1 : c2, hi = c1 < c2 ? c2 : c1;
    const int32_t first = lo < 0 ? 0 : lo, last = hi > view_width ? view_width : hi;
    // A single zero byte in the range is enough to make the subtree worth walking.
    return first < last && memchr(solid_columns + first, 0, size_t(last - first)) != nullptr;
}

// Splits x1 to x2 (x2 excluded) into runs of open columns. For 10 to 20 with 13 to 15 closed, the
// wall code gets 10 to 12 and 16 to 19. The searches rely on the bytes being just 0 or 1.
static void DrawOpenRuns(int32_t x1, int32_t x2, bool close)
{
    int32_t x = x1;
    while (x < x2)
    {
        if (solid_columns[x])
        {
            const void *open = memchr(solid_columns + x, 0, size_t(x2 - x));
            if (open == nullptr)
                return;
            x = int32_t(static_cast<const uint8_t *>(open) - solid_columns);
            continue;
        }
        const void *closed = memchr(solid_columns + x, 1, size_t(x2 - x));
        const int32_t c = closed != nullptr ? int32_t(static_cast<const uint8_t *>(closed) - solid_columns) : x2;
        R_RenderWallRange(x, c - 1);
        if (close)
            memset(solid_columns + x, 1, size_t(c - x));
        x = c;
    }
}

static void SegStep(Seg *seg)
{
    uint32_t a1 = R_ViewAngleToPointSafe(seg->start_vertex->render_x, seg->start_vertex->render_y);
    uint32_t a2 = R_ViewAngleToPointSafe(seg->end_vertex->render_x, seg->end_vertex->render_y);
    // Unsigned, so a seg seen from behind wraps to a large span: 100 and 80 degrees give 20, while
    // 80 and 100 give 340, and the seg is dropped.
    const uint32_t span = a1 - a2;
    if (span >= ANG180)
        return;
    a1 -= view_angle;
    a2 -= view_angle;
    // Clips to the left edge of the view. With a half view of 45 degrees, a seg from 60 to 30
    // gives t = 105, which is 15 beyond the edge; 15 is less than the span of 30, so a1 becomes
    // 45. The right edge below mirrors this.
    uint32_t t = a1 + half_view_angle;
    if (t > 2 * half_view_angle)
    {
        t -= 2 * half_view_angle;
        if (t >= span)
            return;
        a1 = half_view_angle;
    }
    t = half_view_angle - a2;
    if (t > 2 * half_view_angle)
    {
        t -= 2 * half_view_angle;
        if (t >= span)
            return;
        a2 = uint32_t(-int64_t(half_view_angle));
    }
    // The column table's rounding may reach one column past either edge.
    int32_t x1 = angle_to_column[(a1 + ANG90) >> ANGLETOFINESHIFT];
    int32_t x2 = angle_to_column[(a2 + ANG90) >> ANGLETOFINESHIFT];
    x1 = x1 < 0 ? 0 : x1;
    x2 = x2 > view_width ? view_width : x2;
    if (!(x1 < x2))
        return;
    // R_RenderWallRange is passed only columns, so the seg, its line and the back sector are put
    // in shared variables before it is called.
    current_seg = seg;
    current_line = seg->line;
    back_sector = seg->back_sector;
    if (back_sector == nullptr)
    {
        DrawOpenRuns(x1, x2, true);
        return;
    }
    R_InterpolateSectorHeights(back_sector);
    Line *line = seg->line;
    // The class is worked out once a game tic, and the line's other segs and later frames of that
    // tic reuse it. The back heights above must be set before this.
    if (line->class_tic != gametic)
    {
        line->class_bits = R_ClassifyLine(line, front_sector, back_sector, seg->side);
        line->class_tic = gametic;
    }
    if (line->class_bits & kLineInvisible)
        return;
    // An ordinary two-sided line leaves its columns open, so the walk goes on drawing behind it.
    DrawOpenRuns(x1, x2, (line->class_bits & kLineSolid) != 0);
}

static bool IsSky(int32_t picture)
{
    return picture == sky_flat || picture < 0;
}

// Sets front_sector and both planes before the segs are stepped through. A null plane means that
// surface is not seen from this eye height.
static void DrawSubsector(uint32_t number)
{
    if (number >= uint32_t(numsubsectors))
        I_Error("R_Subsector: ss %i with numss = %i", int32_t(number), numsubsectors);
    const Subsector *sub = &subsectors[number];
    Sector *sector = sub->sector;
    front_sector = sector;
    R_InterpolateSectorHeights(sector);

    floor_plane = nullptr;
    if (sector->interp_floor_height < view_z)
    {
        int32_t picture = sector->floor_pic;
        // A sky_line that is negative as a signed number replaces the flat number, which is why
        // IsSky takes negative pictures as sky.
        if (picture == sky_flat && int32_t(sector->sky_line) < 0)
            picture = int32_t(sector->sky_line);
        if (IsSky(picture))
            floor_plane = R_FindPlane(0, picture, 0, 0, kSkyPlanesKeepSpecial ? sector->special : 0);
        else
            floor_plane = R_FindPlane(sector->interp_floor_height, picture, sector->light_level,
                                      uint16_t(sector->color_index), kPlanesKeepSpecial ? sector->special : 0);
    }
    ceiling_plane = nullptr;
    // A sky ceiling gets a plane even when it is at or below the eye.
    if (sector->interp_ceiling_height > view_z || sector->ceiling_pic == sky_flat)
    {
        int32_t picture = sector->ceiling_pic;
        if (picture == sky_flat && int32_t(sector->sky_line) < 0)
            picture = int32_t(sector->sky_line);
        // Sky planes are requested with light 0 and a height of just 1 or 0, for above the eye or
        // not, so sectors of differing height and light ask for the same sky.
        if (IsSky(picture))
            ceiling_plane = R_FindPlane(sector->interp_ceiling_height > view_z ? 1 : 0, picture, 0, 0,
                                        kSkyPlanesKeepSpecial ? sector->special : 0);
        else
            ceiling_plane = R_FindPlane(sector->interp_ceiling_height, picture, sector->light_level,
                                        uint16_t(sector->color_index));
    }

    // A sector can be split over several subsectors; the stamp lets its things be projected once a
    // frame.
    if (!R_AutomapCoversView() && sector->valid_count != valid_count)
    {
        sector->valid_count = valid_count;
        R_ProjectSectorThings(sector);
    }

    // A game with polyobjects clips the segs of the one standing in the
    // subsector first: they lie in front of its walls.
    if constexpr (kPolyobjectSegs)
        R_ClipPolyobjectSegs(number, SegStep);
    for (int32_t i = 0; i < sub->num_lines; ++i)
    {
        const int32_t s = sub->first_line + i;
        if (s < 0 || s >= numsegs)
            break;
        SegStep(&segs[s]);
    }
}

struct WalkFrame
{
    uint32_t node;
    int32_t side;
};
static std::vector<WalkFrame> walk_stack;

void R_WalkBspNode(int32_t start)
{
    // The walk keeps its own stack; a path through more nodes than the level
    // has can only be a cycle in broken node data.
    walk_stack.clear();
    uint32_t number = uint32_t(start);
    int64_t visits = 0;
    for (;;)
    {
        while (!(number & NF_SUBSECTOR))
        {
            // The unsigned comparison also catches negative numbers. A sound tree enters each node
            // at most once, so more visits than nodes proves a cycle.
            if (number >= uint32_t(numnodes) || ++visits > numnodes)
            {
                char name[16];
                R_CurrentMapName(name, sizeof(name));
                I_Error("R_WalkBspNode: broken node tree in %s", name);
            }
            const Node *node = &nodes[number];
            const int32_t side = R_PointOnSide(view_x, view_y, node);
            walk_stack.push_back({number, side});
            number = node->children[side];
        }
        // A start of -1, used for a level without nodes, has the subsector bit set and stands for
        // subsector 0.
        DrawSubsector(number == 0xFFFFFFFFu ? 0 : number & ~NF_SUBSECTOR);
        bool more = false;
        while (!walk_stack.empty())
        {
            const WalkFrame f = walk_stack.back();
            walk_stack.pop_back();
            const Node *node = &nodes[f.node];
            // Tested only after the near side is drawn, so walls found there can already hide the
            // far side. A hidden far child is skipped and the next node up the stack is tried.
            if (R_CheckBoundingBox(node->bbox[f.side ^ 1]))
            {
                number = node->children[f.side ^ 1];
                more = true;
                break;
            }
        }
        if (!more)
            return;
    }
}

// ----------------------------------------------------------------------
// The frame sequence: resets, the walk, walls and planes in parts of view
// columns, then the masked pass
// ----------------------------------------------------------------------

// Below this many columns a part costs more in waking a worker than it saves.
constexpr int32_t kMinColumnsPerPart = 200;
// The planes go in about twice as many chunks as there are parts, claimed
// by whichever thread is free: a worker kept off its core a while, or one
// whose columns hold more of the floor, does less rather than holding the
// frame up.
constexpr int32_t kPlaneChunksPerPart = 2;

static void DrawPart(int32_t begin, int32_t end, int32_t part, void *)
{
    R_DrawRecordedWalls(begin, end);
    R_DrawPreparedPlanes(begin, end, part);
}

// Scrolling walls drawn at the frame's fraction of their one unit a tic.
// When the world stands still they go back to their tic position, which a
// frame drawn while it moved would otherwise leave up to a unit off.
static void ScrollWalls()
{
    const bool moving = !freeze_mode && R_InterpolationGate();
    for (int32_t i = 0; i < numlines; ++i)
    {
        Line &line = lines[i];
        if ((line.special != 48 && line.special != 85) || line.side_num[0] == NO_SIDE || line.side_num[0] >= numsides)
            continue;
        Side &side = sides[line.side_num[0]];
        const fixed_t fraction = moving ? frame_fraction : 0;
        // Worked out from the base offset each time, so fractions do not add up over frames. At
        // 0x4000 special 48 shifts by a quarter unit and 85 by minus a quarter.
        side.texture_offset = side.base_texture_offset + (line.special == 48 ? fraction : -fraction);
    }
}

void R_DrawView()
{
    seg_counter = 0;
    plane_counter = 0;
    // Makes the stamps left on sectors by the last frame out of date, so DrawSubsector projects
    // their things again.
    ++valid_count;
    memset(solid_columns, 0, sizeof(solid_columns));
    R_ClearDrawSegs();
    R_ClearPlanes();
    R_ClearSprites();
    R_ClearOverhangs();
    // Under a full-screen automap the walk still runs, but things, planes and the drawing phase
    // are left out.
    if (R_AutomapCoversView())
    {
        R_WalkBspNode(numnodes > 0 ? numnodes - 1 : -1);
        return;
    }
    D_PumpNetwork();
    ScrollWalls();
    R_WalkBspNode(numnodes > 0 ? numnodes - 1 : -1);
    R_HandOverRecordedWalls();
    // Has to wait for the end of the walk, since only then is it known which sectors were not
    // visited.
    R_ProjectOverhangThings();
    R_ClearOverhangs();
    render_counters.openings = clip_store_used;
    D_PumpNetwork();
    R_PreparePlanes();
    const int32_t chunks = I_FrameParts() * kPlaneChunksPerPart;
    // Rounded up so the chunks cover the whole width. Four parts make 8 chunks: 1920 columns give
    // 240 each, while 640 would give 80 and are raised to 200.
    const int32_t chunk = (view_width + chunks - 1) / chunks;
    I_RunInChunks(view_width, chunk > kMinColumnsPerPart ? chunk : kMinColumnsPerPart, DrawPart, nullptr);
    render_counters.segs = seg_counter;
    render_counters.planes = plane_counter;
    D_PumpNetwork();
    // The masked pass stays on this thread: the fuzz position and the
    // column repeat cache run across the columns in order.
    R_DrawMasked();
    render_counters.sprites = sprite_counter;
    R_PostSupersample();
}
