// The launcher widgets' rules, on the headless text screen: keys are handed
// to the widgets as the key reader's codes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "../display/textui/textui_fixture.h"
#include "display/textui/label.h"
#include "display/textui/screen.h"
#include "launcher/txt_layout.h"
#include "launcher/txt_widgets.h"

using NetgameWidgets = fixture::TextScreen;

namespace {

// Collects the signals a widget emits, in order. Tests make a fresh one for each widget, so the
// size of the list is the number of changes in that case alone.
struct Signals
{
    std::vector<std::string> seen;
};

// The user data must be the Signals handed to TXT_ConnectSignal, and it has to stay alive as long
// as the widget can still emit.
void RecordChanged(TxtWidget *, void *user_data)
{
    static_cast<Signals *>(user_data)->seen.push_back("changed");
}

// Draws the desktop and returns `n` characters of row y from x.
std::string Cells(int x, int y, int n)
{
    // The cells are read straight from the screen buffer, so without this draw they would show the
    // state before the last key or click.
    TXT_DrawDesktop();
    std::string s;
    for (int i = 0; i < n; ++i)
    {
        // A cell is two bytes, the character and then its attribute, with 80 cells to a row: cell
        // (3, 2) starts at byte (2 * 80 + 3) * 2 = 326. The character stays a raw code page byte,
        // which is why expectations are written like "\xae".
        s += char(TXT_GetScreenData()[(y * 80 + x + i) * 2]);
    }
    return s;
}

// Hands the key straight to the widget, so no window or selection is needed for it to arrive.
int Key(TxtWidget *w, int key)
{
    return TXT_WidgetKeyPress(w, key);
}

void Type(TxtWidget *w, const std::vector<int> &codes)
{
    for (int c : codes)
    {
        Key(w, c);
    }
}

}  // namespace

TEST_F(NetgameWidgets, IntegerBoxEnterTypeAndEscape)
{
    struct Case
    {
        const char *name;
        std::vector<int> keys;
        int32_t value;
        size_t changes;
    };
    // The first 13 opens the box in each case. A second one with nothing typed stores 0 and counts
    // as a change, while 27 leaves 2342 in place and emits nothing.
    const Case cases[] = {
        {"type 25, Enter", {13, '2', '5', 13}, 25, 1},
        {"type 25, Escape", {13, '2', '5', 27}, 2342, 0},
        {"Enter, Enter", {13, 13}, 0, 1},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        int32_t value = 2342;
        Signals signals;
        TxtInputBox *box = TXT_NewIntInputBox(&value, 5);
        TXT_ConnectSignal(&box->widget, "changed", RecordChanged, &signals);
        TXT_InputBoxFromValue(box);
        EXPECT_STREQ(box->buffer, "2342");
        Key(&box->widget, 13);
        EXPECT_STREQ(box->buffer, "") << "an integer box starts empty";
        EXPECT_EQ(txt_screen.input_mode, TXT_INPUT_TEXT);
        // The opening Enter was already sent above so that the empty buffer and the input mode
        // could be checked in between; the rest starts at the second code.
        Type(&box->widget, std::vector<int>(c.keys.begin() + 1, c.keys.end()));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(signals.seen.size(), c.changes);
        EXPECT_EQ(box->editing, 0);
        EXPECT_EQ(txt_screen.input_mode, TXT_INPUT_NORMAL);
        // This box was never added to a window, so the test destroys it itself.
        TXT_DestroyWidget(&box->widget);
    }
}

