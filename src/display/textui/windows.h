// Text-screen windows: a framed, titled one-column table with up to three
// action buttons, the window stack, the desktop drawing and event handling.
#pragma once
#include <cstdint>

#include "display/textui/table.h"

// A button along the bottom of a window: a key and its label. It raises
// "pressed".
struct TxtWindowAction
{
    TxtWidget widget;
    char *label;  // owned
    int32_t key;
};

struct TxtWindow;

using TxtWindowKeyListener = int (*)(TxtWindow *window, int key, void *user_data);
using TxtWindowMouseListener = int (*)(TxtWindow *window, int x, int y, int button, void *user_data);

enum TxtActionPosition : int32_t
{
    TXT_HORIZ_ACTION_LEFT = 0,
    TXT_HORIZ_ACTION_CENTER = 1,
    TXT_HORIZ_ACTION_RIGHT = 2,
};

struct TxtWindow
{
    TxtTable table;
    char *title;  // owned, or null for no title bar
    int32_t vert_align, horiz_align;
    int32_t x, y;  // anchor
    TxtWindowAction *actions[3];
    TxtWindowKeyListener key_listener;
    void *key_listener_data;
    TxtWindowMouseListener mouse_listener;
    void *mouse_listener_data;
    int32_t window_x, window_y;
    uint32_t window_w, window_h;
    char *help_url;  // owned, or null
};

constexpr int TXT_MAX_WINDOWS = 128;

extern const TxtWidgetClass txt_window_class;
extern const TxtWidgetClass txt_window_action_class;

// A new window on top of the stack; null (with a message on standard error)
// when the stack already holds TXT_MAX_WINDOWS windows.
TxtWindow *TXT_NewWindow(const char *title);
void TXT_CloseWindow(TxtWindow *window);
// Moves the window one place down the stack; when it was on top, the window
// now on top takes the focus.
void TXT_LowerWindow(TxtWindow *window);
// Adds a widget to the window's table; a refused (null) window destroys it.
void TXT_AddWidget(TxtWindow *window, TxtWidget *item);
void TXT_LayoutWindow(TxtWindow *window);
int32_t TXT_WindowMousePress(TxtWindow *window, int button);
void TXT_SetWindowPosition(TxtWindow *window, int horiz_align, int vert_align, int x, int y);
void TXT_SetWindowHelpURL(TxtWindow *window, const char *url);
void TXT_SetKeyListener(TxtWindow *window, TxtWindowKeyListener listener, void *user_data);
void TXT_SetMouseListener(TxtWindow *window, TxtWindowMouseListener listener, void *user_data);

TxtWindowAction *TXT_NewWindowAction(int key, const char *label);
void TXT_SetWindowAction(TxtWindow *window, int position, TxtWindowAction *action);
void TXT_SendEnterKey(TxtWidget *widget, void *window);
void TXT_CloseWindowCallback(TxtWidget *widget, void *window);

void TXT_DrawBackdrop();
// TXT_DrawBackdrop's drawing into the cell buffer, without presenting it.
void TXT_DrawDesktop();
// 1 when the widget belongs to the top window and the mouse cell lies
// inside it.
int TXT_HoveringOverWidget(TxtWidget *widget);
void TXT_OpenWindowHelp(int key);
void TXT_HandleEvents();

// Opens a help address without any shell: SDL_OpenURL, replaceable in tests.
extern int (*txt_open_url)(const char *url);

int TXT_WindowCount();
TxtWindow *TXT_TopWindow();
