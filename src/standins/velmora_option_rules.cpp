// The two program services the shared options rules (display/option_rules.h)
// call, which the menus' shading now links in: until the settings pages'
// rewind row and the widget fonts (chat) land.
#include <cstdint>

#include "velmora/flow/rewind.h"

void G_FreeKeyFrames(int32_t free_list)
{
    G_ResetRewindCounters();
    if (free_list)
        G_DiscardKeyFrames();
}

void M_SelectWidgetFont(int32_t)
{
}
