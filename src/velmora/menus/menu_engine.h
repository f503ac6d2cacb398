// The second game's menu pages in the shared menu engine: the page list with
// its rings, the game's own engine state and its sounds.
#pragma once
#include <cstdint>

#include "engine/menus/menu_core.h"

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
// The menus' sounds, started without an origin.
void MN_StartSound(int32_t sound);
void MN_DrawScrollPages(int32_t x, int32_t y, int32_t row, const char *pageText);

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
