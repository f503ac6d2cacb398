// Visible planes: the hash of plane records with their free list, the
// splitting of a plane when a wall range overlaps rows already marked, and
// the drawing of flats as distance-lit spans and of skies as columns.
#include "engine/render/planes.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "config/system_variables.h"
#include "display/frame_workers.h"
#include "display/window.h"
#include "engine/play/animations.h"
#include "engine/play/level_data.h"
#include "karn/play/play_tic.h"
#include "engine/render/drawer_pixels.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/renderer_maths.h"
#include "engine/render/textures.h"
#include "engine/render/view_setup.h"
#include "core/fixed_math.h"
#include "engine/render/planes.h"
#include "engine/render/sprites.h"
#include "engine/render/view_frame.h"
#include "core/system.h"
#include "w_wad/lump_directory.h"

int32_t floor_clip[kMaxViewColumns];
int32_t ceiling_clip[kMaxViewColumns];
int32_t sky_texture = -1;
fixed_t sky_texture_mid = 100 * FRACUNIT;
int32_t plane_counter = 0;
int32_t plane_range_start = 0;

// ----------------------------------------------------------------------
// Records: the hash and the free list. Records are never freed; each frame
// returns every chain to the end of the free list.
// ----------------------------------------------------------------------

static Visplane *plane_hash[kPlaneBuckets];
static Visplane *free_head = nullptr;
static Visplane **free_tail = &free_head;

static uint32_t PlaneBucket(fixed_t height, int32_t picture, int32_t light, uint16_t color)
{
    return (uint32_t(height) * 7u + uint32_t(color) * 11u + uint32_t(picture) * 3u + uint32_t(light)) & 127u;
}

// The bucket hash above keeps the chains' order, which fixes the order the
// planes are drawn in; but whole-unit heights all fall in one bucket, so a
// level of many floor heights walks long chains of large records. This
// index finds the newest record of a key (the one the chain walk finds
// first) by all its bits, with the key kept beside the pointer.
struct PlaneKeySlot
{
    fixed_t height;
    int32_t picture;
    int32_t light;
    uint16_t color;
    int32_t special;
    Visplane *plane;  // null: an empty slot
};
static std::vector<PlaneKeySlot> key_slots(1024);
static size_t key_count = 0;
static int key_shift = 64 - 10;  // 64 less log2 of the slot count

static size_t KeySlotStart(fixed_t height, int32_t picture, int32_t light, uint16_t color, int32_t special)
{
    // Heights are mostly whole units with their low bits clear: fold the
    // key, then take the top bits of a multiply, which every key bit reaches.
    uint64_t k = (uint64_t(uint32_t(height)) << 32 | uint32_t(picture)) ^
                 (uint64_t(uint32_t(light)) << 16 | uint64_t(color)) * 0xC2B2AE3D27D4EB4Full;
    k ^= uint64_t(uint32_t(special)) * 0xD6E8FEB86659FD93ull;
    k ^= k >> 31;
    k *= 0x9E3779B97F4A7C15ull;
    return size_t(k >> key_shift);
}

static PlaneKeySlot *FindKeySlot(fixed_t height, int32_t picture, int32_t light, uint16_t color, int32_t special)
{
    const size_t mask = key_slots.size() - 1;
    for (size_t i = KeySlotStart(height, picture, light, color, special);; i = (i + 1) & mask)
    {
        PlaneKeySlot &s = key_slots[i];
        if (s.plane == nullptr || (s.height == height && s.picture == picture && s.light == light &&
                                   s.color == color && s.special == special))
            return &s;
    }
}

static void IndexPlane(Visplane *p)
{
    if ((key_count + 1) * 2 > key_slots.size())
    {
        std::vector<PlaneKeySlot> old(key_slots.size() * 2);
        old.swap(key_slots);
        --key_shift;
        for (const PlaneKeySlot &s : old)
            if (s.plane != nullptr)
                *FindKeySlot(s.height, s.picture, s.light, s.color, s.special) = s;
    }
    PlaneKeySlot *s = FindKeySlot(p->height, p->picture, p->light_level, p->color, p->special);
    if (s->plane == nullptr)
        ++key_count;
    *s = {p->height, p->picture, p->light_level, p->color, p->special, p};
}

