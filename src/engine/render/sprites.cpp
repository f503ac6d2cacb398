// Sprites of the games' programs: the frame's vissprites and their sort,
// the masked pass that draws them back to front between the walls in front
// of them, drop shadows and the post column drawer with its repeat cache.
// Each program projects and draws its own things (the first game's in
// karn/render/sprite_things.cpp, the second's in velmora/render/sprites.cpp).
#include "engine/render/sprites.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "engine/play/level_data.h"
#include "engine/play/play_maths.h"
#include "karn/play/play_services.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/renderer_maths.h"
#include "engine/render/planes.h"
#include "engine/render/segs.h"
#include "engine/render/textures.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "core/fixed_math.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Things are first reduced to records holding a column range, scale and picture position, kept in
// one growing array that R_ClearSprites empties. R_DrawMasked then sorts pointers to them, works
// out per-column clip rows from the draw segs, and hands the records on to be drawn. The drawing
// end passes its arguments through shared state: column_state, post_scale, post_top, post_source
// and the two masked clip pointers must be set before R_DrawPostColumn runs. Weapon pictures use
// the same records and drawer but are placed straight in 320-wide screen coordinates. The sprite
// tables read by the placing code are allocated and filled by R_NewSpriteDefs and
// R_StoreSpriteFrames.
SpriteDef *sprite_defs = nullptr;
int32_t sprite_def_count = 0;
VisSprite *vis_sprites = nullptr;
int32_t vis_sprite_count = 0;
static int32_t vis_sprite_capacity = 0;
const uint32_t *const *sprite_lights = nullptr;
int32_t sprite_color = 0;
int32_t negative_one_array[kMaxViewColumns * 2];
// Filled before any code runs, so walls and weapons can clip by it even
// before the sprite set-up.
[[maybe_unused]] static const bool negative_one_filled = [] {
    for (int32_t &v : negative_one_array)
        v = -1;
    return true;
}();
const int32_t *masked_floor_clip = nullptr;
const int32_t *masked_ceiling_clip = nullptr;
fixed_t post_scale = 0;
int64_t post_top = 0;
int32_t post_source = 0;
// -1 means no extra limit; any other value is the lowest row a post may reach, applied on top of
// the floor clip.
int32_t post_base_clip = -1;
int32_t sprite_counter = 0;

// Works for a first allocation too, as realloc of null allocates. Bytes past the old size are
// uninitialised, so a caller that needs zeroes must clear them itself.
static void *Grow(void *block, size_t bytes)
{
    void *grown = realloc(block, bytes);
    if (grown == nullptr)
        I_Error("I_Realloc: failed on reallocation of %llu bytes", static_cast<unsigned long long>(bytes));
    return grown;
}

// ----------------------------------------------------------------------
// The frame's sprites
// ----------------------------------------------------------------------

void R_ClearSprites()
{
    // Only the count is reset. The records keep last frame's contents and are handed out again as
    // they are.
    vis_sprite_count = 0;
    // The repeat shortcut copies pixels from the neighbouring screen column, which are no longer
    // the ones wanted once a new frame begins.
    R_ForgetLastPostColumn();
}

// Growing may move the whole array, so a returned pointer holds only until the next call. A reused
// record still carries old values: whoever takes one must set every field that is read later,
// including those R_PlaceSprite leaves alone, such as the colormaps and the thing.
VisSprite *R_NewVisSprite()
{
    if (vis_sprite_count == vis_sprite_capacity)
    {
        const int32_t capacity = vis_sprite_capacity == 0 ? 128 : vis_sprite_capacity * 2;
        vis_sprites = static_cast<VisSprite *>(Grow(vis_sprites, size_t(capacity) * sizeof(VisSprite)));
        // Only the added half is cleared; the records before it are in use this frame.
        memset(vis_sprites + vis_sprite_capacity, 0, size_t(capacity - vis_sprite_capacity) * sizeof(VisSprite));
        vis_sprite_capacity = capacity;
    }
    return &vis_sprites[vis_sprite_count++];
}

// Turns a map point into depth along the view direction (tz) and sideways distance (tx, positive
// to the right). The scale is projection_scale divided by depth, so twice the distance gives half
// the size. On false, xscale is not written.
bool R_SpriteDepth(fixed_t x, fixed_t y, fixed_t *tx, fixed_t *xscale)
{
    const fixed_t tr_x = x - view_x;
    const fixed_t tr_y = y - view_y;
    const fixed_t tz = FixedMul(tr_x, view_cos) + FixedMul(tr_y, view_sin);
    // One unsigned comparison checks both ends: depths from 4 units (0x40000) to 8192 units
    // (0x20000000) pass. A point behind the eye gives a negative difference, which becomes a huge
    // unsigned value and fails.
    if (uint32_t(tz - 0x40000) > 0x1FFC0000u)
        return false;
    *tx = FixedMul(tr_x, view_sin) - FixedMul(tr_y, view_cos);
    // Drops points far off to the side. With a ratio of 4, a thing 100 units deep is kept up to
    // about 400 units sideways.
    if (std::llabs(int64_t(*tx)) / sprite_cull_ratio > tz)
        return false;
    *xscale = FixedDiv(projection_scale, tz);
    return true;
}

