// Until the second game's demos land: nothing is played or recorded. A test
// may read the last demo asked for and count the finished recordings.
#include <cstring>

#include "string_helpers.h"
#include "velmora/flow/ticker_services.h"

char standin_demo_requested[16] = {};
int32_t standin_demos_finished = 0;

void G_RequestPlayDemo(const char *name)
{
    M_StringCopy(standin_demo_requested, name, sizeof(standin_demo_requested));
}

void G_StartDemoPlayback()
{
}

void G_ReadDemoTicCommand(TicCommand *)
{
}

void G_RecordDemoTicCommand(TicCommand *)
{
}

bool G_FinishDemo()
{
    ++standin_demos_finished;
    return false;
}
