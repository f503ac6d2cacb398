// Fuzzes the third game's surface animation script on any ANIMDEFS text:
// every animation kept has at least two frames inside the frame list and a
// base that names a flat or texture, a refusal is a script error, a bad
// number or a one-frame animation, and stepping the animations for a while
// writes only inside the translation tables, whatever the frame lengths.
#include <cstring>

#include "engine/play/map_record_services.h"
#include "sarvo/flow/anim_defs.h"
#include "sarvo/flow/script_lexer.h"
#include "sarvo/play/surface_animation.h"
#include "sarvo_scripts.h"

static int32_t animdefs_lump = -1;

static bool Known(const char *m)
{
    return strncmp(m, "Script error, \"ANIMDEFS\" line ", 30) == 0 ||
           strncmp(m, "SC_GetNumber: Bad numeric constant \"", 36) == 0 ||
           strcmp(m, "P_InitFTAnims: AnimDef has framecount < 2.") == 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (animdefs_lump < 0)
        animdefs_lump = sarvo_fuzz::SetUp("ANIMDEFS");
    sarvo_fuzz::TakeInput(animdefs_lump, data, size);
    try
    {
        P_InitFTAnims();
    }
    catch (const sarvo_fuzz::Refusal &refusal)
    {
        if (!Known(refusal.what()))
            abort();
        SC_Close();
        return 0;
    }
    // Five textures and three flats in the base archive.
    for (int32_t i = 0; i < anim_def_count; ++i)
    {
        const AnimDef &a = anim_defs[i];
        if (a.first < 0 || a.last >= frame_def_count || a.last - a.first < 1 || a.current != a.last || a.tics != 1)
            abort();
        if (a.base < 0 || a.base >= (a.is_texture ? 5 : 3))
            abort();
    }
    flat_translation.assign(4, 0);
    tex_translation.assign(6, 0);
    for (int tic = 0; tic < 300; ++tic)
        P_AnimateSurfaces();
    for (int32_t i = 0; i < anim_def_count; ++i)
        if (anim_defs[i].current < anim_defs[i].first || anim_defs[i].current > anim_defs[i].last)
            abort();
    for (const int32_t t : tex_translation)
        if (t < 0 || t >= 6)
            abort();
    for (const int32_t f : flat_translation)
        if (f < -4 || f >= 4)
            abort();
    return 0;
}