// Projects a picture to columns and rejects it if it lies wholly outside the view, before a record
// is taken, so rejected sprites use no slot. The tx and xscale arguments are those R_SpriteDepth
// gives.
VisSprite *R_PlaceSprite(fixed_t x, fixed_t y, fixed_t z, fixed_t tx, fixed_t xscale, int32_t patch, bool mirrored)
{
    const fixed_t width = sprite_width[size_t(patch)];
    const fixed_t left = sprite_left_offset[size_t(patch)];
    const fixed_t top = sprite_top_offset[size_t(patch)];
    // The origin is measured from the other edge when mirrored: a picture 40 wide with left offset
    // 10 then starts 30 left of its origin.
    const fixed_t offset = mirrored ? width - left : left;
    // In 64 bits: a wide picture close to the eye reaches far beyond the
    // view, and its ends must not wrap into it.
    const int64_t x1 = (int64_t(center_x_frac) + ((int64_t(tx) - offset) * xscale >> 16)) >> 16;
    // A left edge exactly at view_width gets through and ends with x1 one past x2. Such an empty
    // range runs no column loop, and R_StartSpriteRange returns null for it.
    if (x1 > view_width)
        return nullptr;
    // The last column is inclusive, hence the -1: the column where the right edge falls belongs to
    // whatever comes next.
    const int64_t x2 = ((int64_t(center_x_frac) + ((int64_t(tx) - offset + width) * xscale >> 16)) >> 16) - 1;
    if (x2 < 0)
        return nullptr;
    // Low detail halves the number of columns but not of rows, so the vertical scale is the
    // horizontal one shifted back up.
    const fixed_t s = fixed_t(uint32_t(xscale) << detail_shift);
    // Dividing the rows above the centre by the scale gives the height seen at the top row. With
    // center_y 100 and scale 2.0, a sprite whose base is more than 50 units above the eye is out
    // of view; the next test does the same for the bottom row.
    if (int64_t(z) > int64_t(view_z) + FixedDiv(center_y << 16, s))
        return nullptr;
    if (int64_t(z) + top < int64_t(view_z) - FixedDiv((view_height - center_y) << 16, s))
        return nullptr;

    VisSprite *vis = R_NewVisSprite();
    vis->patch = patch;
    vis->scale = s;
    vis->gx = x;
    vis->gy = y;
    vis->gz = z;
    vis->gzt = z + top;
    vis->texture_mid = vis->gzt - view_z;
    vis->x1 = x1 < 0 ? 0 : int32_t(x1);
    vis->x2 = x2 >= view_width ? view_width - 1 : int32_t(x2);
    // Picture distance per screen column, the inverse of the scale: at 2.0 each column advances
    // half a texel.
    fixed_t step = FixedDiv(FRACUNIT, xscale);
    vis->start_frac = 0;
    if (mirrored)
    {
        // Mirrored pictures are read from right to left. Starting at width itself would name a
        // column past the last one, which R_SpritePatchColumn treats as fatal.
        vis->start_frac = width - 1;
        step = -step;
    }
    vis->x_step = step;
    // Columns cut off at the left still use up picture: an edge at -5 skips five steps.
    if (vis->x1 > x1)
        vis->start_frac += fixed_t(int64_t(step) * (vis->x1 - x1));
    return vis;
}

// Depth is tested first, so a thing outside the view never reaches the fatal frame checks or the
// missing-frames warning. A null result can still leave xscale written.
VisSprite *R_PlaceThingFrame(int32_t sprite, int32_t frame, fixed_t x, fixed_t y, fixed_t z, uint32_t angle,
                             bool flip_corpse, const char *const *names, bool quiet, fixed_t *xscale)
{
    fixed_t tx;
    if (!R_SpriteDepth(x, y, &tx, xscale))
        return nullptr;
    bool mirrored;
    const int32_t patch = R_ThingFramePatch(sprite, frame, x, y, angle, flip_corpse, names, quiet, &mirrored);
    if (patch < 0)
        return nullptr;
    return R_PlaceSprite(x, y, z, tx, *xscale, patch, mirrored);
}

// ----------------------------------------------------------------------
// Sorting
// ----------------------------------------------------------------------

void R_MergeSortSprites(VisSprite **refs, VisSprite **scratch, int32_t n)
{
    // Sorts by scale, largest first, and keeps equal scales in their given order. Up to 15 entries
    // use insertion sort, which also ends the recursion.
    if (n <= 15)
    {
        for (int32_t i = 1; i < n; ++i)
        {
            VisSprite *v = refs[i];
            int32_t j = i;
            // The strict comparison keeps entries of equal scale from passing each other.
            while (j > 0 && refs[j - 1]->scale < v->scale)
            {
                refs[j] = refs[j - 1];
                --j;
            }
            refs[j] = v;
        }
        return;
    }
    const int32_t half = n / 2;
    // Both halves may use the same scratch space, because each copies its result back into refs
    // before returning. The scratch needs room for n pointers.
    R_MergeSortSprites(refs, scratch, half);
    R_MergeSortSprites(refs + half, scratch, n - half);
    int32_t i = 0, j = half, k = 0;
    // The right half wins only when strictly larger, so ties keep their order here as well.
    while (i < half && j < n)
        scratch[k++] = refs[j]->scale > refs[i]->scale ? refs[j++] : refs[i++];
    while (i < half)
        scratch[k++] = refs[i++];
    while (j < n)
        scratch[k++] = refs[j++];
    memcpy(refs, scratch, size_t(n) * sizeof(VisSprite *));
}

// ----------------------------------------------------------------------
// The post column drawer and its repeat cache
// ----------------------------------------------------------------------

struct RecordedPost
{
    // Inclusive screen rows before clipping, so that one recording serves columns with different
    // clip rows.
    int32_t first, last;
    const uint8_t *texels;
    fixed_t texture_mid;
};

constexpr int32_t kMaxRecordedPosts = 256;

// Remembers one picture column at one size and height. The first draw stores the key, the second
// records the posts while drawing them, and from the third on they are replayed without walking
// the patch data. The last_ fields describe the preceding call, to tell whether its pixels can
// simply be copied.
struct PostCache
{
    const uint8_t *column;
    int32_t source;
    fixed_t scale, step, texture_mid;
    int64_t top;
    int32_t base_clip;
    int32_t count;  // -1 seen once, -2 too many posts, else posts recorded
    RecordedPost posts[kMaxRecordedPosts];
    // The column drawn last.
    bool have_last;
    int32_t last_x;
    int32_t last_floor, last_ceiling;
    const uint32_t *last_map0, *last_map1;
    const uint8_t *last_brightmap;
    const uint8_t *last_translation;
    ColumnDrawer last_drawer;
};
static PostCache post_cache;

