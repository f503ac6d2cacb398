#include "display/extra_patch_drawers.h"

void V_DrawPatchWithShadow(int32_t, int32_t, const PatchHeader *)
{
}

void V_DrawTranslucentPatch(int32_t, int32_t, const PatchHeader *)
{
}

void V_DrawFullscreenGraphic(int32_t)
{
}
