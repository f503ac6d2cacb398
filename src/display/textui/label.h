// Text-screen labels: one or more lines of text in a table cell.
#pragma once
#include <cstdint>

#include "display/textui/widgets.h"

struct TxtLabel
{
    TxtWidget widget;
    char *label;     // owned copy, split in place into lines
    char **lines;    // line starts
    uint32_t w;      // code points of the longest line
    uint32_t h;      // line count
    int32_t fgcolor; // -1: keep the current colour
    int32_t bgcolor;
};

extern const TxtWidgetClass txt_label_class;

TxtLabel *TXT_NewLabel(const char *text);
void TXT_SetLabel(TxtLabel *label, const char *text);
void TXT_SetFGColor(TxtLabel *label, int color);
void TXT_SetBGColor(TxtLabel *label, int color);