void R_ForgetLastPostColumn()
{
    post_cache.have_last = false;
}

// Cuts a post to the visible rows and draws it. The clip arrays name hidden rows: with ceiling
// clip 30 and floor clip 120, rows 31 to 119 remain. The column x and step must already be in
// column_state.
static void DrawClipped(int32_t x, int32_t first, int32_t last, const uint8_t *texels, fixed_t mid)
{
    if (last > masked_floor_clip[x] - 1)
        last = masked_floor_clip[x] - 1;
    if (post_base_clip != -1 && last > post_base_clip)
        last = post_base_clip;
    if (first < masked_ceiling_clip[x] + 1)
        first = masked_ceiling_clip[x] + 1;
    if (first > last)
        return;
    ColumnDrawState &s = column_state;
    s.first_row = first;
    s.last_row = last;
    s.texels = texels;
    s.texture_mid = mid;
    column_drawer();
}

static uint32_t *ScreenPixel(int32_t screen_column, int32_t y)
{
    return row_address[size_t(y)] + column_offset[size_t(flip_view_column[screen_column])];
}

// Copies a vertical run with a single memcpy, which relies on the rows of one screen column lying
// next to each other in memory. Needs x of at least 1.
static void CopyRows(int32_t x, int32_t first, int32_t last)
{
    const size_t bytes = size_t(last - first + 1) * sizeof(uint32_t);
    if (detail_shift)
    {
        // In low detail a view column covers two screen columns. For x = 5 the source is column 9,
        // the right half of the previous pair, and the targets are 10 and 11.
        const int32_t from = 2 * x - 1;
        memcpy(ScreenPixel(2 * x, first), ScreenPixel(from, first), bytes);
        memcpy(ScreenPixel(2 * x + 1, first), ScreenPixel(from, first), bytes);
    }
    else
        memcpy(ScreenPixel(x, first), ScreenPixel(x - 1, first), bytes);
}

// The column state is named afresh at each use: a reference to the
// thread-local record held across the drawer calls read as null in the
// sanitizer build.
void R_DrawPostColumn(const uint8_t *column)
{
    // Draws the column at column_state.x in one of three ways: walking its posts, replaying
    // recorded ones, or copying pixels from the column to the left. The texture_mid on entry is
    // kept, because DrawClipped overwrites it for each post.
    const int32_t x = column_state.x;
    const fixed_t mid = column_state.texture_mid;
    PostCache &c = post_cache;
    column_state.texture_height = 0;
    // The key holds everything the post rows and texture positions are computed from. As any
    // differing call overwrites it, a match also proves that the preceding call drew this same
    // picture column.
    const bool same_key = c.column == column && c.source == post_source && c.scale == post_scale && c.step == column_state.step &&
                          c.texture_mid == mid && c.top == post_top && c.base_clip == post_base_clip;
    bool recording = false;
    if (!same_key)
    {
        c.column = column;
        c.source = post_source;
        c.scale = post_scale;
        c.step = column_state.step;
        c.texture_mid = mid;
        c.top = post_top;
        c.base_clip = post_base_clip;
        c.count = -1;
    }
    else if (c.count == -1)
    {
        recording = true;
        c.count = 0;
    }
    const int32_t floor_here = masked_floor_clip[x], ceiling_here = masked_ceiling_clip[x];
    // A count of -2 fails this test, so columns with too many posts are walked afresh each time.
    if (same_key && !recording && c.count >= 0)
    {
        // Copying needs the neighbour to match in all that affects its pixels: same drawer, clip
        // rows, colormaps, brightmap and translation, and it must be the column directly to the
        // left. Any new input that changes a pixel has to be added here and to the remembered
        // fields.
        if (column_drawer == base_column_drawer && c.have_last && c.last_drawer == base_column_drawer &&
            c.last_x + 1 == x && x > 0 && c.last_floor == floor_here && c.last_ceiling == ceiling_here &&
            c.last_map0 == column_state.colormap0 && c.last_map1 == column_state.colormap1 && c.last_brightmap == column_state.brightmap &&
            c.last_translation == column_state.translation)
        {
            // The previous column holds exactly these pixels: copy merged row ranges.
            int32_t run_first = 0, run_last = -2;
            for (int32_t i = 0; i < c.count; ++i)
            {
                // These limits must stay the same as those in DrawClipped, or the copy would cover
                // other rows than a real draw.
                int32_t first = c.posts[i].first, last = c.posts[i].last;
                if (last > floor_here - 1)
                    last = floor_here - 1;
                if (post_base_clip != -1 && last > post_base_clip)
                    last = post_base_clip;
                if (first < ceiling_here + 1)
                    first = ceiling_here + 1;
                if (first > last)
                    continue;
                // Overlapping or touching posts join into one copy: 10 to 20 and 21 to 30 become
                // 10 to 30. Post tops never decrease down a column, so only the end of the run has
                // to be extended.
                if (run_last >= run_first && first <= run_last + 1)
                {
                    if (last > run_last)
                        run_last = last;
                    continue;
                }
                if (run_last >= run_first)
                    CopyRows(x, run_first, run_last);
                run_first = first;
                run_last = last;
            }
            // The last run is still pending when the loop ends.
            if (run_last >= run_first)
                CopyRows(x, run_first, run_last);
        }
        else
            for (int32_t i = 0; i < c.count; ++i)
                DrawClipped(x, c.posts[i].first, c.posts[i].last, c.posts[i].texels, c.posts[i].texture_mid);
    }
    else
    {
        int32_t d = -1;
        // A post is a top byte, a length byte, a pad byte, the texels and another pad byte, hence
        // texels at +3 and the next post at length + 4. A top of 0xFF ends the column.
        for (const uint8_t *post = column; post[0] != 0xFF; post += post[1] + 4)
        {
            // One byte cannot hold tops above 254, so a top not greater than the previous one is
            // added to it: 200 followed by 100 means 300. Starting d at -1 lets a first top of 0
            // count as absolute.
            const int32_t top = post[0] > d ? post[0] : d + post[0];
            d = top;
            const int32_t length = post[1];
            // The first row is rounded up and the last is the one just before the post's end, so
            // adjoining posts neither overlap nor leave a gap. At scale 2.0 with post_top at row
            // 10, a post of 8 texels from top 0 covers rows 10 to 25, and the next starts at 26.
            // The 64-bit products keep tall, close sprites from overflowing.
            const int32_t first = int32_t((int64_t(post_scale) * top + post_top + 0xFFFF) >> 16);
            const int32_t last = int32_t((int64_t(post_scale) * (top + length) + post_top - 1) >> 16);
            // The texels passed on start at the post, not at the top of the picture, so the middle
            // moves up by the post's top.
            const fixed_t post_mid = mid - top * FRACUNIT;
            if (recording)
            {
                // Post 257 ends the recording, but it and those after it are still drawn by this
                // walk.
                if (c.count >= kMaxRecordedPosts)
                {
                    recording = false;
                    c.count = -2;
                }
                else
                    c.posts[c.count++] = {first, last, post + 3, post_mid};
            }
            DrawClipped(x, first, last, post + 3, post_mid);
        }
    }
    // The per-post value must not leak out: the caller's texture_mid is part of the key for the
    // next column.
    column_state.texture_mid = mid;
    c.have_last = true;
    c.last_x = x;
    c.last_floor = floor_here;
    c.last_ceiling = ceiling_here;
    c.last_map0 = column_state.colormap0;
    c.last_map1 = column_state.colormap1;
    c.last_brightmap = column_state.brightmap;
    c.last_translation = column_state.translation;
    c.last_drawer = column_drawer;
}

