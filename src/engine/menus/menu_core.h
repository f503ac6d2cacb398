// The menu engine the second and third games share: the page and item
// records, the engine state, the pointer, the ticker, page switching,
// opening and closing, the drawing of a page's rows and cursor, sliders,
// the value stepper, and the menu keys that keys, mouse and gamepad give.
// Compiled into each game against its own MenuGame record, which names its
// page list, its page rings, its sounds by role and the hooks into its own
// pages (slot typing, bindings, prompts).
#pragma once
#include <cstdint>

struct InputEvent;
struct PatchHeader;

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

// The sounds of the menu by what they answer.
enum MenuSoundRole : int32_t
{
    MENU_SOUND_OPEN,         // the menu opens
    MENU_SOUND_CLOSE,        // the menu closes (no quick slot set)
    MENU_SOUND_ACTIVATE,     // an item runs, a help page turns
    MENU_SOUND_VALUE,        // a value changes by Enter, left, right, wheel
    MENU_SOUND_PAGE,         // a page of a ring turns
    MENU_SOUND_BACK,         // back to the previous page
    MENU_SOUND_CURSOR,       // the cursor moves
    MENU_SOUND_OTHER_VALUE,  // a value changes any other way
    MENU_SOUND_PROMPT,       // a question opens, a refusal
    kMenuSoundRoles
};

// A ring of pages the page keys walk, its first and last page.
struct MenuPageRing
{
    int32_t first, last;
};

struct MenuGame
{
    Menu *pages;
    int32_t pageCount;  // also the "no page" number
    int32_t mainPage, volumePage, loadPage, savePage;
    const MenuPageRing *rings;
    int32_t ringCount;
    int32_t sounds[kMenuSoundRoles];
    void (*startSound)(int32_t sound);
    // The help pictures by help page number.
    const char *const *helpPictures;
    int32_t *paused;
    // A network game or a demo playback runs (the menu then never pauses).
    int32_t (*netOrDemo)();
    // A user game runs in a level or a demo is being recorded: the left
    // button then acts on the menu instead of opening it.
    int32_t (*playing)();
    // The page's own rules, each may be null.
    int32_t (*slotTyping)();
    void (*endSlotTyping)();  // typing ends without saving
    void (*slotPageStep)(int32_t step);
    void (*deleteKey)();
    int32_t (*captureWaiting)();  // a binding wait freezes the pointer
    // The binding waits (keyboard, mouse with its row, gamepad with its row).
    int32_t *keyCapture, *mouseCapture, *mouseRow, *padCapture, *padRow;
    void (*bindMouseButton)(int32_t button);
    void (*bindPadButton)(int32_t button);
    void (*onOpen)();              // the menu opened (slots to read again)
    int32_t (*quickSlotSet)();     // a quick save or load slot is set
    void (*shadeFrame)(int32_t level);  // darkens the frame behind the menu
    void (*statusBarRedraw)();     // the status bar redraws in full
    void (*drawPrompt)();          // the question shown instead of the menu
    int32_t (*promptYes)();        // the yes answer of the question shown
};
extern const MenuGame *menu_game;

// Engine state. MenuActive (display/game_hooks.h) is the menu-active flag.
extern Menu *current_menu;
extern int32_t menu_cursor;  // item index, -1 none
extern int32_t menu_time;    // tics since the menu opened
extern int32_t info_page;    // 0 none, else the help picture shown
// A question or notice box shows instead of the menu, and its kind.
extern int32_t menu_message_active;
extern int32_t menu_message_kind;
extern int32_t pointer_mode;
extern int32_t slider_drag;
extern int16_t cursor_glow;
extern int32_t cursor_glow_falling;
extern int32_t saved_pause;
extern int32_t shade_resume_time;

// Highlight opacity of a glow level 0..5 is menu_glow_alpha (menu_text.h).

void MN_PlaySound(int32_t role);
int32_t MN_CurrentPage();
void MN_Tick();
void MN_DrawMenu();
void MN_SetNextMenu(int32_t page);
void MN_OpenMainMenu();
void MN_DeactivateMenu();
// The menu closed to show a question or notice box of that kind: no sound,
// no pause restored, the page and its cursor kept.
void MN_RaiseMessage(int32_t kind);
// The box is answered: the menu comes back on the page the box came from.
void MN_ReopenMenu();
// The item under the pointer of the current page, -1 none.
int32_t MN_ItemUnderPointer();
void MN_ResetGlows(Menu *menu);
// Pause unless a network game or a demo playback runs.
void MN_PauseGame();
// The cursor item is of kind step or choice (the menu's own "switch" is
// then a value change's feedback).
int32_t MN_StepItemSelected();
// The gamma levels' texts by vid_gamma (0..40): the long one the gamma keys
// show, the short one of the display options page.
struct GammaText
{
    const char *long_text;
    const char *short_text;
};
extern const GammaText gamma_texts[42];
// The gamma keys: gamma down (with gamma up also bound to the key, up) or
// gamma up steps vid_gamma through 0..40, wrapping, with the "other value"
// sound when it changes and no step row is selected. 0 when the key is
// neither.
int32_t MN_StepGamma(int32_t key);
// Each game's screen-size row (0 smaller, 1 larger).
void MN_ScreenSizeItem(int32_t choice);
// The screen-size keys of the closed menu: smaller through the row, larger
// up to 13 (from 10 straight to 12 on a narrow screen) with the "other
// value" sound. 1 when taken, 0 with the automap up (it zooms then), -1 for
// another key.
int32_t MN_ScreenSizeKey(int32_t key, bool automap_up);
// The help key: the first help page opens over the paused game.
void MN_OpenHelp();

// The ring neighbour of a page (+1 next, -1 previous), or -1 for a page in
// no ring.
int32_t MN_RingNeighbour(int32_t page, int32_t direction);
// Turns the current page: the file pages step the slot page, the ring pages
// go round their ring. Backwards 0, forwards 1.
void MN_TurnPage(int32_t forwards);

void MN_DrawSlider(const Menu *menu, int32_t row, int32_t segments, int32_t value, int32_t bigRows, int32_t item);
void MN_SliderMouse(int32_t x, int32_t y, int32_t width, int32_t *variable, float minimum, float maximum);
float MN_StepValue(float value, float minimum, float maximum, float step, int32_t direction);

// A menu picture by lump name (after the patch-file renaming); a missing
// one is fatal.
const PatchHeader *MN_Picture(const char *name);

// The menu keys of the open menu (cursor, back, left and right, page keys,
// Enter, Delete, the shortcut letter); 0 when no rule takes the key.
int32_t MN_NavigateKey(int32_t key, int32_t character);
// The menu key of a mouse or joystick event: a key, 0 none (the event
// passes on), -1 the event was used up here.
int32_t MN_MouseMenuKey(const InputEvent *event);
int32_t MN_PadMenuKey(const InputEvent *event);

// The load and save pages' preview box at (236, 23) with its frame: the
// save picture (72 x 45 palette indices, rows of 72) scaled by the
// resolution, or opaque black for none.
constexpr int32_t kSlotPictureWidth = 72;
constexpr int32_t kSlotPictureHeight = 45;
void MN_DrawSlotPreview(const uint8_t *picture);
