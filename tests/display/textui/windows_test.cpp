#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "display/textui/label.h"
#include "display/textui/separator.h"
#include "display/textui/strut.h"
#include "display/textui/windows.h"
#include "test_widget.h"
#include "textui_fixture.h"

using fixture::NewTestButton;
using fixture::TestButton;
using fixture::TextScreen;

using TextWindow = TextScreen;

static std::vector<std::string> opened_urls;
static int RecordUrl(const char *url)
{
    opened_urls.push_back(url);
    return 0;
}

static void Count(TxtWidget *, void *counter)
{
    ++*static_cast<int *>(counter);
}

TEST_F(TextWindow, LayoutOfTheDefaultWindow)
{
    struct Case
    {
        const char *title;
        int x, y, w, h, table_y;
    };
    const Case cases[] = {{nullptr, 27, 10, 27, 5, 10}, {"Abc", 27, 9, 27, 7, 11}};
    for (const Case &c : cases)
    {
        TxtWindow *win = TXT_NewWindow(c.title);
        TXT_AddWidget(&win->table, &TXT_NewLabel("0123456789")->widget);
        TXT_LayoutWindow(win);
        EXPECT_EQ(win->table.widget.w, 23u);  // stretched: inner 25 less 2
        TXT_CalcWidgetSize(&win->table.widget);
        EXPECT_EQ(win->table.widget.w, 10u);
        EXPECT_EQ(win->table.widget.h, 2u);
        TXT_LayoutWindow(win);
        EXPECT_EQ(win->window_x, c.x);
        EXPECT_EQ(win->window_y, c.y);
        EXPECT_EQ(int(win->window_w), c.w);
        EXPECT_EQ(int(win->window_h), c.h);
        EXPECT_EQ(win->table.widget.y, c.table_y);
        EXPECT_EQ(win->actions[0]->widget.w, 11u);
        EXPECT_EQ(win->actions[2]->widget.w, 14u);
        EXPECT_EQ(win->actions[0]->widget.x, 28);
        EXPECT_EQ(win->actions[2]->widget.x, 39);
        EXPECT_EQ(win->actions[0]->widget.y, c.y + c.h - 2);
        TXT_CloseWindow(win);
    }
}

// The Done-when case: a small window drawn on the desktop, cell by cell.
TEST_F(TextWindow, DesktopDrawsAWindowCellByCell)
{
    TXT_SetDesktopCaption("Desk");
    TxtWindow *win = TXT_NewWindow("Ab");
    TXT_SetWindowAction(win, TXT_HORIZ_ACTION_LEFT, nullptr);
    TXT_SetWindowAction(win, TXT_HORIZ_ACTION_RIGHT, nullptr);
    TXT_SetWindowPosition(win, TXT_HORIZ_LEFT, TXT_VERT_TOP, 2, 2);
    TxtTable *inner = TXT_NewTable(2);
    TXT_AddWidget(inner, &TXT_NewLabel("ab")->widget);
    TXT_AddWidget(inner, &TXT_NewLabel("c")->widget);
    TXT_AddWidget(&win->table, &inner->widget);
    TXT_AddWidget(&win->table, &TXT_NewSeparator("S")->widget);
    TXT_AddWidget(&win->table, &TXT_NewStrut(4, 1)->widget);
    TxtLabel *right = TXT_NewLabel("r");
    TXT_SetWidgetAlign(&right->widget, TXT_HORIZ_RIGHT);
    TXT_AddWidget(&win->table, &right->widget);
    TXT_DrawBackdrop();

    // Table 4 wide (the strut) and 5 high: the window's own separator row,
    // inner table, separator, strut, label; the frame is 4 + 2 + 2 wide and
    // 5 + 3 high, its table from (4, 4).
    EXPECT_EQ(win->window_w, 8u);
    EXPECT_EQ(win->window_h, 8u);
    const char *expect[] = {
        "\xda\xc4\xc4\xc4\xc4\xc4\xc4\xbf",  // top
        "\xb3  Ab  \xb3",                      // title bar, title centred
        "\xc3\xc4\xc4\xc4\xc4\xc4\xc4\xb4",  // title separator (the window's own row: nothing)
        "\xb3 abc  \xb3",                      // inner table: ab, c
        "\xc3\xc4 S \xc4\xc4\xb4",           // separator with caption, meeting the frame
        "\xb3      \xb3",                      // strut row
        "\xb3    r \xb3",                      // right-aligned label
        "\xc0\xc4\xc4\xc4\xc4\xc4\xc4\xd9",  // bottom
    };
    for (int row = 0; row < 8; ++row)
    {
        EXPECT_EQ(Row(2 + row, 2, 10), expect[row]) << "row " << row;
    }
    // Colours: frame bright cyan on blue (focused), title blue on grey,
    // caption bright green, labels white on blue, shadow dark grey.
    EXPECT_EQ(Attr(2, 2), 0x1b);
    EXPECT_EQ(Attr(5, 3), 0x71);
    EXPECT_EQ(Attr(6, 6), 0x1a);
    EXPECT_EQ(Attr(4, 5), 0x1f);
    EXPECT_EQ(Attr(10, 3), 0x08);
    EXPECT_EQ(Char(10, 3), 177);
    // Desktop: caption on the top line, pattern around.
    EXPECT_EQ(Row(0, 0, 6), " Desk ");
    EXPECT_EQ(Attr(1, 0), 0x70);
    EXPECT_EQ(Char(40, 12), 177);
    EXPECT_EQ(Attr(40, 12), 0x17);
    EXPECT_EQ(Char(40, 24), ' ');
    EXPECT_EQ(Attr(40, 24), 0x70);
    EXPECT_EQ(right->widget.x, 7);
}

