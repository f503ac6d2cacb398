// Stand-in for the colour panes, the frame-buffer drawers and the disk icon:
// the published frame buffer and the calls the window code makes. No pane is
// built, so presentation shows the frame without a colour overlay.
#include "display/neighbour_services.h"
#include "display/window.h"

SDL_Texture *ColorPaneTextures[7] = {};
SDL_Texture *CurrentColorPane = nullptr;
int32_t CurrentPaneAlpha = 0;

uint32_t *FrameBuffer = nullptr;
uint32_t *DrawTarget = nullptr;

const PatchHeader *DiskIconPicture = nullptr;
int32_t DiskIconX = 0;
int32_t DiskIconY = 0;

void I_SetColorPanes(int32_t recreate_surface)
{
    if (recreate_surface)
        I_CreateFrameSurface();
}

void V_UpdateScaleFactors()
{
}

void V_DrawPatch(int32_t, int32_t, const PatchHeader *)
{
}
