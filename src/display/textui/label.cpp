// Text-screen labels: the text is kept as one owned copy whose newlines are
// turned into terminators, with an array of line starts into it.
#include "display/textui/label.h"

#include <cstdlib>

#include "display/textui/screen.h"
#include "core/string_helpers.h"
#include "core/system.h"

// Nothing is measured here: TXT_SetLabel has already worked out the size, and this hands it to the
// layout.
static void CalcLabelSize(TxtWidget *widget)
{
    // The cast holds because the widget is the first member of TxtLabel.
    auto *label = reinterpret_cast<TxtLabel *>(widget);
    widget->w = label->w;
    widget->h = label->h;
}

static void DrawSpaces(uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        TXT_DrawString(" ");
    }
}

// Draws from the cursor position found on entry and pads both sides of each line with spaces, so
// the background colour fills the widget's whole width.
static void DrawLabel(TxtWidget *widget)
{
    auto *label = reinterpret_cast<TxtLabel *>(widget);
    int x, y;
    TXT_GetXY(&x, &y);
    if (label->bgcolor >= 0)
    {
        TXT_BGColor(label->bgcolor);
    }
    if (label->fgcolor >= 0)
    {
        TXT_FGColor(label->fgcolor);
    }
    for (uint32_t i = 0; i < label->h; ++i)
    {
        uint32_t len = TXT_UTF8Strlen(label->lines[i]);
        uint32_t padding = 0;
        if (widget->align == TXT_HORIZ_CENTER)
        {
            // No line is longer than label->w, so the unsigned difference cannot wrap. With a
            // width of 10, a line of 5 gets 2 spaces before it.
            padding = (label->w - len) / 2;
        }
        else if (widget->align == TXT_HORIZ_RIGHT)
        {
            padding = label->w - len;
        }
        TXT_GotoXY(x, y + int(i));
        DrawSpaces(padding);
        TXT_DrawString(label->lines[i]);
        // Tested before subtracting, as an unsigned difference below zero would ask for billions
        // of spaces.
        if (padding + len < widget->w)
        {
            DrawSpaces(widget->w - padding - len);
        }
    }
}

static void DestroyLabel(TxtWidget *widget)
{
    auto *label = reinterpret_cast<TxtLabel *>(widget);
    free(label->label);
    free(label->lines);
    label->label = nullptr;
    label->lines = nullptr;
}

const TxtWidgetClass txt_label_class = {
    TXT_NeverSelectable, CalcLabelSize, DrawLabel, nullptr, DestroyLabel, nullptr, nullptr, nullptr,
};

void TXT_SetLabel(TxtLabel *label, const char *text)
{
    // The text may be the label's own: it is copied before the old one goes.
    char *copy = M_StringDuplicate(text);
    // Both old pointers are freed here, so a new label must arrive with them null.
    free(label->label);
    free(label->lines);
    label->label = copy;

    label->h = 1;
    // Counts the lines first to size the array: "a\nb" gives 2, and an empty text still has one
    // line.
    for (const char *p = label->label; *p != '\0'; ++p)
    {
        if (*p == '\n')
        {
            ++label->h;
        }
    }
    label->lines = static_cast<char **>(I_Realloc(nullptr, sizeof(char *) * label->h));
    label->lines[0] = label->label;
    uint32_t line = 1;
    for (char *p = label->label; *p != '\0'; ++p)
    {
        if (*p == '\n')
        {
            *p = '\0';
            label->lines[line++] = p + 1;
        }
    }
    // Measured only after the newlines became terminators, since each line must end where the next
    // begins.
    label->w = 0;
    for (uint32_t i = 0; i < label->h; ++i)
    {
        uint32_t len = TXT_UTF8Strlen(label->lines[i]);
        if (len > label->w)
        {
            label->w = len;
        }
    }
}

TxtLabel *TXT_NewLabel(const char *text)
{
    auto *label = static_cast<TxtLabel *>(TXT_AllocWidget(sizeof(TxtLabel), "TXT_NewLabel"));
    TXT_InitWidget(&label->widget, &txt_label_class);
    label->fgcolor = -1;
    label->bgcolor = -1;
    TXT_SetLabel(label, text);
    return label;
}

void TXT_SetFGColor(TxtLabel *label, int color)
{
    label->fgcolor = color;
}

void TXT_SetBGColor(TxtLabel *label, int color)
{
    label->bgcolor = color;
}
