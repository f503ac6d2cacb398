// Stand-in for the second game's status bar until it lands: nothing drawn;
// the palette it last chose, which a test may set.
#include "standins/velmora_loop_standins.h"
#include "velmora/flow/flow_services.h"

int32_t standin_status_palette = 0;

int32_t ST_CurrentPalette()
{
    return standin_status_palette;
}

void SB_Init()
{
}

void SB_Drawer()
{
}
