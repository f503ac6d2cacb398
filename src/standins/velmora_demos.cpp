// Stand-in for the second game's demos, until the demo code lands: every
// demo played or timed ends at its first tic, and the program then quits
// as after a single demo.
#include "standins/velmora_loop_standins.h"

static int32_t demo_pending = 0;

void G_RequestPlayDemo(const char *)
{
    demo_pending = 1;
}

void G_StartTimeDemo(const char *)
{
    demo_pending = 1;
}

int32_t G_DemoPlaybackPending()
{
    return demo_pending;
}
