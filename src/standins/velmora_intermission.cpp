// Until the second game's intermission and finale land: their starts and
// tickers do nothing; a test may count the starts.
#include <cstdint>

#include "velmora/flow/ticker_services.h"

int32_t standin_intermissions_started = 0;
int32_t standin_finales_started = 0;

void IN_Start()
{
    ++standin_intermissions_started;
}

void IN_Ticker()
{
}

void F_StartFinale()
{
    ++standin_finales_started;
}

void F_Ticker()
{
}
