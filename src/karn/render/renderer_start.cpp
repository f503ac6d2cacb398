// The first game's renderer start-up, in its order, and the drawers it
// chooses by detail level.
#include <cstdio>
#include <strings.h>

#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "karn/render/brightmaps.h"
#include "karn/render/drawers.h"
#include "karn/render/light_tables.h"
#include "karn/render/planes.h"
#include "karn/render/textures.h"
#include "karn/render/view_setup.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Holds the current choice of drawing routines and brings the renderer's tables up in dependency
// order. The pointers start on the full-detail drawers, and R_ChooseDrawers switches the whole
// group at once so that no column or span routine is left at the other detail level. R_Init runs
// the set-up steps one after another, printing a dot as progress between them, and ends by
// building the player colour translations.
ColumnDrawer column_drawer = R_DrawColumn;
ColumnDrawer base_column_drawer = R_DrawColumn;
ColumnDrawer fuzz_column_drawer = R_DrawFuzzColumn;
ColumnDrawer gray_fuzz_column_drawer = R_DrawGrayFuzzColumn;
ColumnDrawer translated_column_drawer = R_DrawTranslatedColumn;
ColumnDrawer span_drawer = R_DrawSpan;
ColumnDrawer translucent_column_drawer = R_DrawTranslucentColumn;
ColumnDrawer additive_column_drawer = R_DrawAdditiveColumn;
ColumnDrawer ghost_column_drawer = R_DrawGhostColumn;
ColumnDrawer ghost_translated_column_drawer = R_DrawGhostTranslatedColumn;
ColumnDrawer shadow_column_drawer = R_DrawShadowColumn;

uint8_t *player_translations = nullptr;

void R_ChooseDrawers(bool low)
{
    column_drawer = base_column_drawer = low ? R_DrawColumnLow : R_DrawColumn;
    fuzz_column_drawer = low ? R_DrawFuzzColumnLow : R_DrawFuzzColumn;
    gray_fuzz_column_drawer = low ? R_DrawGrayFuzzColumnLow : R_DrawGrayFuzzColumn;
    translated_column_drawer = low ? R_DrawTranslatedColumnLow : R_DrawTranslatedColumn;
    span_drawer = low ? R_DrawSpanLow : R_DrawSpan;
    translucent_column_drawer = low ? R_DrawTranslucentColumnLow : R_DrawTranslucentColumn;
    additive_column_drawer = low ? R_DrawAdditiveColumnLow : R_DrawAdditiveColumn;
    ghost_column_drawer = low ? R_DrawGhostColumnLow : R_DrawGhostColumn;
    ghost_translated_column_drawer = low ? R_DrawGhostTranslatedColumnLow : R_DrawGhostTranslatedColumn;
    shadow_column_drawer = low ? R_DrawShadowColumnLow : R_DrawShadowColumn;
}

// ----------------------------------------------------------------------
// Start-up
// ----------------------------------------------------------------------

static void Dot()
{
    // Without a newline, buffered output could hold the dots back until much later, so each is
    // flushed.
    printf(".");
    fflush(stdout);
}

// Compares at most eight characters, ignoring case, and counts every lump of that name, so a
// result above one means the directory holds a duplicate.
static int32_t CountLumps(const char *name)
{
    int32_t count = 0;
    for (int32_t i = 0; i < numlumps; ++i)
        if (strncasecmp(lumpinfo[i]->name, name, 8) == 0)
            ++count;
    return count;
}

void R_Init()
{
    if (CountLumps("PLAYPAL") > 1)
        single_playpal = 0;
    if (CountLumps("COLORMAP") > 1)
        single_colormap = 0;
    R_InitFlats();
    Dot();
    // Must follow R_InitFlats, since the built-in flat brightmaps are looked up among the flats.
    R_InitBrightmaps();
    Dot();
    R_InitTextures();
    Dot();
    R_InitSpriteLumps();
    Dot();
    R_InitColormaps();
    Dot();
    R_InitTextTranslations();
    Dot();
    // Indexes run to 510, the largest sum of two 8-bit channels, so adding 200 and 100 looks up
    // entry 300 and gives 255 without a branch.
    for (int32_t k = 0; k < 511; ++k)
        channel_clamp[k] = uint8_t(k < 255 ? k : 255);
    I_InitColorTables();
    Dot();
    Dot();
    R_SetViewSize(system_variables.dp_screen_size, system_variables.dp_detail_level);
    Dot();
    R_InitLightTables();
    Dot();
    R_InitSkyMap();
    Dot();
    // Three tables of 256 bytes, allocated only once even if this runs again.
    if (player_translations == nullptr)
        player_translations = static_cast<uint8_t *>(Z_Malloc(768, PU_STATIC, nullptr));
    // Only indexes 112 to 127 change; they move to 96, 64 or 32 onwards for tables 0, 1 and 2,
    // keeping their place in the ramp. Index 120 in table 1 becomes 64 + 8 = 72.
    for (int32_t t = 0; t < 3; ++t)
        for (int32_t k = 0; k < 256; ++k)
            player_translations[t * 256 + k] =
                uint8_t(k >= 112 && k <= 127 ? (96 - 32 * t) + (k & 15) : k);
    Dot();
    printf("]");
    fflush(stdout);
}
