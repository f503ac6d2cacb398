// The third game's surface animations: the flat and texture animations with
// their frames of fixed or random length, the walls that scroll in four
// directions, the drift of the skies, the lightning of stormy maps and the
// swirl of the warped liquid flats, all stepped once per tic.
#pragma once
#include <cstdint>

struct AnimDef
{
    int32_t is_texture;  // 0 flat, 1 texture
    int32_t base;        // the flat or texture number whose picture changes
    int32_t tics;        // left on the current frame
    int32_t current;     // indexes into frame_defs
    int32_t first;
    int32_t last;
};

// A duration up to 255 is fixed; a larger one is random, encoded as
// (minimum << 16) + ((maximum - minimum + 1) << 8).
struct FrameDef
{
    int32_t pic;
    int32_t tics;
};

extern AnimDef *anim_defs;
extern int32_t anim_def_count;
extern FrameDef *frame_defs;
extern int32_t frame_def_count;

// The table's building steps, in the order the script gives them: empty it,
// then for each animation its start, its frames and its end (which refuses
// an animation of fewer than two frames).
void P_ClearAnimDefs();
void P_BeginAnimDef(int32_t is_texture, int32_t base);
void P_AddFrameDef(int32_t pic, int32_t tics);
void P_EndAnimDef();
// The flats x_001, x_005 and x_009 (-1 when absent): with swirling liquids
// on they show the warped kinds 3, 1 and 4 instead of their frames.
void P_SetWarpedFlats(int32_t x001, int32_t x005, int32_t x009);

// One tic of animations, scrolling walls, skies, lightning and swirl.
void P_AnimateSurfaces();

// The lightning of the current level: on when the map information asks for
// it and the level has a sky or a lightning sector; the tics left in the
// flash under way (0: none) and until the next flash.
extern int32_t lightning_enabled;
extern int32_t lightning_flash;
extern int32_t next_lightning_flash;
// The level loader's set-up of the lightning, after the specials.
void P_InitLightning();
// One step of the lightning, while a flash is due or under way.
void P_LightningFlash();
// The line special that calls the lightning brings the next flash now.
void P_ForceLightning();
