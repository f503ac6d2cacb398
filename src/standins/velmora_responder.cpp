// Stand-in for the second game's responder, until v-responder lands: the
// pause key pauses and resumes the game; nothing else is taken.
#include "config/controls.h"
#include "display/input.h"
#include "standins/velmora_loop_standins.h"
#include "velmora/play/play_services.h"

int G_HandleEvent(InputEvent *event)
{
    if (event->type == ev_keydown && event->data1 != 0 &&
        (event->data1 == controls.key_pause || event->data1 == controls.key_pause2))
    {
        paused = !paused;
        return 1;
    }
    return 0;
}

void G_ApplyMouseMotion()
{
}
