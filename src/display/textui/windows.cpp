// Text-screen windows and the window stack: creating, laying out and closing
// windows, their actions, the desktop drawing, help addresses, and the one
// pass of event handling that routes keys and clicks to the top window.
#include "display/textui/windows.h"

#include <SDL.h>

#include <cctype>
#include <initializer_list>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "display/textui/label.h"
#include "display/textui/screen.h"
#include "display/textui/separator.h"
#include "display/textui/strut.h"
#include "core/string_helpers.h"

// The stack, bottom to top; only the top window takes input. Never more
// than TXT_MAX_WINDOWS entries: a further window is refused.
static TxtWindow *all_windows[TXT_MAX_WINDOWS];
// Entries 0 to num_windows - 1 are in use, and the last of them is the top window.
static int num_windows = 0;

int (*txt_open_url)(const char *url) = SDL_OpenURL;

// A window behaves as a table in every slot. The address of this record also marks a widget as a
// window, which WindowOf relies on.
const TxtWidgetClass txt_window_class = {
    TXT_TableSelectable, TXT_CalcTableWidgetSize, TXT_DrawTable, TXT_TableKeyPress,
    TXT_DestroyTable,    TXT_TableMousePress,     TXT_LayoutTable, TXT_TableFocused,
};

int TXT_WindowCount()
{
    return num_windows;
}

TxtWindow *TXT_TopWindow()
{
    return num_windows > 0 ? all_windows[num_windows - 1] : nullptr;
}

// ---------------------------------------------------------------------------
// Window actions
// ---------------------------------------------------------------------------

static void CalcWindowActionSize(TxtWidget *widget)
{
    auto *action = reinterpret_cast<TxtWindowAction *>(widget);
    char key_name[10];
    TXT_GetKeyDescription(action->key, key_name, sizeof(key_name));
    // The 3 extra columns are the leading space, the "=" and the trailing space that
    // DrawWindowAction prints. A 3-column key name with the label "Close" gives 3 + 5 + 3 = 11.
    widget->w = TXT_UTF8Strlen(key_name) + TXT_UTF8Strlen(action->label) + 3;
    widget->h = 1;
}

// Climbs the parent links, starting with the widget itself, until it meets the window class. The
// cast holds because a window record begins with its table, and the table with its widget header.
// Returns null for a widget that is in no window.
static TxtWindow *WindowOf(TxtWidget *widget)
{
    for (TxtWidget *w = widget; w != nullptr; w = w->parent)
    {
        if (w->widget_class == &txt_window_class)
        {
            return reinterpret_cast<TxtWindow *>(w);
        }
    }
    return nullptr;
}

int TXT_HoveringOverWidget(TxtWidget *widget)
{
    TxtWindow *top = TXT_TopWindow();
    // A widget in a lower window never counts as hovered, even where the mouse is over its
    // rectangle.
    if (top == nullptr || WindowOf(widget) != top)
    {
        return 0;
    }
    int x, y;
    TXT_GetMousePosition(&x, &y);
    return TXT_WidgetContains(widget, x, y);
}

static void DrawWindowAction(TxtWidget *widget)
{
    auto *action = reinterpret_cast<TxtWindowAction *>(widget);
    bool hovering = TXT_HoveringOverWidget(widget) != 0;
    // Focus takes precedence over hovering for the background, while the key name below still
    // turns white under the mouse.
    if (widget->focused)
    {
        TXT_BGColor(TXT_COLOR_GREY);
    }
    else if (hovering)
    {
        TXT_BGColor(TXT_COLOR_CYAN);
    }
    char key_name[10];
    TXT_GetKeyDescription(action->key, key_name, sizeof(key_name));
    TXT_DrawString(" ");
    TXT_FGColor(hovering ? TXT_COLOR_BRIGHT_WHITE : TXT_COLOR_BRIGHT_GREEN);
    TXT_DrawString(key_name);
    TXT_FGColor(TXT_COLOR_BRIGHT_CYAN);
    TXT_DrawString("=");
    TXT_FGColor(TXT_COLOR_BRIGHT_WHITE);
    TXT_DrawString(action->label);
    TXT_DrawString(" ");
}