static Visplane *NewPlane(fixed_t height, int32_t picture, int32_t light, uint16_t color, int32_t special)
{
    Visplane *p = free_head;
    if (p != nullptr)
    {
        free_head = p->next;
        if (free_head == nullptr)
            free_tail = &free_head;
    }
    else
        p = static_cast<Visplane *>(calloc(1, sizeof(Visplane)));
    p->height = height;
    p->picture = picture;
    p->light_level = light;
    p->color = color;
    p->special = special;
    const uint32_t bucket = PlaneBucket(height, picture, light, color);
    p->next = plane_hash[bucket];
    plane_hash[bucket] = p;
    IndexPlane(p);
    uint16_t *top = p->Top();
    for (int32_t x = 0; x < view_width; ++x)
        top[x] = kNoRows;
    return p;
}

// ----------------------------------------------------------------------
// Row caches and span starts, one set per drawing part
// ----------------------------------------------------------------------

struct RowCache
{
    fixed_t height[kMaxViewRows];
    fixed_t distance[kMaxViewRows];
    fixed_t x_step[kMaxViewRows];
    fixed_t y_step[kMaxViewRows];
    int32_t span_start[kMaxViewRows];
    // The spans of the plane being drawn, then drawn together in bands.
    std::vector<SpanRecord> spans;
    std::vector<SpanRecord> band_order;
};
static RowCache row_caches[kMaxFrameParts];

void R_ClearPlanes()
{
    for (int32_t x = 0; x < view_width; ++x)
    {
        floor_clip[x] = view_height;
        ceiling_clip[x] = -1;
    }
    for (Visplane *&chain : plane_hash)
    {
        if (chain == nullptr)
            continue;
        *free_tail = chain;
        Visplane *last = chain;
        while (last->next != nullptr)
            last = last->next;
        free_tail = &last->next;
        chain = nullptr;
    }
    if (key_count > 0)
    {
        for (PlaneKeySlot &s : key_slots)
            s.plane = nullptr;
        key_count = 0;
    }
    for (RowCache &cache : row_caches)
        for (fixed_t &h : cache.height)
            h = 0;
}

Visplane *R_FindPlane(fixed_t height, int32_t picture, int32_t light_level, uint16_t color, int32_t special)
{
    if (Visplane *found = FindKeySlot(height, picture, light_level, color, special)->plane)
        return found;
    Visplane *p = NewPlane(height, picture, light_level, color, special);
    p->min_x = ScreenWidth;
    p->max_x = -1;
    return p;
}

Visplane *R_CopyVisplane(Visplane *plane, int32_t start, int32_t stop)
{
    Visplane *p = NewPlane(plane->height, plane->picture, plane->light_level, plane->color, plane->special);
    p->min_x = start;
    p->max_x = stop;
    return p;
}

Visplane *R_ExtendVisplane(Visplane *plane, int32_t stop)
{
    const int32_t start = plane_range_start;
    const int32_t first = start > plane->min_x ? start : plane->min_x;
    const int32_t last = stop < plane->max_x ? stop : plane->max_x;
    const uint16_t *top = plane->Top();
    int32_t x = first;
    while (x <= last && top[x] == kNoRows)
        ++x;
    if (x > last)
    {
        if (start < plane->min_x)
            plane->min_x = start;
        if (stop > plane->max_x)
            plane->max_x = stop;
        return plane;
    }
    return R_CopyVisplane(plane, start, stop);
}

Visplane *R_CheckPlane(Visplane *plane, int32_t start, int32_t stop)
{
    plane_range_start = start;
    return R_ExtendVisplane(plane, stop);
}

// ----------------------------------------------------------------------
// The plane pass. The main thread resolves every plane's sources (lumps,
// composites, light rows) so that the parts only read shared data.
// ----------------------------------------------------------------------

