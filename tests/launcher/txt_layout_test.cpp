// The launcher's table shaping, scroll pane, message box and main loop, on
// the headless text screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "../display/textui/textui_fixture.h"
#include "display/textui/label.h"
#include "display/textui/strut.h"
#include "launcher/txt_layout.h"
#include "launcher/txt_widgets.h"

using NetgameLayout = fixture::TextScreen;

namespace {

int destroyed = 0;

// A label that counts its destruction.
TxtWidget *CountedLabel(const char *text)
{
    // Static because the labels keep a pointer to this class for as long as they live. It is a
    // copy, so ordinary labels keep their own destroy and are not counted.
    static TxtWidgetClass counted = txt_label_class;
    counted.destroy = [](TxtWidget *w) {
        ++destroyed;
        // The override replaces the label's own destroy, so it has to pass the call on for the
        // label to be released.
        txt_label_class.destroy(w);
    };
    TxtLabel *label = TXT_NewLabel(text);
    label->widget.widget_class = &counted;
    return &label->widget;
}

bool IsStrut(TxtWidget *w, int width)
{
    // A cell can be null or the span marker, which is no widget, so both are ruled out before the
    // class is read. The cast holds only once the class matches.
    return w != nullptr && w != TXT_CELL_SPAN_RIGHT && w->widget_class == &txt_strut_class
           && reinterpret_cast<TxtStrut *>(w)->width == width;
}

}  // namespace

TEST_F(NetgameLayout, SetTableColumnsGrowsAndShrinks)
{
    struct Case
    {
        int columns;
        int cells;
        // Labels lost with the removed columns: going from 3 to 2 takes the third cell of both
        // full rows. The strut dropped from the first row is not counted.
        int destroyed;
    };
    // 3 columns: the first row of struts, two full rows, one cell of a third.
    const Case cases[] = {{6, 6 * 3 + 1, 0}, {2, 2 * 3 + 1, 2}, {3, 3 * 3 + 1, 0}};
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.columns);
        destroyed = 0;
        TxtTable *table = TXT_NewTable(3);
        for (int i = 0; i < 7; ++i)
        {
            TXT_AddWidget(table, CountedLabel("x"));
        }
        // Cells are stored row by row, so index 3 is the first label, behind the three struts.
        // After the reshaping it must begin the second row, at index c.columns.
        TxtWidget *first = table->widgets[3];
        TXT_SetTableColumns(table, c.columns);
        EXPECT_EQ(table->columns, c.columns);
        EXPECT_EQ(table->num_widgets, c.cells);
        EXPECT_EQ(destroyed, c.destroyed);
        EXPECT_EQ(table->widgets[c.columns], first);
        // Runs only when the table grew. With 6 columns, columns 3 to 5 get a zero-width strut in
        // the first row and span markers in the two full rows. The unfinished last row is not
        // padded, hence 6 x 3 + 1 = 19 cells.
        for (int col = 3; col < c.columns; ++col)
        {
            EXPECT_TRUE(IsStrut(table->widgets[col], 0)) << col;
            EXPECT_EQ(table->widgets[c.columns + col], TXT_CELL_SPAN_RIGHT);
            EXPECT_EQ(table->widgets[2 * c.columns + col], TXT_CELL_SPAN_RIGHT);
        }
        destroyed = 0;
        TXT_DestroyWidget(&table->widget);
        // Together with the labels dropped earlier this makes 7, so none is lost and none is
        // destroyed twice.
        EXPECT_EQ(destroyed, 7 - c.destroyed);
    }
}

TEST_F(NetgameLayout, HorizBoxColumnWidthsAndSelection)
{
    TxtButton *a = TXT_NewButton("a");
    TxtButton *b = TXT_NewButton("bb");
    TxtTable *box = TXT_NewHorizBox({&a->widget, TXT_CELL_EMPTY, &b->widget});
    EXPECT_EQ(box->columns, 3);
    TXT_SetColumnWidths(box, {5, 1, 4});
    TXT_CalcWidgetSize(&box->widget);
    // The set widths decide the size, not the button texts: 5 + 1 + 4 = 10.
    EXPECT_EQ(box->widget.w, 10u);
    TxtTable *outer = TXT_NewTable(1);
    TXT_AddWidgets(outer, {&TXT_NewButton("top")->widget, &box->widget});
    EXPECT_EQ(TXT_SelectWidget(outer, &b->widget), 1);
    // Row 0 holds the strut and row 1 "top", so the box is row 2. Selecting b also sets the column
    // inside the nested box, so the selection can be followed from outer down to b.
    EXPECT_EQ(outer->selected_y, 2);
    EXPECT_EQ(box->selected_x, 2);
    EXPECT_EQ(TXT_GetSelectedWidget(outer), &b->widget);
    TxtButton *stranger = TXT_NewButton("no");
    EXPECT_EQ(TXT_SelectWidget(outer, &stranger->widget), 0);
    // It was never added to a table, so destroying outer would not reach it.
    TXT_DestroyWidget(&stranger->widget);
    // From the empty middle cell the right neighbour is tried first.
    EXPECT_EQ(TXT_FindSelectableColumn(box, 1, 1), 2);
    EXPECT_EQ(TXT_FindSelectableColumn(box, 1, 0), 0);
    TXT_DestroyWidget(&outer->widget);
}

