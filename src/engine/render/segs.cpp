// Wall segments. The walk hands over runs of open columns; each run becomes
// a draw segment, its texture columns are recorded for the drawing phase,
// and the rows it leaves open are marked in the floor and ceiling planes.
// Scales step with an exact remainder so that the run ends on the scale
// computed for its last column.
#include "engine/play/sector_colors.h"
#include "engine/render/segs.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "config/system_variables.h"
#include "display/frame_workers.h"
#include "display/window.h"
#include "engine/render/bsp.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "render_variant.h"
#include "engine/render/renderer_maths.h"
#include "engine/render/textures.h"
#include "engine/render/view_setup.h"
#include "engine/render/sprites.h"
#include "engine/render/view_frame.h"
#include "core/fixed_math.h"
#include "engine/render/planes.h"
#include "core/system.h"

// The walk's current seg, line and sectors. R_RenderWallRange takes a null back_sector to mean a
// one-sided wall. R_DrawMaskedWallRange overwrites both sector pointers with those of the segment
// it draws.
Seg *current_seg;
Line *current_line;
Sector *front_sector;
Sector *back_sector;
// Either plane may be null, which stops the range from marking it. CheckPlanes may replace these
// pointers, so a later range goes on with the replacement.
Visplane *floor_plane;
Visplane *ceiling_plane;

// Growing reallocates this block, so a pointer or reference to a record holds only until the next
// GrowDrawSegs.
DrawSeg *draw_segs = nullptr;
int32_t draw_seg_count = 0;
static int32_t draw_seg_capacity = 0;
int32_t seg_counter = 0;

// ----------------------------------------------------------------------
// The clip store: per-column arrays of the frame's draw segments. Arrays
// are addressed by screen column, so a stored reference is the block
// position minus the range's first column.
// ----------------------------------------------------------------------

static int32_t *clip_store = nullptr;
static int32_t clip_store_capacity = 0;
// Counted in int32_t entries, not bytes. R_ClearDrawSegs sets it back to 0 and keeps the block for
// the next frame.
int32_t clip_store_used = 0;
// A bottom clip of -1 in all columns, shared by the solid segments so that they need no entries in
// the clip store. It is indexed by screen column directly.
static int32_t negative_one_clip[kMaxViewColumns * 2];
static bool negative_one_ready = false;

// A null block makes realloc allocate afresh, which EnsureClipStore and the first GrowDrawSegs
// rely on. A failed allocation is reported through I_Error with the size asked for.
static void *GrowBlock(void *block, size_t bytes)
{
    void *grown = realloc(block, bytes);
    if (grown == nullptr)
        I_Error("I_Realloc: failed on reallocation of %llu bytes", static_cast<unsigned long long>(bytes));
    return grown;
}

// Adding the first column to a reference gives its real address in the block. References outside
// the old block, such as those to full_height_clip or negative_one_clip, are left as they are.
// With first 100 and an entry at position 40, old_block - 60 becomes new_block - 60.
static void MoveReference(int32_t *&ref, int32_t first, const int32_t *old_block, int32_t *new_block)
{
    if (ref == nullptr)
        return;
    const int32_t *entry = ref + first;
    if (entry >= old_block && entry <= old_block + clip_store_used)
        ref = new_block + (entry - old_block) - first;
}

// Makes room for the given number of entries, doubling from 16384: with nothing used, a need of
// 20000 gives 32768. The references held in the draw segments are moved along, but the file's own
// masked_columns pointer is not, so call this before carving it.
static void EnsureClipStore(int32_t needed)
{
    if (clip_store_capacity - clip_store_used >= needed)
        return;
    int32_t capacity = clip_store_capacity == 0 ? 16384 : clip_store_capacity;
    while (capacity - clip_store_used < needed)
        capacity *= 2;
    int32_t *old_block = clip_store;
    // A fresh block so that the old addresses stay comparable while moving.
    int32_t *block = static_cast<int32_t *>(GrowBlock(nullptr, size_t(capacity) * sizeof(int32_t)));
    if (old_block != nullptr)
        memcpy(block, old_block, size_t(clip_store_used) * sizeof(int32_t));
    for (int32_t i = 0; i < draw_seg_count; ++i)
    {
        DrawSeg &ds = draw_segs[i];
        MoveReference(ds.sprite_top_clip, ds.x1, old_block, block);
        MoveReference(ds.sprite_bottom_clip, ds.x1, old_block, block);
        MoveReference(ds.masked_columns, ds.x1, old_block, block);
    }
    // Freed only after the loop, because MoveReference compares addresses with the old block.
    free(old_block);
    clip_store = block;
    clip_store_capacity = capacity;
}

// Entries for columns start..stop, addressed by column.
static int32_t *CarveClip(int32_t start, int32_t stop)
{
    // With 500 entries used and columns 100 to 109, array is clip_store + 400, so array[100] is
    // entry 500 and the count becomes 510. There is no check for room here: EnsureClipStore must
    // have reserved it.
    int32_t *array = clip_store + clip_store_used - start;
    clip_store_used += stop - start + 1;
    return array;
}

// ----------------------------------------------------------------------
// Recorded wall columns, drawn while the walk goes on and after it
// ----------------------------------------------------------------------

// The rows of one view column that walls cover are disjoint from each
// other and from the rows left to the planes, so the walls' columns may be
// drawn in any order and on any thread once recorded: batches of them go to
// the frame workers while the walk records more, and the walk's own thread
// is left with the walk.
struct WallColumn
{
    // A record holds all that drawing one piece of a column needs, as the walk's own state has
    // moved on by the time a worker reads it. The pointers are borrowed, so the texels and colour
    // rows must outlive the drawing.
    int32_t x;
    int32_t first_row, last_row;
    fixed_t texture_mid;
    uint32_t scale;  // the step's divisor, divided on the drawing thread
    const uint8_t *texels;
    // In whole texels, without fraction bits.
    int32_t texture_height;
    const uint32_t *colormap0, *colormap1;
    const uint8_t *brightmap;
};
// The frame's recorded columns in walk order. Workers read straight from its storage, so it may be
// cleared or reallocated only after I_FinishBackgroundChunks.
static std::vector<WallColumn> wall_columns;
// Columns before this one were handed to the workers.
static size_t walls_handed_over = 0;

