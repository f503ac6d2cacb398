// The third game's widget text writers are the ones the second game's
// widgets write with: widget_font 0 is the small menu font, 1 the widget
// digit font, whether chosen at start-up or from the widgets page.
#include <gtest/gtest.h>

#include "config/system_variables.h"
#include "engine/flow/hud_text.h"
#include "engine/menus/menu_text.h"

TEST(SarvoWidgetFont, TheSettingPicksTheWidgetsTextWriters)
{
    const int32_t kept = system_variables.widget_font;
    for (const int32_t font : {1, 0, 1})
    {
        SCOPED_TRACE(font);
        system_variables.widget_font = font;
        HU_SelectWidgetFont();
        EXPECT_EQ(hud_draw_text, font != 0 ? HU_DrawDigText : MN_DrawSmallText);
        EXPECT_EQ(hud_draw_text_centred, font != 0 ? HU_DrawDigTextCentred : MN_DrawSmallTextCentred);
        EXPECT_EQ(hud_text_width, font != 0 ? HU_DigTextWidth : MN_SmallTextWidth);
    }
    system_variables.widget_font = kept;
    HU_SelectWidgetFont();
}
