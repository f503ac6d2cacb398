// The text screen's widget layer: the class every widget has, the header every
// widget record begins with, and named signals with their callbacks.
#pragma once
#include <cstdint>

struct TxtWidget;

using TxtWidgetSignalFunc = void (*)(TxtWidget *widget, void *user_data);

// Operations of a widget class in their slot order; slots 3, 5, 6 and 7 may
// be null.
struct TxtWidgetClass
{
    int (*selectable)(TxtWidget *widget);
    void (*calculate_size)(TxtWidget *widget);
    void (*draw)(TxtWidget *widget);
    int (*key_press)(TxtWidget *widget, int key);
    void (*destroy)(TxtWidget *widget);
    void (*mouse_press)(TxtWidget *widget, int x, int y, int button);
    void (*layout)(TxtWidget *widget);
    void (*focus)(TxtWidget *widget, int focused);
};

struct TxtCallbackEntry
{
    char *signal_name;  // owned copy
    TxtWidgetSignalFunc function;
    void *user_data;
};

// Reference-counted so that a callback may destroy its own widget: the table
// lives on until the signal walk that holds it has finished.
struct TxtCallbackTable
{
    int32_t refcount;
    TxtCallbackEntry *entries;
    int32_t num_entries;
};

struct TxtWidget
{
    const TxtWidgetClass *widget_class;
    TxtCallbackTable *callback_table;
    int32_t visible;
    int32_t align;  // within the table cell: 0 left, 1 centre, 2 right
    int32_t focused;
    int32_t x, y;
    uint32_t w, h;
    TxtWidget *parent;
};

enum TxtHorizAlign : int32_t
{
    TXT_HORIZ_LEFT = 0,
    TXT_HORIZ_CENTER = 1,
    TXT_HORIZ_RIGHT = 2,
};

enum TxtVertAlign : int32_t
{
    TXT_VERT_TOP = 0,
    TXT_VERT_CENTER = 1,
    TXT_VERT_BOTTOM = 2,
};

// Zero-filled memory for a widget record; fatal when none can be had.
void *TXT_AllocWidget(unsigned long size, const char *who);
// Fills the header: the class, a fresh callback table, visible, left-aligned,
// not focused.
void TXT_InitWidget(TxtWidget *widget, const TxtWidgetClass *widget_class);

void TXT_ConnectSignal(TxtWidget *widget, const char *signal_name, TxtWidgetSignalFunc function,
                       void *user_data);
void TXT_RaiseSignal(TxtWidget *widget, const char *signal_name);

int TXT_NeverSelectable(TxtWidget *widget);
int TXT_AlwaysSelectable(TxtWidget *widget);

int TXT_SelectableWidget(TxtWidget *widget);
void TXT_CalcWidgetSize(TxtWidget *widget);
void TXT_DrawWidget(TxtWidget *widget);
int TXT_WidgetKeyPress(TxtWidget *widget, int key);
void TXT_WidgetMousePress(TxtWidget *widget, int x, int y, int button);
void TXT_LayoutWidget(TxtWidget *widget);
// Sets the focused value and tells the widget when it changed.
void TXT_SetWidgetFocus(TxtWidget *widget, int focused);
void TXT_SetWidgetAlign(TxtWidget *widget, int align);
void TXT_DestroyWidget(TxtWidget *widget);
// 1 when cell (x, y) lies inside the widget's rectangle.
int TXT_WidgetContains(const TxtWidget *widget, int x, int y);
