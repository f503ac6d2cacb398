// The spine of the first game's menus: page and item records, the engine
// state (which page and item are shown, the cursor animation, the message
// box), page moves, the menu ticker, the pointer hit test and the start-up
// fix-ups by game version and mode.
#pragma once
#include <cstdint>
#include "karn/play/play_services.h"  // menu_open, which pauses a lone game

using MenuRoutine = void (*)(int32_t choice);

// Item kinds. Blank rows are skipped by the cursor and the pointer.
enum MenuItemStatus : int16_t
{
    item_blank = -1,
    item_inert = 0,
    item_action = 1,
    item_setting = 2,
    item_setting_reversed = 3,  // the mouse wheel works the other way round
    item_slider = 4,
};

struct MenuItem
{
    int16_t status;
    int16_t glow;       // highlight level 0..5
    char name[36];      // picture lump name, or small-font caption
    MenuRoutine routine;
    char hot_key;
};
static_assert(sizeof(MenuItem) == 56, "a menu item is 56 bytes");

struct Menu
{
    int16_t item_count;
    Menu *prev_menu;
    MenuItem *items;
    void (*draw_routine)();
    int16_t x;
    int16_t y;
    int16_t last_item;  // -1 none
    int32_t small_font;
    int32_t side_keys_turn_pages;
    int32_t paged;
};

// Routine choices: 0 previous value / step down, 1 next value / step up,
// -1 a slider click has stored the value already; actions get their index.
constexpr int32_t kChoiceApplyOnly = -1;

/* ---- Engine state. menu_open (in play_services.h) is the display code's MenuActive. ---- */
extern Menu *current_menu;
extern int16_t current_item;
extern int32_t pointer_mode;
extern int32_t slider_click_pending;
extern int32_t cursor_phase;
extern int16_t cursor_timer;
extern int16_t star_pulse;
extern int32_t star_pulse_falling;

// The message box: shown instead of the page while message_shown is set.
extern int32_t message_shown;
extern int32_t message_needs_answer;
extern void (*message_routine)(int32_t key);
extern const char *message_text;
extern char *message_heap_text;  // a text built for the box; freed before the next
extern int32_t message_prev_open;
extern int32_t message_backdrop;

// Binding captures (started by the shared binding starters of
// display/option_rules.h, served by the input code).
extern int32_t binding_key_capture, binding_key_row;
extern int32_t binding_mouse_capture, binding_mouse_row;
extern int32_t binding_pad_capture, binding_pad_row;

// Chosen episode row (0-based), read by the skill routines.
extern int32_t chosen_episode;

// Skull cursor pictures by cursor_phase.
extern const char *const skull_names[2];

void M_SetNextMenu(Menu *menu);
void M_OpenMainMenu();
void M_Tick();
void M_Init();
void M_OpenMessageBox(const char *text, void (*routine)(int32_t key), int32_t needs_answer);
// Replaces message_heap_text with a new copy of the text (the old one freed)
// and opens the box with it.
void M_OpenHeapMessageBox(const char *text, void (*routine)(int32_t key), int32_t needs_answer);
void M_FreeHeapMessage();
void M_PointerHitTest();
void M_ResetMenuGlow();
int M_CaptureActive();

// Page rings: the neighbour of a ring page in a direction (+1 next, -1
// previous); null when the page belongs to no ring.
Menu *M_RingNeighbour(const Menu *menu, int direction);
// A page turn from the current page: ring pages turn with pstop, the load
// and save pages change the save page number. Returns whether it applied.
int M_TurnPage(int direction);
