// The second game's sprites: the definitions built from its sprite lumps
// (eight rotations), the projection of its map objects (hidden things,
// feet sunk in liquids, glowing items, mirrored corpses, additive frames)
// and the drawing of one sprite (ghosts and translucent things, player
// colours, the shadow on the floor). The sort, the masked pass, the post
// column drawer and the frame store and rotation pick are the shared ones
// (engine/render/sprites.cpp). Differs from the first game's
// (karn/render/sprite_things.cpp): eight rotations only, a doubled picture
// fatal, feet sunk in liquids, and this game's ghosts and floor shadow.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/system_variables.h"
#include "display/drawing.h"
#include "game_data/game_data_search.h"
#include "engine/play/level_data.h"
#include "engine/play/play_maths.h"
#include "karn/play/play_services.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/renderer_maths.h"
#include "engine/render/sprites.h"
#include "engine/render/textures.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "core/system.h"
#include "velmora/play/info.h"
#include "velmora/play/map_object.h"
#include "velmora/render/brightmaps.h"
#include "engine/render/drawer_choice.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

constexpr uint32_t kFullBright = 0x8000;
// Units of a thing's feet hidden in a liquid floor.
constexpr int32_t kFeetClip = 10;

// ----------------------------------------------------------------------
// Definitions (engine/render/sprite_definitions.cpp)
// ----------------------------------------------------------------------

// The shareware data lacks the registered game's sprites; in other data a
// missing sprite leaves its things undrawn.
static void WarnOfMissingSprite(const char *name)
{
    if (game_mode != 0)
        fprintf(stderr, "R_InitSprites: No lumps found for sprite %s\n", name);
}

void R_InitSprites()
{
    R_InitSpriteDefinitions(NUMSPRITES, sprite_names, WarnOfMissingSprite);
}

// ----------------------------------------------------------------------
// Projection
// ----------------------------------------------------------------------

static fixed_t Lerp(fixed_t old_value, fixed_t value)
{
    return old_value + fixed_t((int64_t(frame_fraction) * (int64_t(value) - old_value)) >> 16);
}

// The glowing ammunition items, lit brighter with full brightmaps.
static bool Glows(int32_t type)
{
    switch (type)
    {
    case 147:
    case 148:
    case 151:
    case 153:
    case 154:
    case 157:
    case 158: return true;
    default: return false;
    }
}

// The scale step of a sprite's light (scale already shifted by the detail),
// with the glow of the boosted items; the boost is half a band's steps in
// both lighting qualities (24 of 48, 192 of 384).
static int32_t LightStep(fixed_t scale, const MapObject *thing)
{
    const int32_t m = system_variables.vid_resolution > 0 ? system_variables.vid_resolution : 1;
    int32_t step = (scale / m) >> (light_scale_shift - detail_shift);
    if (step >= light_scale_steps)
        step = light_scale_steps - 1;
    if (system_variables.vis_brightmaps == 2 && thing != nullptr && Glows(thing->type))
    {
        step += light_scale_steps / 2;
        if (step >= light_scale_steps)
            step = light_scale_steps - 1;
    }
    return step;
}

int32_t R_SpriteLightStep(fixed_t scale, const VisSprite *sprite)
{
    return LightStep(scale, sprite->thing);
}

// Warned once per sprite: its things are placed by data that lacks its lumps.

