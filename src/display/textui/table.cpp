// Text-screen tables: measuring the grid with its spans, placing, drawing,
// and moving the selection with keys and the mouse.
#include "display/textui/table.h"

#include <SDL.h>

#include <cstdlib>
#include <vector>

#include "display/textui/screen.h"
#include "display/textui/separator.h"
#include "display/textui/strut.h"
#include "core/system.h"

// Arranges widgets in a grid kept as one array, row by row, in which marker pointers stand for
// cells that a neighbour covers. Adding fills the array, measuring turns it into row heights and
// column widths, and layout measures again and gives each real widget its place and size. Drawing
// and mouse hits use those stored places, so layout has to run after the cells change and before
// either of them. Drawing, keys, mouse and focus share one selected cell, moved through
// TXT_SelectTableCell so that the focus follows it.
TxtWidget txt_cell_markers[3];

// ---------------------------------------------------------------------------
// Cells and spans
// ---------------------------------------------------------------------------

static bool IsRealWidget(const TxtWidget *w)
{
    // Markers are told apart by address alone, so this test has to come before a cell is used as a
    // widget.
    return w != nullptr && w != TXT_CELL_SPAN_RIGHT && w != TXT_CELL_SPAN_DOWN && w != TXT_CELL_ROW_END;
}

int TXT_TableRows(const TxtTable *table)
{
    // Rounds up, because the last row may be unfinished: 7 cells in 3 columns give (7 + 2) / 3 = 3
    // rows.
    return (table->num_widgets + table->columns - 1) / table->columns;
}

static bool CellIndexValid(const TxtTable *table, int64_t index)
{
    return index >= 0 && index < table->num_widgets;
}

static int64_t CellIndex(const TxtTable *table, int x, int y)
{
    // Widened before the multiplication so that a large row number cannot overflow int.
    return int64_t(y) * table->columns + x;
}

// The widget at (x, y), or null when the cell is empty, a marker or outside.
static TxtWidget *RealWidgetAt(const TxtTable *table, int x, int y)
{
    // The index check alone would not catch a bad column: with 3 columns, x = 3 on row 0 gives
    // index 3, which is the valid cell (0, 1).
    if (x < 0 || x >= table->columns)
    {
        return nullptr;
    }
    int64_t index = CellIndex(table, x, y);
    if (!CellIndexValid(table, index) || !IsRealWidget(table->widgets[index]))
    {
        return nullptr;
    }
    return table->widgets[index];
}

static void CellSpan(const TxtTable *table, int x, int y, int *span_w, int *span_h)
{
    // The height comes first, from the unbroken run of down markers below the cell, because the
    // width must then hold on all of those rows.
    int h = 1;
    while (true)
    {
        int64_t index = CellIndex(table, x, y + h);
        if (!CellIndexValid(table, index) || table->widgets[index] != TXT_CELL_SPAN_DOWN)
        {
            break;
        }
        ++h;
    }
    // The width starts as the rest of the row and shrinks to the narrowest run found. With 3
    // columns and a row of A, right marker, B, A starts at 3 and is cut to 2 when c reaches B.
    int w = table->columns - x;
    for (int r = y; r < y + h; ++r)
    {
        for (int c = x + 1; c < x + w; ++c)
        {
            int64_t index = CellIndex(table, c, r);
            // Running off the array does not narrow the span, so a lone widget in an unfinished
            // last row covers the columns to its right as well.
            if (!CellIndexValid(table, index))
            {
                break;
            }
            TxtWidget *cell = table->widgets[index];
            // On the widget's own row a down marker belongs to something above and ends the span;
            // on the lower rows it may be part of this widget's block.
            if (cell == TXT_CELL_SPAN_RIGHT || (r > y && cell == TXT_CELL_SPAN_DOWN))
            {
                continue;
            }
            w = c - x;
            break;
        }
    }
    *span_w = w;
    *span_h = h;
}

static void AppendCell(TxtTable *table, TxtWidget *cell)
{
    table->widgets = static_cast<TxtWidget **>(
        I_Realloc(table->widgets, sizeof(TxtWidget *) * size_t(table->num_widgets + 1)));
    table->widgets[table->num_widgets++] = cell;
}

