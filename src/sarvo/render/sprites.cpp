// The third game's sprites: the projection of its map objects (hidden
// things, class colours, feet sunk in the floor, glowing items, mirrored
// corpses, additive frames) and the drawing of one sprite (two kinds of
// translucency, the shadow on the floor). The sort, the masked pass, the
// post column drawer and the rotation pick are the shared ones
// (engine/render/sprites.cpp). Differs from the second game's
// (velmora/render/sprites.cpp): the foot clip is the thing's own, colours
// come per class, two translucent kinds, and the glow is a fixed 18 steps.
#include <cstdio>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "engine/play/level_data.h"
#include "engine/render/drawer_choice.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/renderer_maths.h"
#include "engine/render/sprites.h"
#include "engine/render/textures.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "core/system.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/info.h"
#include "sarvo/play/level_setup.h"
#include "sarvo/play/map_object.h"
#include "sarvo/render/brightmaps.h"
#include "sarvo/render/renderer_services.h"

constexpr uint32_t kFullBright = 0x8000;
// The colour bits of a thing: 0 the first player's, else the colour table.
constexpr uint32_t kTranslationBits = 0x1C000000;
constexpr uint32_t kTranslucent = 0x40000000;
// Map object types the frame drawing singles out.
constexpr int32_t kNoShadowType = 101;
constexpr int32_t kPlayerTypes[3] = {275, 279, 280};

static fixed_t Lerp(fixed_t old_value, fixed_t value)
{
    return old_value + fixed_t((int64_t(frame_fraction) * (int64_t(value) - old_value)) >> 16);
}

static bool IsPlayerType(int32_t type)
{
    return type == kPlayerTypes[0] || type == kPlayerTypes[1] || type == kPlayerTypes[2];
}

// The items that glow in the dark with brightmaps on.
static bool Glows(int32_t type)
{
    return type == 180 || type == 188 || type == 202 || type == 205;
}

int32_t R_SpriteLightStep(fixed_t scale, const VisSprite *)
{
    const int32_t m = system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
    const int32_t step = (scale / m) >> (light_scale_shift - detail_shift);
    return step >= light_scale_steps ? light_scale_steps - 1 : step;
}

// The colour table of a thing with colour bits, or null: a class and colour
// beyond the tables the data gave (a corrupt saved thing) draws untranslated.
static const uint8_t *Translation(const MapObject *thing)
{
    if (!(thing->flags & kTranslationBits) || player_translations == nullptr)
        return nullptr;
    int32_t type = thing->player != nullptr ? thing->player->player_class : 0;
    if (type > 2)
        type = 0;
    const int32_t colour = int32_t((thing->flags >> 26) & 7);
    const int32_t slots = max_player_slots > 1 ? max_player_slots : 2;
    const int32_t table = (slots - 1) * type + colour - 1;
    if (table < 0 || table >= player_translation_count)
        return nullptr;
    return player_translations + 256 * table;
}

