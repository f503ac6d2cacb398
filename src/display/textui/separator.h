// Text-screen separators: a horizontal rule across the window, with an
// optional caption.
#pragma once
#include "display/textui/widgets.h"

struct TxtSeparator
{
    TxtWidget widget;
    char *label;  // owned caption, or null
};

extern const TxtWidgetClass txt_separator_class;

TxtSeparator *TXT_NewSeparator(const char *caption);
