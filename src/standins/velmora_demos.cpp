// Stand-in for the second game's demos until they land: nothing is played or
// recorded. Every demo ends at its first tic; after a single demo
// ("-playdemo", "-timedemo") the program quits, as after a real one. A test
// may read the last demo asked for and watch the finishes and the
// recordings started.
#include <cstring>

#include "standins/velmora_loop_standins.h"
#include "string_helpers.h"
#include "system.h"
#include "velmora/flow/flow_services.h"
#include "velmora/flow/game_main.h"
#include "velmora/flow/game_ticker.h"
#include "velmora/flow/ticker_services.h"

const char *first_demo_name = nullptr;
int32_t demo_tics_played = 0;
int32_t standin_demo_finishes = 0;
int32_t standin_demo_names_freed = 0;
char standin_demo_requested[16] = {};
void (*standin_recording_hook)(int32_t skill, int32_t episode, int32_t map, const char *name) = nullptr;
static int32_t quit_after_demo = 0;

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
    quit_after_demo = single_demo;
    game_action = GA_PLAYDEMO;
}

void G_StartTimeDemo(const char *name)
{
    G_RequestPlayDemo(name);
    quit_after_demo = 1;
}

void G_StartDemoPlayback()
{
    if (quit_after_demo)
        I_Quit();
}

void G_ReadDemoTicCommand(TicCommand *)
{
}

void G_RecordDemoTicCommand(TicCommand *)
{
}
