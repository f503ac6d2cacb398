// Table shaping, the scroll pane, the message box and the main loop of the
// launcher's text screen.
#include "launcher/txt_layout.h"

#include <SDL.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "display/textui/label.h"
#include "display/textui/screen.h"
#include "display/textui/strut.h"
#include "core/string_helpers.h"
#include "core/system.h"

// A table cell may hold one of the marker values instead of a pointer to a widget. Those must not
// be dereferenced, so code that walks the cells asks here first.
static bool IsRealWidget(const TxtWidget *w)
{
    return w != nullptr && w != TXT_CELL_SPAN_RIGHT && w != TXT_CELL_SPAN_DOWN && w != TXT_CELL_ROW_END;
}

// True means that the pointer may be cast to TxtTable; the class pointer is compared only after
// the markers are ruled out.
static bool IsTable(const TxtWidget *w)
{
    return IsRealWidget(w) && w->widget_class == &txt_table_class;
}

// Writes one raw character code at the cursor in the current colours. The cursor moves on even
// when the cell is clipped, so that the visible rest of a partly hidden line keeps its place.
void TXT_PutCodePageChar(int c)
{
    TxtScreenState &s = txt_screen;
    TXT_InitClipArea();
    const int x = s.cursor_x, y = s.cursor_y;
    // The clip area is checked together with the screen bounds, because a clip area reaching past
    // the screen would otherwise let the write leave the buffer.
    if (s.cells != nullptr && x >= s.clip_left && x < s.clip_right && y >= s.clip_top && y < s.clip_bottom
        && x >= 0 && x < TXT_SCREEN_W && y >= 0 && y < TXT_SCREEN_H)
    {
        uint8_t *cell = s.cells + (y * TXT_SCREEN_W + x) * 2;
        cell[0] = uint8_t(c);
        // Background in the upper four bits, foreground in the lower: background 7 with foreground
        // 0 gives 0x70. A background of 8 or more sets bit 0x80, which BlinkingCellShown looks
        // for.
        cell[1] = uint8_t(s.bgcolor * 16 + s.fgcolor);
    }
    ++s.cursor_x;
}

// ---------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------

void TXT_AddWidgets(TxtTable *table, std::initializer_list<TxtWidget *> widgets)
{
    for (TxtWidget *w : widgets)
    {
        TXT_AddWidget(table, w);
    }
}

// One column for each widget, so that they all land in a single row.
TxtTable *TXT_NewHorizBox(std::initializer_list<TxtWidget *> widgets)
{
    TxtTable *table = TXT_NewTable(int(widgets.size()));
    TXT_AddWidgets(table, widgets);
    return table;
}

// Works through the struts in the table's first row, one for each column. Surplus widths are
// ignored, and a column whose first cell is not a strut uses up its width without effect.
void TXT_SetColumnWidths(TxtTable *table, std::initializer_list<int> widths)
{
    int i = 0;
    for (int width : widths)
    {
        if (i >= table->columns || i >= table->num_widgets)
        {
            break;
        }
        TxtWidget *cell = table->widgets[i];
        if (IsRealWidget(cell) && cell->widget_class == &txt_strut_class)
        {
            reinterpret_cast<TxtStrut *>(cell)->width = width;
        }
        ++i;
    }
}

// Changes the column count while keeping each cell in its row and column. Going from two to three
// columns turns "a b / c d" into "a b strut / c d span"; going down destroys the widgets in the
// columns cut off.
void TXT_SetTableColumns(TxtTable *table, int columns)
{
    if (columns < 1)
    {
        columns = 1;
    }
    const int old = table->columns;
    std::vector<TxtWidget *> cells;
    for (int i = 0; i < table->num_widgets; ++i)
    {
        const int row = i / old, column = i % old;
        TxtWidget *cell = table->widgets[i];
        if (column < columns)
        {
            cells.push_back(cell);
        }
        else if (IsRealWidget(cell))
        {
            TXT_DestroyWidget(cell);
        }
        // Padding is added once a row's last old cell has been seen. A last row that is not full
        // gets none, as nothing follows it that would be shifted.
        if (column == old - 1)
        {
            for (int c = old; c < columns; ++c)
            {
                // The first row gets real struts so that TXT_SetColumnWidths can size the new
                // columns; in later rows the cell to the left spans over them.
                if (row == 0)
                {
                    TxtWidget *strut = &TXT_NewStrut(0, 0)->widget;
                    strut->parent = &table->widget;
                    cells.push_back(strut);
                }
                else
                {
                    cells.push_back(TXT_CELL_SPAN_RIGHT);
                }
            }
        }
    }
    // The one extra slot keeps the requested size above zero for a table without cells.
    table->widgets = static_cast<TxtWidget **>(I_Realloc(table->widgets, sizeof(TxtWidget *) * (cells.size() + 1)));
    memcpy(table->widgets, cells.data(), sizeof(TxtWidget *) * cells.size());
    table->num_widgets = int32_t(cells.size());
    table->columns = columns;
    // The selected column may just have been cut off, so it is moved to the last one left.
    if (table->selected_x >= columns)
    {
        table->selected_x = columns - 1;
    }
}