// A pane of 10 rows over a table of 30 buttons.
struct ServerList
{
    // The window holds the pane and the pane holds the table; the tests close only the window.
    TxtWindow *window;
    TxtTable *table;
    TxtScrollPane *pane;
};

static ServerList MakeServerList(int rows, int pane_h)
{
    ServerList list;
    list.window = TXT_NewWindow("Servers");
    list.table = TXT_NewTable(1);
    for (int i = 0; i < rows; ++i)
    {
        char text[16];
        snprintf(text, sizeof(text), "Server %03d", i);
        TXT_AddWidget(list.table, &TXT_NewButton(text)->widget);
    }
    list.pane = TXT_NewScrollPane(20, pane_h, &list.table->widget);
    TXT_AddWidget(list.window, &list.pane->widget);
    TXT_DrawDesktop();
    return list;
}

TEST_F(NetgameLayout, ScrollPaneOverThirtyRows)
{
    ServerList list = MakeServerList(30, 10);
    TxtWidget *pane = &list.pane->widget;
    TXT_CalcWidgetSize(pane);
    EXPECT_EQ(pane->w, 21u) << "a vertical bar column";
    EXPECT_EQ(pane->h, 10u);
    TXT_DrawDesktop();
    EXPECT_EQ(Char(pane->x + 20, pane->y), 0x18);
    EXPECT_EQ(Char(pane->x + 20, pane->y + 9), 0x19);
    EXPECT_EQ(Char(pane->x + 20, pane->y + 1), 0xdb);
    EXPECT_EQ(Attr(pane->x + 20, pane->y + 2), 0x70);
    EXPECT_EQ(TXT_SelectableWidget(pane), 1);

    // Page Down: the selection passes rows until their heights reach 9.
    EXPECT_EQ(TXT_WidgetKeyPress(pane, 209), 1);
    // Row 0 of the table is the strut, so row 10 is Server 009, the last of the ten visible rows.
    // That is why the offset is still 0 after drawing.
    EXPECT_EQ(list.table->selected_y, 1 + 9);
    TXT_DrawDesktop();
    EXPECT_EQ(list.pane->y, 0);
    EXPECT_EQ(TXT_WidgetKeyPress(pane, 175), 1);
    TXT_DrawDesktop();
    EXPECT_EQ(list.pane->y, 1) << "the selection is brought into view";
    EXPECT_EQ(Row(pane->y + 9, pane->x, pane->x + 10), "Server 010");
    EXPECT_EQ(TXT_WidgetKeyPress(pane, 173), 1);
    EXPECT_EQ(Row(pane->y + 9, pane->x, pane->x + 10), "Server 010");

    // The wheel scrolls three rows.
    TXT_WidgetMousePress(pane, pane->x, pane->y, TXT_MOUSE_SCROLLDOWN);
    TXT_DrawDesktop();
    EXPECT_EQ(list.pane->y, 4);
    EXPECT_EQ(Row(pane->y, pane->x, pane->x + 10), "Server 004");

    struct Click
    {
        int row;  // within the bar
        int offset;
    };
    // Arrows step by one; the track jumps to ((d - 1) x 20 + 6) / 7.
    const Click clicks[] = {{9, 5}, {0, 4}, {1, 0}, {5, 12}, {8, 20}, {9, 20}};
    // The clicks build on each other, starting from offset 4. Row 5 gives (4 x 20 + 6) / 7 = 12
    // and row 8 gives 146 / 7 = 20. That is the largest offset for 30 rows in a pane of 10, so the
    // last arrow click changes nothing.
    for (const Click &c : clicks)
    {
        TXT_WidgetMousePress(pane, pane->x + 20, pane->y + c.row, TXT_MOUSE_LEFT);
        TXT_DrawDesktop();
        EXPECT_EQ(list.pane->y, c.offset) << c.row;
    }
    // At the bottom the block stands on the last shade cell.
    EXPECT_EQ(Char(pane->x + 20, pane->y + 8), 0xdb);
    EXPECT_EQ(Row(pane->y + 9, pane->x, pane->x + 10), "Server 029");
    TXT_CloseWindow(list.window);
}

