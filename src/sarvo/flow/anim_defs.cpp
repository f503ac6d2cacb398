// Reading ANIMDEFS: each animation is "flat" or "texture" with the name of
// its base picture, then its frames, "pic N" followed by "tics T" or
// "rand MIN MAX"; the first word that is not "pic" starts the next one.
#include "sarvo/flow/anim_defs.h"

#include "sarvo/play/flat_warps.h"
#include "sarvo/flow/script_lexer.h"
#include "sarvo/play/surface_animation.h"
#include "sarvo/render/renderer_services.h"
#include "sarvo/render/textures.h"
#include "w_wad/lump_directory.h"


static int32_t FlatIfPresent(const char *name)
{
    return W_CheckNumForName(name) >= 0 ? R_FlatNumForName(name) : -1;
}

// The frames of one animation; with keep false they are read and dropped.
static void ReadFrames(int32_t base, bool keep)
{
    while (SC_GetString())
    {
        if (!SC_Compare("pic"))
        {
            SC_UnGet();
            return;
        }
        SC_MustGetNumber();
        const int32_t pic = int32_t(uint32_t(base) + uint32_t(sc_Number) - 1u);
        SC_MustGetString();
        int32_t tics;
        if (SC_Compare("tics"))
        {
            SC_MustGetNumber();
            tics = sc_Number;
        }
        else if (SC_Compare("rand"))
        {
            SC_MustGetNumber();
            const int32_t minimum = sc_Number;
            SC_MustGetNumber();
            const uint32_t range = uint32_t(sc_Number) - uint32_t(minimum) + 1u;
            tics = int32_t((uint32_t(minimum) << 16) + (range << 8));
        }
        else
        {
            SC_ScriptError(nullptr);
        }
        if (keep)
            P_AddFrameDef(pic, tics);
    }
}

void P_InitFTAnims()
{
    P_ClearAnimDefs();
    SC_OpenLump("ANIMDEFS");
    while (SC_GetString())
    {
        int32_t is_texture;
        if (SC_Compare("flat"))
            is_texture = 0;
        else if (SC_Compare("texture"))
            is_texture = 1;
        else
            SC_ScriptError(nullptr);
        SC_MustGetString();
        // A base that names no picture drops its animation.
        const int32_t base = is_texture ? R_CheckTextureNumForName(sc_String) : FlatIfPresent(sc_String);
        const bool keep = base != -1;
        if (keep)
            P_BeginAnimDef(is_texture, base);
        ReadFrames(base, keep);
        if (keep)
            P_EndAnimDef();
    }
    SC_Close();
    P_InitFlatWarps();
    P_SetWarpedFlats(FlatIfPresent("x_001"), FlatIfPresent("x_005"), FlatIfPresent("x_009"));
}
