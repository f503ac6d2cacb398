// The third game's renderer start-up: the shared texture, flat and sprite-
// lump tables, colour maps, text translations, colour tables and light
// tables in the game's own order, then the sky flat and the player colour
// translations of every class. Differs from the second game's
// (velmora/render/renderer_data.cpp): the view size, light tables, sky flat
// and player colours are set up here, and the colours come from the
// translation lumps rather than from shifted palette ranges.
#include "sarvo/render/renderer_services.h"

#include <cstdio>
#include <strings.h>

#include "config/system_variables.h"
#include "core/system.h"
#include "core/zone.h"
#include "display/colour_tables.h"
#include "engine/render/light_tables.h"
#include "engine/render/textures.h"
#include "engine/render/view_setup.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/render_services.h"
#include "sarvo/render/render_flow_services.h"
#include "w_wad/lump_directory.h"

uint8_t *player_translations = nullptr;
int32_t player_translation_count = 0;

void R_InitPlayerTranslations()
{
    const int32_t first = W_GetNumForName("trantbl0");
    const int32_t colours = (max_player_slots > 1 ? max_player_slots : 2) - 1;
    // A block of another size (the player slots changed) is made afresh.
    if (player_translations != nullptr && player_translation_count != colours * 3)
    {
        Z_Free(player_translations);
        player_translations = nullptr;
    }
    player_translation_count = colours * 3;
    if (player_translations == nullptr)
        player_translations = static_cast<uint8_t *>(Z_Malloc(colours * 768, PU_STATIC, nullptr));
    for (int32_t k = 0; k < player_translation_count; ++k)
    {
        const int32_t lump = first + k;
        uint8_t *table = player_translations + 256 * k;
        // A table past the last lump, or a lump too short to be one, leaves
        // the colours it lacks as they are.
        for (int32_t i = 0; i < 256; ++i)
            table[i] = uint8_t(i);
        if (lump >= numlumps)
        {
            fprintf(stderr, "R_Init: no translation lump for table %d\n", k);
            continue;
        }
        const int32_t length = W_LumpLength(lump);
        const auto *data = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
        for (int32_t i = 0; i < 256 && i < length; ++i)
            table[i] = data[i];
        W_ReleaseLumpNum(lump);
        if (length < 256)
            fprintf(stderr, "R_Init: translation lump %.8s is shorter than 256 bytes\n", lumpinfo[lump]->name);
    }
}

// A step of the sprite lumps' progress is one of the start-up screen's:
// Escape quits at once; else the next notch with its tick, and a dot.
void R_SpriteLumpProgressStep()
{
    ST_ProgressStep();
}

void R_Init()
{
    R_InitTextures();
    R_StartupDot();
    R_InitFlats();
    R_StartupDot();
    R_InitSpriteLumps();
    R_InitColormaps("COLORMAP");
    R_InitTextTranslations();
    R_StartupDot();
    for (int32_t k = 0; k < 511; ++k)
        channel_clamp[k] = uint8_t(k < 255 ? k : 255);
    I_InitColorTables();
    R_StartupDot();
    R_StartupDot();
    R_SetViewSize(system_variables.dp_screen_size, system_variables.dp_detail_level);
    R_StartupDot();
    R_InitLightTables();
    R_StartupDot();
    sky_flat = R_FlatNumForName("F_SKY");
    R_StartupDot();
    R_InitPlayerTranslations();
    R_StartupDot();
    printf("]");
    fflush(stdout);
}

int32_t R_FlatCount()
{
    return flat_count;
}

int32_t R_TextureCount()
{
    return int32_t(tex_defs.size());
}

int32_t R_CheckFlatNumForName(const char *name)
{
    for (int32_t lump = last_flat; lump >= first_flat && flat_count > 0; --lump)
        if (strncasecmp(lumpinfo[lump]->name, name, 8) == 0)
            return lump - first_flat;
    return -1;
}

int32_t R_TextureNumForName(const char *name)
{
    const int32_t found = R_TextureNumForNameOrMissing(name);
    if (found >= 0)
        return found;
    fprintf(stderr, "R_TextureNumForName: %.8s not found\n", name);
    return 0;
}

int32_t R_CheckTextureNumForName(const char *name)
{
    return R_TextureNumForNameOrMissing(name);
}