// ----------------------------------------------------------------------
// Shadows
// ----------------------------------------------------------------------

const uint8_t *R_SpritePatchColumn(const PatchHeader *p, fixed_t position)
{
    // The position is 16.16 fixed point; its whole part picks the column.
    if (position < 0 || (position >> FRACBITS) >= PatchWidth(p))
        I_Error("R_DrawSpriteRange: bad texturecolumn");
    return reinterpret_cast<const uint8_t *>(p) + PatchColumnOffset(p, position >> FRACBITS);
}

// Draws the sprite's picture again, squashed to about a tenth of its height, on the floor beneath
// it. Colormaps and post_source are not set here, so R_StartSpriteRange must have run for this
// sprite.
void R_DrawSpriteShadow(const VisSprite *vis, const PatchHeader *p)
{
    ColumnDrawState &s = column_state;
    const ColumnDrawer saved = column_drawer;
    column_drawer = shadow_column_drawer;
    const fixed_t abs_step = vis->x_step < 0 ? -vis->x_step : vis->x_step;
    // A tenth of the height means ten times the texture step per row. The shift undoes the doubled
    // column width of low detail, since rows are not doubled.
    s.step = FixedDiv(abs_step, 6553) >> detail_shift;
    const fixed_t shadow_scale = fixed_t((int64_t(vis->scale) * 6553) >> 16);
    const fixed_t left = sprite_left_offset[size_t(vis->patch)];
    const fixed_t top = sprite_top_offset[size_t(vis->patch)];
    const bool mirrored = vis->x_step < 0;
    // A quarter turn clockwise from the view angle points to the right of the screen, the line
    // along which the sprite's columns lie.
    const uint32_t fine = (view_angle - ANG90) >> ANGLETOFINESHIFT;
    fixed_t position = vis->start_frac;
    for (int32_t x = vis->x1; x <= vis->x2; ++x, position += vis->x_step)
    {
        // Signed distance of this column from the sprite's origin, positive to the right. With
        // left offset 20 and position 5 it is -15, or +15 when mirrored.
        const int64_t d = mirrored ? int64_t(left) - position : int64_t(position) - left;
        const fixed_t px = vis->gx + fixed_t((int64_t(FineCosine[fine]) * d) >> 16);
        const fixed_t py = vis->gy + fixed_t((int64_t(FineSine[fine]) * d) >> 16);
        // The floor is looked up for each column, so a shadow can fall across a step or stop at a
        // ledge.
        const Sector *sector = R_SubsectorAtPoint(px, py)->sector;
        if (sector == nullptr)
            continue;
        const fixed_t f = sector->interp_floor_height;
        // Needs the eye at least 2 units above the floor, and the floor within 8 units of the
        // sprite's base. For a base at 40, floors from 32 to 48 take a shadow.
        if (!(int64_t(view_z) - 2 * FRACUNIT >= f && int64_t(vis->gz) - 8 * FRACUNIT <= f &&
              f <= int64_t(vis->gz) + 8 * FRACUNIT))
            continue;
        const uint8_t *column = R_SpritePatchColumn(p, position);
        // The floor's height relative to the eye is divided by the same tenth, because it is later
        // multiplied by the smaller scale. A floor 40 units below the eye becomes about -400 here
        // and lands on the right row.
        const fixed_t mid = top + FixedDiv(f - view_z, 6553);
        s.x = x;
        s.texture_mid = mid;
        post_scale = shadow_scale;
        post_top = center_y_frac - FixedMul(mid, shadow_scale);
        R_DrawPostColumn(column);
    }
    // The drawer is shared, so the sprite itself would otherwise be drawn with the shadow drawer.
    column_drawer = saved;
}

// ----------------------------------------------------------------------
// The columns of one sprite
// ----------------------------------------------------------------------

