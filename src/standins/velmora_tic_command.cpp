// Stand-in for the second game's tic-command builder, until v-ticcmd lands:
// a save that must wait is asked for again in a later tic command; a test
// may count the requests.
#include <cstdint>

int32_t standin_save_requests = 0;
int32_t standin_save_request_slot = -1;

void G_RequestSaveCommand(int32_t slot)
{
    ++standin_save_requests;
    standin_save_request_slot = slot;
}
