// Stand-in for the games' renderer colour maps until the renderers exist:
// only what the display code reads, the true-colour palette with the colour
// settings applied, the text-shadow darkness and the text colour
// translations. Every game program links it; each renderer replaces it.
#include <cstdint>
#include <strings.h>

#include "display/neighbour_services.h"
#include "config/system_variables.h"
#include "display/colour_tables.h"
#include "w_wad/lump_directory.h"
#include "core/zone.h"

// Each PLAYPAL colour passes through intensity, saturation, contrast and a colour-vision matrix,
// in that order, and is cut to a whole 0 to 255 value after every stage. The text translations
// start from the raw lump instead of the adjusted palette, so neither function needs the other to
// have run. Both need the lump directory loaded first.
uint32_t *palette_colors = nullptr;
uint8_t ShadowFactor = 0;
uint8_t *text_translations[40] = {};

static int32_t StandInClamp(double v)
{
    return v < 0 ? 0 : v > 255 ? 255 : int32_t(v);
}

void R_InitColormaps()
{
    const SystemVariables &sv = system_variables;
    const uint8_t *playpal = static_cast<const uint8_t *>(W_CacheLumpName("PLAYPAL", PU_STATIC));
    // Allocated on the first call only; later calls refill the same table, so pointers to it stay
    // good.
    if (palette_colors == nullptr)
        palette_colors = static_cast<uint32_t *>(Z_Malloc(256 * 4, PU_STATIC, nullptr));
    const int32_t saturation = sv.vid_saturation < 0 ? 0 : sv.vid_saturation > 200 ? 200 : sv.vid_saturation;
    // Saturation 100 gives s = 0 and leaves colours alone; 0 gives 0.66, so a channel keeps 0.34
    // of itself and takes 0.33 of each other one.
    const double s = 0.0066 * (100 - saturation);
    const double c = sv.vid_contrast;
    const double *m = ColorVisionMatrices[sv.a11y_colorblind >= 0 && sv.a11y_colorblind <= 8 ? sv.a11y_colorblind : 0];
    for (int p = 0; p < 256; ++p)
    {
        int32_t r = StandInClamp(playpal[3 * p] * double(sv.vid_r_intensity));
        int32_t g = StandInClamp(playpal[3 * p + 1] * double(sv.vid_g_intensity));
        int32_t b = StandInClamp(playpal[3 * p + 2] * double(sv.vid_b_intensity));
        // Separate results keep r, g and b unchanged until all three mixes have read them.
        const int32_t r1 = StandInClamp((g + b) * s / 2 + r * (1 - s));
        const int32_t g1 = StandInClamp((r + b) * s / 2 + g * (1 - s));
        const int32_t b1 = StandInClamp((r + g) * s / 2 + b * (1 - s));
        r = StandInClamp(r1 * c + (1 - c) * 128);
        g = StandInClamp(g1 * c + (1 - c) * 128);
        b = StandInClamp(b1 * c + (1 - c) * 128);
        const int32_t r2 = StandInClamp(m[0] * r + m[1] * g + m[2] * b);
        const int32_t g2 = StandInClamp(m[3] * r + m[4] * g + m[5] * b);
        const int32_t b2 = StandInClamp(m[6] * r + m[7] * g + m[8] * b);
        palette_colors[p] = 0xFF000000u | uint32_t(r2) << 16 | uint32_t(g2) << 8 | uint32_t(b2);
    }
    W_ReleaseLumpNum(W_GetNumForName("PLAYPAL"));
    const float cf = sv.vid_contrast;
    const float a = 128.0f / cf;
    const float b = 255.0f - 32.0f * cf;
    // Contrast 1 gives a = 128, b = 223 and so 128; contrast 0.5 gives 256 and 239, so 239.
    ShadowFactor = a < 0 ? 0 : uint8_t(StandInClamp(a < b ? a : b));
}

void R_InitTextTranslations()
{
    const int32_t lump = W_GetNumForName("PLAYPAL");
    const uint8_t *playpal = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_STATIC));
    int32_t sttnum0 = 0;
    // Comparing 8 characters includes the terminator, so longer names don't count.
    for (int32_t i = 0; i < numlumps; ++i)
        if (strncasecmp(lumpinfo[i]->name, "STTNUM0", 8) == 0)
            ++sttnum0;
    // Static because text_translations keeps pointers to these rows; its last two entries stay
    // null.
    static uint8_t tables[38][256];
    for (int32_t j = 0; j < 38; ++j)
    {
        for (int32_t p = 0; p < 256; ++p)
            tables[j][p] = uint8_t(V_TranslateColorHSV(playpal, j, p, sttnum0 < 2));
        text_translations[j] = tables[j];
    }
    W_ReleaseLumpNum(lump);
}