// A batch smaller than this costs more in waking the workers than it saves
// the walk; a chunk is a few tens of microseconds of drawing.
constexpr size_t kWallBatch = 256;
constexpr int32_t kWallChunk = 32;

// What a running batch needs besides the indexes. The one static instance is read by the workers
// while the walk goes on, so it is rewritten only when the previous batch has finished.
struct WallBatch
{
    const WallColumn *first;
    ColumnDrawer drawer;
};
static WallBatch wall_batch;

static void DrawWallColumn(const WallColumn &w, ColumnDrawer drawer)
{
    ColumnDrawState &s = column_state;
    s.x = w.x;
    s.first_row = w.first_row;
    s.last_row = w.last_row;
    s.texture_mid = w.texture_mid;
    // The texture step is the reciprocal of the scale in 16.16: a scale of 65536 (1.0) gives
    // 65535, and 131072 gives 32767. The scale must not be 0, which holds because
    // R_WallScaleAtAngle returns at least 256 and the steps stay between the two end scales.
    s.step = fixed_t(0xFFFFFFFFu / w.scale);
    s.texels = w.texels;
    s.texture_height = w.texture_height;
    s.colormap0 = w.colormap0;
    s.colormap1 = w.colormap1;
    s.brightmap = w.brightmap;
    drawer();
}

// Runs on a worker for one chunk; begin and end count from the batch's first column. The
// translation is cleared here because column_state belongs to the thread and may keep one from
// earlier drawing.
static void DrawWallBatch(int32_t begin, int32_t end, int32_t, void *context)
{
    const WallBatch &batch = *static_cast<const WallBatch *>(context);
    column_state.translation = nullptr;
    for (int32_t i = begin; i < end; ++i)
        DrawWallColumn(batch.first[i], batch.drawer);
}

// Hands the columns recorded since the last batch to the workers when they
// are done with it and there are enough; `all` hands over what is left
// however few, once the walk is over.
static void HandOverWalls(bool all)
{
    const size_t recorded = wall_columns.size();
    // With 300 columns recorded and 100 handed over, the 200 left are fewer than 256 and wait for
    // more. A full batch also waits while the previous one is running, so the walk does not stop
    // for it.
    if (recorded == walls_handed_over || (!all && (recorded - walls_handed_over < kWallBatch ||
                                                   !I_BackgroundChunksDone())))
        return;
    // Needed when all is set, since a batch may still be reading wall_batch, which is about to be
    // rewritten.
    I_FinishBackgroundChunks();
    wall_batch.first = wall_columns.data() + walls_handed_over;
    wall_batch.drawer = column_drawer;
    // The mark moves only when the batch was started. Otherwise the columns stay on this side of
    // it and R_DrawRecordedWalls draws them.
    if (I_StartChunksInBackground(int32_t(recorded - walls_handed_over), kWallChunk, DrawWallBatch, &wall_batch))
        walls_handed_over = recorded;
}

// For the end of the walk, when no further columns will come to fill a batch.
void R_HandOverRecordedWalls()
{
    HandOverWalls(true);
}

void R_ClearDrawSegs()
{
    // A frame left by an error may still have walls in the workers' hands.
    I_FinishBackgroundChunks();
    // Only the counts go back to 0; the blocks keep their size, so a later frame of similar size
    // allocates nothing.
    draw_seg_count = 0;
    clip_store_used = 0;
    seg_counter = 0;
    wall_columns.clear();
    walls_handed_over = 0;
    if (!negative_one_ready)
    {
        for (int32_t &v : negative_one_clip)
            v = -1;
        negative_one_ready = true;
    }
}

// Draws the recorded columns that no batch took, limited to screen columns begin up to but not
// including end, so callers with separate ranges do not draw the same column. It does not wait for
// batches already handed over.
void R_DrawRecordedWalls(int32_t begin, int32_t end)
{
    column_state.translation = nullptr;
    const ColumnDrawer drawer = column_drawer;
    for (size_t i = walls_handed_over; i < wall_columns.size(); ++i)
    {
        const WallColumn &w = wall_columns[i];
        if (w.x >= begin && w.x < end)
            DrawWallColumn(w, drawer);
    }
}

// ----------------------------------------------------------------------
// Wall precision
// ----------------------------------------------------------------------

struct Precision
{
    // The largest scale a wall may reach, in 16.16.
    fixed_t max_scale;
    // The number of fraction bits in the row positions of the wall's edges.
    int32_t height_bits;
};
// In each row the height limit, the largest scale and the fraction multiply to 2^31: 256 x 2048 x
// 2^12 in the first, 32768 x 128 x 2^9 in the last. Changing one number without the others breaks
// that bound.
static const Precision kPrecision[8] = {
    {2048 * FRACUNIT, 12}, {1024 * FRACUNIT, 12}, {1024 * FRACUNIT, 11}, {512 * FRACUNIT, 11},
    {512 * FRACUNIT, 10},  {256 * FRACUNIT, 10},  {256 * FRACUNIT, 9},   {128 * FRACUNIT, 9},
};

// The index is the number of significant bits in height / 256: 255 units give 0, 300 give 1, and
// 1024 (4 after the shift) give 3.
int32_t R_WallPrecisionIndex(int32_t height)
{
    int32_t bits = 0;
    for (uint32_t v = uint32_t(height) >> 8; v != 0; v >>= 1)
        ++bits;
    // Taller than the table reaches (over 32767 units) keeps the last row.
    return bits > 7 ? 7 : bits;
}

// ----------------------------------------------------------------------
// The wall state of the range being drawn
// ----------------------------------------------------------------------

static fixed_t max_scale;
// The fraction of the row positions, chosen per sector by SelectPrecision. height_unit is one
// whole row in it, and inverse_height_bits is the shift that brings a 16.16 value down to it.
static int32_t height_bits;
static int64_t height_unit;
static int32_t inverse_height_bits;

