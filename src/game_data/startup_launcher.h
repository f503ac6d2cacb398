// The start-up launcher window: before the game data is searched, the player
// picks an installed game-data file, types extra parameters (or drops files),
// flips five start-up switches, and plays or exits.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game_data/game_data_search.h"

// The five check boxes, in their order on the options page.
constexpr int LAUNCHER_NUM_CHECKS = 5;
extern const char *const launcher_check_labels[LAUNCHER_NUM_CHECKS];
extern const char *const launcher_check_variables[LAUNCHER_NUM_CHECKS];

enum LauncherControl : int32_t
{
    LC_NONE = -1,
    LC_TOGGLE,   // page toggle
    LC_LIST,
    LC_EDIT,
    LC_CLEAR,
    LC_CHECK0,   // LC_CHECK0 + i for the check boxes
    LC_PLAY = LC_CHECK0 + LAUNCHER_NUM_CHECKS,
    LC_EXIT,
    LC_COUNT,
};

struct LauncherState
{
    SDL_Window *window;
    SDL_Renderer *renderer;
    SDL_Texture *font_texture;

    IwadSearchResult *iwads;  // ends with an entry whose row is null
    int32_t num_iwads;
    int32_t dpi;
    int32_t selected;  // list index, starts 0
    int32_t list_top;  // first item shown

    std::string params;  // the parameter text
    std::string edit;    // the edit box's text while the window is open
    size_t caret;        // byte offset into edit
    size_t anchor;       // other end of the selection (== caret: none)
    size_t edit_scroll;  // first character shown in the edit box
    int32_t dragging;    // LC_EDIT or LC_LIST (its scroll bar) while the mouse drags in it

    int32_t checks[LAUNCHER_NUM_CHECKS];
    int32_t initial_checks[LAUNCHER_NUM_CHECKS];

    // List tooltip: item shown (-1 none), visible flag, item under the
    // cursor (-1 none) and when the cursor reached it.
    int32_t tooltip_item;
    int32_t tooltip_visible;
    int32_t hover_item;
    uint32_t hover_ticks;
    uint32_t clear_hover_ticks;
    std::string tooltip_text;
    SDL_Window *tooltip_window;  // the list tooltip's own window, while shown
    SDL_Renderer *tooltip_renderer;
    SDL_Texture *tooltip_font;

    int32_t focus;    // LauncherControl with the keyboard focus
    int32_t hovered;  // LauncherControl under the mouse
    int32_t pressed;  // LauncherControl held down with the mouse

    int32_t result;  // 1 Play, 0 Exit
    int32_t done;
    int32_t page;    // 0 main page, 1 options page
};

// True when the game main is to show the window: `show_startup_launcher` on,
// no "-nogui", and none of "-iwad", "-dedicated", "-search", "-query" and
// "-localsearch" followed by at least one more argument.
bool I_StartupLauncherWanted();
int32_t I_RunStartupLauncher();

void M_AppendArgument(const char *text);
char *I_LauncherArgsToText();
char *I_LauncherProgramFolder();
void I_LauncherNormalizePath(char *path);
bool I_LauncherInProgramFolder(const char *path, const char *folder);
void I_LauncherClose(LauncherState *state, int32_t result);

// The pieces of the launcher that need no window, used by it and its tests.
std::vector<std::string> I_LauncherSplitText(const std::string &text);
// The list index that `launcher_default_iwad` chooses (0 when none matches).
int32_t I_LauncherDefaultSelection(const IwadSearchResult *list, int32_t count, const char *default_iwad);
// Adds dropped files to the parameter text as options by their extension;
// true when anything was added.
bool I_LauncherAddDroppedFiles(std::string &text, const std::vector<std::string> &paths);
// The list item's text: description, and the edition label in brackets.
std::string I_LauncherItemText(const IwadSearchResult *entry);
std::string I_LauncherTooltipText(const IwadSearchResult *entry);
// The tooltip's lines in the text screen's code page, each at most
// `max_chars` characters; a longer one ends with "..." where it is cut.
std::vector<std::string> I_LauncherTooltipLines(const std::string &text, int max_chars);
// The list's scroll bar: where its thumb lies on a track of `track` pixels,
// and the first item shown when the thumb's middle is dragged to `y` on it.
void I_LauncherThumb(int32_t count, int32_t visible, int32_t top, int track, int min_thumb, int *thumb_y,
                     int *thumb_h);
int32_t I_LauncherTopForThumb(int32_t count, int32_t visible, int track, int min_thumb, int y);

// How long the cursor rests on a list item before its tooltip shows, in ms.
constexpr uint32_t LAUNCHER_TOOLTIP_DELAY = 350;
// One timer tick of the list tooltip: `item` is the item under the cursor
// (-1 none, also when the cursor is outside the list or on the options page).
void I_LauncherTooltipTick(LauncherState *state, int32_t item, uint32_t now);

// Fills the state from the list and the configuration, as the window does
// when it opens.
void I_LauncherPrepare(LauncherState *state, IwadSearchResult *list);
// A size given at 96 dpi at the screen's dpi, rounded to the nearest.
int I_LauncherScale(int dpi, int n);
// The smallest client area the window may be sized to.
void I_LauncherMinimumClientSize(int dpi, int *w, int *h);
// False without a display to show a window on (no video, or SDL's dummy
// and offscreen drivers that tests and headless runs use).
bool I_LauncherDisplayAvailable();
// Opens the window and runs it until it is closed; false when no window
// could be made.
bool I_LauncherRunWindow(LauncherState *state, const char *title);
// After the window: remembers the choice and applies the result.
void I_LauncherFinish(LauncherState *state);
