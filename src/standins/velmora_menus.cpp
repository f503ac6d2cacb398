// Stand-in for the second game's menus, until they land: the values the
// display code reads, the screenshot key, and the quit key with its "y"
// answer; no menu is ever drawn.
#include <string>

#include "config/controls.h"
#include "display/game_hooks.h"
#include "display/input.h"
#include "display/screenshot.h"
#include "standins/velmora_loop_standins.h"
#include "system.h"
#include "velmora/flow/flow_services.h"
#include "velmora/flow/game_requests.h"
#include "velmora/menus/menu_text.h"

int32_t MenuActive = 0;

static int32_t quit_asked = 0;

static bool Is(const InputEvent *event, int32_t key, int32_t key2)
{
    return event->data1 != 0 && (event->data1 == key || event->data1 == key2);
}

void MN_Init()
{
    MN_InitTextFonts();
}

void CT_Init()
{
}

int MN_HandleEvent(InputEvent *event)
{
    if (event->type != ev_keydown)
        return 0;
    if (quit_asked)
    {
        quit_asked = 0;
        if (event->data1 == 'y')
            I_Quit();
        return 1;
    }
    if (Is(event, controls.key_menu_screenshot, controls.key_menu_screenshot2))
    {
        // Taken at the start of the next frame, from the frame presented.
        frame_callback = V_ScreenShot;
        return 1;
    }
    if (Is(event, controls.key_menu_quit, controls.key_menu_quit2))
    {
        quit_asked = 1;
        return 1;
    }
    return 0;
}

void MN_Tick()
{
}

void MN_DrawMenu()
{
}

// The menus' question box, the main menu and the level-select pages' values,
// until the menus land; a test may count the menu openings.

int32_t menu_message_active = 0;
int32_t standin_main_menu_opens = 0;
void MN_OpenMainMenu()
{
    ++standin_main_menu_opens;
    MenuActive = 1;
}
LevelSelectValues level_select = {};

// The save menu's page, until the menus land.
int32_t save_page = 0;

// The menus' question about a saved game whose level another data file now
// provides, until the menus land; a test may read what it was asked.
std::string standin_wrong_data_question;
void MN_AskWrongDataFile(const char *stored, const char *level, const char *current)
{
    standin_wrong_data_question = std::string(stored) + "|" + level + "|" + (current != nullptr ? current : "");
}