static int32_t range_start, range_stop;  // stop = last column + 1
// The scale is 16.16 held in 64 bits. scale_step is the whole part of the change per column;
// step_remainder is what the division left, gathered in step_accumulator until it makes one more
// unit.
static int64_t scale, scale_step, step_remainder, step_accumulator;
// Perpendicular distance from the eye to the seg's line.
static fixed_t wall_distance;
static uint32_t normal_angle, centre_angle;
static fixed_t texture_offset;
// Rows of the wall's edges at the current column, in height_bits of fraction, with their change
// per column.
static int64_t top_position, top_step, bottom_position, bottom_step;
static int64_t upper_position, upper_step, lower_position, lower_step;
static int64_t world_top_shifted, world_bottom_shifted, world_high_shifted, world_low_shifted;
// Texture numbers after translation; 0 means that no such piece is drawn.
static int32_t upper_texture, middle_texture, lower_texture;
static fixed_t upper_mid, middle_mid, lower_mid;
static bool mark_floor, mark_ceiling, masked_texture, textured, has_high, has_low;
// Borrowed from light_by_scale, and set only while no fixed colour map is in force.
static const LightRow *wall_lights;
static int32_t wall_light_count;
static bool closed_a_column;
// Addressed by screen column like the other carved arrays; null when the range has no masked
// middle texture.
static int32_t *masked_columns;

// The scale is the projection times the sine of the angle to the wall, divided by the distance
// times the sine of the angle to the view direction. normal_angle, wall_distance and max_scale
// must be set first. The angles wrap around in 32 bits.
fixed_t R_WallScaleAtAngle(uint32_t angle)
{
    const fixed_t num = fixed_t(uint32_t(FixedMul(projection_scale, FineSine[(angle - normal_angle + ANG90) >>
                                                                             ANGLETOFINESHIFT]))
                                << detail_shift);
    const fixed_t den = FixedMul(wall_distance, FineSine[(angle - view_angle + ANG90) >> ANGLETOFINESHIFT]);
    // Catches a quotient too large for 16.16 before dividing, and with a num of 0 or more also a
    // den of 0 or less. For a num of 160.0 the shifted value is 160, so a raw den of 160 or less
    // gives max_scale.
    if ((num >> 16) >= den)
        return max_scale;
    const fixed_t s = FixedDiv(num, den);
    if (s > max_scale)
        return max_scale;
    // The smallest scale is 256, or 1/256, which keeps the divisor of the texture step above 0 and
    // the step itself at 16777215 or less.
    if (s <= 255)
        return 256;
    return s;
}

