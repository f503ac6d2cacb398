// Text-screen struts: they only take room; drawing and destroying do nothing.
#include "display/textui/strut.h"

// Supplies a blank widget whose size is fixed at creation. TXT_NewStrut stores the width and
// height, and CalcStrutSize copies them into the base widget at each measuring, which undoes the
// larger size a table layout may have given it.
static void CalcStrutSize(TxtWidget *widget)
{
    auto *strut = reinterpret_cast<TxtStrut *>(widget);
    widget->w = uint32_t(strut->width);
    widget->h = uint32_t(strut->height);
}

static void DrawStrut(TxtWidget *)
{
}

static int StrutKeyPress(TxtWidget *, int)
{
    return 0;
}

static void DestroyStrut(TxtWidget *)
{
}

const TxtWidgetClass txt_strut_class = {
    TXT_NeverSelectable, CalcStrutSize, DrawStrut, StrutKeyPress, DestroyStrut, nullptr, nullptr, nullptr,
};

TxtStrut *TXT_NewStrut(int width, int height)
{
    auto *strut = static_cast<TxtStrut *>(TXT_AllocWidget(sizeof(TxtStrut), "TXT_NewStrut"));
    TXT_InitWidget(&strut->widget, &txt_strut_class);
    strut->width = width;
    strut->height = height;
    return strut;
}
