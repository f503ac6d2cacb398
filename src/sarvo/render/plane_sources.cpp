// The third game's plane sources: its skies (one texture, the second sky
// over sectors of special 200, or the first drawn over the second where the
// level asks for a double sky, each scrolled by its speed between tics and
// never lit), and the flat a plane draws, warped liquids included, with the
// scrolling of floors of specials 201 .. 224. Differs from the second game's
// (velmora/render/plane_sources.cpp): two skies and their scrolling, the
// palette's colours for the sky, and this game's scrolling specials.
#include <cstdlib>

#include "config/system_variables.h"
#include "core/zone.h"
#include "display/drawing.h"
#include "engine/play/level_data.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/planes.h"
#include "engine/render/swirled_flats.h"
#include "sarvo/play/sky_state.h"
#include "engine/render/textures.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "karn/play/play_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/render_services.h"
#include "w_wad/lump_directory.h"


// The sky's texture row at the view's centre row.
static constexpr fixed_t kSkyMiddleRow = 200 * FRACUNIT;

// The special of sectors under the second sky.
static constexpr int32_t kSecondSkySpecial = 200;

bool R_IsSkyPicture(int32_t picture)
{
    return picture == sky_flat;
}

static int32_t DrawnTexture(int32_t texture)
{
    if (texture < 0 || texture >= tex_count)
        return 0;
    const int32_t t = tex_translation[size_t(texture)];
    return t >= 0 && t < tex_count ? t : texture;
}

// The height of the texture's first patch, in rows; the texture's own
// height when it has no readable patch.
static int32_t FirstPatchRows(int32_t texture)
{
    const Texture *t = tex_defs[size_t(texture)];
    const int32_t own = tex_height[size_t(texture)] >> FRACBITS;
    if (t->patch_count < 1 || t->patches[0].lump < 0 || W_LumpLength(t->patches[0].lump) < 8)
        return own;
    const auto *p = static_cast<const PatchHeader *>(W_CachePictureNum(t->patches[0].lump, PU_CACHE));
    const int32_t rows = PatchHeight(p);
    // Never more rows than the composite column holds.
    return rows > 0 && rows <= own ? rows : own;
}

void R_PrepareSkyPlane(PreparedPlane &pp)
{
    fixed_t o1 = fixed_t(sky_state.column_offset[0]), o2 = fixed_t(sky_state.column_offset[1]);
    if (R_InterpolationGate())
    {
        o1 += fixed_t((int64_t(frame_fraction) * sky_state.speed[0]) >> 16);
        o2 += fixed_t((int64_t(frame_fraction) * sky_state.speed[1]) >> 16);
    }
    const uint32_t a1 = uint32_t(o1) << 6, a2 = uint32_t(o2) << 6;
    const int32_t m = system_variables.vid_resolution < 1 ? 1 : system_variables.vid_resolution;
    pp.mid = kSkyMiddleRow;
    pp.step = FRACUNIT / m;
    pp.flip = 0;
    pp.sky_map = palette_colors;
    if (sky_state.double_sky)
    {
        pp.texture = DrawnTexture(sky_state.texture[0]);
        pp.back_texture = DrawnTexture(sky_state.texture[1]);
        pp.angle_offset = view_angle + a1;
        pp.back_angle_offset = view_angle + a2;
        const int32_t front_rows = FirstPatchRows(pp.texture), back_rows = FirstPatchRows(pp.back_texture);
        pp.texture_rows = front_rows < back_rows ? front_rows : back_rows;
        R_TextureColumnData(pp.back_texture, 0);  // builds the composite on the main thread
    }
    else
    {
        const bool second = pp.plane->special == kSecondSkySpecial;
        pp.texture = DrawnTexture(second ? sky_state.texture[1] : sky_state.texture[0]);
        pp.angle_offset = view_angle + (second ? a2 : a1);
        pp.texture_rows = FirstPatchRows(pp.texture);
    }
    R_TextureColumnData(pp.texture, 0);
}

void R_PlaneScrollOffsets(int32_t special, int32_t t, fixed_t g, fixed_t *x, fixed_t *y)
{
    *x = *y = 0;
    if (special < 201 || special > 224)
        return;
    const int32_t s = (special - 201) % 3;
    const int32_t v = 63 - ((t >> 1) & 63);
    const fixed_t X = ((v << s) & 63) << 16, G = g << s;
    switch ((special - 201) / 3)
    {
    case 0: *y = G - X; break;
    case 1: *x = X - G; break;
    case 2: *y = X - G; break;
    case 3: *x = G - X; break;
    case 4: *x = G - X, *y = G - X; break;
    case 5: *x = X - G, *y = G - X; break;
    case 6: *x = X - G, *y = X - G; break;
    default: *x = G - X, *y = X - G; break;
    }
}

void R_PrepareFlatPlane(PreparedPlane &pp)
{
    const Visplane *pl = pp.plane;
    const int32_t picture = pl->picture >= 0 && pl->picture < flat_count ? pl->picture : 0;
    const int32_t t = flat_translation[size_t(picture)];
    // A warped liquid (translation -1 .. -4) is its own flat moved through
    // the frame of its kind's table for the level time; plain until the
    // tables exist.
    const int32_t kind = R_SwirlKind(t);
    if (kind != 0)
        pp.flat = R_SwirledFlat(kind, picture, level_time);
    else
        pp.flat = R_FlatData(t >= 0 && t < flat_count ? t : picture);
    pp.brightmap = brightmap_none;
    // Half the tic's fraction, over the two tics a scroll step lasts.
    const fixed_t g = R_InterpolationGate() ? (frame_fraction + (level_time & 1) * FRACUNIT) >> 1 : 0;
    R_PlaneScrollOffsets(pl->special, level_time, g, &pp.x_flow, &pp.y_flow);
    if (kind != 0)
    {
        fixed_t x, y;
        R_SwirlFlow(kind, &x, &y);
        pp.x_flow += x;
        pp.y_flow += y;
    }
}
