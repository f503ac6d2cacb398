// Stand-in for the parts of the second game's renderer not built yet: its
// sprites and masked middle textures (the walk projects no things and the
// masked pass draws nothing), the view border around a reduced view, the
// automap (never shown) and the supersampling post effect. Delete when
// those land.
#include <cstdint>

#include "fixed_math.h"
#include "karn/play/level_data.h"

struct MapObject;

const uint32_t *const *sprite_lights = nullptr;
int32_t sprite_color = 0;
int32_t sprite_counter = 0;
const int32_t *masked_floor_clip = nullptr;
const int32_t *masked_ceiling_clip = nullptr;
fixed_t post_scale = 0;
int64_t post_top = 0;
int32_t post_source = 0;
int32_t automap_active = 0;

void R_ClearSprites()
{
}

void R_DrawMasked()
{
}

void R_DrawPostColumn(const uint8_t *)
{
}

void R_ProjectSectorThings(Sector *)
{
}

void R_ProjectOverhangThings()
{
}

void R_ClearOverhangs()
{
}

void R_FillBackScreen()
{
}

void R_FreeBackScreen()
{
}

void R_PostSupersample()
{
}