TEST_F(TextWindow, EscapeClosesAndTheWindowBelowTakesFocus)
{
    TxtWindow *below = TXT_NewWindow("below");
    TxtWindow *top = TXT_NewWindow("top");
    EXPECT_EQ(below->table.widget.focused, 0);
    int closed = 0;
    TXT_ConnectSignal(&top->table.widget, "closed", Count, &closed);
    PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    TXT_HandleEvents();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(TXT_WindowCount(), 1);
    EXPECT_EQ(TXT_TopWindow(), below);
    EXPECT_EQ(below->table.widget.focused, 1);
}

TEST_F(TextWindow, EnterGoesToTheSelectedWidgetAndActionKeysIgnoreCase)
{
    TxtWindow *win = TXT_NewWindow(nullptr);
    TestButton *b = NewTestButton("button");
    TXT_AddWidget(&win->table, &b->widget);
    TXT_DrawBackdrop();  // the draw-time repair selects the button
    EXPECT_EQ(b->widget.focused, 1);

    TxtWindowAction *action = TXT_NewWindowAction('c', "Config");
    int pressed = 0;
    TXT_ConnectSignal(&action->widget, "pressed", Count, &pressed);
    TXT_SetWindowAction(win, TXT_HORIZ_ACTION_CENTER, action);

    PushKey(SDL_SCANCODE_RETURN, SDLK_RETURN);
    PushKey(SDL_SCANCODE_C, SDLK_c);
    PushKey(SDL_SCANCODE_C, 'C');
    TXT_HandleEvents();
    EXPECT_EQ(*b->keys, std::vector<int>{13});
    EXPECT_EQ(pressed, 2);

    // The Select action hands Enter to the table as well.
    TXT_RaiseSignal(&win->actions[2]->widget, "pressed");
    EXPECT_EQ(*b->keys, (std::vector<int>{13, 13}));
}

TEST_F(TextWindow, MouseClicksOnActionsAndWidgets)
{
    TxtWindow *win = TXT_NewWindow(nullptr);
    TestButton *b = NewTestButton("button");
    TXT_AddWidget(&win->table, &b->widget);
    int pressed = 0;
    TXT_ConnectSignal(&win->actions[2]->widget, "pressed", Count, &pressed);
    TXT_LayoutWindow(win);

    MouseToCell(b->widget.x + 1, b->widget.y);
    PushButton(SDL_BUTTON_LEFT);
    TXT_HandleEvents();
    EXPECT_EQ(b->clicks, 1);

    MouseToCell(win->actions[2]->widget.x + 3, win->actions[2]->widget.y);
    PushButton(SDL_BUTTON_LEFT);
    PushButton(SDL_BUTTON_RIGHT);  // used, but only a left click presses
    TXT_HandleEvents();
    EXPECT_EQ(pressed, 1);
    EXPECT_EQ(*b->keys, std::vector<int>{13});

    // The Close action under the mouse: the window goes.
    MouseToCell(win->actions[0]->widget.x, win->actions[0]->widget.y);
    PushButton(SDL_BUTTON_LEFT);
    TXT_HandleEvents();
    EXPECT_EQ(TXT_WindowCount(), 0);
}

TEST_F(TextWindow, HelpOpensThroughTheHintAndF1)
{
    opened_urls.clear();
    txt_open_url = RecordUrl;
    TxtWindow *win = TXT_NewWindow("help");
    MouseToCell(75, 0);
    PushButton(SDL_BUTTON_LEFT);
    TXT_HandleEvents();
    EXPECT_TRUE(opened_urls.empty());  // no address yet

    TXT_SetWindowHelpURL(win, "https://example.invalid/help");
    TXT_DrawBackdrop();
    EXPECT_EQ(Row(0, 71, 80), " F1=Help ");
    EXPECT_EQ(Attr(72, 0), 0x0f);  // highlighted: the mouse is over it
    PushButton(SDL_BUTTON_LEFT);
    PushKey(SDL_SCANCODE_F1, SDLK_F1);
    TXT_HandleEvents();
    EXPECT_EQ(opened_urls.size(), 2u);
    MouseToCell(70, 0);
    PushButton(SDL_BUTTON_LEFT);
    TXT_HandleEvents();
    EXPECT_EQ(opened_urls.size(), 2u);
    TXT_DrawBackdrop();
    EXPECT_EQ(Attr(72, 0), 0x7f);
    txt_open_url = SDL_OpenURL;
}

