// Text-screen tables: a grid of child widgets with a fixed number of columns,
// where a widget may span columns and rows; one cell is selected.
#pragma once
#include <cstdint>

#include "display/textui/widgets.h"

struct TxtTable
{
    TxtWidget widget;
    TxtWidget **widgets;  // cells in row-major order: widgets, null (empty) or span markers
    int32_t num_widgets;
    int32_t columns;      // at least 1
    int32_t selected_x;
    int32_t selected_y;
};

// The cell markers: fixed addresses that no widget can have.
extern TxtWidget txt_cell_markers[3];
inline TxtWidget *const TXT_CELL_SPAN_RIGHT = &txt_cell_markers[0];
inline TxtWidget *const TXT_CELL_SPAN_DOWN = &txt_cell_markers[1];
inline TxtWidget *const TXT_CELL_ROW_END = &txt_cell_markers[2];
inline TxtWidget *const TXT_CELL_EMPTY = nullptr;

extern const TxtWidgetClass txt_table_class;

TxtTable *TXT_NewTable(int columns);
// Sets up a table record that begins another widget (a window); the class
// decides which.
void TXT_InitTable(TxtTable *table, const TxtWidgetClass *widget_class, int columns);
void TXT_AddWidget(TxtTable *table, TxtWidget *item);
void TXT_ClearTable(TxtTable *table);
void TXT_MeasureTable(TxtTable *table, uint32_t *row_heights, uint32_t *column_widths);
int32_t TXT_IsCellSelectable(TxtTable *table, int x, int y);
void TXT_SelectTableCell(TxtTable *table, int x, int y);
// The column of the selectable, visible cell of `row` nearest to `column`
// (column + i tried before column - i, for i from 0), or -1.
int TXT_FindSelectableColumn(TxtTable *table, int row, int column);
// The table's row count (the last row may be incomplete).
int TXT_TableRows(const TxtTable *table);

// The class operations, shared with the window class.
int TXT_TableSelectable(TxtWidget *widget);
void TXT_CalcTableWidgetSize(TxtWidget *widget);
void TXT_DrawTable(TxtWidget *widget);
int TXT_TableKeyPress(TxtWidget *widget, int key);
void TXT_DestroyTable(TxtWidget *widget);
void TXT_TableMousePress(TxtWidget *widget, int x, int y, int button);
void TXT_LayoutTable(TxtWidget *widget);
void TXT_TableFocused(TxtWidget *widget, int focused);
