// The third game's pages in the shared menu engine: their numbers, the
// classic pages' rows and routines, and the class and skill names the load
// and save pages show too.
#pragma once
#include <cstdint>

#include "engine/menus/menu_core.h"

enum SarvoMenuPage : int32_t
{
    MENU_MAIN = 0,
    MENU_CLASS = 1,
    MENU_SKILL = 2,
    MENU_VOLUME = 4,
    MENU_FILES = 5,
    MENU_LOAD = 6,
    MENU_SAVE = 7,
    MENU_OPTIONS = 8,
    MENU_VIDEO = 9,
    MENU_POST_EFFECTS = 10,
    MENU_DISPLAY = 11,
    MENU_SOUND = 12,
    MENU_CONTROLS = 13,
    MENU_KEYS1 = 14,
    MENU_KEYS8 = 21,
    MENU_MOUSEBIND1 = 22,
    MENU_MOUSEBIND3 = 24,
    MENU_GAMEPAD1 = 25,
    MENU_GAMEPAD4 = 28,
    MENU_WIDGETS = 29,
    MENU_AUTOMAP = 30,
    MENU_VISUAL = 31,
    MENU_STATUS_BAR = 32,
    MENU_GAMEPLAY = 33,
    MENU_ACCESSIBILITY = 34,
    MENU_REWIND = 35,
    MENU_NONE = 36,
};
constexpr int32_t kMenuPageCount = 36;
extern Menu menu_pages[kMenuPageCount];

// The skill page's captions and x by chosen class 0..4 (4 random).
extern const char *const class_skill_names[5][5];
extern const int32_t skill_page_x[5];
extern const char *const class_names[5];
extern const char *const short_skill_names[5];
// The class chosen on the class page, and the program's random state that
// RANDOM draws from.
extern int32_t chosen_class;
extern uint32_t menu_random_state;

void MN_Activate();
void MN_Deactivate();
void MN_ClassItem(int32_t player_class);
void MN_SkillItem(int32_t skill);
void MN_NetplayGuardItem(int32_t kind);
// 1 outside a network game; else the refusal of the kind (1 new game, 2
// load, 3 end game), the menu closed, and 0.
int32_t MN_NetplayGuard(int32_t kind);
void MN_InfoItem(int32_t argument);
void MN_QuitGameItem(int32_t argument);
void MN_EndGameItem(int32_t argument);
void MN_MessagesItem(int32_t argument);
void MN_SfxVolumeItem(int32_t choice);
void MN_MusicVolumeItem(int32_t choice);
void MN_ScreenSizeItem(int32_t choice);
void MN_MouseSensitivityItem(int32_t choice);
void MN_MouseSensitivityYItem(int32_t choice);
// A message to the console player, drawn white.
void MN_ShowMessage(const char *text, int32_t locked);
// The page each chain showed last (the entry rows open it again).
extern int32_t keyboardBindingsPage, mouseBindingsPage, gamepadPage, featuresPage, miscPage;
// The prompt drawer and the yes answer (menu_input.cpp).
void MN_DrawPrompt();
int32_t MN_PromptAnswer();