// A box with a range takes whole numbers within it only; anything else
// leaves the value, emits nothing and opens a message box with the range.
TEST_F(NetgameWidgets, RangedIntegerBoxRefusesWhatLiesOutside)
{
    struct Case
    {
        const char *typed;
        int32_t value;  // after Enter; 2342 when refused
    };
    // A sign or leading zeros are accepted when the number is in range. The long row of nines does
    // not fit an int32_t and has to be refused, not wrapped to some value that might lie within 1
    // to 65535.
    const Case cases[] = {
        {"65535", 65535}, {"1", 1},      {"+7", 7},       {"0065535", 65535},   {"-1", 2342},
        {"0", 2342},      {"65536", 2342}, {"", 2342},    {"99999999999", 2342}, {"-", 2342},
        {"2a", 2342},     {" 5", 2342},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(std::string("\"") + c.typed + "\"");
        int32_t value = 2342;
        Signals signals;
        TxtInputBox *box = TXT_NewIntInputBoxRange(&value, 11, 1, 65535);
        TXT_ConnectSignal(&box->widget, "changed", RecordChanged, &signals);
        Key(&box->widget, 13);
        for (const char *p = c.typed; *p != '\0'; ++p)
            Key(&box->widget, *p);
        Key(&box->widget, 13);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(box->editing, 0);
        EXPECT_EQ(txt_screen.input_mode, TXT_INPUT_NORMAL);
        // An unchanged 2342 stands for refusal, so a case that types 2342 and expects it to be
        // accepted cannot be added here.
        const bool refused = c.value == 2342;
        EXPECT_EQ(signals.seen.size(), refused ? 0u : 1u);
        TxtWindow *top = TXT_TopWindow();
        // This has to stop the test on a mismatch, because the title is read through the pointer
        // next.
        ASSERT_EQ(top != nullptr, refused);
        if (refused)
        {
            EXPECT_STREQ(top->title, "Invalid value");
            // Left open, the message box would still be the top window in the next case and make
            // an accepted value look refused.
            TXT_CloseWindow(top);
        }
        // Reloading replaces the typed text with the number itself: after "0065535" the box shows
        // "65535".
        TXT_InputBoxFromValue(box);
        EXPECT_STREQ(box->buffer, std::to_string(c.value).c_str()) << "the box shows the value again";
        TXT_DestroyWidget(&box->widget);
    }
}

