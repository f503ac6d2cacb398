// Stand-ins for what the third game's renderer asks of parts not built yet:
// the plane sources (one sky texture and plain flats until the skies and
// scrolling flats are built), the sprite projection and drawing (no things
// drawn until the masked scene is built), the automap and status-bar state
// the shared frame code reads, and the option rules' calls into the tic
// command, rewind and widget code, and the start-up screen's Escape. Each
// does the least that keeps the view drawn.
#include <vector>

#include "engine/play/level_data.h"
#include "engine/render/planes.h"
#include "engine/render/sprites.h"
#include "engine/render/textures.h"
#include "engine/render/light_tables.h"
#include "engine/render/view_frame.h"
#include "karn/play/play_services.h"
#include "engine/render/post_effects.h"
#include "engine/render/drawers.h"

bool R_IsSkyPicture(int32_t picture)
{
    return picture == sky_flat || picture < 0;
}

void R_PrepareSkyPlane(PreparedPlane &pp)
{
    int32_t texture = sky_texture;
    if (texture < 0 || texture >= tex_count)
        texture = 0;
    pp.angle_offset = view_angle;
    pp.mid = 100 * FRACUNIT;
    pp.flip = 0;
    pp.texture = texture;
    pp.texture_rows = tex_count > 0 ? tex_height[size_t(texture)] >> FRACBITS : 0;
    pp.step = FRACUNIT;
    pp.sky_map = light_table;
    if (tex_count > 0)
        R_TextureColumnData(texture, 0);
}

void R_PrepareFlatPlane(PreparedPlane &pp)
{
    const int32_t picture = pp.plane->picture < flat_count && pp.plane->picture >= 0 ? pp.plane->picture : 0;
    const int32_t drawn = flat_translation[size_t(picture)];
    pp.flat = R_FlatData(drawn);
    pp.brightmap = brightmap_none;
    pp.x_flow = pp.y_flow = 0;
}

void R_ProjectSprite(MapObject *) {}
void R_DrawSpriteRange(VisSprite *) {}
int32_t R_SpriteLightStep(fixed_t, const VisSprite *)
{
    return 0;
}

int32_t automap_active = 0;
int32_t game_state = 0;
int32_t freeze_mode = 0;
void ST_RequestFullRedraw() {}
bool G_DisplayedPlayerHasFixedColormap()
{
    return false;
}
void M_SelectWidgetFont(int32_t) {}
void G_SelectSideMoveSpeeds() {}
void G_FreeKeyFrames(int32_t) {}

// The start-up screen's Escape (no graphical start-up screen yet).
#include "sarvo/render/render_flow_services.h"
int ST_EscapePressed()
{
    return 0;
}