static int LowerKey(int key)
{
    // tolower is defined only for unsigned char values and EOF, so other key codes pass through
    // unchanged. 'Y' (89) and 'y' (121) both compare as 121.
    return key >= 0 && key <= 255 ? tolower(key) : key;
}

static int WindowActionKeyPress(TxtWidget *widget, int key)
{
    auto *action = reinterpret_cast<TxtWindowAction *>(widget);
    if (LowerKey(key) == LowerKey(action->key))
    {
        // A callback may destroy this action, as the Close button's does by closing the window, so
        // nothing is read from it after the signal.
        TXT_RaiseSignal(widget, "pressed");
        return 1;
    }
    return 0;
}

static void WindowActionMousePress(TxtWidget *widget, int, int, int button)
{
    if (button == TXT_MOUSE_LEFT)
    {
        TXT_RaiseSignal(widget, "pressed");
    }
}

// Frees only the label; TXT_DestroyWidget frees the record afterwards.
static void DestroyWindowAction(TxtWidget *widget)
{
    auto *action = reinterpret_cast<TxtWindowAction *>(widget);
    free(action->label);
    action->label = nullptr;
}

const TxtWidgetClass txt_window_action_class = {
    TXT_AlwaysSelectable, CalcWindowActionSize, DrawWindowAction, WindowActionKeyPress,
    DestroyWindowAction,  WindowActionMousePress, nullptr, nullptr,
};

TxtWindowAction *TXT_NewWindowAction(int key, const char *label)
{
    auto *action = static_cast<TxtWindowAction *>(TXT_AllocWidget(sizeof(TxtWindowAction), "TXT_NewWindowAction"));
    TXT_InitWidget(&action->widget, &txt_window_action_class);
    action->label = M_StringDuplicate(label);
    action->key = key;
    return action;
}

// Takes ownership of the action in every case: a null window or a position outside 0 to 2 destroys
// it, and a button already in the slot is destroyed before being replaced. A null action just
// empties the slot.
void TXT_SetWindowAction(TxtWindow *window, int position, TxtWindowAction *action)
{
    if (window == nullptr || position < 0 || position > 2)
    {
        TXT_DestroyWidget(action != nullptr ? &action->widget : nullptr);
        return;
    }
    if (window->actions[position] != nullptr)
    {
        TXT_DestroyWidget(&window->actions[position]->widget);
    }
    window->actions[position] = action;
    if (action != nullptr)
    {
        // The parent link lets WindowOf find the window from the button, which hover highlighting
        // needs.
        action->widget.parent = &window->table.widget;
    }
}

void TXT_SendEnterKey(TxtWidget *, void *window)
{
    // Goes straight to the window's table operations, so neither the window's key listener nor its
    // action buttons see this key.
    TXT_WidgetKeyPress(static_cast<TxtWidget *>(window), 13);
}

void TXT_CloseWindowCallback(TxtWidget *, void *window)
{
    TXT_CloseWindow(static_cast<TxtWindow *>(window));
}

// ---------------------------------------------------------------------------
// Creating and closing
// ---------------------------------------------------------------------------

TxtWindow *TXT_NewWindow(const char *title)
{
    // Refusing before anything is allocated leaves nothing to release and the stack unchanged.
    if (num_windows >= TXT_MAX_WINDOWS)
    {
        fprintf(stderr, "TXT_NewWindow: cannot open more than %i windows\n", TXT_MAX_WINDOWS);
        return nullptr;
    }
    auto *window = static_cast<TxtWindow *>(TXT_AllocWidget(sizeof(TxtWindow), "TXT_NewWindow"));
    TXT_InitTable(&window->table, &txt_window_class, 1);
    window->title = title != nullptr ? M_StringDuplicate(title) : nullptr;
    // The default anchor is the middle of the screen, and with both alignments centred the window
    // stays centred as its content grows.
    window->x = TXT_SCREEN_W / 2;
    window->y = TXT_SCREEN_H / 2;
    window->vert_align = TXT_VERT_CENTER;
    window->horiz_align = TXT_HORIZ_CENTER;

    // These two go in first, ahead of all widgets the caller adds.
    TXT_AddWidget(&window->table, &TXT_NewStrut(0, 0)->widget);
    TXT_AddWidget(&window->table, &TXT_NewSeparator(nullptr)->widget);

    TxtWindow *top = TXT_TopWindow();
    // The old top must lose the focus before the push, because TXT_TopWindow returns the new
    // window from then on.
    if (top != nullptr && top->table.widget.focused)
    {
        TXT_SetWidgetFocus(&top->table.widget, 0);
    }
    all_windows[num_windows++] = window;
    TXT_SetWidgetFocus(&window->table.widget, 1);

    TxtWindowAction *close = TXT_NewWindowAction(27, "Close");
    // The window is passed as user data, so the callback closes this window whatever is on top at
    // the time.
    TXT_ConnectSignal(&close->widget, "pressed", TXT_CloseWindowCallback, window);
    TXT_SetWindowAction(window, TXT_HORIZ_ACTION_LEFT, close);
    TxtWindowAction *select = TXT_NewWindowAction(13, "Select");
    TXT_ConnectSignal(&select->widget, "pressed", TXT_SendEnterKey, window);
    TXT_SetWindowAction(window, TXT_HORIZ_ACTION_RIGHT, select);
    return window;
}

