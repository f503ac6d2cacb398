// The second game's renderer start-up: the shared texture, flat, sprite-lump
// and colour-table builders run in the second game's order, with its own
// brightmap choices, then the tables the drawers read.
#include "velmora/render/renderer_data.h"

#include <cstdio>

#include "display/colour_tables.h"
#include "karn/render/light_tables.h"
#include "karn/render/textures.h"
#include "karn/render/view_setup.h"
#include "velmora/render/brightmaps.h"



static void Dot()
{
    printf(".");
    fflush(stdout);
}

void R_Init()
{
    R_InitFlats();
    Dot();
    R_FindBrightFlats();
    Dot();
    R_InitTextures();
    Dot();
    R_InitSpriteLumps();
    Dot();
    R_InitColormaps();
    Dot();
    R_InitTextTranslations();
    Dot();
    for (int32_t i = 0; i < 511; ++i)
        channel_clamp[i] = uint8_t(i < 255 ? i : 255);
    I_InitColorTables();
    Dot();
}
