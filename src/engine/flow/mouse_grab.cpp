/*
 * Decides whether to grab the mouse by testing the game's states in order of priority.
 */
#include "engine/flow/mouse_grab.h"

int32_t D_MouseGrabWantedFor(const MouseGrabFacts *facts)
{
    if (facts->spectating)
        return !facts->menu_active;
    if (facts->menu_active)
        return 0;
    if (facts->automap_panning)
        return 1;
    if (facts->paused)
        return 0;
    return facts->playing != 0;
}