void TXT_CloseWindow(TxtWindow *window)
{
    if (window == nullptr)
    {
        return;
    }
    // Raised while the window is still on the stack with its title, actions and widgets intact, so
    // callbacks can still read them.
    TXT_RaiseSignal(&window->table.widget, "closed");
    if (window->table.widget.focused)
    {
        TXT_SetWidgetFocus(&window->table.widget, 0);
    }
    for (int i = 0; i < num_windows; ++i)
    {
        if (all_windows[i] == window)
        {
            // Closes the gap and keeps the order of the rest. With 4 windows, closing index 1
            // moves 4 - 1 - 1 = 2 entries; closing the top one moves none.
            memmove(&all_windows[i], &all_windows[i + 1], sizeof(all_windows[0]) * size_t(num_windows - i - 1));
            --num_windows;
            break;
        }
    }
    TxtWindow *top = TXT_TopWindow();
    // When a lower window was closed, the top one normally still has the focus and nothing changes
    // here.
    if (top != nullptr && !top->table.widget.focused)
    {
        TXT_SetWidgetFocus(&top->table.widget, 1);
    }
    free(window->title);
    free(window->help_url);
    // The window's own strings and buttons must go first, since destroying the table widget below
    // frees the memory that holds these pointers.
    for (TxtWindowAction *&action : window->actions)
    {
        if (action != nullptr)
        {
            TXT_DestroyWidget(&action->widget);
            action = nullptr;
        }
    }
    // The table widget sits at the start of the window record, so this frees the whole window; the
    // pointer is invalid afterwards.
    TXT_DestroyWidget(&window->table.widget);
}

void TXT_LowerWindow(TxtWindow *window)
{
    // Starting at 1 leaves the bottom window where it is, as there is no place below it. A window
    // not on the stack is ignored too.
    for (int i = 1; i < num_windows; ++i)
    {
        if (all_windows[i] != window)
        {
            continue;
        }
        const bool was_top = i == num_windows - 1;
        all_windows[i] = all_windows[i - 1];
        all_windows[i - 1] = window;
        // Swapping two lower windows leaves the top unchanged, so the focus moves only in this
        // case.
        if (was_top)
        {
            if (window->table.widget.focused)
            {
                TXT_SetWidgetFocus(&window->table.widget, 0);
            }
            // Cannot be null: i is at least 1, so the stack holds two or more windows.
            TxtWindow *top = TXT_TopWindow();
            if (!top->table.widget.focused)
            {
                TXT_SetWidgetFocus(&top->table.widget, 1);
            }
        }
        return;
    }
}

void TXT_AddWidget(TxtWindow *window, TxtWidget *item)
{
    TXT_AddWidget(window != nullptr ? &window->table : nullptr, item);
}

void TXT_SetWindowPosition(TxtWindow *window, int horiz_align, int vert_align, int x, int y)
{
    if (window == nullptr)
    {
        return;
    }
    // Only stored here; the position on screen changes at the next TXT_LayoutWindow, which drawing
    // and mouse presses both run.
    window->horiz_align = horiz_align;
    window->vert_align = vert_align;
    window->x = x;
    window->y = y;
}

void TXT_SetWindowHelpURL(TxtWindow *window, const char *url)
{
    if (window == nullptr)
    {
        return;
    }
    free(window->help_url);
    window->help_url = url != nullptr ? M_StringDuplicate(url) : nullptr;
}