static void PadRow(TxtTable *table)
{
    // Right markers stretch the row's last widget to the edge. A row that is already full gets
    // nothing, so ending it twice adds no blank row.
    while (table->num_widgets % table->columns != 0)
    {
        AppendCell(table, TXT_CELL_SPAN_RIGHT);
    }
}

// ---------------------------------------------------------------------------
// Construction
// ---------------------------------------------------------------------------

void TXT_InitTable(TxtTable *table, const TxtWidgetClass *widget_class, int columns)
{
    TXT_InitWidget(&table->widget, widget_class);
    // The column count is a divisor throughout, so it must be at least 1.
    table->columns = columns < 1 ? 1 : columns;
    table->widgets = nullptr;
    table->num_widgets = 0;
    table->selected_x = 0;
    table->selected_y = 0;
    // Row 0 is one empty strut per column, so the first widget a caller adds lands on row 1.
    // TXT_ClearTable relies on this row being there.
    for (int i = 0; i < table->columns; ++i)
    {
        TXT_AddWidget(table, &TXT_NewStrut(0, 0)->widget);
    }
}

TxtTable *TXT_NewTable(int columns)
{
    auto *table = static_cast<TxtTable *>(TXT_AllocWidget(sizeof(TxtTable), "TXT_NewTable"));
    TXT_InitTable(table, &txt_table_class, columns);
    return table;
}

void TXT_AddWidget(TxtTable *table, TxtWidget *item)
{
    if (table == nullptr)
    {
        // A refused window takes nothing; the widget is not leaked.
        if (IsRealWidget(item))
        {
            TXT_DestroyWidget(item);
        }
        return;
    }
    if (item == TXT_CELL_ROW_END)
    {
        PadRow(table);
        return;
    }
    if (IsRealWidget(item) && item->widget_class == &txt_separator_class)
    {
        // Looks back over the previous row's padding for its last widget. In 3 columns a separator
        // is stored as itself and two right markers, so i steps back two cells to find it.
        int i = table->num_widgets - 1;
        while (i >= 0 && table->widgets[i] == TXT_CELL_SPAN_RIGHT)
        {
            --i;
        }
        if (i >= 0 && IsRealWidget(table->widgets[i])
            && table->widgets[i]->widget_class == &txt_separator_class)
        {
            // Two separators in a row collapse into the newer one.
            TXT_DestroyWidget(table->widgets[i]);
            // The new separator takes over the old slot, and the padding already behind it still
            // fits.
            table->widgets[i] = item;
            item->parent = &table->widget;
            return;
        }
        // The first padding closes an open row so that the separator starts in column 0; the
        // second makes it span the full width.
        PadRow(table);
        AppendCell(table, item);
        item->parent = &table->widget;
        PadRow(table);
        return;
    }
    AppendCell(table, item);
    if (IsRealWidget(item))
    {
        item->parent = &table->widget;
    }
}

void TXT_ClearTable(TxtTable *table)
{
    // Starts behind row 0, whose struts stay for the next filling.
    for (int i = table->columns; i < table->num_widgets; ++i)
    {
        if (IsRealWidget(table->widgets[i]))
        {
            TXT_DestroyWidget(table->widgets[i]);
        }
    }
    if (table->num_widgets > table->columns)
    {
        // The selection keeps its old coordinates, which may now lie past the last row; the bounds
        // checks then report no widget there.
        table->num_widgets = table->columns;
    }
}

void TXT_DestroyTable(TxtWidget *widget)
{
    auto *table = reinterpret_cast<TxtTable *>(widget);
    // Everything goes, the first row's struts and the cell array included, so
    // that destroying a table or window leaks nothing.
    for (int i = 0; i < table->num_widgets; ++i)
    {
        if (IsRealWidget(table->widgets[i]))
        {
            TXT_DestroyWidget(table->widgets[i]);
        }
    }
    free(table->widgets);
    // Only the cell array is freed here, not the table record; the reset leaves an empty table
    // that can be destroyed again without a second free.
    table->widgets = nullptr;
    table->num_widgets = 0;
}

// ---------------------------------------------------------------------------
// Measuring and layout
// ---------------------------------------------------------------------------