TEST_F(NetgameWidgets, TextBoxKeepsToItsSizeInCharacters)
{
    // é is two bytes of UTF-8, ░ (in the code page) three, € (not in it) none.
    struct Case
    {
        const char *name;
        std::vector<int> keys;
        const char *value;
    };
    // Characters beyond ASCII arrive as their code point plus 384, so é is 233 + 384 = 617. 127 is
    // backspace; codes such as 200 and 300 add nothing.
    const Case cases[] = {
        {"two of three", {'a', 'b', 'c'}, "ab"},
        {"two-byte then more", {0xe9 + 384, 'x', 'y'}, "\xc3\xa9x"},
        {"backspace takes a whole character", {'a', 0xe9 + 384, 127}, "a"},
        {"three-byte character", {0x2591 + 384, 'q'}, "\xe2\x96\x91q"},
        {"outside the code page", {0x20ac + 384, 'z'}, "z"},
        {"control and ignored codes", {1, 31, 200, 300, 9, 'k'}, "k"},
        {"beyond the code points", {0x200000 + 384, 'm'}, "m"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        char *value = strdup("");
        TxtInputBox *box = TXT_NewInputBox(&value, 2);
        // Two characters of up to four UTF-8 bytes each, and the terminator: 2 * 4 + 1 = 9.
        EXPECT_EQ(box->buffer_size, 9u);
        Key(&box->widget, 13);
        Type(&box->widget, c.keys);
        Key(&box->widget, 13);
        EXPECT_STREQ(value, c.value);
        TXT_DestroyWidget(&box->widget);
        // The box works through the address of the pointer, so this frees whichever string it
        // holds after the edit.
        free(value);
    }
}

TEST_F(NetgameWidgets, LongTextShowsTheMarkAndItsTail)
{
    TxtWindow *win = TXT_NewWindow(nullptr);
    TXT_SetWindowPosition(win, TXT_HORIZ_LEFT, TXT_VERT_TOP, 0, 2);
    char *value = strdup("abcdefghijklmnopqrstuvwxyz");
    char *short_value = strdup("ab");
    TxtInputBox *box = TXT_NewInputBox(&value, 9);  // 10 cells wide
    // In a box of two columns each keeps its own width.
    TXT_AddWidget(win, &TXT_NewHorizBox({&box->widget, &TXT_NewLabel("|")->widget})->widget);
    TXT_AddWidget(win, &TXT_NewHorizBox({&TXT_NewInputBox(&short_value, 9)->widget, &TXT_NewLabel("|")->widget})->widget);
    TXT_DrawDesktop();
    const int x = box->widget.x, y = box->widget.y;
    // The mark and the last 8 of 26 characters, and one space.
    EXPECT_EQ(Cells(x, y, 10), "\xae" "stuvwxyz ");
    // The short text is padded to the full 10 cells, which puts the label's bar in the eleventh.
    EXPECT_EQ(Cells(x, y + 1, 11), "ab        |");
    EXPECT_EQ(Attr(x, y), 0x7f) << "selected: grey";
    // While editing the blinking cursor takes the last cell.
    Key(&box->widget, 13);
    EXPECT_EQ(Cells(x, y, 10), "\xae" "stuvwxyz_");
    EXPECT_EQ(Attr(x, y), 0x0f) << "editing: black";
    EXPECT_EQ(Attr(x + 9, y), 0x8f) << "the cursor's cell blinks";
    Key(&box->widget, 127);
    // With z gone the visible tail moves back by one character, so r comes into view.
    EXPECT_EQ(Cells(x, y, 10), "\xae" "rstuvwxy_");
    TXT_CloseWindow(win);
    free(value);
    free(short_value);
}

TEST_F(NetgameWidgets, BoundTextIsCutAtAWholeCharacter)
{
    // A bound value longer than the buffer is cut where a character ends,
    // and a broken byte sequence ends it: what is drawn is what is kept.
    struct Case
    {
        const char *bound;
        const char *buffer;
    };
    // Eight bytes fit before the terminator. After seven letters the two-byte é would be split, so
    // it is dropped whole; after six it fits exactly. The literal with \xff is in two pieces
    // because the hex escape would otherwise swallow the c and d.
    const Case cases[] = {
        {"abcdefghij", "abcdefgh"},
        {"abcdefg\xc3\xa9", "abcdefg"},
        {"abcdef\xc3\xa9", "abcdef\xc3\xa9"},
        {"ab\xff" "cd", "ab"},
        {"ab\xc3", "ab"},
    };
    for (const Case &c : cases)
    {
        char *value = strdup(c.bound);
        TxtInputBox *box = TXT_NewInputBox(&value, 2);  // 9 bytes of buffer
        TXT_InputBoxFromValue(box);
        EXPECT_STREQ(box->buffer, c.buffer) << c.bound;
        TXT_DestroyWidget(&box->widget);
        free(value);
    }
}

TEST_F(NetgameWidgets, DropdownPopupPlaces)
{
    static const char *labels[] = {"one", "two", "three", "four", "five"};
    struct Case
    {
        const char *name;
        int list_y;
        int32_t value;
        int count;
        int popup_y;
        const char *shown;
    };
    // The popup's row is the list's row less 1 and less the entry's index: 10 - 1 - 1 = 8. Index 7
    // of three entries uses the middle one, 3 / 2 = 1, with the same result. On row 1 the sum
    // gives 0, which is raised to 1; on row 23 it gives 22, too low for five entries, so 17 is
    // expected.
    const Case cases[] = {
        {"chosen entry on the list's row", 10, 1, 3, 8, "two"},
        {"index outside: centred on the middle entry", 10, 7, 3, 8, "???"},
        {"raised to row 1", 1, 0, 3, 1, "one"},
        {"row 23 with five entries", 23, 0, 5, 17, "one"},
    };
    for (const Case &c : cases)
    {
        SCOPED_TRACE(c.name);
        int32_t value = c.value;
        TxtDropdownList *list = TXT_NewDropdownList(&value, labels, c.count);
        TXT_CalcWidgetSize(&list->widget);
        // As wide as the longest label, "three", which is among the entries in each case.
        EXPECT_EQ(list->widget.w, 5u);
        // The list is in no window yet, so its place is set by hand; the popup's position is
        // worked out from it, with x two cells to the left.
        list->widget.x = 30;
        list->widget.y = c.list_y;
        TxtWindow *popup = TXT_OpenDropdownPopup(list);
        TXT_LayoutWindow(popup);
        EXPECT_EQ(popup->window_x, 28);
        EXPECT_EQ(popup->window_y, c.popup_y);
        EXPECT_EQ(popup->actions[0], nullptr);
        EXPECT_EQ(popup->actions[2], nullptr);
        // The chosen (or middle) entry's button is the selection.
        TxtWidget *selected = TXT_GetSelectedWidget(&popup->table);
        ASSERT_NE(selected, nullptr);
        // Index 7 would read past the end of the labels, so the label is compared for valid
        // indexes only.
        if (value >= 0 && value < c.count)
        {
            EXPECT_STREQ(reinterpret_cast<TxtButton *>(selected)->label, labels[value]);
        }
        TXT_CloseWindow(popup);
        // The list itself draws the chosen label.
        TxtWindow *win = TXT_NewWindow(nullptr);
        TXT_AddWidget(win, &list->widget);
        TXT_DrawDesktop();
        EXPECT_EQ(Cells(list->widget.x, list->widget.y, 3), std::string(c.shown).substr(0, 3));
        TXT_CloseWindow(win);
    }
}

TEST_F(NetgameWidgets, DropdownChoiceStoresAndCloses)
{
    static const char *labels[] = {"one", "two", "three"};
    int32_t value = 0;
    Signals signals;
    TxtWindow *win = TXT_NewWindow(nullptr);
    TxtDropdownList *list = TXT_NewDropdownList(&value, labels, 3);
    TXT_ConnectSignal(&list->widget, "changed", RecordChanged, &signals);
    TXT_AddWidget(win, &list->widget);
    TXT_DrawDesktop();
    EXPECT_EQ(TXT_WidgetKeyPress(&win->table.widget, 13), 1);
    // If the popup did not open, the keys below would go to the list's own window instead.
    ASSERT_EQ(TXT_WindowCount(), 2);
    TxtWindow *popup = TXT_TopWindow();
    // The popup opens with entry 0 selected, as the value is 0, so one step down reaches index 1.
    TXT_WidgetKeyPress(&popup->table.widget, 175);  // Down to "two"
    TXT_WidgetKeyPress(&popup->table.widget, 13);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(signals.seen, std::vector<std::string>{"changed"});
    EXPECT_EQ(TXT_WindowCount(), 1);
    TXT_CloseWindow(win);
}

TEST_F(NetgameWidgets, CheckBoxClickedTwice)
{
    struct Case
    {
        bool inverted;
        int32_t start;
        int mark_at_start;  // the code page character between the brackets
    };
    // A plain box is marked for any value but 0, an inverted one for 0. The start of 5 shows that
    // the old number is not restored: the clicks give 0 and then 1.
    const Case cases[] = {{false, 0, ' '}, {false, 1, 7}, {true, 0, 7}, {true, 1, ' '}, {false, 5, 7}};
    for (const Case &c : cases)
    {
        int32_t value = c.start;
        Signals signals;
        TxtWindow *win = TXT_NewWindow(nullptr);
        TxtCheckBox *box = c.inverted ? TXT_NewInvertedCheckBox("Opt", &value) : TXT_NewCheckBox("Opt", &value);
        TXT_ConnectSignal(&box->widget, "changed", RecordChanged, &signals);
        TXT_AddWidget(win, &box->widget);
        TXT_DrawDesktop();
        EXPECT_EQ(Cells(box->widget.x, box->widget.y, 8), std::string("(") + char(c.mark_at_start) + ") Opt ");
        // The click is aimed at the widget's own position, which is known only once the window has
        // been drawn.
        TXT_WidgetMousePress(&box->widget, box->widget.x, box->widget.y, TXT_MOUSE_LEFT);
        // A click changes the stored value the same way for both kinds of box; inversion affects
        // only the mark.
        EXPECT_EQ(value, c.start == 0 ? 1 : 0);
        TXT_WidgetMousePress(&box->widget, box->widget.x, box->widget.y, TXT_MOUSE_LEFT);
        EXPECT_EQ(value, c.start == 0 ? 0 : 1);
        EXPECT_EQ(signals.seen.size(), 2u);
        TXT_CloseWindow(win);
    }
}
