// The widget header, class dispatch and signals shared by every text-screen
// widget.
#include "display/textui/widgets.h"

#include <cstdlib>
#include <cstring>

#include "core/string_helpers.h"
#include "core/system.h"

// Creates, dispatches to and destroys widgets through the header that begins their records. A
// widget starts with zeroed memory from TXT_AllocWidget, gets its class and callback table from
// TXT_InitWidget, and ends in TXT_DestroyWidget, which frees both table and record. Wrappers call
// through the class, checking for null in the slots that may be empty. Signals are matched by
// name, and their callbacks run in the order they were connected.
void *TXT_AllocWidget(unsigned long size, const char *who)
{
    void *p = calloc(1, size);
    if (p == nullptr)
    {
        I_Error("%s: out of memory", who);
    }
    return p;
}

void TXT_InitWidget(TxtWidget *widget, const TxtWidgetClass *widget_class)
{
    widget->widget_class = widget_class;
    widget->callback_table =
        static_cast<TxtCallbackTable *>(TXT_AllocWidget(sizeof(TxtCallbackTable), "TXT_InitWidget"));
    // This one reference belongs to the widget itself and is given up in TXT_DestroyWidget.
    widget->callback_table->refcount = 1;
    widget->visible = 1;
    widget->align = TXT_HORIZ_LEFT;
    widget->focused = 0;
    widget->x = widget->y = 0;
    widget->w = widget->h = 0;
    widget->parent = nullptr;
}

static void UnrefCallbackTable(TxtCallbackTable *table)
{
    if (--table->refcount > 0)
    {
        return;
    }
    for (int i = 0; i < table->num_entries; ++i)
    {
        free(table->entries[i].signal_name);
    }
    free(table->entries);
    free(table);
}

void TXT_ConnectSignal(TxtWidget *widget, const char *signal_name, TxtWidgetSignalFunc function,
                       void *user_data)
{
    if (widget == nullptr)
    {
        return;
    }
    TxtCallbackTable *table = widget->callback_table;
    // The array may move when it grows, so TXT_RaiseSignal indexes it through the table at each
    // step instead of keeping a pointer to an entry.
    table->entries = static_cast<TxtCallbackEntry *>(
        I_Realloc(table->entries, sizeof(TxtCallbackEntry) * size_t(table->num_entries + 1)));
    TxtCallbackEntry &entry = table->entries[table->num_entries++];
    entry.signal_name = M_StringDuplicate(signal_name);
    entry.function = function;
    entry.user_data = user_data;
}

void TXT_RaiseSignal(TxtWidget *widget, const char *signal_name)
{
    if (widget == nullptr)
    {
        return;
    }
    TxtCallbackTable *table = widget->callback_table;
    // The walk holds its own reference: if a callback destroys the widget, the count drops from 2
    // to 1 and the entries stay valid until the final unref.
    ++table->refcount;
    // The count is read afresh each step: a callback may connect more.
    for (int i = 0; i < table->num_entries; ++i)
    {
        if (strcmp(table->entries[i].signal_name, signal_name) == 0)
        {
            table->entries[i].function(widget, table->entries[i].user_data);
        }
    }
    UnrefCallbackTable(table);
}

int TXT_NeverSelectable(TxtWidget *)
{
    return 0;
}

int TXT_AlwaysSelectable(TxtWidget *)
{
    return 1;
}

int TXT_SelectableWidget(TxtWidget *widget)
{
    return widget->widget_class->selectable(widget);
}

void TXT_CalcWidgetSize(TxtWidget *widget)
{
    widget->widget_class->calculate_size(widget);
}

void TXT_DrawWidget(TxtWidget *widget)
{
    widget->widget_class->draw(widget);
}

int TXT_WidgetKeyPress(TxtWidget *widget, int key)
{
    if (widget->widget_class->key_press == nullptr)
    {
        return 0;
    }
    return widget->widget_class->key_press(widget, key);
}

void TXT_WidgetMousePress(TxtWidget *widget, int x, int y, int button)
{
    if (widget->widget_class->mouse_press != nullptr)
    {
        widget->widget_class->mouse_press(widget, x, y, button);
    }
}

void TXT_LayoutWidget(TxtWidget *widget)
{
    if (widget->widget_class->layout != nullptr)
    {
        widget->widget_class->layout(widget);
    }
}

void TXT_SetWidgetFocus(TxtWidget *widget, int focused)
{
    // An unchanged value stops here, so the class's focus operation runs only on a real change.
    if (widget->focused == focused)
    {
        return;
    }
    widget->focused = focused;
    if (widget->widget_class->focus != nullptr)
    {
        widget->widget_class->focus(widget, focused);
    }
}

void TXT_SetWidgetAlign(TxtWidget *widget, int align)
{
    widget->align = align;
}

void TXT_DestroyWidget(TxtWidget *widget)
{
    if (widget == nullptr)
    {
        return;
    }
    // The class releases what the record owns while the header is still intact; the record itself
    // is freed below, so a destroy operation must not free it.
    widget->widget_class->destroy(widget);
    UnrefCallbackTable(widget->callback_table);
    free(widget);
}

int TXT_WidgetContains(const TxtWidget *widget, int x, int y)
{
    // The right and bottom edges are exclusive: x 5 with width 3 covers 5 to 7, and a zero width
    // covers nothing. The 64-bit sums avoid mixing signed and unsigned values.
    return x >= widget->x && int64_t(x) < int64_t(widget->x) + widget->w && y >= widget->y
           && int64_t(y) < int64_t(widget->y) + widget->h;
}
