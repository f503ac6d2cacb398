// The second game's menu engine: the page and item records, the page list
// with its rings, the engine state, the menu ticker and drawer, page
// switching, opening and closing, sliders and the value stepper.
#pragma once
#include <cstdint>

// Routine argument: 0 previous or decrease, 1 next or increase, -1 the value
// is already set and only needs applying; actions get their item's option.
using MenuRoutine = void (*)(int32_t argument);

enum MenuItemKind : int32_t
{
    ITEM_EMPTY = 0,
    ITEM_ACTION = 1,
    ITEM_STEP = 2,
    ITEM_CHOICE = 3,
    ITEM_SUBMENU = 4,
    ITEM_SLIDER = 5,
};

struct MenuItem
{
    int32_t kind;
    const char *caption;
    MenuRoutine routine;
    int32_t option;
    int32_t targetPage;
    int16_t glow;
};

struct Menu
{
    int32_t x;
    int32_t y;
    void (*drawer)();
    int32_t itemCount;
    MenuItem *items;
    int32_t lastItem;
    int32_t rowStyle;  // 0 the page draws its rows, 1 small font, 2 big font
    int32_t sidePaging;
    int32_t pagePaging;
    int32_t previousPage;
};

enum MenuPage : int32_t
{
    MENU_MAIN = 0,
    MENU_EPISODE = 1,
    MENU_SKILL = 2,
    MENU_GAME = 3,
    MENU_VOLUME = 4,
    MENU_FILES = 5,
    MENU_LOAD = 6,
    MENU_SAVE = 7,
    MENU_OPTIONS = 8,
    MENU_VIDEO1 = 9,
    MENU_VIDEO2 = 10,
    MENU_DISPLAY = 11,
    MENU_SOUND = 12,
    MENU_CONTROLS = 13,
    MENU_KEYS1 = 14,
    MENU_KEYS8 = 21,
    MENU_MOUSEBIND1 = 22,
    MENU_MOUSEBIND2 = 23,
    MENU_GAMEPAD1 = 24,
    MENU_GAMEPAD4 = 27,
    MENU_WIDGETS = 28,
    MENU_AUTOMAP = 29,
    MENU_GAMEPLAY1 = 30,
    MENU_GAMEPLAY4 = 33,
    MENU_MISC1 = 34,
    MENU_MISC2 = 35,
    MENU_LEVELSELECT1 = 36,
    MENU_LEVELSELECT3 = 38,
    MENU_NONE = 39,
};
constexpr int32_t kMenuPageCount = 39;

extern Menu menu_pages[kMenuPageCount];

// Engine state. MenuActive (display/game_hooks.h) is the menu-active flag.
extern Menu *current_menu;
extern int32_t menu_cursor;  // item index, -1 none
extern int32_t menu_time;    // tics since the menu opened
extern int32_t info_page;    // 0 none, 1 HELP1, 2 HELP2, 3 CREDIT, 4 TITLE
// A question or notice box shows instead of the menu, and its kind.
extern int32_t menu_message_active;
extern int32_t menu_message_kind;
extern int32_t pointer_mode;
extern int32_t slider_drag;
extern int16_t cursor_glow;
extern int32_t cursor_glow_falling;
extern int32_t saved_pause;
extern int32_t shade_resume_time;
extern int32_t skull_base;

// The page of a group drawn last, by group.
enum RememberedGroup : int32_t
{
    GROUP_KEYBOARD,
    GROUP_MOUSE,
    GROUP_GAMEPAD,
    GROUP_GAMEPLAY,
    GROUP_MISC,
    kRememberedGroups
};
extern int32_t remembered_pages[kRememberedGroups];

void MN_Init();
void MN_Tick();
void MN_DrawMenu();
void MN_SetNextMenu(int32_t page);
void MN_OpenMainMenu();
void MN_DeactivateMenu();
// The menu closed to show a question or notice box of that kind: no sound,
// no pause restored, the page and its cursor kept.
void MN_RaiseMessage(int32_t kind);
// The item under the pointer of the current page, -1 none.
int32_t MN_ItemUnderPointer();
void MN_ResetGlows(Menu *menu);
// Pause unless a network game or a demo playback runs.
void MN_PauseGame();
// The menus' sounds, started without an origin.
void MN_StartSound(int32_t sound);
// The cursor item is of kind step or choice (the menu's own "switch" is
// then a value change's feedback).
int32_t MN_StepItemSelected();

// The ring neighbour of a page (+1 next, -1 previous), or -1 for a page in
// no ring.
int32_t MN_RingNeighbour(int32_t page, int32_t direction);
// Turns the current page: the file pages step the slot page, the ring pages
// go round their ring. Backwards 0, forwards 1.
void MN_TurnPage(int32_t forwards);

void MN_DrawSlider(const Menu *menu, int32_t row, int32_t segments, int32_t value, int32_t bigRows, int32_t item);
void MN_SliderMouse(int32_t x, int32_t y, int32_t width, int32_t *variable, float minimum, float maximum);
void MN_DrawScrollPages(int32_t x, int32_t y, int32_t row, const char *pageText);
float MN_StepValue(float value, float minimum, float maximum, float step, int32_t direction);

// A menu picture by lump name (after the patch-file renaming); a missing
// one is fatal.
const struct PatchHeader *MN_Picture(const char *name);

// Fills the whole frame with the flat "FLOOR16" (a missing or short one is
// fatal): the background of the binding, level-select and question pages.
void MN_FillFlatBackdrop();

// Input (menu_input.cpp).
struct InputEvent;
int MN_HandleEvent(InputEvent *event);
void MN_DrawMessageBox();
int32_t MN_DoConfirmedAction();
void MN_QuitGameItem(int32_t argument);
int32_t MN_GoToPreviousLevel();
int32_t MN_GoToNextLevel();
// The short text of a gamma level 0..40 ("0.50" .. "OFF" .. "5.0").
const char *MN_GammaShortText(int32_t level);
// Sets the player message for 140 tics, unsuppressible.
void MN_PlayerMessage(const char *text);
