// The widget text writers of the second and third games over the digit
// font (engine/menus/digit_font.h) and the menus' small font.
#include "engine/flow/hud_text.h"

#include "config/system_variables.h"
#include "display/option_rules.h"
#include "engine/menus/digit_font.h"
#include "engine/menus/menu_text.h"

void HU_DrawDigText(const char *text, int32_t x, int32_t y, int32_t translation)
{
    M_DrawDigitText(x, y, text, translation);
}

void HU_DrawDigTextCentred(const char *text, int32_t y, int32_t translation)
{
    M_DrawDigitTextCentered(y, text, translation);
}

int32_t HU_DigTextWidth(const char *text)
{
    return M_DigitTextWidth(text);
}

void (*hud_draw_text)(const char *, int32_t, int32_t, int32_t) = HU_DrawDigText;
void (*hud_draw_text_centred)(const char *, int32_t, int32_t) = HU_DrawDigTextCentred;
int32_t (*hud_text_width)(const char *) = HU_DigTextWidth;

void HU_LoadDigFont()
{
    M_CacheDigitFont();
}

// The widgets page's font switch (the common option rules) calls this name.
void M_SelectWidgetFont(int32_t font)
{
    if (font != 0)
    {
        hud_draw_text = HU_DrawDigText;
        hud_draw_text_centred = HU_DrawDigTextCentred;
        hud_text_width = HU_DigTextWidth;
    }
    else
    {
        hud_draw_text = MN_DrawSmallText;
        hud_draw_text_centred = MN_DrawSmallTextCentred;
        hud_text_width = MN_SmallTextWidth;
    }
}

void HU_SelectWidgetFont()
{
    M_SelectWidgetFont(system_variables.widget_font);
}