// Without a table there is no selection to move, so the keys scroll the pane itself and return 0
// when it can go no further that way.
TEST_F(NetgameLayout, ScrollPaneKeysWithoutATable)
{
    TxtLabel *wide = TXT_NewLabel("0123456789abcdefghij\nline 2\nline 3");
    TxtWindow *win = TXT_NewWindow(nullptr);
    TxtScrollPane *pane = TXT_NewScrollPane(8, 2, &wide->widget);
    TXT_AddWidget(win, &pane->widget);
    TXT_DrawDesktop();
    TxtWidget *w = &pane->widget;
    TXT_CalcWidgetSize(w);
    // The text of 20 x 3 cells exceeds 8 x 2 both ways, so each bar adds one cell: 8 + 1 wide and
    // 2 + 1 high.
    EXPECT_EQ(w->w, 9u);
    EXPECT_EQ(w->h, 3u);
    TXT_DrawDesktop();
    // Horizontal bar: block at x + 1 at offset 0.
    EXPECT_EQ(Row(w->y + 2, w->x, w->x + 8), "\x1b\xdb\xb1\xb1\xb1\xb1\xb1\x1a");
    EXPECT_EQ(TXT_WidgetKeyPress(w, 172), 0) << "nothing to the left";
    EXPECT_EQ(TXT_WidgetKeyPress(w, 174), 1);
    EXPECT_EQ(TXT_WidgetKeyPress(w, 175), 1);
    EXPECT_EQ(TXT_WidgetKeyPress(w, 175), 0) << "the last row shows";
    TXT_DrawDesktop();
    EXPECT_EQ(Row(w->y, w->x, w->x + 8), "ine 2   ");
    EXPECT_EQ(TXT_WidgetKeyPress(w, 209), 0);
    EXPECT_EQ(TXT_WidgetKeyPress(w, 201), 1);
    EXPECT_EQ(pane->y, 0);
    TXT_CloseWindow(win);
}

TEST_F(NetgameLayout, MessageBoxCutsItsTextAndClosesOnEscape)
{
    const std::string long_text(300, 'x');
    TxtWindow *box = TXT_MessageBox("Note", "%s", long_text.c_str());
    TxtLabel *label = reinterpret_cast<TxtLabel *>(box->table.widgets[3]);
    EXPECT_EQ(std::string(label->label), std::string(255, 'x'));
    EXPECT_EQ(box->actions[0], nullptr);
    EXPECT_EQ(box->actions[2], nullptr);
    ASSERT_NE(box->actions[1], nullptr);
    EXPECT_EQ(box->actions[1]->key, 27);
    EXPECT_STREQ(box->actions[1]->label, "Close");
    TXT_CloseWindow(box);

    TxtWindow *small = TXT_MessageBox(nullptr, "%d players", 4);
    TXT_DrawDesktop();
    EXPECT_EQ(Row(small->table.widgets[3]->y, small->table.widgets[3]->x, small->table.widgets[3]->x + 9),
              "4 players");
    // Queued before the loop starts, since the loop holds this thread until the window has closed.
    PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    TXT_GUIMainLoop();
    EXPECT_EQ(TXT_WindowCount(), 0);
}

namespace {

struct Idle
{
    int calls;
    int limit;
    uint64_t presents_at_first;
};

void IdleTick(void *user_data)
{
    auto *idle = static_cast<Idle *>(user_data);
    if (idle->calls++ == 0)
    {
        idle->presents_at_first = TXT_MainLoopPresentCount();
    }
    if (idle->calls == idle->limit)
    {
        // Removed before the window closes: idle is a local of the test, and the callback must not
        // be left pointing at it.
        TXT_SetPeriodicCallback(nullptr, nullptr, 0);
        TXT_CloseWindow(TXT_TopWindow());
    }
}

}  // namespace

TEST_F(NetgameLayout, MainLoopRunsItsCallbackAndPresentsOnlyChanges)
{
    TxtWindow *win = TXT_NewWindow("Idle");
    TXT_AddWidget(win, &TXT_NewLabel("nothing changes")->widget);
    Idle idle{0, 40, 0};
    TXT_SetPeriodicCallback(IdleTick, &idle, 1);
    const uint64_t before = TXT_MainLoopPresentCount();
    TXT_GUIMainLoop();
    EXPECT_EQ(idle.calls, 40);
    // The first tick finds one present already made, that of the new window. The 39 ticks after it
    // must add none.
    EXPECT_EQ(idle.presents_at_first, before + 1);
    EXPECT_EQ(TXT_MainLoopPresentCount(), before + 1) << "an unchanged screen is not presented again";
    EXPECT_EQ(TXT_WindowCount(), 0);
}