void TXT_MeasureTable(TxtTable *table, uint32_t *row_heights, uint32_t *column_widths)
{
    // The caller provides one height per row and one width per column. Cells covering a single
    // grid square set the base sizes first, so that spanning widgets add only what is still
    // lacking.
    int rows = TXT_TableRows(table);
    for (int c = 0; c < table->columns; ++c)
    {
        column_widths[c] = 0;
    }
    for (int r = 0; r < rows; ++r)
    {
        row_heights[r] = 0;
        for (int c = 0; c < table->columns; ++c)
        {
            TxtWidget *w = RealWidgetAt(table, c, r);
            if (w == nullptr)
            {
                continue;
            }
            // Refreshes w and h from the widget's content, since an earlier layout may have
            // stretched them; the second pass relies on these values too.
            TXT_CalcWidgetSize(w);
            int sw, sh;
            CellSpan(table, c, r, &sw, &sh);
            if (sw == 1 && sh == 1)
            {
                if (row_heights[r] < w->h)
                {
                    row_heights[r] = w->h;
                }
                if (column_widths[c] < w->w)
                {
                    column_widths[c] = w->w;
                }
            }
        }
    }
    for (int r = 0; r < rows; ++r)
    {
        for (int c = 0; c < table->columns; ++c)
        {
            TxtWidget *w = RealWidgetAt(table, c, r);
            if (w == nullptr)
            {
                continue;
            }
            int sw, sh;
            CellSpan(table, c, r, &sw, &sh);
            uint32_t total_w = 0;
            for (int i = c; i < c + sw; ++i)
            {
                total_w += column_widths[i];
            }
            // The whole shortage goes to the span's first column. A widget 10 wide over columns of
            // 3 and 4 lacks 3, so the first column becomes 6. Later widgets already see the wider
            // column.
            if (total_w < w->w)
            {
                column_widths[c] += w->w - total_w;
            }
            uint32_t total_h = 0;
            for (int i = r; i < r + sh; ++i)
            {
                total_h += row_heights[i];
            }
            if (total_h < w->h)
            {
                row_heights[r] += w->h - total_h;
            }
        }
    }
}

struct Grid
{
    std::vector<uint32_t> rows;
    std::vector<uint32_t> columns;
};

static Grid Measure(TxtTable *table)
{
    Grid grid;
    // The spare entry keeps the vector from being empty when there are no cells; the measuring
    // does not write to it.
    grid.rows.resize(size_t(TXT_TableRows(table)) + 1);
    grid.columns.resize(size_t(table->columns));
    TXT_MeasureTable(table, grid.rows.data(), grid.columns.data());
    return grid;
}

void TXT_CalcTableWidgetSize(TxtWidget *widget)
{
    auto *table = reinterpret_cast<TxtTable *>(widget);
    Grid grid = Measure(table);
    widget->w = 0;
    widget->h = 0;
    for (uint32_t v : grid.columns)
    {
        widget->w += v;
    }
    for (int r = 0; r < TXT_TableRows(table); ++r)
    {
        widget->h += grid.rows[size_t(r)];
    }
}

void TXT_LayoutTable(TxtWidget *widget)
{
    auto *table = reinterpret_cast<TxtTable *>(widget);
    Grid grid = Measure(table);
    if (table->columns == 1)
    {
        // A single column takes the width its owner has set, so its content can fill a window;
        // with more columns the measured widths stand.
        grid.columns[0] = widget->w;
    }
    int draw_y = widget->y;
    for (int r = 0; r < TXT_TableRows(table); ++r)
    {
        int draw_x = widget->x;
        for (int c = 0; c < table->columns; ++c)
        {
            TxtWidget *w = RealWidgetAt(table, c, r);
            if (w != nullptr)
            {
                int sw, sh;
                CellSpan(table, c, r, &sw, &sh);
                uint32_t span_w = 0, span_h = 0;
                for (int i = c; i < c + sw; ++i)
                {
                    span_w += grid.columns[size_t(i)];
                }
                for (int i = r; i < r + sh; ++i)
                {
                    span_h += grid.rows[size_t(i)];
                }
                w->w = span_w;
                w->h = span_h;
                bool separator = w->widget_class == &txt_separator_class;
                // Left-aligned widgets keep the full span as their size. The others go back to
                // their own size and are shifted: 8 wide in a span of 20 starts at offset 6 when
                // centred and 12 when right-aligned.
                if (w->align == TXT_HORIZ_CENTER)
                {
                    TXT_CalcWidgetSize(w);
                    w->x = separator ? draw_x : draw_x + int((span_w - w->w) / 2);
                }
                else if (w->align == TXT_HORIZ_RIGHT)
                {
                    TXT_CalcWidgetSize(w);
                    w->x = separator ? draw_x : draw_x + int(span_w - w->w);
                }
                else
                {
                    w->x = draw_x;
                }
                w->y = draw_y;
                // Comes after place and size are set, because a nested table lays out its cells
                // from its own x, y and w.
                TXT_LayoutWidget(w);
            }
            draw_x += int(grid.columns[size_t(c)]);
        }
        draw_y += int(grid.rows[size_t(r)]);
    }
}

