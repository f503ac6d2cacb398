// The second game's renderer start-up: the shared tables
// (engine/render/renderer_tables.cpp) with its own brightmap choices.
// Differs from the first game's (karn/render/renderer_start.cpp): no
// brightmap lumps, and the view size, light tables, sky and player colours
// are set up later by the game's own start-up.
#include "velmora/render/renderer_data.h"

#include "engine/render/view_setup.h"
#include "velmora/render/brightmaps.h"

void R_Init()
{
    R_InitRendererTables(R_FindBrightFlats);
}