// A plain cast would wrap a far wall's distance to a wrong sign; this holds it at the end of the
// 32-bit range.
static int32_t ClampInt(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

// The result is an index into light_by_scale, so it is held to 0 up to light_levels - 1 whatever
// the extra light and the contrast add.
static int32_t LightLevel(int32_t light, int32_t contrast)
{
    int32_t level = (light >> light_seg_shift) + extra_light * light_bright + contrast;
    return level < 0 ? 0 : level >= light_levels ? light_levels - 1 : level;
}

static bool AutomapFull()
{
    return R_AutomapCoversView();
}

// (scale / m) >> light_scale_shift, which for a scale of 0 or more is
// scale / (m << light_scale_shift) rounded down: the same for every scale of
// a band of that width, and a wall's scale changes slowly from column to
// column, so the band of the last one saves most of the divisions.
static int64_t light_band_first = 0, light_band_end = 0, light_band_width = 0;
static int32_t light_band_index = 0;

// With a resolution of 2 and a shift of 12 a band is 8192 wide: a scale of 20000 gives index 2,
// which then serves 16384 to 24575 without dividing. A changed resolution changes the width and so
// drops the remembered band.
static int32_t LightIndexOfScale(fixed_t column_scale)
{
    int32_t m = system_variables.vid_resolution;
    if (m < 1)
        m = 1;
    // Kept apart because dividing a negative scale by the whole band width would round towards 0,
    // where the shift rounds down.
    if (column_scale < 0)
        return (column_scale / m) >> light_scale_shift;
    const int64_t width = int64_t(m) << light_scale_shift;
    if (width != light_band_width || column_scale < light_band_first || column_scale >= light_band_end)
    {
        light_band_width = width;
        light_band_index = int32_t(column_scale / width);
        light_band_first = int64_t(light_band_index) * width;
        light_band_end = light_band_first + width;
    }
    return light_band_index;
}

// The lit and bright rows of a column at this scale.
static void ColumnRows(fixed_t column_scale, const uint32_t **lit, const uint32_t **bright)
{
    // A fixed colour map overrides sector light and colour, and with both rows the same a
    // brightmap makes no difference.
    if (fixed_colormap != nullptr)
    {
        *lit = *bright = fixed_colormap;
        return;
    }
    int32_t index = LightIndexOfScale(column_scale);
    // The upper limit comes first, so an empty row count gives -1 here and ends at 0 below.
    if (index >= wall_light_count)
        index = wall_light_count - 1;
    if (index < 0)
        index = 0;
    *lit = wall_lights[index];
    // Only a registered colour has rows of its own.
    if (front_sector->color_index > 0 && front_sector->color_index < sector_color_count)
    {
        // R_SectorColormapRow is given the colour through the global sprite_color, which is put
        // back at once so that the sprites' own value is not lost.
        const int32_t saved = sprite_color;
        sprite_color = front_sector->color_index;
        *lit = R_SectorColormapRow(*lit);
        sprite_color = saved;
    }
    *bright = system_variables.vis_brightmaps ? light_table : *lit;
}

static void RecordColumn(int32_t x, int32_t first, int32_t last, int32_t texture, int32_t column, fixed_t mid,
                         uint32_t column_scale, const uint32_t *lit, const uint32_t *bright)
{
    // A piece clipped away to nothing leaves no record.
    if (last < first)
        return;
    WallColumn w;
    w.x = x;
    w.first_row = first;
    w.last_row = last;
    w.texture_mid = mid;
    w.scale = column_scale;
    w.texels = R_TextureColumnData(texture, column);
    w.texture_height = tex_height[size_t(texture)] >> FRACBITS;
    w.colormap0 = lit;
    w.colormap1 = bright;
    // Textures without a brightmap get brightmap_none, so the record's pointer does not depend on
    // the texture having one.
    w.brightmap = tex_brightmap[size_t(texture)] != nullptr ? tex_brightmap[size_t(texture)] : brightmap_none;
    // Growing moves the columns the workers may be reading.
    if (wall_columns.size() == wall_columns.capacity())
        I_FinishBackgroundChunks();
    // Below capacity push_back leaves the earlier columns in place, so a running batch can go on
    // reading them.
    wall_columns.push_back(w);
}

// In each column the open rows lie strictly between ceiling_clip and floor_clip: clips of 9 and
// 100 leave 10 to 99. The ceiling plane, the wall pieces and the floor plane take rows from that
// gap and narrow it for the walls met later, which are farther away.
static void DrawWallColumns()
{
    // The number of steps, not of columns, matching the divisor in SetScales. For a single column
    // it is 0, but then the remainder is 0 too and the carry below is not entered.
    const int64_t n = range_stop - 1 - range_start;
    // These stay null without a plane; CheckPlanes has then turned off the matching mark, so
    // nothing is written through them.
    uint16_t *ceiling_top = ceiling_plane != nullptr ? ceiling_plane->Top() : nullptr;
    uint16_t *ceiling_bottom = ceiling_plane != nullptr ? ceiling_plane->Bottom() : nullptr;
    uint16_t *floor_top = floor_plane != nullptr ? floor_plane->Top() : nullptr;
    uint16_t *floor_bottom = floor_plane != nullptr ? floor_plane->Bottom() : nullptr;
    const bool one_sided = back_sector == nullptr;
    for (int32_t x = range_start; x < range_stop; ++x)
    {
        // The top edge rounds up and the bottom edge rounds down. With 12 bits, position 41000
        // gives row 11 as a top and row 10 as a bottom, so two pieces meeting there neither
        // overlap nor leave a gap.
        int32_t top_row = int32_t((top_position + height_unit - 1) >> height_bits);
        if (top_row < ceiling_clip[x] + 1)
            top_row = ceiling_clip[x] + 1;
        if (mark_ceiling)
        {
            const int32_t first = ceiling_clip[x] + 1;
            // The ceiling reaches down to the row above the wall, but not past the floor's clip.
            int32_t last = (top_row < floor_clip[x] ? top_row : floor_clip[x]) - 1;
            if (first <= last)
            {
                ceiling_top[x] = uint16_t(first);
                ceiling_bottom[x] = uint16_t(last);
                ceiling_clip[x] = last;
            }
        }
        int32_t bottom_row = int32_t(bottom_position >> height_bits);
        if (bottom_row > floor_clip[x] - 1)
            bottom_row = floor_clip[x] - 1;
        if (mark_floor)
        {
            // Starts below both the wall and the rows the ceiling has just taken, so that no row
            // goes to both planes.
            const int32_t first = (bottom_row > ceiling_clip[x] ? bottom_row : ceiling_clip[x]) + 1;
            const int32_t last = floor_clip[x] - 1;
            if (first <= last)
            {
                floor_top[x] = uint16_t(first);
                floor_bottom[x] = uint16_t(last);
                floor_clip[x] = first;
            }
        }
        // The texture column and the light rows are worked out only for a
        // column that records a piece or keeps its masked column: most
        // columns of a far wall cover no row.
        int32_t column = 0;
        bool have_column = false;
        const uint32_t column_scale = uint32_t(scale);
        const uint32_t *lit = nullptr, *bright = nullptr;
        bool have_rows = false;
        auto texture_column = [&]() {
            if (!have_column)
            {
                // The masked index keeps the angle inside the 4096 tangents.
                const uint32_t angle = (column_angle[size_t(x)] + centre_angle) >> ANGLETOFINESHIFT;
                // The offset of the point nearest the eye less the distance along the wall to this
                // column's ray. The result may be negative; the masked pass wraps it itself.
                column = (texture_offset - FixedMul(FineTangent[angle & 0xFFF], wall_distance)) >> FRACBITS;
                have_column = true;
            }
            return column;
        };
        // The light rows are looked up once per column and shared by its upper and lower pieces,
        // which have the same scale.
        auto record = [&](int32_t first, int32_t last, int32_t texture, fixed_t mid) {
            if (last < first)
                return;
            if (!have_rows)
            {
                ColumnRows(fixed_t(column_scale), &lit, &bright);
                have_rows = true;
            }
            RecordColumn(x, first, last, texture, texture_column(), mid, column_scale, lit, bright);
        };
        if (one_sided)
        {
            if (middle_texture != 0)
                record(top_row, bottom_row, middle_texture, middle_mid);
            // A one-sided wall leaves no open row, whether or not it has a texture, so these
            // values close the column for whatever is behind it.
            ceiling_clip[x] = view_height;
            floor_clip[x] = -1;
        }
        else
        {
            if (upper_texture != 0)
            {
                int32_t mid_row = int32_t(upper_position >> height_bits);
                if (mid_row > floor_clip[x] - 1)
                    mid_row = floor_clip[x] - 1;
                // Steps even when the piece covers no row in this column; otherwise the edge would
                // lag behind in the next ones.
                upper_position += upper_step;
                if (mid_row >= top_row)
                {
                    record(top_row, mid_row, upper_texture, upper_mid);
                    ceiling_clip[x] = mid_row;
                }
                else
                    ceiling_clip[x] = top_row - 1;
            }
            else if (mark_ceiling)
                ceiling_clip[x] = top_row - 1;
            if (lower_texture != 0)
            {
                int32_t mid_row = int32_t((lower_position + height_unit - 1) >> height_bits);
                // The lower piece may not climb into rows the upper piece has already taken.
                if (mid_row < ceiling_clip[x] + 1)
                    mid_row = ceiling_clip[x] + 1;
                lower_position += lower_step;
                if (mid_row <= bottom_row)
                {
                    record(mid_row, bottom_row, lower_texture, lower_mid);
                    floor_clip[x] = mid_row;
                }
                else
                    floor_clip[x] = bottom_row + 1;
            }
            else if (mark_floor)
                floor_clip[x] = bottom_row + 1;
            // A ceiling clip of 49 and a floor clip of 50 have no row between them. Marking the
            // column solid tells the walk that nothing behind it can show.
            if ((mark_floor || mark_ceiling) && ceiling_clip[x] + 1 >= floor_clip[x])
            {
                solid_columns[x] = 1;
                closed_a_column = true;
            }
            // The masked pass runs later, when this range's texture offset and angles are gone, so
            // the column is worked out and kept now.
            if (masked_texture)
                masked_columns[x] = texture_column();
        }
        scale += scale_step;
        top_position += top_step;
        bottom_position += bottom_step;
        // For a change of 10 over 4 steps the step is 2 and the remainder 2: the accumulator
        // reaches 4 on the second and fourth steps, adding 1 each time, so the scale ends exactly
        // 10 higher.
        if (step_remainder != 0)
        {
            step_accumulator += step_remainder;
            int32_t sign = 0;
            if (step_accumulator >= n)
            {
                step_accumulator -= n;
                sign = 1;
            }
            else if (step_accumulator <= -n)
            {
                step_accumulator += n;
                sign = -1;
            }
            if (sign != 0)
            {
                scale += sign;
                // An extra unit of scale moves an edge by its height >> 16, so the edges have to
                // follow or they drift from the scale.
                top_position -= sign * (world_top_shifted >> 16);
                bottom_position -= sign * (world_bottom_shifted >> 16);
                if (has_high)
                    upper_position -= sign * (world_high_shifted >> 16);
                if (has_low)
                    lower_position -= sign * (world_low_shifted >> 16);
            }
        }
    }
}

// Starts at 128 records and doubles. It must run before a reference to the new record is taken, as
// the block may move.
static void GrowDrawSegs()
{
    if (draw_seg_count == draw_seg_capacity)
    {
        const int32_t capacity = draw_seg_capacity == 0 ? 128 : draw_seg_capacity * 2;
        draw_segs = static_cast<DrawSeg *>(GrowBlock(draw_segs, size_t(capacity) * sizeof(DrawSeg)));
        draw_seg_capacity = capacity;
    }
}

// A taller sector needs fewer fraction bits for its rows and allows a
// smaller largest scale; the choice is cached on the sector.
static void SelectPrecision()
{
    // Taken from the interpolated heights, so a moving floor or ceiling can change the precision
    // from frame to frame.
    const int32_t h0 = (front_sector->interp_ceiling_height - front_sector->interp_floor_height) >> FRACBITS;
    const int32_t h = h0 < 1 ? 1 : h0;
    if (h != front_sector->cached_height)
    {
        front_sector->cached_height = h;
        front_sector->precision_index = R_WallPrecisionIndex(h);
    }
    int32_t index = front_sector->precision_index;
    index = index < 0 ? 0 : index > 7 ? 7 : index;
    max_scale = kPrecision[index].max_scale;
    height_bits = kPrecision[index].height_bits;
    height_unit = int64_t(1) << height_bits;
    inverse_height_bits = 16 - height_bits;
}

// Needs max_scale from SelectPrecision as well as the wall's distance and normal angle. A single
// column gets equal end scales and no step, which avoids dividing by 0.
static void SetScales(DrawSeg &ds, int32_t start, int32_t stop)
{
    ds.scale1 = R_WallScaleAtAngle(view_angle + column_angle[size_t(start)]);
    scale = ds.scale1;
    step_accumulator = 0;
    if (stop > start)
    {
        ds.scale2 = R_WallScaleAtAngle(view_angle + column_angle[size_t(stop)]);
        const int64_t diff = int64_t(ds.scale2) - ds.scale1;
        scale_step = diff / (stop - start);
        // The remainder has the sign of the difference: -10 over 4 gives a step of -2 and a
        // remainder of -2, so the carry goes downwards.
        step_remainder = diff % (stop - start);
    }
    else
    {
        ds.scale2 = ds.scale1;
        scale_step = 0;
        step_remainder = 0;
    }
    ds.scale_step = fixed_t(scale_step);
}

// The seg's heights relative to the eye; high and low are the back sector's.
struct WallHeights
{
    // 64 bits, because the difference of two 32-bit heights may not fit in 32.
    int64_t world_top, world_bottom, world_high, world_low;
};

// Sprites behind a wall that closes the view are hidden at every row.
static void SetSolidSilhouette(DrawSeg &ds)
{
    ds.silhouette = kSilBottom | kSilTop;
    // Shared arrays that are not null, so StoreSpriteClips carves nothing for this segment.
    ds.sprite_top_clip = full_height_clip.data();
    ds.sprite_bottom_clip = negative_one_clip;
    ds.bottom_silhouette_height = INT32_MAX;
    ds.top_silhouette_height = INT32_MIN;
}

static void SetOneSided(DrawSeg &ds, const WallHeights &w, const Line *line, const Side *side)
{
    middle_texture = tex_translation[size_t(side->mid_texture)];
    mark_floor = mark_ceiling = true;
    // With this flag the texture stands on the floor, otherwise it hangs from the ceiling. For a
    // floor at 0, a height of 128 and the eye at 41, its top is 87 units above the eye.
    if (line->flags & 0x10)
        middle_mid = fixed_t(int64_t(front_sector->interp_floor_height) + tex_height[size_t(side->mid_texture)] -
                             view_z);
    else
        middle_mid = fixed_t(w.world_top);
    middle_mid += side->row_offset;
    SetSolidSilhouette(ds);
}

static void SetTwoSidedSilhouette(DrawSeg &ds, const Line *line)
{
    ds.silhouette = 0;
    if (line->class_bits & kLineSolid)
        SetSolidSilhouette(ds);
    else
    {
        // A front floor higher than the back one hides what stands lower behind it, up to the
        // front floor's height. A back floor above the eye hides it at any height. The ceiling
        // test mirrors this.
        if (back_sector->interp_floor_height < front_sector->interp_floor_height)
        {
            ds.silhouette = kSilBottom;
            ds.bottom_silhouette_height = front_sector->interp_floor_height;
        }
        else if (back_sector->interp_floor_height > view_z)
        {
            ds.silhouette = kSilBottom;
            ds.bottom_silhouette_height = INT32_MAX;
        }
        if (back_sector->interp_ceiling_height > front_sector->interp_ceiling_height)
        {
            ds.silhouette |= kSilTop;
            ds.top_silhouette_height = front_sector->interp_ceiling_height;
        }
        else if (back_sector->interp_ceiling_height < view_z)
        {
            ds.silhouette |= kSilTop;
            ds.top_silhouette_height = INT32_MIN;
        }
    }
}

static void SetTwoSided(DrawSeg &ds, WallHeights &w, const Line *line, const Side *side, int32_t start,
                        int32_t stop)
{
    SetTwoSidedSilhouette(ds, line);
    w.world_high = int64_t(back_sector->interp_ceiling_height) - view_z;
    w.world_low = int64_t(back_sector->interp_floor_height) - view_z;
    // Between two sky ceilings the top is moved to the back sector's, so no upper piece appears.
    // This must come before the ceiling mark and the upper texture are decided, and before
    // SetPositions.
    if (front_sector->ceiling_pic == sky_flat && back_sector->ceiling_pic == sky_flat)
        w.world_top = w.world_high;
    // The floor is marked when the two sides differ in height, flat, light, colour or, where
    // planes keep it, special. When they agree, the plane can run on behind the seg undivided.
    mark_floor = !(w.world_low == w.world_bottom && back_sector->floor_pic == front_sector->floor_pic &&
                   back_sector->light_level == front_sector->light_level &&
                   back_sector->color_index == front_sector->color_index &&
                   (!kPlanesKeepSpecial || back_sector->special == front_sector->special));
    mark_ceiling = !(w.world_high == w.world_top && back_sector->ceiling_pic == front_sector->ceiling_pic &&
                     back_sector->light_level == front_sector->light_level &&
                     back_sector->color_index == front_sector->color_index);
    // A back sector with no opening towards the front, such as a closed door, marks both planes
    // even where they match, which also lets DrawWallColumns close its columns.
    if (back_sector->interp_ceiling_height <= front_sector->interp_floor_height ||
        back_sector->interp_floor_height >= front_sector->interp_ceiling_height)
        mark_floor = mark_ceiling = true;
    if (w.world_high < w.world_top)
    {
        upper_texture = tex_translation[size_t(side->top_texture)];
        // With the flag the texture hangs from the top, otherwise its lower edge sits on the back
        // ceiling: a ceiling 40 above the eye and a 64 high texture put its top at 104.
        upper_mid = fixed_t((line->flags & 0x8) ? w.world_top
                                                : w.world_high + tex_height[size_t(side->top_texture)]) +
                    side->row_offset;
    }
    if (w.world_low > w.world_bottom)
    {
        lower_texture = tex_translation[size_t(side->bottom_texture)];
        lower_mid = fixed_t((line->flags & 0x10) ? w.world_top : w.world_low) + side->row_offset;
    }
    if (side->mid_texture != 0)
    {
        masked_texture = true;
        // Uses room reserved by EnsureClipStore; DrawWallColumns fills the entries.
        masked_columns = CarveClip(start, stop);
        ds.masked_columns = masked_columns;
    }
}

// The angle the texture columns are measured from, and the wall's light rows.
static void SetTexturing(const Seg *seg)
{
    centre_angle = view_angle - normal_angle + ANG90;
    if (fixed_colormap == nullptr)
    {
        const std::vector<LightRow> &row =
            light_by_scale[size_t(LightLevel(front_sector->light_level, seg->fake_contrast))];
        // A borrowed pointer that holds until the next textured range or masked segment replaces
        // it.
        wall_lights = row.data();
        wall_light_count = int32_t(row.size());
    }
}

// The edges' rows at the first column and their steps, in the precision's
// fraction bits.
static void SetPositions(const WallHeights &w)
{
    const int64_t k = int64_t(center_y_frac) >> inverse_height_bits;
    world_top_shifted = w.world_top >> inverse_height_bits;
    world_bottom_shifted = w.world_bottom >> inverse_height_bits;
    // The centre row less the scaled height. With 12 bits, the centre at row 100 (409600), a scale
    // of 1.0 and an edge 64 units up (262144), the position is 147456, which is row 36.
    top_position = k - ((scale * world_top_shifted) >> 16);
    top_step = -((scale_step * world_top_shifted) >> 16);
    bottom_position = k - ((scale * world_bottom_shifted) >> 16);
    bottom_step = -((scale_step * world_bottom_shifted) >> 16);
    if (back_sector != nullptr)
    {
        // The same test as in SetTwoSided, after its change for the sky, so an edge has a position
        // whenever its texture can be set.
        if (w.world_high < w.world_top)
        {
            has_high = true;
            world_high_shifted = w.world_high >> inverse_height_bits;
            upper_position = k - ((scale * world_high_shifted) >> 16);
            upper_step = -((scale_step * world_high_shifted) >> 16);
        }
        if (w.world_low > w.world_bottom)
        {
            has_low = true;
            world_low_shifted = w.world_low >> inverse_height_bits;
            lower_position = k - ((scale * world_low_shifted) >> 16);
            lower_step = -((scale_step * world_low_shifted) >> 16);
        }
    }
}

// A floor plane that is the ceiling's own record is copied, so that the two
// do not share column ranges.
static void CheckPlanes(int32_t start, int32_t stop)
{
    if (mark_ceiling)
    {
        if (ceiling_plane != nullptr)
            ceiling_plane = R_CheckPlane(ceiling_plane, start, stop);
        else
            mark_ceiling = false;
    }
    // Comes after the ceiling, because the comparison must see the plane the ceiling has ended up
    // with.
    if (mark_floor)
    {
        if (floor_plane == nullptr)
            mark_floor = false;
        else if (mark_ceiling && floor_plane == ceiling_plane)
            floor_plane = R_CopyVisplane(floor_plane, start, stop);
        else
            floor_plane = R_CheckPlane(floor_plane, start, stop);
    }
}

// A two-sided seg that closed a column hides sprites behind it above and
// below the back sector's current heights.
static void CloseSilhouette(DrawSeg &ds)
{
    // Silhouette sides already set keep their heights. This runs before StoreSpriteClips, which
    // then stores clip arrays for the sides added here.
    if (!(ds.silhouette & kSilBottom))
    {
        ds.silhouette |= kSilBottom;
        ds.bottom_silhouette_height = back_sector->floor_height;
    }
    if (!(ds.silhouette & kSilTop))
    {
        ds.silhouette |= kSilTop;
        ds.top_silhouette_height = back_sector->ceiling_height;
    }
}

// The column clips as the seg left them, for clipping sprites and the
// masked middle texture in the drawing phase.
static void StoreSpriteClips(DrawSeg &ds, int32_t start, int32_t stop)
{
    // Solid segments already point to the shared arrays and are passed over.
    if (((ds.silhouette & kSilTop) || masked_texture) && ds.sprite_top_clip == nullptr)
    {
        ds.sprite_top_clip = CarveClip(start, stop);
        memcpy(ds.sprite_top_clip + start, ceiling_clip + start, size_t(stop - start + 1) * sizeof(int32_t));
    }
    if (((ds.silhouette & kSilBottom) || masked_texture) && ds.sprite_bottom_clip == nullptr)
    {
        ds.sprite_bottom_clip = CarveClip(start, stop);
        memcpy(ds.sprite_bottom_clip + start, floor_clip + start, size_t(stop - start + 1) * sizeof(int32_t));
    }
    // A masked texture needs both clips even where the floors and ceilings hide nothing, and these
    // limits make the clips apply to sprites at any height.
    if (masked_texture)
    {
        if (!(ds.silhouette & kSilTop))
        {
            ds.silhouette |= kSilTop;
            ds.top_silhouette_height = INT32_MIN;
        }
        if (!(ds.silhouette & kSilBottom))
        {
            ds.silhouette |= kSilBottom;
            ds.bottom_silhouette_height = INT32_MAX;
        }
    }
}

void R_RenderWallRange(int32_t start, int32_t stop)
{
    ++seg_counter;
    // Before the reference to the new record is taken, since growing may move the records.
    GrowDrawSegs();
    // Columns outside the view would index past the per-column arrays.
    if (start >= view_width || stop < start || start < 0 || stop >= view_width)
        I_Error("Bad R_RenderWallRange: %i to %i", start, stop);
    Seg *seg = current_seg;
    Line *line = current_line;
    // Set ahead of the automap test, so lines count as seen even when the map covers the view and
    // no segment is made.
    line->flags |= kLineSeen;
    if (AutomapFull())
        return;

    normal_angle = seg->render_angle + ANG90;
    const Vertex *v1 = seg->start_vertex, *v2 = seg->end_vertex;
    // A stored length of 0 (bad node data) measures as the smallest length.
    const int64_t length = seg->length == 0 ? 1 : int64_t(seg->length);
    // The cross product of the seg and the vector to the eye, divided by the seg's length, gives
    // the eye's distance from the wall. The differences are halved first to keep the products
    // within 64 bits.
    const int64_t a = (int64_t(view_x) - v1->render_x) >> 1;
    const int64_t b = (int64_t(v2->render_y) - v1->render_y) >> 1;
    const int64_t c = (int64_t(view_y) - v1->render_y) >> 1;
    const int64_t d = (int64_t(v2->render_x) - v1->render_x) >> 1;
    wall_distance = ClampInt(((a * b - c * d) / length) * 2);

    DrawSeg &ds = draw_segs[draw_seg_count++];
    ds.seg = seg;
    ds.x1 = start;
    ds.x2 = stop;
    range_start = start;
    range_stop = stop + 1;
    // A range carves at most three arrays: masked columns, top clips and bottom clips. Reserving
    // four times its width now means that the store does not move while masked_columns points into
    // it.
    EnsureClipStore(4 * (stop - start + 1));

    // The order matters: the precision sets the limit used by the scales, and SetPositions later
    // needs both.
    SelectPrecision();
    SetScales(ds, start, stop);

    WallHeights heights;
    heights.world_top = int64_t(front_sector->interp_ceiling_height) - view_z;
    heights.world_bottom = int64_t(front_sector->interp_floor_height) - view_z;
    heights.world_high = heights.world_low = 0;
    const Side *side = seg->side;
    // Cleared for each range, because the functions below set only the pieces they find; values
    // left from the last wall would be drawn again.
    upper_texture = middle_texture = lower_texture = 0;
    masked_texture = false;
    masked_columns = nullptr;
    ds.masked_columns = nullptr;
    ds.sprite_top_clip = ds.sprite_bottom_clip = nullptr;
    has_high = has_low = false;

    if (back_sector == nullptr)
        SetOneSided(ds, heights, line, side);
    else
        SetTwoSided(ds, heights, line, side, start, stop);

    textured = upper_texture != 0 || middle_texture != 0 || lower_texture != 0 || masked_texture;
    if (textured)
    {
        // The dot product gives how far along the seg its point nearest the eye lies; the seg's
        // and side's offsets turn that into a texture position.
        texture_offset = fixed_t(((c * b + d * a) / length) * 2) + seg->offset + side->texture_offset;
        SetTexturing(seg);
    }

    // A floor at or above the eye cannot be seen, nor a ceiling at or below it unless it is sky.
    // This follows the marks set above and precedes CheckPlanes, so no plane is claimed for
    // nothing.
    if (front_sector->interp_floor_height >= view_z)
        mark_floor = false;
    if (front_sector->interp_ceiling_height <= view_z && front_sector->ceiling_pic != sky_flat)
        mark_ceiling = false;

    SetPositions(heights);
    CheckPlanes(start, stop);

    closed_a_column = false;
    DrawWallColumns();

    if (closed_a_column && back_sector != nullptr)
        CloseSilhouette(ds);
    // Must follow DrawWallColumns, as it copies the clips this wall has just narrowed.
    StoreSpriteClips(ds, start, stop);
    HandOverWalls(false);
}

// ----------------------------------------------------------------------
// Masked middle textures
// ----------------------------------------------------------------------

// One composite column between the draw segment's clips, by the post
// drawer sprites use.
static void DrawPosts(const uint8_t *column, int32_t x, fixed_t scale_now, int64_t top_position, fixed_t mid,
                      const int32_t *floor_clips, const int32_t *ceiling_clips)
{
    // The post drawer takes its clips, scale and top through these shared variables, so all of
    // them are set for each column.
    masked_floor_clip = floor_clips;
    masked_ceiling_clip = ceiling_clips;
    post_scale = scale_now;
    post_top = top_position;
    column_state.x = x;
    column_state.texture_mid = mid;
    R_DrawPostColumn(column);
}

// Draws columns x1 to x2 of a stored segment, which must lie within its own range. The scales are
// stepped again from the stored ends, so they match those of the wall pass.
void R_DrawMaskedWallRange(DrawSeg *ds, int32_t x1, int32_t x2)
{
    Seg *seg = ds->seg;
    front_sector = seg->front_sector;
    back_sector = seg->back_sector;
    if (back_sector == nullptr || ds->masked_columns == nullptr)
        return;
    const Side *side = seg->side;
    const int32_t texture = tex_translation[size_t(side->mid_texture)];
    if (texture <= 0 || texture >= tex_count)
        return;
    // The shared light rows belong to the last wall walked by now, so they are looked up again for
    // this seg.
    if (fixed_colormap == nullptr)
    {
        const std::vector<LightRow> &row =
            light_by_scale[size_t(LightLevel(front_sector->light_level, seg->fake_contrast))];
        wall_lights = row.data();
        wall_light_count = int32_t(row.size());
    }
    const int64_t n = ds->x2 - ds->x1;
    const int64_t remainder = n > 0 ? (int64_t(ds->scale2) - ds->scale1) % n : 0;
    int64_t s = ds->scale1 + int64_t(x1 - ds->x1) * ds->scale_step;
    int64_t accumulator = 0;
    auto carry = [&]() {
        if (remainder == 0)
            return;
        accumulator += remainder;
        if (accumulator >= n)
            accumulator -= n, ++s;
        else if (accumulator <= -n)
            accumulator += n, --s;
    };
    // Replays the carries of the skipped columns. For a change of 10 over 4 steps, starting two
    // columns in gives 2 x 2 plus one carry, or 5, just as the wall pass had there.
    for (int32_t i = ds->x1; i < x1; ++i)
        carry();
    const fixed_t height = tex_height[size_t(texture)];
    int64_t mid;
    // With the flag the texture stands on the higher floor, otherwise it hangs from the lower
    // ceiling. Floors at 0 and 24, a height of 72 and the eye at 41 put its top 55 units above the
    // eye.
    if (seg->line->flags & 0x10)
        mid = int64_t(std::max(front_sector->interp_floor_height, back_sector->interp_floor_height)) + height - view_z;
    else
        mid = int64_t(std::min(front_sector->interp_ceiling_height, back_sector->interp_ceiling_height)) - view_z;
    const fixed_t texture_mid = fixed_t(mid + side->row_offset);
    if (tex_composite[size_t(texture)] == nullptr)
        R_BuildCompositeTexture(texture);
    const uint8_t *composite = tex_composite[size_t(texture)];
    const int32_t width = tex_width[size_t(texture)];
    // The column state is named at each use: a reference to the thread-local
    // record held across the drawer calls reads as null in the sanitizer
    // build.
    column_state.texture_height = 0;
    column_state.translation = nullptr;
    column_state.brightmap = tex_brightmap[size_t(texture)] != nullptr ? tex_brightmap[size_t(texture)] : brightmap_none;
    // Negative for any texture number: texture 5 becomes -6.
    post_source = -1 - texture;
    // A negative constant turns translucent middle textures off for the game.
    const bool translucent = kTranslucentMiddleSpecial >= 0 && seg->line->special == kTranslucentMiddleSpecial;
    if (translucent)
        column_drawer = translucent_column_drawer;
    for (int32_t x = x1; x <= x2; ++x)
    {
        int32_t &entry = ds->masked_columns[x];
        // Columns drawn by an earlier call for part of this segment are passed over, which matters
        // most for translucent ones, as they would blend twice.
        if (entry != kMaskedDrawn && composite != nullptr)
        {
            const uint32_t *lit, *bright;
            ColumnRows(fixed_t(s), &lit, &bright);
            column_state.colormap0 = lit;
            column_state.colormap1 = bright;
            // Two 16.16 values multiplied have 32 fraction bits, so the centre row is shifted up
            // to match.
            const int64_t top = (int64_t(center_y_frac) << 16) - s * texture_mid;
            // Passes over a column that ends above the screen or starts below it; its entry stays
            // unmarked.
            if (top + s * height >= 0 && top <= (int64_t(ScreenHeight) << 32))
            {
                column_state.step = fixed_t(0xFFFFFFFFu / uint32_t(s));
                int32_t column = entry;
                // Brings a negative column into the texture: with a width of 64, -70 goes to -6
                // and then 58. The remainder operator alone would leave it negative.
                while (column < 0)
                    column += width;
                column %= width;
                // The offset leads to the column's texels, and the post drawer starts three bytes
                // earlier, at the post's header.
                const uint8_t *posts = composite + tex_column_offset[size_t(texture)][size_t(column)] - 3;
                DrawPosts(posts, x, fixed_t(s), top >> 16, texture_mid, ds->sprite_bottom_clip, ds->sprite_top_clip);
                entry = kMaskedDrawn;
            }
        }
        // Outside the test above, so that skipped columns still move the scale along.
        s += ds->scale_step;
        carry();
    }
    // The drawer is shared state; left translucent, it would also be used for what is drawn next.
    if (translucent)
        column_drawer = base_column_drawer;
}
