// Stand-in for the display page's colour refresh (velmora/menus video pages),
// which the colorblind filter row runs as the pending action: until
// vopt-video lands.
#include "display/colour_tables.h"
#include "display/neighbour_services.h"
#include "velmora/flow/status_bar.h"
#include "velmora/menus/gameplay_pages.h"
#include "velmora/play/play_services.h"

void MN_RefreshColours()
{
    R_InitColormaps();
    R_FillBackScreen();
    ST_RequestFullRedraw();
    I_SetColorPanes(0);
    I_ApplyPalette(ST_CurrentPalette());
}
