// The part of the renderer start-up the games share: the flats, the game's
// brightmaps, the textures, the sprite lumps, the colour maps and text
// translations, the channel cap of additive drawing and the colour tables,
// in that order, each followed by a progress dot.
#include <cstdio>

#include "display/colour_tables.h"
#include "engine/render/light_tables.h"
#include "engine/render/textures.h"
#include "engine/render/view_setup.h"

void R_StartupDot()
{
    printf(".");
    fflush(stdout);
}

void R_InitRendererTables(void (*init_brightmaps)())
{
    R_InitFlats();
    R_StartupDot();
    init_brightmaps();  // needs the flats, not the textures
    R_StartupDot();
    R_InitTextures();
    R_StartupDot();
    R_InitSpriteLumps();
    R_StartupDot();
    R_InitColormaps();
    R_StartupDot();
    R_InitTextTranslations();
    R_StartupDot();
    for (int32_t k = 0; k < 511; ++k)
        channel_clamp[k] = uint8_t(k < 255 ? k : 255);
    I_InitColorTables();
    R_StartupDot();
}
