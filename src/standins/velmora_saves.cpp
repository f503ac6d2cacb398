// Until v-saves lands: the saved games' save and load actions of the second
// game, the save command's description and slot. A test may count the calls.
#include <cstdint>

#include "velmora/flow/game_ticker.h"
#include "velmora/flow/ticker_services.h"

char save_description[32] = {};
int32_t save_slot = 0;
int32_t standin_saves_made = 0;
int32_t standin_loads_made = 0;

void G_SaveGame()
{
    ++standin_saves_made;
    game_action = GA_NOTHING;
    save_description[0] = '\0';
}

void G_LoadGame()
{
    ++standin_loads_made;
    game_action = GA_NOTHING;
}
