// The weapon sprites are placed against the 320 x 200 screen rather than
// projected from the map: their x and y are screen units, their scale the
// view's weapon scale, and the renderer keeps them at their place whatever
// the look.
#include "velmora/render/weapon_sprites.h"

#include <cstdio>
#include <vector>

#include "config/system_variables.h"
#include "display/window.h"
#include "engine/play/level_data.h"
#include "engine/play/map_record_services.h"
#include "engine/render/drawers.h"
#include "engine/render/light_tables.h"
#include "engine/render/sprites.h"
#include "engine/render/textures.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "core/system.h"
#include "velmora/play/info.h"
#include "velmora/play/map_object.h"
#include "velmora/play/player.h"
#include "velmora/render/brightmaps.h"

namespace {

// How far each ready weapon sinks when the view fills the screen height
// (no status bar under it to hide its lower edge), in units.
constexpr int32_t kFullScreenDrop[9] = {0, 5, 15, 15, 15, 15, 15, 15, 15};

struct WeaponBrightmap
{
    int32_t first, last, brightmap;  // state rows, fixed brightmap number
};

// The glowing parts of the weapons' frames, by state row.
constexpr WeaponBrightmap kWeaponBrightmaps[] = {
    {270, 272, 2}, {282, 288, 2}, {452, 459, 2}, {277, 281, 11}, {474, 474, 11}, {301, 312, 4},
    {381, 392, 7}, {477, 485, 9}, {519, 554, 5},
};

const uint8_t *WeaponBrightmapFor(int32_t state)
{
    if (system_variables.vis_brightmaps)
        for (const WeaponBrightmap &rule : kWeaponBrightmaps)
            if (state >= rule.first && state <= rule.last)
                return R_FixedBrightmap(rule.brightmap);
    return brightmap_none;
}

void DrawWeaponSprite(const Player &player, const PlayerSprite &sprite, LightRow light)
{
    const MobjState &state = *sprite.state;
    VisSprite vis{};
    if (!R_PlaceWeaponOverlay(state.sprite, state.frame, sprite_names, NUMSPRITES, sprite.drawn_x, sprite.drawn_y,
                              sprite.old_drawn_x, sprite.old_drawn_y, &vis))
        return;
    if (view_height == ScreenHeight)
    {
        const int32_t weapon = player.ready_weapon;
        vis.texture_mid -= (weapon >= 0 && weapon < 9 ? kFullScreenDrop[weapon] : 0) * FRACUNIT;
    }
    vis.full_bright = (state.frame & FRAME_FULL_BRIGHT) != 0;
    if (fixed_colormap != nullptr)
        vis.colormap0 = vis.colormap1 = fixed_colormap;
    else
    {
        vis.colormap1 = light_table;
        vis.colormap0 = vis.full_bright ? light_table : R_SectorColormapRow(light);
    }
    // Fading in and out of invisibility flickers between the two looks.
    const int32_t invisibility = player.powers[pw_invisibility];
    if (invisibility > 128 || (invisibility & 8))
        vis.thing_flags = MF_SHADOW;
    vis.brightmap = WeaponBrightmapFor(int32_t(&state - states));
    R_DrawSpriteRange(&vis);
}

}  // namespace

void R_DrawPlayerSprites(const Player &player)
{
    const MapObject *body = player.object;
    if (body == nullptr || body->subsector == nullptr || body->subsector->sector == nullptr)
        return;
    const LightRow light = R_StartWeaponSprites(body->subsector->sector);
    for (const PlayerSprite &sprite : player.weapon_sprites)
        if (sprite.state != nullptr)
            DrawWeaponSprite(player, sprite, light);
}