static std::vector<PreparedPlane> prepared;
static size_t prepared_count = 0;

// The distance light rows of a flat plane, in the plane's colour.
static void PrepareFlatLight(PreparedPlane &pp)
{
    const Visplane *pl = pp.plane;
    const int64_t h = int64_t(pl->height) - view_z;
    pp.plane_height = fixed_t(h < 0 ? -h : h);
    int32_t level = (pl->light_level >> light_seg_shift) + extra_light * light_bright;
    level = level < 0 ? 0 : level >= light_levels ? light_levels - 1 : level;
    const std::vector<LightRow> &source = light_by_distance[size_t(level)];
    pp.rows.resize(source.size());
    const int32_t saved = sprite_color;
    sprite_color = pl->color;
    for (size_t j = 0; j < source.size(); ++j)
        pp.rows[j] = R_SectorColormapRow(source[j]);
    sprite_color = saved;
}

// The level whose bad sky-transfer line was last warned about.
static const Line *warned_sky_lines = nullptr;
// A transfer line's sky sits this much higher than its row offset says.
static constexpr fixed_t kTransferSkyRaise = 28 * FRACUNIT;

bool R_ApplySkyTransfer(PreparedPlane &pp, int32_t *texture)
{
    const Visplane *pl = pp.plane;
    if (pl->picture >= 0)
        return false;
    const uint32_t number = uint32_t(pl->picture) & 0x7FFFFFFFu;
    const Line *line = number < uint32_t(numlines) ? &lines[number] : nullptr;
    if (line == nullptr || line->side_num[0] == NO_SIDE || line->side_num[0] >= numsides)
    {
        // A sky that names no usable line shows the level's own sky.
        if (warned_sky_lines != lines)
        {
            warned_sky_lines = lines;
            fprintf(stderr, "R_DrawPlanes: sky line %u is not a line with a front side\n", number);
        }
        return true;
    }
    const Side &side = sides[line->side_num[0]];
    *texture = tex_translation[size_t(side.top_texture)];
    pp.angle_offset = view_angle + uint32_t(side.texture_offset);
    pp.mid = side.row_offset - kTransferSkyRaise;
    // Special 272 shows the sky as it is; 271 and others mirror it.
    pp.flip = line->special == 272 ? 0u : 0xFFFFFFFFu;
    return true;
}

void R_PreparePlanes()
{
    prepared_count = 0;
    for (Visplane *chain : plane_hash)
        for (Visplane *pl = chain; pl != nullptr; pl = pl->next)
        {
            ++plane_counter;
            if (pl->min_x > pl->max_x)
                continue;
            if (prepared.size() <= prepared_count)
                prepared.resize(prepared_count + 1);
            PreparedPlane &pp = prepared[prepared_count++];
            pp.plane = pl;
            pp.sky = R_IsSkyPicture(pl->picture);
            pp.back_texture = -1;
            if (pp.sky)
                R_PrepareSkyPlane(pp);
            else
            {
                R_PrepareFlatPlane(pp);
                PrepareFlatLight(pp);
            }
        }
}