void R_ProjectSprite(MapObject *thing)
{
    if (thing->flags2 & MF2_HIDDEN)
        return;
    fixed_t x = thing->x, y = thing->y, z = thing->z;
    uint32_t angle = thing->angle;
    if (R_InterpolationGate() && thing->interp_state == 1 && (!freeze_mode || thing->type == MT_PLAYER))
    {
        x = Lerp(thing->old_x, thing->x);
        y = Lerp(thing->old_y, thing->y);
        z = Lerp(thing->old_z, thing->z);
        angle = R_LerpAngleAt(thing->old_angle, thing->angle, frame_fraction);
    }

    const bool flip_corpse = (thing->flags & MF_MIRRORABLE) && !(thing->flags & MF_SHOOTABLE) && (thing->health & 1);
    fixed_t xscale;
    VisSprite *vis = R_PlaceThingFrame(thing->sprite, thing->frame, x, y, z, angle, flip_corpse, sprite_names,
                                       false, &xscale);
    if (vis == nullptr)
        return;
    vis->thing = thing;
    vis->thing_flags = thing->flags;
    const Sector *sector = thing->subsector != nullptr ? thing->subsector->sector : nullptr;
    vis->feet_clip =
        (thing->flags2 & MF2_FEETCLIPPED) && sector != nullptr && sector->floor_height >= z ? kFeetClip : 0;
    vis->weapon = 0;
    vis->texture_mid -= vis->feet_clip * FRACUNIT;
    vis->translation = nullptr;
    vis->full_bright = (uint32_t(thing->frame) & kFullBright) != 0;

    if (fixed_colormap != nullptr)
        vis->colormap0 = vis->colormap1 = fixed_colormap;
    else if (vis->full_bright)
        vis->colormap0 = vis->colormap1 = light_table;
    else
    {
        vis->colormap0 = R_SectorColormapRow(sprite_lights[LightStep(xscale, thing)]);
        vis->colormap1 = light_table;
    }
    vis->brightmap = R_SpriteBrightmapForState(thing->state != nullptr ? int32_t(thing->state - states) : 0);
    vis->additive = (thing->flags & MF_TRANSLUCENT) && vis->full_bright ? 1 : 0;
}

// ----------------------------------------------------------------------
// Drawing one sprite
// ----------------------------------------------------------------------

// Ghosts are translucent (in their player's colours when they have one),
// translucent things added or blended by vis_translucency.
static ColumnDrawer ChooseDrawer(const VisSprite *vis)
{
    ColumnDrawState &s = column_state;
    s.translation = nullptr;
    const uint32_t flags = vis->thing_flags;
    const bool coloured = (flags & MF_TRANSLATION) != 0 && player_translations != nullptr;
    if (coloured)
        s.translation = player_translations + 256 * (((flags >> MF_TRANSSHIFT) & 3) - 1);
    ColumnDrawer drawer = column_drawer;
    if (flags & MF_SHADOW)
        drawer = coloured ? translucent_translated_column_drawer : translucent_column_drawer;
    else if (coloured)
        drawer = translated_column_drawer;
    if ((flags & MF_TRANSLUCENT) && system_variables.vis_translucency != 0)
        drawer = vis->additive && system_variables.vis_translucency == 1 ? additive_column_drawer
                                                                         : blend_column_drawer;
    return drawer;
}

void R_DrawSpriteRange(VisSprite *vis)
{
    const PatchHeader *p = R_StartSpriteRange(vis);
    if (p == nullptr)
        return;
    ColumnDrawState &s = column_state;
    const ColumnDrawer drawer = ChooseDrawer(vis);
    const uint8_t *translation = s.translation;

    // Weapons keep their place on the screen whatever the look: the posts
    // are placed from the level view's centre row.
    fixed_t texture_mid = vis->texture_mid;
    fixed_t top_position = center_y_frac - FixedMul(vis->texture_mid, vis->scale);
    if (vis->weapon)
    {
        texture_mid += fixed_t((int64_t((center_y - view_height / 2) << 16) *
                                (weapon_inverse_scale >> detail_shift)) >> 16);
        top_position += (view_height / 2 - center_y) << 16;
    }
    post_base_clip = -1;
    if (vis->feet_clip != 0)
        post_base_clip = int32_t((int64_t(top_position) + int64_t(vis->scale) * PatchHeight(p) -
                                  int64_t(vis->scale) * vis->feet_clip) >> 16);

    if (system_variables.vis_sprite_shadows && !vis->weapon && vis->thing != nullptr &&
        (vis->thing_flags & (MF_SHOOTABLE | MF_CORPSE)) && !(vis->thing_flags & MF_SHADOW) &&
        vis->colormap0 != nullptr && vis->scale > 0x3FFF)
        R_DrawSpriteShadow(vis, p);

    column_drawer = drawer;
    // Named afresh: the shadow's drawer calls came between.
    column_state.translation = translation;
    R_DrawSpriteColumns(vis, p, texture_mid, top_position);
    column_drawer = base_column_drawer;
    post_base_clip = -1;
}
