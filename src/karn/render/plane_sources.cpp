// The first game's plane sources: the sky set-up with its replacement skies
// and its look-up/down scaling, the sky a plane shows, and the flat a plane
// draws (animated, or swirled liquid flats with their drift). Differs from
// the second game's (velmora/render/plane_sources.cpp): replacement skies, a
// sky scaled to the look and the weapon scale, and no floor scrolling by
// sector special.
#include <cstdio>
#include <memory>
#include <vector>

#include "config/system_variables.h"
#include "engine/play/animations.h"
#include "engine/play/level_data.h"
#include "karn/play/play_tic.h"
#include "karn/render/brightmaps.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/planes.h"
#include "engine/render/swirled_flats.h"
#include "engine/render/textures.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "w_wad/lump_directory.h"

// ----------------------------------------------------------------------
// Sky set-up
// ----------------------------------------------------------------------

static bool sky_replacement_checked = false;
static bool sky_replacement = false;
static int32_t replacement_flats[3];
static int32_t replacement_textures[3];

bool R_IsSkyPicture(int32_t picture)
{
    if (picture == sky_flat || picture < 0)
        return true;
    if (sky_replacement)
        for (int32_t flat : replacement_flats)
            if (picture == flat)
                return true;
    return false;
}

void R_InitSkyMap()
{
    if (sky_texture == -1)
        return;
    if (sky_texture >= 0 && sky_texture < tex_count && (tex_height[size_t(sky_texture)] >> FRACBITS) >= 200)
        sky_texture_mid = 200 * FRACUNIT;
    else if (system_variables.mouse_look)
        sky_texture_mid = -28 * FRACUNIT;
    else
        sky_texture_mid = 100 * FRACUNIT;
    if (sky_replacement_checked)
        return;
    sky_replacement_checked = true;
    static const char *const flats[3] = {"F_RSKY1", "F_RSKY2", "F_RSKY3"};
    static const char *const skies[3] = {"SKY1", "SKY2", "SKY3"};
    for (const char *name : flats)
        if (W_CheckNumForName(name) < 1)
            return;
    for (int i = 0; i < 3; ++i)
    {
        replacement_flats[i] = R_FlatNumForName(flats[i]);
        const int32_t t = R_TextureNumForNameOrMissing(skies[i]);
        if (t < 0)
            fprintf(stderr, "R_TextureNumForName: %.8s not found\n", skies[i]);
        replacement_textures[i] = t < 0 ? 0 : t;
    }
    sky_replacement = true;
}

// ----------------------------------------------------------------------
// A plane's sources
// ----------------------------------------------------------------------

void R_PrepareSkyPlane(PreparedPlane &pp)
{
    const Visplane *pl = pp.plane;
    int32_t texture = sky_texture;
    pp.angle_offset = view_angle;
    pp.mid = sky_texture_mid;
    pp.flip = 0;
    if (!R_ApplySkyTransfer(pp, &texture) && sky_replacement)
    {
        for (int i = 0; i < 3; ++i)
            if (pl->picture == replacement_flats[i])
                texture = replacement_textures[i];
    }
    if (texture < 0 || texture >= tex_count)
        texture = 0;
    pp.texture = texture;
    pp.texture_rows = tex_height[size_t(texture)] >> FRACBITS;
    pp.step = weapon_inverse_scale >> detail_shift;
    if (system_variables.mouse_look && pp.texture_rows < 200)
    {
        pp.mid = fixed_t(int64_t(pp.mid) * pp.texture_rows / 228);
        pp.step = fixed_t(int64_t(pp.texture_rows) * pp.step / 228);
    }
    pp.sky_map = system_variables.vis_invul_sky && fixed_colormap != nullptr ? fixed_colormap : light_table;
    R_TextureColumnData(texture, 0);  // builds the composite on the main thread
}

void R_PrepareFlatPlane(PreparedPlane &pp)
{
    const Visplane *pl = pp.plane;
    const int32_t picture = pl->picture < flat_count ? pl->picture : 0;
    const int32_t t = flat_translation[size_t(picture)];
    const int32_t kind = R_SwirlKind(t);
    // The map of the flat drawn, so each frame of an animation has its own.
    const int32_t drawn = t >= -4 && t <= -1 ? picture : t;
    pp.brightmap = system_variables.vis_brightmaps ? R_FlatBrightmap(drawn) : brightmap_none;
    pp.x_flow = pp.y_flow = 0;
    if (kind == 0)
        pp.flat = R_FlatData(drawn);
    else
    {
        pp.flat = R_SwirledFlat(kind, picture, level_time);
        R_SwirlFlow(kind, &pp.x_flow, &pp.y_flow);
    }
}