// Searches depth first through nested tables. On the way back each enclosing table selects the
// cell that holds the match, so the whole path to the widget is selected. Returns 0, with no
// selection changed, when the widget is not found.
int TXT_SelectWidget(TxtTable *table, TxtWidget *widget)
{
    for (int i = 0; i < table->num_widgets; ++i)
    {
        TxtWidget *cell = table->widgets[i];
        if (!IsRealWidget(cell))
        {
            continue;
        }
        if (cell == widget
            || (IsTable(cell) && TXT_SelectWidget(reinterpret_cast<TxtTable *>(cell), widget)))
        {
            // Cells are stored row by row: index 5 in a table of three columns is column 2, row 1.
            TXT_SelectTableCell(table, i % table->columns, i / table->columns);
            return 1;
        }
    }
    return 0;
}

// Follows the selection from table to nested table until it meets a widget that is not a table.
// Null when a selection on the way lies outside its table or on a marker cell.
TxtWidget *TXT_GetSelectedWidget(TxtTable *table)
{
    while (true)
    {
        // Computed in 64 bits so that a large row number cannot overflow before the range check.
        const int64_t index = int64_t(table->selected_y) * table->columns + table->selected_x;
        if (table->selected_x < 0 || table->selected_x >= table->columns || index < 0
            || index >= table->num_widgets)
        {
            return nullptr;
        }
        TxtWidget *cell = table->widgets[index];
        if (!IsRealWidget(cell))
        {
            return nullptr;
        }
        if (!IsTable(cell))
        {
            return cell;
        }
        table = reinterpret_cast<TxtTable *>(cell);
    }
}

// ---------------------------------------------------------------------------
// Scroll pane
// ---------------------------------------------------------------------------

static TxtScrollPane *Pane(TxtWidget *widget)
{
    // The cast relies on the widget being the first member of TxtScrollPane.
    return reinterpret_cast<TxtScrollPane *>(widget);
}

// The child's own size, as its size calculation gives it.
static void ChildSize(TxtScrollPane *pane, int *cw, int *ch)
{
    // This overwrites the child's width and height, so any stretching to the pane's size has to be
    // done after this call.
    TXT_CalcWidgetSize(pane->child);
    *cw = int(pane->child->w);
    *ch = int(pane->child->h);
}

// Keeps the offsets between 0 and the part of the child that does not fit: a child of 30 rows in a
// pane of 12 allows 0 to 18. A child that fits is always shown from its start.
static void ClampOffsets(TxtScrollPane *pane, int cw, int ch)
{
    if (cw <= pane->w)
    {
        pane->x = 0;
    }
    if (ch <= pane->h)
    {
        pane->y = 0;
    }
    if (pane->x > cw - pane->w)
    {
        pane->x = cw - pane->w;
    }
    if (pane->y > ch - pane->h)
    {
        pane->y = ch - pane->h;
    }
    // Catches offsets that were stepped below zero, as the mouse handler may do.
    if (pane->x < 0)
    {
        pane->x = 0;
    }
    if (pane->y < 0)
    {
        pane->y = 0;
    }
}