const uint32_t *R_SpriteColumnLight(const VisSprite *sprite, const uint32_t *map, int32_t column)
{
    // The given map stands where sector light does not apply: no thing, no map, a fixed colormap
    // for the whole view, or a full-bright sprite.
    if (sprite->thing == nullptr || map == nullptr || fixed_colormap != nullptr || sprite->full_bright)
        return map;
    // Undoes the projection. Taking the detail shift back out gives the horizontal scale, whose
    // inverse times projection_scale is the depth again; the distance from the centre column gives
    // the sideways part, and together they lead back to a map point.
    const fixed_t a = sprite->scale >> detail_shift;
    if (a <= 0)
        return map;
    const fixed_t b = FixedDiv(FRACUNIT, a);
    const fixed_t depth = FixedMul(b, projection_scale);
    const fixed_t lateral = FixedMul(b, fixed_t(uint32_t(column) << 16) - center_x_frac);
    const fixed_t px = view_x + FixedMul(view_cos, depth) + FixedMul(view_sin, lateral);
    const fixed_t py = view_y + FixedMul(view_sin, depth) - FixedMul(view_cos, lateral);
    const Sector *sector = R_SubsectorAtPoint(px, py)->sector;
    if (sector == nullptr)
        return map;
    int32_t level = (sector->light_level >> light_seg_shift) + extra_light * light_bright;
    // Extra light can push the level past either end of the table.
    level = level < 0 ? 0 : level >= light_levels ? light_levels - 1 : level;
    const int32_t index = R_SpriteLightStep(a, sprite);
    const int32_t saved = sprite_color;
    // The colour is switched just for this lookup and put back, so the value set for the sprite as
    // a whole survives.
    sprite_color = sector->color_index;
    const uint32_t *row = R_SectorColormapRow(light_by_scale[size_t(level)][size_t(index)]);
    sprite_color = saved;
    return row;
}

// Draws columns x1 to x2 with the clip pointers, post_source and column drawer already in place.
// The caller gives texture_mid and top_position, so it decides the vertical placement.
void R_DrawSpriteColumns(const VisSprite *vis, const PatchHeader *p, fixed_t texture_mid, fixed_t top_position)
{
    ColumnDrawState &s = column_state;
    s.colormap1 = vis->colormap1;
    s.brightmap = vis->brightmap != nullptr ? vis->brightmap : brightmap_none;
    // The step down a column is positive even for mirrored pictures; mirroring only changes the
    // order in which columns are picked.
    s.step = (vis->x_step < 0 ? -vis->x_step : vis->x_step) >> detail_shift;
    fixed_t position = vis->start_frac;
    for (int32_t x = vis->x1; x <= vis->x2; ++x, position += vis->x_step)
    {
        const uint8_t *column = R_SpritePatchColumn(p, position);
        s.colormap0 = system_variables.vis_sprite_light ? R_SpriteColumnLight(vis, vis->colormap0, x)
                                                        : vis->colormap0;
        s.x = x;
        s.texture_mid = texture_mid;
        post_scale = vis->scale;
        post_top = top_position;
        R_DrawPostColumn(column);
    }
}

// ----------------------------------------------------------------------
// The masked pass
// ----------------------------------------------------------------------

struct SegRange
{
    int16_t x1, x2;
    DrawSeg *seg;
};

struct RangeList
{
    SegRange *entries = nullptr;
    int32_t count = 0;
};

static RangeList all_ranges, left_ranges, right_ranges;
static int32_t range_capacity = 0;
static const RangeList *chosen_ranges = &all_ranges;
static VisSprite **sort_buffer = nullptr;
static int32_t sort_capacity = 0;

// Collects the draw segs that can hide a sprite or have a masked texture, so that each sprite need
// not scan them all. Must run after the last draw seg of the frame is added, as the entries point
// into draw_segs.
static void BuildRangeLists()
{
    // The three lists share one capacity, since any of them may have to hold every seg. Doubling
    // the need makes regrowth rare.
    if (range_capacity < draw_seg_count)
    {
        range_capacity = 2 * draw_seg_count;
        for (RangeList *list : {&all_ranges, &left_ranges, &right_ranges})
            list->entries =
                static_cast<SegRange *>(Grow(list->entries, size_t(range_capacity) * sizeof(SegRange)));
    }
    all_ranges.count = left_ranges.count = right_ranges.count = 0;
    // Runs from the newest seg to the oldest; R_DrawClippedSprite depends on this order for its
    // clipping.
    for (int32_t i = draw_seg_count - 1; i >= 0; --i)
    {
        DrawSeg *ds = &draw_segs[i];
        if (ds->silhouette == 0 && ds->masked_columns == nullptr)
            continue;
        const SegRange r = {int16_t(ds->x1), int16_t(ds->x2), ds};
        all_ranges.entries[all_ranges.count++] = r;
        // A seg across the centre goes into both halves: with center_x 160, one from 100 to 200 is
        // in each list.
        if (ds->x1 < center_x)
            left_ranges.entries[left_ranges.count++] = r;
        if (ds->x2 >= center_x)
            right_ranges.entries[right_ranges.count++] = r;
    }
}

// While a sprite is being clipped, -2 marks a column no seg has decided yet; -1 cannot serve,
// being a real ceiling clip.
static int32_t clip_bottom[kMaxViewColumns];
static int32_t clip_top[kMaxViewColumns];

// The sprite's map position lies on the front side of the seg's line.
static bool OnFrontSide(const VisSprite *vis, const Seg *seg)
{
    // The point test takes a node, so the seg's line is dressed up as a temporary one.
    Node line{};
    line.x = seg->start_vertex->x;
    line.y = seg->start_vertex->y;
    line.dx = seg->end_vertex->x - seg->start_vertex->x;
    line.dy = seg->end_vertex->y - seg->start_vertex->y;
    return R_PointOnSide(vis->gx, vis->gy, &line) == 0;
}

