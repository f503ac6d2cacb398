// The second game's plane sources: the sky (its texture at a fixed middle
// row, or the upper texture of a sky-transfer line), and the flat a plane
// draws with its brightmap and the scrolling of floors by sector special.
// Differs from the first game's (karn/render/plane_sources.cpp): a fixed sky
// row and scale without replacement skies, and floors scrolled by special.
#include "velmora/render/plane_sources.h"

#include <cstdio>

#include "config/system_variables.h"
#include "engine/play/level_data.h"
#include "karn/play/play_services.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/planes.h"
#include "engine/render/swirled_flats.h"
#include "engine/render/textures.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "patch/patch_strings.h"
#include "velmora/render/brightmaps.h"
#include "velmora/render/view_frame.h"

// The sky's texture row at the view's centre row.
static constexpr fixed_t kSkyMiddleRow = 200 * FRACUNIT;

void R_InitSkyMap()
{
    sky_flat = R_FlatNumForName(DEH_LookupString("F_SKY1"));
    sky_texture_mid = kSkyMiddleRow;
}

bool R_IsSkyPicture(int32_t picture)
{
    return picture == sky_flat || picture < 0;
}

void R_PrepareSkyPlane(PreparedPlane &pp)
{
    int32_t texture = sky_texture;
    pp.angle_offset = view_angle;
    pp.mid = kSkyMiddleRow;
    pp.flip = 0;
    R_ApplySkyTransfer(pp, &texture);
    if (texture < 0 || texture >= tex_count)
        texture = 0;
    pp.texture = texture;
    // Sky textures carry their first patch's height (see R_InitTextures),
    // so a tall sky wraps at its picture's height at any pitch.
    pp.texture_rows = tex_height[size_t(texture)] >> FRACBITS;
    const int32_t m = system_variables.vid_resolution < 1 ? 1 : system_variables.vid_resolution;
    pp.step = FRACUNIT / m;
    pp.sky_map = system_variables.vis_invul_sky && fixed_colormap != nullptr ? fixed_colormap : light_table;
    R_TextureColumnData(texture, 0);  // builds the composite on the main thread
}

void R_PlaneScrollOffsets(int32_t special, int32_t t, fixed_t f, fixed_t *x, fixed_t *y)
{
    *x = *y = 0;
    const int32_t l = 63 - ((t >> 1) & 63);
    if (special == 4)
        *x = (((((t >> 1) & 7) * 8 + 7) ^ 63) << 16) - 8 * f;
    else if (special >= 20 && special <= 24)
        *x = (((l << (special - 20)) & 63) << 16) - (f << (special - 20));
    else if (special >= 25 && special <= 29)
        *y = (f << (special - 25)) - (((l << (special - 25)) & 63) << 16);
    else if (special >= 30 && special <= 34)
        *y = (((l << (special - 30)) & 63) << 16) - (f << (special - 30));
    else if (special >= 35 && special <= 39)
        *x = (f << (special - 35)) - (((l << (special - 35)) & 63) << 16);
}

void R_PrepareFlatPlane(PreparedPlane &pp)
{
    const Visplane *pl = pp.plane;
    const int32_t picture = pl->picture < flat_count ? pl->picture : 0;
    const int32_t t = flat_translation[size_t(picture)];
    // A warped liquid flat swirls its own lump (plain until the animation
    // set-up has built the distortion tables).
    const int32_t drawn = t >= -4 && t <= -1 ? picture : t;
    const int32_t kind = R_SwirlKind(t);
    pp.flat = kind != 0 ? R_SwirledFlat(kind, picture, view_level_time) : R_FlatData(drawn);
    pp.brightmap = R_FlatBrightmap(drawn);
    R_PlaneScrollOffsets(pl->special, view_level_time, plane_scroll_fraction, &pp.x_flow, &pp.y_flow);
    if (kind != 0)
    {
        fixed_t x, y;
        R_SwirlFlow(kind, &x, &y);
        pp.x_flow += x;
        pp.y_flow += y;
    }
}