// pane->w and pane->h measure the visible part of the child, without scroll bars. Directions
// marked as expanding take the child's size anew each time, so those never need a bar.
static void CalcScrollPaneSize(TxtWidget *widget)
{
    TxtScrollPane *pane = Pane(widget);
    int cw, ch;
    ChildSize(pane, &cw, &ch);
    if (pane->expand_w)
    {
        pane->w = cw;
    }
    if (pane->expand_h)
    {
        pane->h = ch;
    }
    // A bar lies outside the visible part and adds one cell across: a pane of 60 by 12 with a
    // child 40 wide and 30 high asks for 61 by 12.
    widget->w = uint32_t(pane->w + (ch > pane->h ? 1 : 0));
    widget->h = uint32_t(pane->h + (cw > pane->w ? 1 : 0));
    // A child smaller than the pane is stretched to fill it.
    if (int(pane->child->w) < pane->w)
    {
        pane->child->w = uint32_t(pane->w);
    }
    if (int(pane->child->h) < pane->h)
    {
        pane->child->h = uint32_t(pane->h);
    }
}

// Brings the offsets into range and places the child. Key and mouse handlers may change the
// offsets freely, since this runs before each drawing of the pane.
static void LayoutScrollPane(TxtWidget *widget)
{
    TxtScrollPane *pane = Pane(widget);
    int cw, ch;
    ChildSize(pane, &cw, &ch);
    ClampOffsets(pane, cw, ch);
    if (int(pane->child->w) < pane->w)
    {
        pane->child->w = uint32_t(pane->w);
    }
    if (int(pane->child->h) < pane->h)
    {
        pane->child->h = uint32_t(pane->h);
    }
    // The child is moved against the offset: in a pane at row 10 with offset 5 it starts at row 5,
    // and its sixth row is the first one visible.
    pane->child->x = widget->x - pane->x;
    pane->child->y = widget->y - pane->y;
    TXT_LayoutWidget(pane->child);
}

// Draws an arrow at each end and a track between them with one block. The range is the largest
// offset, not the child's width.
static void DrawHorizScrollbar(int x, int y, int w, int position, int range)
{
    TXT_FGColor(TXT_COLOR_BLACK);
    TXT_BGColor(TXT_COLOR_GREY);
    int block = x + 1;
    if (range > 0)
    {
        // The block has w - 3 steps to travel: with a width of 20 and a range of 40, position 0
        // gives x + 1 and position 40 gives x + 18, the last cell before the right arrow.
        block = x + int(int64_t(position) * (w - 3) / range) + 1;
    }
    if (block > x + w - 2)
    {
        block = x + w - 2;
    }
    TXT_GotoXY(x, y);
    TXT_PutCodePageChar(0x1b);
    for (int i = x + 1; i < x + w - 1; ++i)
    {
        TXT_PutCodePageChar(i == block ? 0xdb : 0xb1);
    }
    TXT_PutCodePageChar(0x1a);
}

// The upright counterpart: with a height of 12 and a range of 18, position 9 moves the block 4
// cells down from y + 1, to y + 5.
static void DrawVertScrollbar(int x, int y, int h, int position, int range)
{
    TXT_FGColor(TXT_COLOR_BLACK);
    TXT_BGColor(TXT_COLOR_GREY);
    int block = y + 1 < y + h - 2 ? y + 1 : y + h - 2;
    if (range > 0)
    {
        block += int(int64_t(position) * (h - 3) / range);
    }
    for (int i = y; i < y + h; ++i)
    {
        TXT_GotoXY(x, i);
        // The arrows are tested before the block, so in a very short bar they win over it.
        TXT_PutCodePageChar(i == y ? 0x18 : i == y + h - 1 ? 0x19 : i == block ? 0xdb : 0xb1);
    }
}