// Goes through the draw segs that share columns with the sprite. Masked walls behind it are drawn
// at once, so that it covers them; nearer segs narrow its rows. The sprite is drawn last, with the
// resulting clips.
void R_DrawClippedSprite(VisSprite *vis)
{
    for (int32_t x = vis->x1; x <= vis->x2; ++x)
        clip_bottom[x] = clip_top[x] = -2;
    const RangeList &list = *chosen_ranges;
    for (int32_t i = 0; i < list.count; ++i)
    {
        DrawSeg *ds = list.entries[i].seg;
        if (ds->x1 > vis->x2 || ds->x2 < vis->x1)
            continue;
        const int32_t r1 = ds->x1 < vis->x1 ? vis->x1 : ds->x1;
        const int32_t r2 = ds->x2 > vis->x2 ? vis->x2 : ds->x2;
        const fixed_t low = ds->scale1 < ds->scale2 ? ds->scale1 : ds->scale2;
        const fixed_t high = ds->scale1 < ds->scale2 ? ds->scale2 : ds->scale1;
        // A seg is behind when even its nearer end has a smaller scale than the sprite. For sprite
        // scale 1.0, a seg from 0.5 to 0.8 is behind, while one from 0.5 to 2.0 is settled by
        // which side of its line the sprite stands on.
        if (high < vis->scale || (low < vis->scale && OnFrontSide(vis, ds->seg)))
        {
            if (ds->masked_columns != nullptr)
                R_DrawMaskedWallRange(ds, r1, r2);
            continue;
        }
        int32_t sil = ds->silhouette;
        // A lower wall hides nothing of a sprite based at or above its edge, nor an upper wall of
        // one that ends at or below it.
        if (vis->gz >= ds->bottom_silhouette_height)
            sil &= ~kSilBottom;
        if (vis->gzt <= ds->top_silhouette_height)
            sil &= ~kSilTop;
        for (int32_t x = r1; x <= r2; ++x)
        {
            // The first seg to set a column keeps it, which with the list order is the newest seg
            // in front of the sprite.
            if ((sil & kSilBottom) && clip_bottom[x] == -2)
                clip_bottom[x] = ds->sprite_bottom_clip[x];
            if ((sil & kSilTop) && clip_top[x] == -2)
                clip_top[x] = ds->sprite_top_clip[x];
        }
    }
    for (int32_t x = vis->x1; x <= vis->x2; ++x)
    {
        // Undecided columns are open to the full view; DrawClipped turns this pair into rows 0 to
        // view_height - 1.
        if (clip_bottom[x] == -2)
            clip_bottom[x] = view_height;
        if (clip_top[x] == -2)
            clip_top[x] = -1;
    }
    masked_floor_clip = clip_bottom;
    masked_ceiling_clip = clip_top;
    R_DrawSpriteRange(vis);
}

// Must run after all things are projected, because the sorted pointers would dangle if the sprite
// array grew. Sprites go from smallest scale to largest, each bringing along the masked walls
// behind it.
void R_DrawMasked()
{
    const int32_t n = vis_sprite_count;
    if (n > 0)
    {
        // Twice the sprite capacity: the first n pointers are sorted, the next n are the merge's
        // scratch space.
        if (sort_capacity < 2 * vis_sprite_capacity)
        {
            sort_capacity = 2 * vis_sprite_capacity;
            sort_buffer = static_cast<VisSprite **>(Grow(sort_buffer, size_t(sort_capacity) * sizeof(VisSprite *)));
        }
        // Filled newest first. With a stable sort and the backward drawing loop, sprites of equal
        // scale are then drawn in the order they were created, later ones on top.
        for (int32_t i = 0; i < n; ++i)
            sort_buffer[i] = &vis_sprites[n - 1 - i];
        R_MergeSortSprites(sort_buffer, sort_buffer + n, n);
        BuildRangeLists();
    }
    sprite_counter = n;
    for (int32_t i = n - 1; i >= 0; --i)
    {
        VisSprite *vis = sort_buffer[i];
        // A sprite wholly on one side of the centre can only meet segs in that side's list.
        chosen_ranges = vis->x2 < center_x ? &left_ranges : vis->x1 >= center_x ? &right_ranges : &all_ranges;
        R_DrawClippedSprite(vis);
    }
    chosen_ranges = &all_ranges;
    // Masked walls in front of the sprites, or sharing no columns with one, have not been reached
    // yet and are drawn here.
    for (int32_t i = draw_seg_count - 1; i >= 0; --i)
        if (draw_segs[i].masked_columns != nullptr)
            R_DrawMaskedWallRange(&draw_segs[i], draw_segs[i].x1, draw_segs[i].x2);
}

// Gets a sprite ready for the column drawers, or returns null when there is nothing to draw: a
// patch outside the sprite range, a picture without width, or an empty column range.
const PatchHeader *R_StartSpriteRange(const VisSprite *vis)
{
    if (vis->patch < 0 || vis->patch >= sprite_lump_count || sprite_width[size_t(vis->patch)] <= 0 ||
        vis->x1 > vis->x2)
        return nullptr;
    const PatchHeader *p =
        static_cast<const PatchHeader *>(W_CachePictureNum(first_sprite_lump + vis->patch, PU_CACHE));
    // Part of the post cache key, telling lumps apart should a column of another one turn up at
    // the same address.
    post_source = first_sprite_lump + vis->patch;
    ColumnDrawState &s = column_state;
    s.texture_height = 0;
    s.colormap0 = vis->colormap0;
    s.colormap1 = vis->colormap1;
    s.brightmap = vis->brightmap != nullptr ? vis->brightmap : brightmap_none;
    return p;
}