// ---------------------------------------------------------------------------
// Selection
// ---------------------------------------------------------------------------

int32_t TXT_IsCellSelectable(TxtTable *table, int x, int y)
{
    TxtWidget *w = RealWidgetAt(table, x, y);
    return w != nullptr && TXT_SelectableWidget(w) && w->visible;
}

void TXT_SelectTableCell(TxtTable *table, int x, int y)
{
    // Selecting the current cell again leaves the focus untouched.
    if (x == table->selected_x && y == table->selected_y)
    {
        return;
    }
    // Focus moves only while the table itself has it: the old cell loses it, the coordinates
    // change, then the new cell gains it. Otherwise just the coordinates change, and
    // TXT_TableFocused passes the focus on later.
    if (table->widget.focused)
    {
        int64_t index = CellIndex(table, table->selected_x, table->selected_y);
        if (table->selected_x >= 0 && table->selected_x < table->columns && CellIndexValid(table, index)
            && IsRealWidget(table->widgets[index]) && table->widgets[index]->focused)
        {
            TXT_SetWidgetFocus(table->widgets[index], 0);
        }
    }
    table->selected_x = x;
    table->selected_y = y;
    if (table->widget.focused)
    {
        TxtWidget *w = RealWidgetAt(table, x, y);
        if (w != nullptr && !w->focused)
        {
            TXT_SetWidgetFocus(w, 1);
        }
    }
}

int TXT_FindSelectableColumn(TxtTable *table, int row, int column)
{
    // Searches outwards from the column, and a tie goes to the right: from column 1 with 0 and 2
    // both selectable, 2 is returned. Probing beyond the edges is harmless, as such cells count as
    // not selectable.
    for (int i = 0; i <= table->columns; ++i)
    {
        if (TXT_IsCellSelectable(table, column + i, row))
        {
            return column + i;
        }
        if (TXT_IsCellSelectable(table, column - i, row))
        {
            return column - i;
        }
    }
    return -1;
}

// The selectable visible widget on row r nearest to the selected column.
static bool SelectNearestOnRow(TxtTable *table, int r)
{
    const int column = TXT_FindSelectableColumn(table, r, table->selected_x);
    if (column < 0)
    {
        return false;
    }
    TXT_SelectTableCell(table, column, r);
    return true;
}

int TXT_TableSelectable(TxtWidget *widget)
{
    auto *table = reinterpret_cast<TxtTable *>(widget);
    if (TXT_IsCellSelectable(table, table->selected_x, table->selected_y))
    {
        return 1;
    }
    // Asking can change the state: when the current cell cannot be selected, the selection moves
    // to the first selectable widget in array order.
    for (int i = 0; i < table->num_widgets; ++i)
    {
        TxtWidget *w = table->widgets[i];
        if (IsRealWidget(w) && TXT_SelectableWidget(w))
        {
            // Turns the index back into a cell: in 3 columns, index 7 is column 1, row 2.
            TXT_SelectTableCell(table, i % table->columns, i / table->columns);
            return 1;
        }
    }
    return 0;
}

void TXT_TableFocused(TxtWidget *widget, int focused)
{
    auto *table = reinterpret_cast<TxtTable *>(widget);
    TxtWidget *w = RealWidgetAt(table, table->selected_x, table->selected_y);
    if (w != nullptr)
    {
        TXT_SetWidgetFocus(w, focused);
    }
}

// ---------------------------------------------------------------------------
// Drawing, keys and mouse
// ---------------------------------------------------------------------------