// Draws the bars first, then the child through a narrowed clip area. Colours and clip area are put
// back for whatever is drawn next.
static void DrawScrollPane(TxtWidget *widget)
{
    TxtScrollPane *pane = Pane(widget);
    TxtScreenState &s = txt_screen;
    // Laid out again here because the offsets may have changed since the last layout, through a
    // key, the mouse or a new child.
    LayoutScrollPane(widget);
    // The layout has stretched the child to at least the pane's size, so a difference left over
    // means that the child overflows.
    const int cw = int(pane->child->w) > pane->w ? int(pane->child->w) : pane->w;
    const int ch = int(pane->child->h) > pane->h ? int(pane->child->h) : pane->h;
    int32_t fg, bg;
    TXT_SaveColors(&fg, &bg);
    if (cw > pane->w)
    {
        DrawHorizScrollbar(widget->x, widget->y + pane->h, pane->w, pane->x, cw - pane->w);
    }
    if (ch > pane->h)
    {
        DrawVertScrollbar(widget->x + pane->w, widget->y, pane->h, pane->y, ch - pane->h);
    }
    TXT_RestoreColors(fg, bg);

    // The child is drawn inside the pane alone: the clip area shrinks to
    // where both meet, and comes back afterwards.
    TXT_InitClipArea();
    const int32_t left = s.clip_left, right = s.clip_right, top = s.clip_top, bottom = s.clip_bottom;
    // The old clip area is intersected, not replaced, so a pane inside another one cannot draw
    // outside the outer pane.
    s.clip_left = widget->x > left ? widget->x : left;
    s.clip_top = widget->y > top ? widget->y : top;
    s.clip_right = widget->x + pane->w < right ? widget->x + pane->w : right;
    s.clip_bottom = widget->y + pane->h < bottom ? widget->y + pane->h : bottom;
    TXT_GotoXY(pane->child->x, pane->child->y);
    TXT_DrawWidget(pane->child);
    s.clip_left = left;
    s.clip_right = right;
    s.clip_top = top;
    s.clip_bottom = bottom;
    TXT_RestoreColors(fg, bg);
}

// Keys that may move the selection inside the child, Tab among them; after these the pane scrolls
// to keep the selected widget in view.
static bool IsScrollKey(int key)
{
    return key == TXT_KEY_LEFT || key == TXT_KEY_RIGHT || key == TXT_KEY_UP || key == TXT_KEY_DOWN
           || key == TXT_KEY_PGUP || key == TXT_KEY_PGDN || key == TXT_KEY_TAB;
}

// Page Up and Page Down move the table's selection about a pane's height.
static bool PageSelection(TxtScrollPane *pane, TxtTable *table, int key)
{
    const int rows = TXT_TableRows(table);
    std::vector<uint32_t> heights(size_t(rows) + 1), widths(size_t(table->columns));
    TXT_MeasureTable(table, heights.data(), widths.data());
    const int step = key == TXT_KEY_PGUP ? -1 : 1;
    bool moved = false;
    int passed = 0;
    // Row heights are added up until they reach the pane's height less one. With rows one high and
    // a pane of 12, the selection moves 11 rows, from row 0 to row 11 if each can be selected.
    for (int r = table->selected_y + step; r >= 0 && r < rows && passed < pane->h - 1; r += step)
    {
        passed += int(heights[size_t(r)]);
        const int column = TXT_FindSelectableColumn(table, r, table->selected_x);
        // Each selectable row on the way takes the selection, so it ends on the last one passed.
        // Rows with nothing to select count towards the distance but are not stopped at.
        if (column >= 0)
        {
            TXT_SelectTableCell(table, column, r);
            moved = true;
        }
    }
    // False when no selectable row lay in that direction; the key handler then scrolls the pane
    // itself.
    return moved;
}

// Scrolls just far enough to show the selected widget, working from the positions of the last
// layout. The child must be a table.
static void ShowSelected(TxtScrollPane *pane, TxtWidget *widget)
{
    TxtWidget *selected = TXT_GetSelectedWidget(reinterpret_cast<TxtTable *>(pane->child));
    if (selected == nullptr)
    {
        return;
    }
    // The top edge is looked at first, so a widget taller than the pane is lined up by its top
    // when it starts above the pane.
    if (selected->y <= widget->y)
    {
        pane->y += selected->y - widget->y;
    }
    else if (selected->y + int(selected->h) > widget->y + pane->h)
    {
        // With the pane at row 10 and 12 high, a widget one high at row 25 ends 4 rows below the
        // edge, so the offset grows by 4.
        pane->y += selected->y + int(selected->h) - (widget->y + pane->h);
    }
    if (selected->x <= widget->x)
    {
        pane->x += selected->x - widget->x;
    }
    else if (selected->x + int(selected->w) > widget->x + pane->w)
    {
        pane->x += selected->x + int(selected->w) - (widget->x + pane->w);
    }
}

