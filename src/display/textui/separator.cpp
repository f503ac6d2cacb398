// Text-screen separators. The rule reaches two cells beyond the widget on
// each side so that in a window it meets the frame's verticals.
#include "display/textui/separator.h"

#include <cstdlib>

#include "display/textui/screen.h"
#include "core/string_helpers.h"

// Provides a one-row widget that draws a horizontal rule with an optional caption on top.
// TXT_NewSeparator copies the caption, and the class table then leads sizing, drawing and
// destruction to the functions here. The width is the caption's character count plus a blank on
// each side, so "Sound" asks for 7 columns and no caption for 0.
static void CalcSeparatorSize(TxtWidget *widget)
{
    auto *sep = reinterpret_cast<TxtSeparator *>(widget);
    widget->w = sep->label != nullptr ? TXT_UTF8Strlen(sep->label) + 2 : 0;
    widget->h = 1;
}

static void DrawSeparator(TxtWidget *widget)
{
    auto *sep = reinterpret_cast<TxtSeparator *>(widget);
    int x, y;
    TXT_GetXY(&x, &y);
    TXT_DrawSeparatorLine(x - 2, y, int(widget->w) + 4);
    if (sep->label != nullptr)
    {
        // The caption goes on after the rule, so its text and blanks replace the rule's cells from
        // x onwards.
        TXT_GotoXY(x, y);
        TXT_FGColor(TXT_COLOR_BRIGHT_GREEN);
        TXT_DrawString(" ");
        TXT_DrawString(sep->label);
        TXT_DrawString(" ");
    }
}

static void DestroySeparator(TxtWidget *widget)
{
    auto *sep = reinterpret_cast<TxtSeparator *>(widget);
    free(sep->label);
    sep->label = nullptr;
}

const TxtWidgetClass txt_separator_class = {
    TXT_NeverSelectable, CalcSeparatorSize, DrawSeparator, nullptr, DestroySeparator, nullptr, nullptr, nullptr,
};

TxtSeparator *TXT_NewSeparator(const char *caption)
{
    auto *sep = static_cast<TxtSeparator *>(TXT_AllocWidget(sizeof(TxtSeparator), "TXT_NewSeparator"));
    TXT_InitWidget(&sep->widget, &txt_separator_class);
    sep->label = caption != nullptr ? M_StringDuplicate(caption) : nullptr;
    return sep;
}
