// Until v-responder lands: the held game keys, the inventory bar, the start
// spot check (every spot free unless a test says otherwise) and the new game
// the request recorded.
#include <cstdint>

#include "velmora/flow/ticker_services.h"

int32_t game_key_down[256] = {};
int32_t inventory_open = 0;
int32_t inventory_tics = 0;
bool (*standin_check_spot)(int32_t player, const MapThing *start) = nullptr;
int32_t standin_new_games = 0;

bool G_CheckSpot(int32_t player, const MapThing *start)
{
    return standin_check_spot == nullptr || standin_check_spot(player, start);
}

void G_StartRequestedNewGame()
{
    ++standin_new_games;
}