// The child has the first say. If it declines, paging tries to move the selection, and only then
// do the keys scroll the pane itself.
static int ScrollPaneKeyPress(TxtWidget *widget, int key)
{
    TxtScrollPane *pane = Pane(widget);
    int handled = TXT_WidgetKeyPress(pane->child, key);
    if (IsScrollKey(key) && IsTable(pane->child))
    {
        TxtTable *table = reinterpret_cast<TxtTable *>(pane->child);
        if (!handled && (key == TXT_KEY_PGUP || key == TXT_KEY_PGDN) && PageSelection(pane, table, key))
        {
            handled = 1;
        }
        // Done even when the child declined the key, so that a selection scrolled out of sight
        // comes back into view.
        ShowSelected(pane, widget);
    }
    if (handled)
    {
        return 1;
    }
    int cw, ch;
    ChildSize(pane, &cw, &ch);
    // Taken after ShowSelected, so that its scrolling alone does not count as handling the key.
    const int x0 = pane->x, y0 = pane->y;
    switch (key)
    {
    case TXT_KEY_LEFT:
        if (pane->x > 0)
        {
            --pane->x;
        }
        break;
    case TXT_KEY_RIGHT:
        if (pane->x < cw - pane->w)
        {
            ++pane->x;
        }
        break;
    case TXT_KEY_UP:
        if (pane->y > 0)
        {
            --pane->y;
        }
        break;
    case TXT_KEY_DOWN:
        if (pane->y < ch - pane->h)
        {
            ++pane->y;
        }
        break;
    case TXT_KEY_PGUP:
        pane->y = pane->y - pane->h > 0 ? pane->y - pane->h : 0;
        break;
    case TXT_KEY_PGDN:
        if (ch > pane->h)
        {
            // Stops at the last full page: with a child of 30 rows, a pane of 12 and offset 10,
            // the result is 18 and not 22.
            pane->y = pane->y + pane->h < ch - pane->h ? pane->y + pane->h : ch - pane->h;
        }
        break;
    default:
        break;
    }
    // A key that no longer moves anything, such as Down at the bottom, is reported as not handled,
    // so the caller can use it.
    return pane->x != x0 || pane->y != y0;
}

// Handles the wheel and the two bars, and passes other clicks to the child. Offsets may leave
// their range here; LayoutScrollPane brings them back before the pane is drawn.
static void ScrollPaneMousePress(TxtWidget *widget, int x, int y, int button)
{
    TxtScrollPane *pane = Pane(widget);
    int cw, ch;
    ChildSize(pane, &cw, &ch);
    const bool horiz = cw > pane->w, vert = ch > pane->h;
    if (button == TXT_MOUSE_SCROLLUP || button == TXT_MOUSE_SCROLLDOWN)
    {
        const int step = button == TXT_MOUSE_SCROLLUP ? -3 : 3;
        // The wheel moves three cells, up and down if the child is too tall, and sideways only
        // when it is too wide alone.
        if (vert)
        {
            pane->y += step;
        }
        else if (horiz)
        {
            pane->x += step;
        }
        return;
    }
    if (horiz && y == widget->y + pane->h && x >= widget->x && x < widget->x + pane->w)
    {
        const int d = x - widget->x;
        if (d == 0)
        {
            --pane->x;
        }
        else if (d == pane->w - 1)
        {
            ++pane->x;
        }
        else if (pane->w > 3)
        {
            // The reverse of DrawHorizScrollbar, rounded up so that the block lands on the cell
            // clicked. With a width of 60 and a range of 40, a click at d = 30 gives offset 21,
            // which is drawn at x + 30. Rounding down could put the block one cell short.
            pane->x = ((d - 1) * (cw - pane->w) + pane->w - 4) / (pane->w - 3);
        }
        return;
    }
    if (vert && x == widget->x + pane->w && y >= widget->y && y < widget->y + pane->h)
    {
        const int d = y - widget->y;
        if (d == 0)
        {
            --pane->y;
        }
        else if (d == pane->h - 1)
        {
            // Each arrow moves one row, while a click on the track between them jumps.
            ++pane->y;
        }
        else if (pane->h > 3)
        {
            // The check before this keeps the divisor above zero. With a height of 12 and a range
            // of 18, a click at d = 5 gives offset 8.
            pane->y = ((d - 1) * (ch - pane->h) + pane->h - 4) / (pane->h - 3);
        }
        return;
    }
    // The coordinates need no conversion, as the child's own position already includes the scroll
    // offset.
    TXT_WidgetMousePress(pane->child, x, y, button);
}

