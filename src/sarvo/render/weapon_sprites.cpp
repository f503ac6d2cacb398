// The third game's weapon sprites: placed against the 320 x 200 screen
// rather than projected from the map (the shared placement of
// engine/render/sprites.cpp), lowered by class and weapon in a view without
// the status bar, lit by the sector the player stands in, and for a cleric
// under invulnerability shadowed or translucent as the body is.
#include "config/system_variables.h"
#include "display/window.h"
#include "engine/play/level_data.h"
#include "engine/render/light_tables.h"
#include "engine/render/sprites.h"
#include "engine/render/textures.h"
#include "engine/render/view_frame.h"
#include "engine/render/view_setup.h"
#include "sarvo/play/info.h"
#include "sarvo/play/level_setup.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/player.h"
#include "sarvo/render/brightmaps.h"
#include "sarvo/render/view_frame.h"

namespace {

constexpr uint32_t kFullBright = 0x8000;
constexpr int32_t kClericClass = 1;

// Units each class's ready weapon sinks in a view of the whole screen
// height (no status bar under it to hide its lower edge); a negative value
// raises it.
constexpr int32_t kFullScreenDrop[4][4] = {
    {0, -12, -10, 10},
    {-8, 10, 10, 0},
    {9, 20, 20, 20},
    {10, 10, 10, 10},
};

}  // namespace

fixed_t R_WeaponFullScreenDrop(int32_t player_class, int32_t weapon)
{
    if (player_class < 0 || player_class > 3 || weapon < 0 || weapon > 3)
        return 0;
    return kFullScreenDrop[player_class][weapon] * FRACUNIT;
}

static void DrawWeaponSprite(const Player &player, const PlayerSprite &sprite, LightRow light)
{
    const MobjState &state = *sprite.state;
    VisSprite vis{};
    if (!R_PlaceWeaponOverlay(state.sprite, state.frame, sprite_names, NUMSPRITES, sprite.drawn_x, sprite.drawn_y,
                              sprite.old_drawn_x, sprite.old_drawn_y, &vis))
        return;
    if (view_height == ScreenHeight)
        vis.texture_mid -= R_WeaponFullScreenDrop(player.player_class, player.ready_weapon);
    vis.full_bright = (uint32_t(state.frame) & kFullBright) != 0;

    const int32_t invulnerable = player.powers[pw_invulnerability];
    if (player.player_class == kClericClass && invulnerable != 0)
    {
        vis.colormap0 = vis.colormap1 = R_SectorColormapRow(light);
        const uint32_t body_flags = player.mo->flags, body_flags2 = player.mo->flags2;
        if (invulnerable > 128)
        {
            if (body_flags2 & MF2_NODRAW)
                vis.thing_flags = MF_SHADOW;
            else if (body_flags & MF_SHADOW)
                vis.thing_flags = MF_ALTSHADOW;
        }
        else if (invulnerable & 8)
            vis.thing_flags = MF_SHADOW;
    }
    else if (fixed_colormap != nullptr)
        vis.colormap0 = vis.colormap1 = fixed_colormap;
    else if (vis.full_bright)
        vis.colormap0 = vis.colormap1 = light_table;
    else
    {
        vis.colormap0 = R_SectorColormapRow(light);
        vis.colormap1 = level_uses_normal_colormap ? light_table : vis.colormap0;
    }
    vis.brightmap = R_WeaponBrightmapForState(int32_t(&state - states));
    R_DrawSpriteRange(&vis);
}

void R_DrawPlayerSprites(const Player &player)
{
    const MapObject *body = player.mo;
    if (body == nullptr || body->subsector == nullptr || body->subsector->sector == nullptr)
        return;
    const LightRow light = R_StartWeaponSprites(body->subsector->sector);
    for (const PlayerSprite &sprite : player.psprites)
        if (sprite.state != nullptr)
            DrawWeaponSprite(player, sprite, light);
}