void TXT_DrawTable(TxtWidget *widget)
{
    auto *table = reinterpret_cast<TxtTable *>(widget);
    // Drawing may move the selection, from its row downwards, to the nearest cell that can take
    // it. A selection that is still valid is found at once and stays; if no row qualifies, it
    // stays too.
    for (int r = table->selected_y; r < TXT_TableRows(table); ++r)
    {
        if (SelectNearestOnRow(table, r))
        {
            break;
        }
    }

    int32_t fg, bg;
    TXT_SaveColors(&fg, &bg);
    for (int i = 0; i < table->num_widgets; ++i)
    {
        TxtWidget *w = table->widgets[i];
        if (!IsRealWidget(w))
        {
            continue;
        }
        // Widgets such as the separator draw from the cursor and change the colours, so both are
        // set afresh for each cell.
        TXT_GotoXY(w->x, w->y);
        TXT_RestoreColors(fg, bg);
        TXT_DrawWidget(w);
    }
    TXT_RestoreColors(fg, bg);
}

int TXT_TableKeyPress(TxtWidget *widget, int key)
{
    auto *table = reinterpret_cast<TxtTable *>(widget);
    TxtWidget *selected = RealWidgetAt(table, table->selected_x, table->selected_y);
    // The selected widget gets the key first. A nested table therefore moves its own selection
    // until it returns 0 at its edge, and only then does this table move.
    if (selected != nullptr && TXT_SelectableWidget(selected) && selected->widget_class->key_press != nullptr
        && TXT_WidgetKeyPress(selected, key))
    {
        return 1;
    }

    // Steps through the array row by row, backwards with Shift. It does not wrap: returning 0 at
    // either end lets an enclosing table carry on.
    if (key == 9)
    {
        int step = (SDL_GetModState() & KMOD_SHIFT) ? -1 : 1;
        int64_t start = CellIndex(table, table->selected_x, table->selected_y);
        for (int64_t i = start + step; i >= 0 && i < table->num_widgets; i += step)
        {
            TxtWidget *w = table->widgets[i];
            if (IsRealWidget(w) && TXT_SelectableWidget(w))
            {
                TXT_SelectTableCell(table, int(i % table->columns), int(i / table->columns));
                return 1;
            }
        }
        return 0;
    }
    if (key == 175 || key == 173)
    {
        int step = key == 175 ? 1 : -1;
        // Rows with nothing selectable are skipped. The column may shift, since each row offers
        // the cell nearest to the selected column.
        for (int r = table->selected_y + step; r >= 0 && r < TXT_TableRows(table); r += step)
        {
            if (SelectNearestOnRow(table, r))
            {
                return 1;
            }
        }
        return 0;
    }
    if (key == 172 || key == 174)
    {
        int step = key == 174 ? 1 : -1;
        // Stays on the selected row and stops at its edge, again returning 0 so that an enclosing
        // table can use the key.
        for (int c = table->selected_x + step; c >= 0 && c < table->columns; c += step)
        {
            if (TXT_IsCellSelectable(table, c, table->selected_y))
            {
                TXT_SelectTableCell(table, c, table->selected_y);
                return 1;
            }
        }
        return 0;
    }
    return 0;
}

void TXT_TableMousePress(TxtWidget *widget, int x, int y, int button)
{
    auto *table = reinterpret_cast<TxtTable *>(widget);
    for (int i = 0; i < table->num_widgets; ++i)
    {
        TxtWidget *w = table->widgets[i];
        if (!IsRealWidget(w) || !TXT_WidgetContains(w, x, y))
        {
            continue;
        }
        if (TXT_SelectableWidget(w))
        {
            // The selection moves before the press is passed on, so in a focused table the widget
            // is focused by the time it handles the click. Widgets that cannot be selected still
            // get the press.
            TXT_SelectTableCell(table, i % table->columns, i / table->columns);
        }
        TXT_WidgetMousePress(w, x, y, button);
        return;
    }
}

// The entries are positional and must follow the member order of TxtWidgetClass. The functions
// cast the widget back to its table, so the widget has to sit at the start of the table record.
const TxtWidgetClass txt_table_class = {
    TXT_TableSelectable, TXT_CalcTableWidgetSize, TXT_DrawTable, TXT_TableKeyPress,
    TXT_DestroyTable,    TXT_TableMousePress,     TXT_LayoutTable, TXT_TableFocused,
};
