/*
 * Checks how a text table measures, places, draws and steers its cells. Apart from one test on a
 * bare label, a test builds a table, fills it cell by cell from left to right, and compares sizes,
 * positions, selection or screen cells with numbers worked out by hand. A new table already holds
 * one strut per column, which makes a row 0 of no height, so added widgets start in row 1 and
 * selected_y counts from there. Widgets put in a table are not destroyed one by one: the tests
 * destroy just the table.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "display/textui/label.h"
#include "display/textui/separator.h"
#include "display/textui/strut.h"
#include "display/textui/table.h"
#include "test_widget.h"
#include "textui_fixture.h"

using fixture::NewTestButton;
using fixture::TestButton;
using fixture::TextScreen;

using TextTable = TextScreen;

// These overloads give TXT_AddWidget and the other generic calls the TxtWidget embedded in the
// label or button, so the pointer stays valid only as long as its owner.
static TxtWidget *W(TxtLabel *l)
{
    return &l->widget;
}
static TxtWidget *W(TestButton *b)
{
    return &b->widget;
}

// "AAAAA" covers columns 0 and 1. Column 0 takes the full 5 and column 1, with no widget of its
// own, stays at 0, so the table is 5 + 0 + 3 = 8 wide.
TEST_F(TextTable, SpanRightGivesWidthInTheSecondPass)
{
    TxtTable *t = TXT_NewTable(3);
    TXT_AddWidget(t, W(TXT_NewLabel("AAAAA")));
    TXT_AddWidget(t, TXT_CELL_SPAN_RIGHT);
    TXT_AddWidget(t, W(TXT_NewLabel("BBB")));
    // TXT_MeasureTable is not told the array sizes, so they must fit the table: 3 struts and 3
    // added cells in 3 columns make 2 rows.
    uint32_t rows[2], cols[3];
    TXT_MeasureTable(t, rows, cols);
    EXPECT_EQ(cols[0], 5u);
    EXPECT_EQ(cols[1], 0u);
    EXPECT_EQ(cols[2], 3u);
    EXPECT_EQ(rows[0], 0u);
    EXPECT_EQ(rows[1], 1u);
    TXT_CalcWidgetSize(&t->widget);
    EXPECT_EQ(t->widget.w, 8u);
    EXPECT_EQ(t->widget.h, 1u);
    TXT_DestroyWidget(&t->widget);
}

TEST_F(TextTable, LoneWidgetOnTheLastRowSpansItAndWidensTheFirstColumn)
{
    TxtTable *t = TXT_NewTable(3);
    TXT_AddWidget(t, W(TXT_NewLabel("ab")));
    TXT_AddWidget(t, W(TXT_NewLabel("cde")));
    TXT_AddWidget(t, W(TXT_NewLabel("fghi")));
    TxtLabel *wide = TXT_NewLabel("twelve chars");
    TXT_AddWidget(t, W(wide));
    uint32_t rows[3], cols[3];
    TXT_MeasureTable(t, rows, cols);
    // The first row needs 2 + 3 + 4 = 9 columns and the wide label 12, so the missing 3 go to
    // column 0: 2 + 3 = 5.
    EXPECT_EQ(cols[0], 5u);
    EXPECT_EQ(cols[1], 3u);
    EXPECT_EQ(cols[2], 4u);
    t->widget.x = 10;
    t->widget.y = 2;
    TXT_CalcWidgetSize(&t->widget);
    TXT_LayoutWidget(&t->widget);
    EXPECT_EQ(wide->widget.w, 12u);
    EXPECT_EQ(wide->widget.x, 10);
    // Table y 2, plus 0 for the strut row, plus 1 for the first row of labels.
    EXPECT_EQ(wide->widget.y, 3);
    TXT_DestroyWidget(&t->widget);
}

TEST_F(TextTable, SpanDownAndRowEnd)
{
    TxtTable *t = TXT_NewTable(2);
    TxtLabel *tall = TXT_NewLabel("a\nb\nc");
    TXT_AddWidget(t, W(tall));
    TXT_AddWidget(t, W(TXT_NewLabel("x")));
    TXT_AddWidget(t, TXT_CELL_SPAN_DOWN);
    TXT_AddWidget(t, W(TXT_NewLabel("y")));
    TxtLabel *after = TXT_NewLabel("z");
    TXT_AddWidget(t, W(after));
    TXT_AddWidget(t, TXT_CELL_ROW_END);
    // Two struts, the four cells of rows 1 and 2, then "z" and its row end: 8 cells in 4 rows.
    EXPECT_EQ(t->num_widgets, 8);
    uint32_t rows[4], cols[2];
    TXT_MeasureTable(t, rows, cols);
    // The tall label spans rows 1 and 2 (one each), so row 1 takes the extra 1.
    EXPECT_EQ(rows[1], 2u);
    EXPECT_EQ(rows[2], 1u);
    TXT_CalcWidgetSize(&t->widget);
    TXT_LayoutWidget(&t->widget);
    EXPECT_EQ(tall->widget.h, 3u);
    // Row heights above it add up to 0 + 2 + 1, from a table at y 0.
    EXPECT_EQ(after->widget.y, 3);
    EXPECT_EQ(after->widget.w, 2u);  // spans both columns
    TXT_DestroyWidget(&t->widget);
}

TEST_F(TextTable, TwoSeparatorsInARowCollapse)
{
    TxtTable *t = TXT_NewTable(3);
    TXT_AddWidget(t, W(TXT_NewLabel("a")));
    TXT_AddWidget(t, &TXT_NewSeparator("one")->widget);
    TxtSeparator *second = TXT_NewSeparator("two");
    TXT_AddWidget(t, &second->widget);
    // struts, a + two pads, separator + two pads
    EXPECT_EQ(t->num_widgets, 9);
    // The second separator takes the slot of the first instead of starting a new row. Slots 0 to 2
    // are struts and 3 to 5 hold "a" and its pads, so it sits at 6.
    EXPECT_EQ(t->widgets[6], &second->widget);
    EXPECT_EQ(t->widgets[7], TXT_CELL_SPAN_RIGHT);
    TXT_DestroyWidget(&t->widget);
}

TEST_F(TextTable, LabelsAlignInTheirCell)
{
    struct Case
    {
        int align;
        int x;
        uint32_t w;
    };
    // In a cell 20 wide, the 4 characters leave 16 over: centred starts at 16 / 2 = 8, right at
    // 16. A left-aligned label keeps the whole width of 20.
    const Case cases[] = {{TXT_HORIZ_LEFT, 0, 20}, {TXT_HORIZ_CENTER, 8, 4}, {TXT_HORIZ_RIGHT, 16, 4}};
    for (const Case &c : cases)
    {
        TxtTable *t = TXT_NewTable(1);
        TxtLabel *l = TXT_NewLabel("abcd");
        TXT_SetWidgetAlign(W(l), c.align);
        TXT_AddWidget(t, W(l));
        t->widget.x = 0;
        t->widget.y = 1;
        // The width is set by hand and TXT_CalcWidgetSize is left out, since that would shrink the
        // table to the label's 4 and leave no room to align in.
        t->widget.w = 20;
        TXT_LayoutWidget(&t->widget);
        EXPECT_EQ(l->widget.x, c.x);
        EXPECT_EQ(l->widget.w, c.w);
        TXT_GotoXY(l->widget.x, l->widget.y);
        TXT_DrawWidget(W(l));
        // Cells left of the label are not drawn and still hold 0, while a left-aligned label
        // paints its 16 spare cells with spaces.
        std::string expect = std::string(size_t(c.x), '\0') + "abcd";
        expect += std::string(c.align == TXT_HORIZ_LEFT ? 16 : 0, ' ');
        EXPECT_EQ(Row(1, 0, int(expect.size())), expect);
        EXPECT_EQ(Char(int(expect.size()), 1), 0);
        TXT_DestroyWidget(&t->widget);
        // Clears 80 x 25 cells of two bytes, so the next case again finds 0 wherever its label
        // does not draw.
        memset(TXT_GetScreenData(), 0, 4000);
    }
}

TEST_F(TextTable, LabelLinesAndColours)
{
    TxtLabel *l = TXT_NewLabel("ab\ncde");
    TXT_CalcWidgetSize(W(l));
    EXPECT_EQ(l->widget.w, 3u);
    EXPECT_EQ(l->widget.h, 2u);
    TXT_SetWidgetAlign(W(l), TXT_HORIZ_RIGHT);
    TXT_SetFGColor(l, TXT_COLOR_YELLOW);
    TXT_SetBGColor(l, TXT_COLOR_RED);
    TXT_GotoXY(2, 2);
    TXT_DrawWidget(W(l));
    EXPECT_EQ(Row(2, 2, 5), " ab");
    EXPECT_EQ(Row(3, 2, 5), "cde");
    // Background in the high four bits, foreground in the low: red 4 and yellow 14 give 0x4e.
    EXPECT_EQ(Attr(2, 2), 0x4e);
    TXT_SetLabel(l, "\xc3\xa9t\xc3\xa9");
    TXT_CalcWidgetSize(W(l));
    // Width counts characters, not bytes: these 5 bytes of UTF-8 are 3 characters.
    EXPECT_EQ(l->widget.w, 3u);
    EXPECT_EQ(l->widget.h, 1u);
    // The label's own text given again: copied before the old one goes
    // (the stored text ends at its first line's end).
    TXT_SetLabel(l, "twelve chars");
    TXT_SetLabel(l, l->label);
    EXPECT_STREQ(l->label, "twelve chars");
    TXT_CalcWidgetSize(W(l));
    EXPECT_EQ(l->widget.w, 12u);
    EXPECT_EQ(l->widget.h, 1u);
    // This label was not added to a table, so it is destroyed directly.
    TXT_DestroyWidget(W(l));
}

TEST_F(TextTable, TabAndArrowsMoveTheSelection)
{
    // Row 1: button, label, button; row 2: labels only; row 3: one button.
    TxtTable *t = TXT_NewTable(3);
    TestButton *a = NewTestButton("a"), *b = NewTestButton("b"), *c = NewTestButton("c");
    TXT_AddWidget(t, W(a));
    TXT_AddWidget(t, W(TXT_NewLabel("l")));
    TXT_AddWidget(t, W(b));
    TXT_AddWidget(t, W(TXT_NewLabel("m")));
    TXT_AddWidget(t, W(TXT_NewLabel("n")));
    TXT_AddWidget(t, W(TXT_NewLabel("o")));
    TXT_AddWidget(t, TXT_CELL_EMPTY);
    TXT_AddWidget(t, TXT_CELL_EMPTY);
    TXT_AddWidget(t, W(c));
    // Set before anything is selected, so that the chosen button gets the focus too and its
    // counters start with this first gain.
    t->widget.focused = 1;

    EXPECT_EQ(TXT_TableSelectable(&t->widget), 1);
    EXPECT_EQ(t->selected_x, 0);
    EXPECT_EQ(t->selected_y, 1);
    EXPECT_EQ(a->widget.focused, 1);

    struct Step
    {
        int key;
        bool shift;
        int result, x, y;
    };
    // The steps build on each other: each starts where the one before left the selection. Result 0
    // means the key was not used and the selection stayed put.
    const Step steps[] = {
        {174, false, 1, 2, 1},  // right, over the label
        {174, false, 0, 2, 1},  // nothing further right
        {175, false, 1, 2, 3},  // down skips the row of labels
        {175, false, 0, 2, 3},  // last row
        {173, false, 1, 2, 1},  // up skips it again
        {172, false, 1, 0, 1},
        {9, false, 1, 2, 1},
        {9, false, 1, 2, 3},
        {9, false, 0, 2, 3},  // the last selectable one: the window's actions get Tab
        {9, true, 1, 2, 1},
        {9, true, 1, 0, 1},
        {9, true, 0, 0, 1},
    };
    for (const Step &s : steps)
    {
        SDL_SetModState(s.shift ? KMOD_LSHIFT : KMOD_NONE);
        EXPECT_EQ(TXT_TableKeyPress(&t->widget, s.key), s.result) << s.key;
        EXPECT_EQ(t->selected_x, s.x) << s.key;
        EXPECT_EQ(t->selected_y, s.y) << s.key;
    }
    SDL_SetModState(KMOD_NONE);
    // Button a gains focus at the start, on the left arrow and on the last successful Shift+Tab,
    // and loses it on the first right arrow and the first Tab. Steps with result 0 add nothing.
    EXPECT_EQ(a->focus_lost, 2);
    EXPECT_EQ(a->focus_gained, 3);
    EXPECT_EQ(c->focus_gained, 2);

    // Keys go to the selected widget first.
    EXPECT_EQ(TXT_TableKeyPress(&t->widget, 'x'), 1);
    // Just 'x' is recorded, because the button turned down the arrows and Tab, which left them to
    // the table.
    EXPECT_EQ(*a->keys, std::vector<int>{'x'});

    // An invisible widget is skipped by arrows and the draw-time repair.
    b->widget.visible = 0;
    EXPECT_EQ(TXT_TableKeyPress(&t->widget, 174), 0);
    // Puts the selection on label "n", which cannot be selected. With b hidden only a and c
    // qualify, and drawing moves it to c at (2, 3).
    t->selected_x = 1;
    t->selected_y = 2;
    TXT_CalcWidgetSize(&t->widget);
    TXT_LayoutWidget(&t->widget);
    TXT_DrawWidget(&t->widget);
    EXPECT_EQ(t->selected_x, 2);
    EXPECT_EQ(t->selected_y, 3);
    TXT_DestroyWidget(&t->widget);
}

TEST_F(TextTable, MouseSelectsAndForwardsTheClick)
{
    TxtTable *t = TXT_NewTable(2);
    TestButton *a = NewTestButton("aaa"), *b = NewTestButton("bb");
    TXT_AddWidget(t, W(a));
    TXT_AddWidget(t, W(b));
    t->widget.x = 5;
    t->widget.y = 5;
    TXT_CalcWidgetSize(&t->widget);
    TXT_LayoutWidget(&t->widget);
    // "aaa" covers x 5 to 7, so x 8 is the first cell of b. The later click at x 20 is past the
    // table's end at 9 and reaches neither button.
    TXT_TableMousePress(&t->widget, 8, 5, TXT_MOUSE_LEFT);
    EXPECT_EQ(t->selected_x, 1);
    EXPECT_EQ(t->selected_y, 1);
    EXPECT_EQ(b->clicks, 1);
    TXT_TableMousePress(&t->widget, 20, 5, TXT_MOUSE_LEFT);
    EXPECT_EQ(a->clicks + b->clicks, 1);
    TXT_DestroyWidget(&t->widget);
}

TEST_F(TextTable, StrutTakesRoomOnly)
{
    TxtTable *t = TXT_NewTable(1);
    TXT_AddWidget(t, &TXT_NewStrut(7, 2)->widget);
    TXT_CalcWidgetSize(&t->widget);
    EXPECT_EQ(t->widget.w, 7u);
    EXPECT_EQ(t->widget.h, 2u);
    TXT_DrawWidget(&t->widget);
    for (int i = 0; i < 4000; ++i)
    {
        ASSERT_EQ(TXT_GetScreenData()[i], 0);
    }
    TXT_ClearTable(t);
    // Clearing removes the added strut but keeps the one that the table made for its single
    // column.
    EXPECT_EQ(t->num_widgets, 1);
    TXT_DestroyWidget(&t->widget);
}
