// Stand-in for the second game's menus: the values the display code reads.
#include <string>

#include "display/game_hooks.h"

int32_t MenuActive = 0;

// The menus' question box, the main menu and the level-select pages' values,
// until the menus land; a test may count the menu openings.
#include "velmora/flow/flow_services.h"
#include "velmora/flow/game_requests.h"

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