void TXT_SetKeyListener(TxtWindow *window, TxtWindowKeyListener listener, void *user_data)
{
    if (window != nullptr)
    {
        // A window has one key listener: a new one replaces the old, and null removes it. The user
        // data is passed through and not freed by the window.
        window->key_listener = listener;
        window->key_listener_data = user_data;
    }
}

void TXT_SetMouseListener(TxtWindow *window, TxtWindowMouseListener listener, void *user_data)
{
    if (window != nullptr)
    {
        window->mouse_listener = listener;
        window->mouse_listener_data = user_data;
    }
}

// ---------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------

static int AlignedPosition(int anchor, uint32_t size, int align, int previous)
{
    // With anchor 40 and size 21, case 0 starts at 40, case 1 at 40 - 10 = 30, and case 2 at 40 -
    // 21 + 1 = 20, so that the last cell lies on the anchor. Any other value keeps the previous
    // position.
    switch (align)
    {
    case 0:
        return anchor;
    case 1:
        return anchor - int(size / 2);
    case 2:
        return anchor - int(size) + 1;
    default:
        return previous;
    }
}

void TXT_LayoutWindow(TxtWindow *window)
{
    TxtWidget *table = &window->table.widget;
    // The table's natural size must be known first, as the window's size is built from it.
    TXT_CalcWidgetSize(table);
    uint32_t tw = table->w, th = table->h;

    uint32_t actions_w = 0, actions_h = 0;
    bool any_action = false;
    for (TxtWindowAction *action : window->actions)
    {
        if (action != nullptr)
        {
            TXT_CalcWidgetSize(&action->widget);
            actions_w += action->widget.w;
            if (action->widget.h > actions_h)
            {
                actions_h = action->widget.h;
            }
            any_action = true;
        }
    }

    // The wider of the button row and the table with a margin column on each side decides. A table
    // of 20 with buttons of 11 and 12 gives inner_w 23 and window_w 25; without buttons they are
    // 22 and 24.
    uint32_t inner_w = actions_w > tw + 2 ? actions_w : tw + 2;
    window->window_w = inner_w + 2;
    bool titled = window->title != nullptr;
    if (!any_action)
    {
        window->window_h = th + (titled ? 3 : 1);
    }
    else
    {
        // For a titled window with th 5 and one-row buttons this gives 10 rows: the table on rows
        // 2 to 6, the separator on 7, the buttons on 8 and the bottom border on 9.
        window->window_h = th + actions_h + (titled ? 4 : 2);
    }

    window->window_x = AlignedPosition(window->x, window->window_w, window->horiz_align, window->window_x);
    window->window_y = AlignedPosition(window->y, window->window_h, window->vert_align, window->window_y);

    // Stretches the table to fill a window widened by its buttons, keeping one border and one
    // margin column on each side. An untitled window's table starts on the window's first row.
    table->w = inner_w - 2;
    table->x = window->window_x + 2;
    table->y = window->window_y + (titled ? 2 : 0);

    TxtWidget *left = window->actions[0] ? &window->actions[0]->widget : nullptr;
    TxtWidget *centre = window->actions[1] ? &window->actions[1]->widget : nullptr;
    TxtWidget *right = window->actions[2] ? &window->actions[2]->widget : nullptr;
    int fx = window->window_x;
    uint32_t fw = window->window_w;
    // The row of the bottom border; each button is placed to end just above it.
    int bottom = window->window_y + int(window->window_h) - 1;
    uint32_t lw = left ? left->w : 0, cw = centre ? centre->w : 0, rw = right ? right->w : 0;
    if (left != nullptr)
    {
        left->x = fx + 1;
        left->y = bottom - int(left->h);
        TXT_LayoutWidget(left);
    }
    if (right != nullptr)
    {
        right->x = fx + int(fw) - 1 - int(rw);
        right->y = bottom - int(right->h);
        TXT_LayoutWidget(right);
    }
    if (centre != nullptr)
    {
        // Centres the button in the gap between the other two, not in the window. With fw 40, lw
        // 10, rw 12 and cw 8, the spare 10 columns are halved and the button starts at fx + 15.
        // The unsigned difference cannot go below zero, because fw is at least the three widths
        // plus 2.
        centre->x = fx + int(lw) + int((fw - lw - rw - cw) / 2);
        centre->y = bottom - int(centre->h);
        TXT_LayoutWidget(centre);
    }

    // Runs last, because the table's position and stretched width are final only now.
    TXT_LayoutWidget(table);
}

