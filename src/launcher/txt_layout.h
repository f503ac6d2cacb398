// The multiplayer launcher's additions to the text screen around its
// widgets: operations that shape tables, the scroll pane of the server
// list, the message box, and the main loop with its periodic callback.
#pragma once
#include <cstdint>
#include <initializer_list>

#include "display/textui/table.h"
#include "display/textui/windows.h"

// Key codes of the text screen's key reader that the launcher's widgets
// read.
constexpr int TXT_KEY_TAB = 9;
constexpr int TXT_KEY_ENTER = 13;
constexpr int TXT_KEY_ESCAPE = 27;
constexpr int TXT_KEY_SPACE = 32;
constexpr int TXT_KEY_BACKSPACE = 127;
constexpr int TXT_KEY_LEFT = 172;
constexpr int TXT_KEY_UP = 173;
constexpr int TXT_KEY_RIGHT = 174;
constexpr int TXT_KEY_DOWN = 175;
constexpr int TXT_KEY_F1 = 187;
constexpr int TXT_KEY_F10 = 196;
constexpr int TXT_KEY_PGUP = 201;
constexpr int TXT_KEY_PGDN = 209;
constexpr int TXT_KEY_DEL = 211;

// The cell markers travel in a braced list rather than a NULL-terminated
// argument list, because an empty cell (TXT_CELL_EMPTY) is itself null here.
void TXT_AddWidgets(TxtTable *table, std::initializer_list<TxtWidget *> widgets);
TxtTable *TXT_NewHorizBox(std::initializer_list<TxtWidget *> widgets);
void TXT_SetTableColumns(TxtTable *table, int columns);
void TXT_SetColumnWidths(TxtTable *table, std::initializer_list<int> widths);
int TXT_SelectWidget(TxtTable *table, TxtWidget *widget);
TxtWidget *TXT_GetSelectedWidget(TxtTable *table);

struct TxtScrollPane
{
    TxtWidget widget;
    int32_t w, h;
    int32_t x, y;  // offsets: first visible column and row of the child
    int32_t expand_w, expand_h;
    TxtWidget *child;  // owned
};

extern const TxtWidgetClass txt_scrollpane_class;

TxtScrollPane *TXT_NewScrollPane(int w, int h, TxtWidget *child);

// The window's centre action: Escape, "Close", closes the window.
TxtWindowAction *TXT_NewWindowAbortAction(TxtWindow *window);
TxtWindow *TXT_MessageBox(const char *title, const char *format, ...) __attribute__((format(printf, 2, 3)));

using TxtIdleCallback = void (*)(void *user_data);

void TXT_GUIMainLoop();
void TXT_SetPeriodicCallback(TxtIdleCallback callback, void *user_data, unsigned int period_ms);
void TXT_SetDesktopTitle(const char *title);

// Writes one code page 437 character at the cursor in the current colours,
// inside the clip area, and moves the cursor on.
void TXT_PutCodePageChar(int c);

// How many times the main loop has presented the screen; it presents only
// when the cells (or the blink phase of a blinking cell) changed.
uint64_t TXT_MainLoopPresentCount();