// Starts a fresh, zeroed definition table and returns the number of names, which end at the first
// null or empty one or at table_size. Earlier frames and the table are freed, so pointers into
// them are no longer valid.
int32_t R_NewSpriteDefs(int32_t table_size, const char *const *names)
{
    for (int32_t &v : negative_one_array)
        v = -1;
    int32_t count = 0;
    while (count < table_size && names[count] != nullptr && names[count][0] != '\0')
        ++count;
    if (sprite_defs != nullptr)
    {
        // The frames must go first, as their pointers are stored in the table freed below.
        for (int32_t i = 0; i < sprite_def_count; ++i)
            if (sprite_defs[i].frames != nullptr)
                Z_Free(sprite_defs[i].frames);
        Z_Free(sprite_defs);
    }
    sprite_def_count = count;
    // Room for at least one entry, so an empty name list never asks for zero bytes.
    const size_t table_bytes = size_t(count > 0 ? count : 1) * sizeof(SpriteDef);
    sprite_defs = static_cast<SpriteDef *>(Z_Malloc(int32_t(table_bytes), PU_STATIC, nullptr));
    // A set-up stopped part-way by damaged data leaves no stray frame
    // pointer behind for the next one to free.
    memset(sprite_defs, 0, table_bytes);
    return count;
}

// Checks the collected frames and copies them into zone memory, leaving the caller free to reuse
// its array for the next name. A frame's rotate is -1 for no patches, 0 for one picture, 1 for
// eight views and 2 for sixteen. False means the sprite has no frames at all.
bool R_StoreSpriteFrames(SpriteDef &def, SpriteFrame *frames, int32_t highest, const char *name,
                         bool sixteen_rotations)
{
    def.frames = nullptr;
    if (highest < 0)
    {
        def.frame_count = 0;
        return false;
    }
    def.frame_count = highest + 1;
    for (int32_t f = 0; f < def.frame_count; ++f)
    {
        SpriteFrame &frame = frames[f];
        const char frame_char = char('A' + f);
        // A gap between frames is only reported; the entry stays at -1 and R_ThingSpritePatch then
        // gives no patch for it.
        if (frame.rotate == -1)
            fprintf(stderr, "R_InitSprites: No patches found for %s frame %c\n", name, frame_char);
        else if (frame.rotate == 1)
        {
            for (int32_t r = 0; r < 8; ++r)
                if (frame.lump[r] == -1)
                    I_Error("R_InitSprites: Sprite %s frame %c is missing rotations", name, frame_char);
            bool sixteen = sixteen_rotations;
            // All eight in-between views must be there; if one is absent the frame falls back to
            // eight.
            for (int32_t r = 8; r < 16; ++r)
                sixteen = sixteen && frame.lump[r] != -1;
            if (sixteen)
                frame.rotate = 2;
        }
    }
    const size_t bytes = size_t(def.frame_count) * sizeof(SpriteFrame);
    def.frames = static_cast<SpriteFrame *>(Z_Malloc(int32_t(bytes), PU_STATIC, nullptr));
    memcpy(def.frames, frames, bytes);
    return true;
}

// Picks the view by comparing the direction from eye to thing with the thing's own angle. Returns
// -1 when there is nothing to show, and in that case leaves mirrored unset.
int32_t R_ThingSpritePatch(const SpriteFrame &frame, fixed_t x, fixed_t y, uint32_t angle, bool *mirrored)
{
    if (frame.rotate == -1)
        return -1;
    int32_t slot = 0;
    if (frame.rotate != 0)
    {
        const uint32_t a = R_ViewAngleToPoint(x, y);
        // In a mirrored level turning goes the other way round, so the difference changes sign.
        const uint32_t rot = system_variables.gp_flip_levels ? angle - a : a - angle;
        // The added 202.5 degrees are a half turn plus half of a 45-degree sector, which centres
        // each view on its angle. A thing facing away has rot 0 and gets slot 4; one facing the
        // eye has rot 0x80000000, which wraps to slot 0.
        if (frame.rotate == 1)
            slot = int32_t((rot + 0x90000000u) >> 29);
        else
        {
            // Same idea with 22.5-degree sectors, so the half sector is 11.25 degrees. The top
            // three bits choose slot 0 to 7 and the fourth adds 8 for the in-between views: rot 0
            // gives slot 4, rot 0x10000000 gives slot 12.
            const uint32_t v = rot + 0x88000000u;
            slot = int32_t((v >> 29) | ((v >> 25) & 8));
        }
    }
    const int32_t patch = frame.lump[slot];
    // A replacement found by name may lie outside the sprite range.
    if (patch < 0 || patch >= sprite_lump_count || sprite_width[size_t(patch)] <= 0)
        return -1;
    *mirrored = (frame.flip[slot] != 0) != (system_variables.gp_flip_levels != 0);
    return patch;
}

int32_t R_ThingFramePatch(int32_t sprite, int32_t frame, fixed_t x, fixed_t y, uint32_t angle, bool flip_corpse,
                          const char *const *names, bool quiet, bool *mirrored)
{
    static std::vector<uint8_t> warned_frameless;
    // The unsigned comparison rejects negative numbers as well.
    if (uint32_t(sprite) >= uint32_t(sprite_def_count))
        I_Error("R_ProjectSprite: invalid sprite number %i", sprite);
    const SpriteDef &def = sprite_defs[sprite];
    if (def.frame_count == 0)
    {
        // Sized on first need, and extended if a later set-up has more sprites; each sprite is
        // reported once.
        if (warned_frameless.size() < size_t(sprite_def_count))
            warned_frameless.resize(size_t(sprite_def_count), 0);
        if (!quiet && !warned_frameless[size_t(sprite)])
        {
            warned_frameless[size_t(sprite)] = 1;
            fprintf(stderr, "R_ProjectSprite: sprite %s has no frames; its things are not drawn\n", names[sprite]);
        }
        return -1;
    }
    // Bit 15 and above are not part of the frame number and are masked off before use.
    if ((frame & 0x7FFF) >= def.frame_count)
        I_Error("R_ProjectSprite: invalid sprite frame %i : %i", sprite, frame);
    const int32_t patch = R_ThingSpritePatch(def.frames[frame & 0x7FFF], x, y, angle, mirrored);
    // Toggles rather than sets, so a picture that is already mirrored turns back.
    if (patch >= 0 && system_variables.vis_flip_corpses && flip_corpse)
        *mirrored = !*mirrored;
    return patch;
}

