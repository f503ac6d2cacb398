// Stand-in for the second game's demos until they land: nothing is played or
// recorded. A test may read the last demo asked for and watch the finishes
// and the recordings started.
#include <cstring>

#include "string_helpers.h"
#include "velmora/flow/flow_services.h"
#include "velmora/flow/ticker_services.h"

const char *first_demo_name = nullptr;
int32_t demo_tics_played = 0;
int32_t standin_demo_finishes = 0;
int32_t standin_demo_names_freed = 0;
char standin_demo_requested[16] = {};
void (*standin_recording_hook)(int32_t skill, int32_t episode, int32_t map, const char *name) = nullptr;

int32_t G_FinishDemo()
{
    ++standin_demo_finishes;
    return 0;
}

void G_FreeDemoName()
{
    ++standin_demo_names_freed;
}

void G_StartDemoRecording(int32_t skill, int32_t episode, int32_t map, const char *name)
{
    if (standin_recording_hook != nullptr)
        standin_recording_hook(skill, episode, map, name);
}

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