TEST_F(TextWindow, NoWindowDrainsKeys)
{
    PushKey(SDL_SCANCODE_A, SDLK_a);
    PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    TXT_HandleEvents();
    EXPECT_EQ(TXT_GetChar(), -1);
}

static void OpenAnother(TxtWidget *, void *result)
{
    *static_cast<TxtWindow **>(result) = TXT_NewWindow("another");
}

TEST_F(TextWindow, ClosedCallbackMayOpenAWindowThatKeepsTheFocus)
{
    TxtWindow *base = TXT_NewWindow("base");
    TxtWindow *closing = TXT_NewWindow("closing");
    TxtWindow *opened = nullptr;
    TXT_ConnectSignal(&closing->table.widget, "closed", OpenAnother, &opened);
    TXT_CloseWindow(closing);
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(TXT_WindowCount(), 2);
    EXPECT_EQ(TXT_TopWindow(), opened);
    EXPECT_EQ(opened->table.widget.focused, 1);
    EXPECT_EQ(base->table.widget.focused, 0);
}

TEST_F(TextWindow, StackRefusesTheWindowBeyondItsCapacity)
{
    for (int i = 0; i < TXT_MAX_WINDOWS; ++i)
    {
        ASSERT_NE(TXT_NewWindow(nullptr), nullptr);
    }
    testing::internal::CaptureStderr();
    TxtWindow *extra = TXT_NewWindow("one too many");
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(extra, nullptr);
    EXPECT_EQ(err, "TXT_NewWindow: cannot open more than 128 windows\n");
    EXPECT_EQ(TXT_WindowCount(), TXT_MAX_WINDOWS);
    // A refused window takes widgets and actions without leaking or crashing.
    TXT_AddWidget(extra, &TXT_NewLabel("x")->widget);
    TXT_SetWindowAction(extra, 0, TXT_NewWindowAction('q', "Quit"));
    TXT_CloseWindow(extra);
}

TEST_F(TextWindow, ArbitraryTextAnywhereNeverWritesOutsideTheScreen)
{
    // Random bytes (broken UTF-8 included) drawn at random places, on and
    // off the screen, as strings, labels, captions and titles.
    uint32_t seed = 99;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int round = 0; round < 100; ++round)
    {
        std::string text;
        size_t len = next() % 120;
        for (size_t i = 0; i < len; ++i)
        {
            char c = char(next() & 0xff);
            text += c == '\0' ? 'x' : c;
        }
        TXT_GotoXY(int(next() % 200) - 60, int(next() % 60) - 20);
        TXT_DrawString(text.c_str());
        TXT_PutChar(int(next() & 0xff));
        TxtWindow *win = TXT_NewWindow(round % 2 ? text.c_str() : nullptr);
        TXT_SetWindowPosition(win, int(next() % 4), int(next() % 4), int(next() % 120) - 20, int(next() % 40) - 8);
        TXT_AddWidget(win, &TXT_NewLabel(text.c_str())->widget);
        TXT_AddWidget(win, &TXT_NewSeparator(text.c_str())->widget);
        TXT_DrawBackdrop();
        if (round % 3 == 0)
        {
            TXT_CloseWindow(win);
        }
    }
    uint32_t length = TXT_UTF8Strlen("\xf0\x9f");
    EXPECT_EQ(length, 0u);
}

// Lowering the top window hands the focus (and the keys) to the one that is
// on top now; lowering a window under the top changes only the order.
TEST_F(TextWindow, LoweringTheTopWindowMovesTheFocus)
{
    TxtWindow *bottom = TXT_NewWindow("bottom");
    TxtWindow *middle = TXT_NewWindow("middle");
    TxtWindow *top = TXT_NewWindow("top");
    TXT_LowerWindow(top);
    EXPECT_EQ(TXT_TopWindow(), middle);
    EXPECT_EQ(middle->table.widget.focused, 1);
    EXPECT_EQ(top->table.widget.focused, 0);
    TXT_LowerWindow(top);
    EXPECT_EQ(TXT_TopWindow(), middle);
    EXPECT_EQ(middle->table.widget.focused, 1);
    EXPECT_EQ(top->table.widget.focused, 0);
    // The bottom window cannot go lower.
    TXT_LowerWindow(top);
    TXT_LowerWindow(top);
    EXPECT_EQ(TXT_TopWindow(), middle);
    // Escape reaches the new top window's Close action.
    int closed = 0;
    TXT_ConnectSignal(&middle->table.widget, "closed", Count, &closed);
    PushKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE);
    TXT_HandleEvents();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(TXT_WindowCount(), 2);
    EXPECT_EQ(bottom->table.widget.focused + top->table.widget.focused, 1);
}