// Prepares the shared state for weapon pictures and returns the last colormap row of the sector's
// light level. The clips are opened to the whole view, replacing those the last clipped sprite
// left behind.
const uint32_t *R_StartWeaponSprites(const Sector *sector)
{
    int32_t level = (sector->light_level >> light_seg_shift) + extra_light * light_bright;
    level = level < 0 ? 0 : level >= light_levels ? light_levels - 1 : level;
    sprite_color = sector->color_index;
    masked_floor_clip = full_height_clip.data();
    masked_ceiling_clip = negative_one_array;
    return light_by_scale[size_t(level)].back();
}

// Places a weapon picture in 320-wide coordinates measured from the centre at 160. Flipping
// mirrors it about that centre: a picture spanning -50 to 10 comes out at -10 to 50. Vertical
// placement is left to the caller.
bool R_PlaceWeaponSprite(int32_t lump, bool flip, fixed_t sx, VisSprite *vis)
{
    const fixed_t width = sprite_width[size_t(lump)];
    const fixed_t left = sprite_left_offset[size_t(lump)];
    const int64_t tx = int64_t(sx) - 160 * FRACUNIT -
                       (flip ? int64_t(width) - left - 320 * FRACUNIT + 2 * int64_t(sx) : int64_t(left));
    const int64_t x1 = (center_x_frac + (tx * weapon_scale >> 16)) >> 16;
    if (x1 > view_width)
        return false;
    const int64_t x2 = ((center_x_frac + ((tx + width) * weapon_scale >> 16)) >> 16) - 1;
    if (x2 < 0)
        return false;
    vis->x1 = x1 < 0 ? 0 : int32_t(x1);
    vis->x2 = x2 >= view_width ? view_width - 1 : int32_t(x2);
    vis->scale = fixed_t(uint32_t(weapon_scale) << detail_shift);
    vis->x_step = flip ? -weapon_inverse_scale : weapon_inverse_scale;
    vis->start_frac = flip ? width - 1 : 0;
    // As with things, columns cut off at the left are skipped in the picture too.
    if (vis->x1 > x1)
        vis->start_frac += fixed_t(vis->x_step * (vis->x1 - x1));
    vis->patch = lump;
    return true;
}

// A null result means the sprite has no frames, which is reported once; a bad sprite or frame
// number is fatal.
const SpriteFrame *R_WeaponSpriteFrame(int32_t sprite, int32_t frame, const char *name)
{
    if (uint32_t(sprite) >= uint32_t(sprite_def_count))
        I_Error("R_ProjectSprite: invalid sprite number %i ", sprite);
    const SpriteDef &def = sprite_defs[sprite];
    // A weapon whose pictures the data lacks altogether is only not shown,
    // like a thing of such a sprite.
    if (def.frame_count == 0)
    {
        static std::vector<uint8_t> warned;
        if (warned.size() < size_t(sprite_def_count))
            warned.resize(size_t(sprite_def_count));
        if (!warned[size_t(sprite)])
        {
            warned[size_t(sprite)] = 1;
            fprintf(stderr, "R_DrawPlayerSprites: sprite %s has no frames; the weapon is not drawn\n", name);
        }
        return nullptr;
    }
    if ((frame & 0x7FFF) >= def.frame_count)
        I_Error("R_ProjectSprite: invalid sprite frame %i : %i ", sprite, frame);
    return &def.frames[frame & 0x7FFF];
}

// Weapons have no views to choose from, so slot 0 is used. On false, mid is not written and vis is
// not to be drawn.
bool R_PlaceWeaponFrame(int32_t sprite, int32_t frame, const char *name, fixed_t x, fixed_t y, fixed_t old_x,
                        fixed_t old_y, VisSprite *vis, fixed_t *mid)
{
    const SpriteFrame *found = R_WeaponSpriteFrame(sprite, frame, name);
    if (found == nullptr)
        return false;
    const int32_t lump = found->lump[0];
    // A frame without patches has nothing to show.
    if (lump < 0 || lump >= sprite_lump_count || sprite_width[size_t(lump)] <= 0)
        return false;
    const bool flip = (found->flip[0] != 0) != (system_variables.gp_flip_levels != 0);
    // Moves the position between the old and the new one: from 0 to 8 units with a fraction of
    // 0x8000 gives 4. Both the column range and mid below use the result.
    if (R_InterpolationGate())
    {
        x = old_x + fixed_t((int64_t(x) - old_x) * frame_fraction >> 16);
        y = old_y + fixed_t((int64_t(y) - old_y) * frame_fraction >> 16);
    }
    if (!R_PlaceWeaponSprite(lump, flip, x, vis))
        return false;
    *mid = 100 * FRACUNIT + sprite_top_offset[size_t(lump)] - y;
    return true;
}

bool R_PlaceWeaponOverlay(int32_t sprite, int32_t frame, const char *const *names, int32_t count, fixed_t x,
                          fixed_t y, fixed_t old_x, fixed_t old_y, VisSprite *vis)
{
    fixed_t mid;
    // The name is looked up before R_WeaponSpriteFrame checks the sprite number, so the index
    // needs its own bound here.
    const char *name = uint32_t(sprite) < uint32_t(count) ? names[sprite] : "?";
    if (!R_PlaceWeaponFrame(sprite, frame, name, x, y, old_x, old_y, vis, &mid))
        return false;
    vis->weapon = 1;
    // The middle is nudged by a part of a unit that shrinks with resolution: a half at 1, a
    // quarter at 3. Values below 1 count as 1.
    const int32_t m = system_variables.vid_resolution < 1 ? 1 : system_variables.vid_resolution;
    vis->texture_mid = mid + FRACUNIT / (m + 1);
    return true;
}