// Two skies layered: the front texture's texels, the back's where the
// front's is palette index 0, both wrapped at the plane's rows; each column
// goes to both frame columns of a low-detail view column.
static void DrawLayeredSkyColumns(const PreparedPlane &pp, int32_t lo, int32_t hi)
{
    const Visplane *pl = pp.plane;
    const uint16_t *top = pl->top_rows + 1;
    const uint16_t *bottom = pl->bottom_rows + 1;
    const bool linear = system_variables.vis_linear_sky != 0;
    const int32_t rows = pp.texture_rows > 0 ? pp.texture_rows : 1;
    const fixed_t height16 = rows << FRACBITS;
    const bool low = detail_shift != 0;
    for (int32_t x = lo; x <= hi; ++x)
    {
        if (top[x] == kNoRows || top[x] > bottom[x])
            continue;
        const uint32_t angle = linear ? linear_sky_angle[size_t(x)] : column_angle[size_t(x)];
        const uint8_t *front = R_TextureColumnData(pp.texture, int32_t((angle + pp.angle_offset) >> 22));
        const uint8_t *back = R_TextureColumnData(pp.back_texture, int32_t((angle + pp.back_angle_offset) >> 22));
        fixed_t f = fixed_t((int64_t(pp.mid) + int64_t(top[x] - center_y) * pp.step) % height16);
        if (f < 0)
            f += height16;
        uint32_t *d0 = Pixel(low ? 2 * x : x, top[x]);
        uint32_t *d1 = low ? Pixel(2 * x + 1, top[x]) : nullptr;
        for (int32_t y = top[x]; y <= bottom[x]; ++y)
        {
            const uint8_t t = front[f >> FRACBITS];
            const uint32_t c = pp.sky_map[t != 0 ? t : back[f >> FRACBITS]];
            *d0++ = c;
            if (d1 != nullptr)
                *d1++ = c;
            f += pp.step;
            while (f >= height16)
                f -= height16;
        }
    }
}

static void DrawSkyColumns(const PreparedPlane &pp, int32_t lo, int32_t hi)
{
    const Visplane *pl = pp.plane;
    const uint16_t *top = pl->top_rows + 1;
    const uint16_t *bottom = pl->bottom_rows + 1;
    const int32_t linear = system_variables.vis_linear_sky;
    ColumnDrawState &s = column_state;
    s.texture_mid = pp.mid;
    s.texture_height = pp.texture_rows;
    s.colormap0 = s.colormap1 = pp.sky_map;
    s.brightmap = brightmap_none;
    s.translation = nullptr;
    if (pp.back_texture >= 0)
    {
        DrawLayeredSkyColumns(pp, lo, hi);
        return;
    }
    for (int32_t x = lo; x <= hi; ++x)
    {
        if (top[x] == kNoRows || top[x] > bottom[x])
            continue;
        fixed_t step = pp.step;
        if (linear == 2)
            step = fixed_t((int64_t(std::abs(FineCosine[column_angle[size_t(x)] >> ANGLETOFINESHIFT])) * step) >> 16);
        const uint32_t angle = linear == 1 ? linear_sky_angle[size_t(x)] : column_angle[size_t(x)];
        const uint32_t a = ((angle + pp.angle_offset) ^ pp.flip) >> 22;
        s.x = x;
        s.first_row = top[x];
        s.last_row = bottom[x];
        s.step = step;
        s.texels = R_TextureColumnData(pp.texture, int32_t(a));
        column_drawer();
    }
}

static void MapPlane(const PreparedPlane &pp, RowCache &cache, int32_t y, int32_t x1, int32_t x2)
{
    if (x2 < x1 || x1 < 0 || x2 >= view_width || y < 0 || y >= view_height)
        I_Error("R_MapPlane: %i, %i at %i", x1, x2, y);
    // The horizon row is at infinite distance.
    if (y == center_y)
        return;
    if (cache.height[y] != pp.plane_height)
    {
        const int64_t dy = std::llabs(int64_t(center_y - y) << 16) + 0x8000;
        cache.height[y] = pp.plane_height;
        cache.distance[y] = fixed_t((int64_t(pp.plane_height) * y_slope[y]) >> 16);
        cache.x_step[y] = fixed_t(uint32_t((int64_t(pp.plane_height) * view_sin) / dy) << detail_shift);
        cache.y_step[y] = fixed_t(uint32_t((int64_t(pp.plane_height) * view_cos) / dy) << detail_shift);
    }
    const fixed_t distance = cache.distance[y];
    const fixed_t xs = cache.x_step[y], ys = cache.y_step[y];
    SpanRecord s;
    s.x_position = pp.x_flow + xs * (x1 - center_x) + FixedMul(view_cos, distance) + view_x;
    s.y_position = ys * (x1 - center_x) + pp.y_flow - FixedMul(view_sin, distance) - view_y;
    s.x_step = xs;
    s.y_step = ys;
    if (fixed_colormap != nullptr)
        s.colormap0 = s.colormap1 = fixed_colormap;
    else
    {
        int32_t step = distance >> light_z_shift;
        if (step >= light_z_steps)
            step = light_z_steps - 1;
        if (step < 0)
            step = 0;
        s.colormap0 = pp.rows[size_t(step)];
        s.colormap1 = light_table;
    }
    s.y = y;
    s.x1 = x1;
    s.x2 = x2;
    cache.spans.push_back(s);
}

