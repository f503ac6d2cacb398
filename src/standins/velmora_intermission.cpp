// Until the second game's intermission and finale land: their starts do
// nothing but count (a test may count them), the finale's ticker does
// nothing, and the intermission ends at once so a finished level leads on.
#include <cstdint>

#include "velmora/flow/game_ticker.h"
#include "velmora/flow/ticker_services.h"

int32_t standin_intermissions_started = 0;
int32_t standin_finales_started = 0;

void IN_Start()
{
    ++standin_intermissions_started;
}

// Stand-in until the intermission lands: its first tic ends it, as its last
// tic will, with world done (the next level) or, after the episode's last
// map, victory.
void IN_Ticker()
{
    game_action = episode_end ? GA_VICTORY : GA_WORLDDONE;
}

void F_StartFinale()
{
    ++standin_finales_started;
}

void F_Ticker()
{
}
