// The second game's frame calls the shared picture effects (the pre-render
// clear or shimmer, the smoothing after the masked pass, the view effects
// after the weapon and the screen effects last) and answers the glow's
// question from this game's player records.
#include "velmora/flow/post_effects.h"

#include "engine/render/post_effects.h"
#include "velmora/play/play_services.h"
#include "velmora/play/player.h"

bool G_DisplayedPlayerHasFixedColormap()
{
    return display_player >= 0 && display_player < MAXPLAYERS && players[display_player].fixed_colormap != 0;
}

void D_PostScreenEffects()
{
    R_PostScreenEffects();
    if (view_effects_on || screen_effects_on)
        ST_RequestFullRedraw();
}