// The span drawers draw a plane's spans as one list; any other drawer gets
// them one by one.
static void DrawPlaneSpans(const PreparedPlane &pp, RowCache &cache)
{
    const int32_t count = int32_t(cache.spans.size());
    if (span_drawer == R_DrawSpan || span_drawer == R_DrawSpanLow)
    {
        if (cache.band_order.size() < cache.spans.size())
            cache.band_order.resize(cache.spans.size());
        R_DrawSpanList(cache.spans.data(), count, cache.band_order.data(), pp.flat, pp.brightmap,
                       span_drawer == R_DrawSpanLow);
        return;
    }
    SpanDrawState &d = span_state;
    d.flat = pp.flat;
    d.brightmap = pp.brightmap;
    for (const SpanRecord &s : cache.spans)
    {
        d.y = s.y;
        d.x1 = s.x1;
        d.x2 = s.x2;
        d.x_position = s.x_position;
        d.y_position = s.y_position;
        d.x_step = s.x_step;
        d.y_step = s.y_step;
        d.colormap0 = s.colormap0;
        d.colormap1 = s.colormap1;
        span_drawer();
    }
}

static void DrawFlatSpans(const PreparedPlane &pp, RowCache &cache, int32_t lo, int32_t hi)
{
    const Visplane *pl = pp.plane;
    const uint16_t *top = pl->top_rows + 1;
    const uint16_t *bottom = pl->bottom_rows + 1;
    cache.spans.clear();
    int32_t *span_start = cache.span_start;
    // Columns outside lo..hi count as empty: each part sees the guards the
    // whole plane would have at its edges.
    auto T = [&](int32_t x) -> uint32_t { return x < lo || x > hi ? kNoRows : top[x]; };
    auto B = [&](int32_t x) -> uint32_t { return x < lo || x > hi ? 0 : bottom[x]; };
    for (int32_t x = lo; x <= hi + 1; ++x)
    {
        uint32_t t1 = T(x - 1), b1 = B(x - 1), t2 = T(x), b2 = B(x);
        while (t1 < t2 && t1 <= b1)
        {
            MapPlane(pp, cache, int32_t(t1), span_start[t1], x - 1);
            ++t1;
        }
        while (b1 > b2 && b1 >= t1)
        {
            MapPlane(pp, cache, int32_t(b1), span_start[b1], x - 1);
            --b1;
        }
        while (t2 < t1 && t2 <= b2)
        {
            span_start[t2] = x;
            ++t2;
        }
        while (b2 > b1 && b2 >= t2)
        {
            span_start[b2] = x;
            --b2;
        }
    }
    DrawPlaneSpans(pp, cache);
}

void R_DrawPreparedPlanes(int32_t begin, int32_t end, int32_t part)
{
    RowCache &cache = row_caches[part];
    for (size_t i = 0; i < prepared_count; ++i)
    {
        const PreparedPlane &pp = prepared[i];
        const int32_t lo = pp.plane->min_x > begin ? pp.plane->min_x : begin;
        const int32_t hi = pp.plane->max_x < end - 1 ? pp.plane->max_x : end - 1;
        if (lo > hi)
            continue;
        if (pp.sky)
            DrawSkyColumns(pp, lo, hi);
        else
            DrawFlatSpans(pp, cache, lo, hi);
    }
}

void R_DrawPlanes()
{
    R_PreparePlanes();
    R_DrawPreparedPlanes(0, view_width, 0);
}
