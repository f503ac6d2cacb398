// Stand-in for the widget font's text writers until v-chat lands: the small
// menu font in their place.
#include "standins/velmora_loop_standins.h"
#include "velmora/menus/menu_text.h"

void HU_DrawDigText(const char *text, int32_t x, int32_t y, int32_t translation)
{
    MN_DrawSmallText(text, x, y, translation);
}

int32_t HU_DigTextWidth(const char *text)
{
    return MN_SmallTextWidth(text);
}