// ---------------------------------------------------------------------------
// Mouse, help and events
// ---------------------------------------------------------------------------

int32_t TXT_WindowMousePress(TxtWindow *window, int button)
{
    // Brings the rectangles up to date first, so that the hit tests below match the window's
    // present contents and position.
    TXT_LayoutWindow(window);
    int x, y;
    TXT_GetMousePosition(&x, &y);
    // The listener sees each click before the table and the buttons, and a nonzero result keeps it
    // from them.
    if (window->mouse_listener != nullptr
        && window->mouse_listener(window, x, y, button, window->mouse_listener_data) != 0)
    {
        return 1;
    }
    TxtWidget *table = &window->table.widget;
    // A click inside the table counts as handled even if no widget there reacts to it.
    if (TXT_WidgetContains(table, x, y))
    {
        TXT_WidgetMousePress(table, x, y, button);
        return 1;
    }
    for (TxtWindowAction *action : window->actions)
    {
        if (action == nullptr || !TXT_WidgetContains(&action->widget, x, y))
        {
            continue;
        }
        // TXT_SetWidgetFocus ignores an unchanged value, so the focus has to go off and on again
        // for the table's focus operation to run. The table ends up focused as before.
        if (table->focused)
        {
            TXT_SetWidgetFocus(table, 0);
            TXT_SetWidgetFocus(table, 1);
        }
        TXT_WidgetMousePress(&action->widget, x, y, button);
        // Returning at once matters: the press may have closed the window and freed its actions
        // array.
        return 1;
    }
    return 0;
}

void TXT_OpenWindowHelp(int key)
{
    TxtWindow *top = TXT_TopWindow();
    if (key == TXT_MOUSE_LEFT)
    {
        int x, y;
        TXT_GetMousePosition(&x, &y);
        // Accepts only the stretch of the top row from column 71 on, where DrawHelpHint draws the
        // hint; the two must be changed together.
        if (y != 0 || x < 71)
        {
            return;
        }
    }
    else if (key != 187)
    {
        return;
    }
    if (top != nullptr && top->help_url != nullptr)
    {
        // Opened by the desktop's own handler; no shell sees the address.
        txt_open_url(top->help_url);
    }
}

void TXT_HandleEvents()
{
    int c;
    // Handles everything that is waiting and returns once TXT_GetChar gives 0 or less.
    while ((c = TXT_GetChar()) > 0)
    {
        // Fetched again for each event, since the previous one may have opened, closed or lowered
        // a window.
        TxtWindow *window = TXT_TopWindow();
        if (window == nullptr)
        {
            // With no window open, input is still read and dropped, so it does not pile up for the
            // next window.
            continue;
        }
        // Codes 256 to 271 are mouse buttons and go to the else branch. A key is offered to the
        // listener, then the table, then the buttons from left to right, and last to help; the
        // first taker ends the search.
        if (c < 256 || c > 271)
        {
            if (window->key_listener != nullptr && window->key_listener(window, c, window->key_listener_data))
            {
                continue;
            }
            if (TXT_WidgetKeyPress(&window->table.widget, c))
            {
                continue;
            }
            bool used = false;
            for (TxtWindowAction *action : window->actions)
            {
                if (action != nullptr && TXT_WidgetKeyPress(&action->widget, c))
                {
                    used = true;
                    // The button's callback may have freed the window, so the loop must not look
                    // at another action.
                    break;
                }
            }
            if (!used)
            {
                TXT_OpenWindowHelp(c);
            }
        }
        else if (!TXT_WindowMousePress(window, c))
        {
            // Reached only by clicks that neither the listener, the table nor a button took, such
            // as one on the hint in the top row.
            TXT_OpenWindowHelp(c);
        }
    }
}

// ---------------------------------------------------------------------------
// Desktop
// ---------------------------------------------------------------------------