// A pane that overflows can be selected even if nothing in its child can, since the keys are
// needed to scroll it.
static int ScrollPaneSelectable(TxtWidget *widget)
{
    TxtScrollPane *pane = Pane(widget);
    int cw, ch;
    ChildSize(pane, &cw, &ch);
    return cw > pane->w || ch > pane->h || TXT_SelectableWidget(pane->child);
}

// The pane draws no focus of its own; the child shows it.
static void ScrollPaneFocused(TxtWidget *widget, int focused)
{
    TXT_SetWidgetFocus(Pane(widget)->child, focused);
}

// The pane owns its child and destroys it along with itself.
static void DestroyScrollPane(TxtWidget *widget)
{
    TXT_DestroyWidget(Pane(widget)->child);
    Pane(widget)->child = nullptr;
}

// The functions are matched by position, and several share one signature, so two swapped entries
// would still compile.
const TxtWidgetClass txt_scrollpane_class = {
    ScrollPaneSelectable, CalcScrollPaneSize,   DrawScrollPane,   ScrollPaneKeyPress,
    DestroyScrollPane,    ScrollPaneMousePress, LayoutScrollPane, ScrollPaneFocused,
};

// Takes over the child, which must not be null. A width or height of zero or less makes the pane
// follow the child's size in that direction.
TxtScrollPane *TXT_NewScrollPane(int w, int h, TxtWidget *child)
{
    auto *pane = static_cast<TxtScrollPane *>(TXT_AllocWidget(sizeof(TxtScrollPane), "TXT_NewScrollPane"));
    TXT_InitWidget(&pane->widget, &txt_scrollpane_class);
    pane->w = w;
    pane->h = h;
    pane->x = pane->y = 0;
    pane->expand_w = w <= 0;
    pane->expand_h = h <= 0;
    pane->child = child;
    child->parent = &pane->widget;
    return pane;
}

// ---------------------------------------------------------------------------
// Message box
// ---------------------------------------------------------------------------

TxtWindowAction *TXT_NewWindowAbortAction(TxtWindow *window)
{
    TxtWindowAction *action = TXT_NewWindowAction(TXT_KEY_ESCAPE, "Close");
    TXT_ConnectSignal(&action->widget, "pressed", TXT_CloseWindowCallback, window);
    return action;
}

// Opens the box and returns at once, without waiting for it to be closed. The text has room for
// 255 characters. Null when the window cannot be made.
TxtWindow *TXT_MessageBox(const char *title, const char *format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    M_vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    TxtWindow *window = TXT_NewWindow(title);
    if (window == nullptr)
    {
        return nullptr;
    }
    TXT_AddWidget(window, &TXT_NewLabel(text)->widget);
    TXT_SetWindowAction(window, TXT_HORIZ_ACTION_LEFT, nullptr);
    TXT_SetWindowAction(window, TXT_HORIZ_ACTION_CENTER, TXT_NewWindowAbortAction(window));
    TXT_SetWindowAction(window, TXT_HORIZ_ACTION_RIGHT, nullptr);
    return window;
}

// ---------------------------------------------------------------------------
// Main loop
// ---------------------------------------------------------------------------

static int32_t main_loop_running = 0;
// Null means that no callback is set, and Wait then sleeps without a time limit unless a cell
// blinks.
static TxtIdleCallback periodic_callback = nullptr;
static void *periodic_callback_data = nullptr;
// In milliseconds. With a callback set, 0 means no timer: it then runs after input events and
// blink changes.
static unsigned int periodic_callback_period = 0;

// What was last presented, so that an unchanged screen is not presented
// again; the blink phase counts as part of it while a cell blinks.
static uint8_t presented_cells[TXT_SCREEN_BYTES];
// 0 or 1 while a blinking cell is shown, otherwise -1.
static int32_t presented_phase = -1;
static uint64_t present_count = 0;

uint64_t TXT_MainLoopPresentCount()
{
    return present_count;
}

void TXT_SetPeriodicCallback(TxtIdleCallback callback, void *user_data, unsigned int period_ms)
{
    periodic_callback = callback;
    periodic_callback_data = user_data;
    // Without a callback the given period has no meaning and is dropped.
    periodic_callback_period = callback != nullptr ? period_ms : 0;
}

