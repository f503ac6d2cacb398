// Stand-in for the second game's menus: the values the display code reads.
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