static void DrawHelpHint(TxtWindow *top)
{
    if (top == nullptr || top->help_url == nullptr)
    {
        return;
    }
    char key_name[10];
    TXT_GetKeyDescription(187, key_name, sizeof(key_name));
    int mx, my;
    TXT_GetMousePosition(&mx, &my);
    // The same area that TXT_OpenWindowHelp accepts for a click, so the hint lights up exactly
    // where a click can open the help.
    bool highlighted = my == 0 && mx >= 71;

    TXT_GotoXY(71, 0);
    TXT_BGColor(highlighted ? TXT_COLOR_BLACK : TXT_COLOR_GREY);
    TXT_FGColor(TXT_COLOR_BRIGHT_WHITE);
    TXT_DrawString(" ");
    TXT_DrawString(key_name);
    TXT_FGColor(highlighted ? TXT_COLOR_GREY : TXT_COLOR_BLACK);
    TXT_DrawString("=Help ");
}

void TXT_DrawBackdrop()
{
    TXT_DrawDesktop();
    TXT_UpdateScreen();
}

void TXT_DrawDesktop()
{
    uint8_t *cells = TXT_GetScreenData();
    if (cells == nullptr)
    {
        return;
    }
    // Drops any clip area left from earlier drawing, which could otherwise cut off parts of the
    // desktop.
    TXT_InitClipArea();
    for (int i = 0; i < TXT_SCREEN_W * TXT_SCREEN_H; ++i)
    {
        // Each cell takes two bytes, the character and then its colours, so cell 2 of the top row
        // is at bytes 4 and 5.
        cells[i * 2] = 177;
        cells[i * 2 + 1] = 0x17;
    }
    for (int x = 0; x < TXT_SCREEN_W; ++x)
    {
        // Overwrites the first and last rows of the pattern with plain bars; the caption and help
        // hint are then drawn over the first.
        for (int row : {0, TXT_SCREEN_H - 1})
        {
            cells[(row * TXT_SCREEN_W + x) * 2] = ' ';
            cells[(row * TXT_SCREEN_W + x) * 2 + 1] = 0x70;
        }
    }

    TXT_BGColor(TXT_COLOR_GREY);
    TXT_FGColor(TXT_COLOR_BLACK);
    TXT_GotoXY(1, 0);
    const char *caption = txt_screen.desktop_caption != nullptr ? txt_screen.desktop_caption : "";
    for (const char *p = caption; *p != '\0'; ++p)
    {
        // The cast keeps bytes above 127 from turning into negative character codes where char is
        // signed.
        TXT_PutCharInBuffer(cells, static_cast<unsigned char>(*p));
    }
    TXT_NewlineInBuffer(cells);

    DrawHelpHint(TXT_TopWindow());

    // Bottom to top, so that upper windows cover the ones below.
    for (int i = 0; i < num_windows; ++i)
    {
        TxtWindow *window = all_windows[i];
        TxtWidget *table = &window->table.widget;
        // Laid out on every draw, so changed contents, titles or anchors show up without a
        // separate call.
        TXT_LayoutWindow(window);
        TXT_BGColor(table->focused ? TXT_COLOR_BLUE : TXT_COLOR_BLACK);
        TXT_FGColor(TXT_COLOR_BRIGHT_WHITE);
        int32_t fg, bg;
        // The table and each button change the colours while drawing, so these are put back after
        // each of them.
        TXT_SaveColors(&fg, &bg);
        TXT_DrawWindowFrame(window->title, window->window_x, window->window_y, int(window->window_w),
                            int(window->window_h));
        TXT_GotoXY(table->x, table->y);
        TXT_DrawWidget(table);
        TXT_RestoreColors(fg, bg);
        // True only if the layout left rows for buttons. With a title and th 5, the table ends at
        // offset 7; without buttons window_h - 1 is also 7, with one-row buttons it is 9.
        if (uint32_t(table->y) + table->h < uint32_t(window->window_y) + window->window_h - 1)
        {
            TXT_DrawSeparatorLine(window->window_x, table->y + int(table->h), int(window->window_w));
            for (TxtWindowAction *action : window->actions)
            {
                if (action != nullptr)
                {
                    TXT_GotoXY(action->widget.x, action->widget.y);
                    TXT_DrawWidget(&action->widget);
                    TXT_RestoreColors(fg, bg);
                }
            }
        }
    }

}