void TXT_SetDesktopTitle(const char *title)
{
    TXT_SetDesktopCaption(title);
}

// Each cell takes two bytes, the character and then its colours; the top bit of the colour byte
// marks blinking. Without screen data the answer is false.
static bool BlinkingCellShown()
{
    const uint8_t *cells = TXT_GetScreenData();
    for (int i = 0; cells != nullptr && i < TXT_SCREEN_W * TXT_SCREEN_H; ++i)
    {
        if (cells[i * 2 + 1] & 0x80)
        {
            return true;
        }
    }
    return false;
}

// Draws into the cell buffer each time, but updates the real screen only if the cells or the blink
// phase differ from the last presentation, or if forced.
static void DrawIfChanged(bool force)
{
    TXT_DrawDesktop();
    const uint8_t *cells = TXT_GetScreenData();
    if (cells == nullptr)
    {
        return;
    }
    // The phase flips every 250 ms: at tick 600 it is 0, at tick 800 it is 1. With nothing
    // blinking it stays at -1, so passing time alone causes no update.
    const int32_t phase = BlinkingCellShown() ? int32_t((SDL_GetTicks() / 250) % 2) : -1;
    if (!force && phase == presented_phase && memcmp(cells, presented_cells, TXT_SCREEN_BYTES) == 0)
    {
        return;
    }
    memcpy(presented_cells, cells, TXT_SCREEN_BYTES);
    presented_phase = phase;
    TXT_UpdateScreen();
    ++present_count;
}

// Waits up to `ms` milliseconds, or until an input event is pending. SDL's
// own timed wait sleeps on the display connection, so an idle launcher does
// not wake every millisecond to look.
static void WaitFor(uint32_t ms)
{
    // With a null event SDL leaves the pending event in the queue, where TXT_HandleEvents finds
    // it.
    SDL_WaitEventTimeout(nullptr, int(ms));
}

// Sleeps until the next thing that can change the screen: an event, a blink change or the
// callback's period, and then runs the callback.
static void Wait()
{
    const bool blinking = BlinkingCellShown();
    // Time left to the next phase change, from 1 to 250 ms: at tick 600 it is 150. The waits add
    // one more to wake up past the change.
    const uint32_t to_blink = 250 - SDL_GetTicks() % 250;
    if (periodic_callback == nullptr)
    {
        if (blinking)
        {
            WaitFor(to_blink + 1);
        }
        else
        {
            // Nothing can change without input here, so the wait has no limit.
            SDL_WaitEvent(nullptr);
        }
        return;
    }
    const unsigned int period = periodic_callback_period;
    // If the blink comes before the period ends, the wait is cut short and the callback runs
    // early. The period is thus a longest wait between calls, not an exact interval, and events
    // shorten it as well.
    if (blinking && (period == 0 || period > to_blink))
    {
        WaitFor(to_blink + 1);
    }
    else if (!blinking && period == 0)
    {
        SDL_WaitEvent(nullptr);
    }
    else
    {
        WaitFor(period);
    }
    // The callback may remove itself or set another.
    TxtIdleCallback callback = periodic_callback;
    if (callback != nullptr)
    {
        callback(periodic_callback_data);
    }
}

// A window event (exposed, resized) needs the screen presented again even
// when no cell changed.
static bool WindowEventPending()
{
    // SDL's queue must be pumped before it is peeked at. The peek removes nothing, so the events
    // remain for TXT_HandleEvents.
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT) > 0;
}

// Runs until the last window is closed. Each pass handles events, draws the result and only then
// sleeps, so that a change is visible before the wait.
void TXT_GUIMainLoop()
{
    main_loop_running = 1;
    // The first pass presents the screen whatever was shown before.
    bool force = true;
    while (main_loop_running == 1)
    {
        // Has to come before TXT_HandleEvents, which takes the events out of the queue; the call
        // stands first so that it is made on each pass.
        force = WindowEventPending() || force;
        TXT_HandleEvents();
        // Checked right after the events, as one of them may have closed the last window; there is
        // then nothing left to draw or wait for.
        if (TXT_WindowCount() == 0)
        {
            main_loop_running = 0;
            break;
        }
        DrawIfChanged(force);
        force = false;
        Wait();
    }
    presented_phase = -1;
}