void R_ProjectSprite(MapObject *thing)
{
    if (thing->flags2 & MF2_NODRAW)
        return;
    fixed_t x = thing->x, y = thing->y, z = thing->z;
    uint32_t angle = thing->angle;
    if (R_InterpolationGate() && thing->interp_mode == 1 && !paused && (!freeze_mode || IsPlayerType(thing->type)))
    {
        x = Lerp(thing->old_x, thing->x);
        y = Lerp(thing->old_y, thing->y);
        z = Lerp(thing->old_z, thing->z);
        angle = R_LerpAngleAt(thing->old_angle, thing->angle, frame_fraction);
    }

    const bool flip_corpse = (thing->flags & MF_FLIPPABLE) && !(thing->flags & MF_SHOOTABLE) && (thing->health & 1);
    fixed_t xscale;
    VisSprite *vis = R_PlaceThingFrame(thing->sprite, thing->frame, x, y, z, angle, flip_corpse, sprite_names,
                                       false, &xscale);
    if (vis == nullptr)
        return;
    vis->thing = thing;
    vis->thing_flags = thing->flags;
    vis->weapon = 0;
    vis->translation = Translation(thing);
    vis->feet_clip = thing->floor_clip;
    vis->texture_mid -= thing->floor_clip;
    vis->full_bright = (uint32_t(thing->frame) & kFullBright) != 0;

    if (fixed_colormap != nullptr)
        vis->colormap0 = vis->colormap1 = fixed_colormap;
    else if (level_uses_normal_colormap && vis->full_bright)
        vis->colormap0 = vis->colormap1 = light_table;
    else
    {
        int32_t step = R_SpriteLightStep(xscale, vis);
        if (level_uses_normal_colormap && system_variables.vis_brightmaps && Glows(thing->type))
            step = step + 18 < light_scale_steps ? step + 18 : light_scale_steps - 1;
        vis->colormap0 = R_SectorColormapRow(sprite_lights[step]);
        vis->colormap1 = level_uses_normal_colormap ? light_table : vis->colormap0;
    }
    vis->brightmap = R_SpriteBrightmapForState(thing->state != nullptr ? int32_t(thing->state - states) : 0);
    vis->additive = (thing->flags & kTranslucent) && vis->full_bright ? 1 : 0;
}

// The two translucent kinds first (coloured ones through the coloured
// blend), then colours, then the plain drawer; a translucent thing is then
// added or blended as vis_translucency says.
static ColumnDrawer ChooseDrawer(const VisSprite *vis)
{
    const uint32_t flags = vis->thing_flags;
    const bool coloured = vis->translation != nullptr;
    column_state.translation = vis->translation;
    ColumnDrawer drawer = column_drawer;
    if (flags & (MF_SHADOW | MF_ALTSHADOW))
        drawer = coloured ? translucent_translated_column_drawer
                 : (flags & MF_SHADOW) ? translucent_column_drawer
                                       : blend_column_drawer;
    else if (coloured)
        drawer = translated_column_drawer;
    if ((flags & kTranslucent) && system_variables.vis_translucency != 0)
        drawer = vis->additive && system_variables.vis_translucency == 1 && level_uses_normal_colormap
                     ? additive_column_drawer
                     : blend_column_drawer;
    return drawer;
}

void R_DrawSpriteRange(VisSprite *vis)
{
    const PatchHeader *p = R_StartSpriteRange(vis);
    if (p == nullptr)
        return;
    const ColumnDrawer drawer = ChooseDrawer(vis);
    const uint8_t *translation = column_state.translation;

    // Weapons keep their place on the screen whatever the look: the posts
    // are placed from the level view's centre row.
    fixed_t texture_mid = vis->texture_mid;
    fixed_t top_position = center_y_frac - FixedMul(vis->texture_mid, vis->scale);
    if (vis->weapon)
    {
        texture_mid += fixed_t((int64_t(center_y - view_height / 2) * 65536 * (weapon_inverse_scale >> detail_shift)) >> 16);
        top_position += (view_height / 2 - center_y) << 16;
    }
    post_base_clip = -1;
    if (vis->feet_clip != 0 && !vis->weapon)
        post_base_clip = int32_t((int64_t(top_position) + int64_t(vis->scale) * PatchHeight(p) -
                                  ((int64_t(vis->scale) * vis->feet_clip) >> 16)) >> 16);

    const MapObject *thing = vis->thing;
    if (system_variables.vis_sprite_shadows && level_uses_normal_colormap && !vis->weapon && thing != nullptr &&
        (vis->thing_flags & (MF_SHOOTABLE | MF_CORPSE)) && !(vis->thing_flags & (MF_SHADOW | MF_ALTSHADOW)) &&
        thing->type != kNoShadowType && vis->scale > 0x3FFF && vis->colormap0 != nullptr)
        R_DrawSpriteShadow(vis, p);

    column_drawer = drawer;
    // Named afresh: the shadow's drawer calls came between.
    column_state.translation = translation;
    R_DrawSpriteColumns(vis, p, texture_mid, top_position);
    column_drawer = base_column_drawer;
    post_base_clip = -1;
}
