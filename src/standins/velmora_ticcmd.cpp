// Until v-ticcmd lands: the tic-command builder's save and re-pause
// requests. A test may count them.
#include <cstdint>

#include "velmora/flow/ticker_services.h"

int32_t standin_save_requests_again = 0;
int32_t standin_repause_requests = 0;

void G_RequestSaveAgain()
{
    ++standin_save_requests_again;
}

void G_RequestRepause()
{
    ++standin_repause_requests;
}
