// Text-screen struts: empty space of a fixed size in a table cell.
#pragma once
#include <cstdint>

#include "display/textui/widgets.h"

struct TxtStrut
{
    TxtWidget widget;
    int32_t width;
    int32_t height;
};

extern const TxtWidgetClass txt_strut_class;

TxtStrut *TXT_NewStrut(int width, int height);
