// When the games keep the mouse to the window.
#pragma once
#include <cstdint>

// What a game knows about itself when asked whether to grab the mouse.
struct MouseGrabFacts
{
    int32_t spectating;
    int32_t menu_active;
    // The automap is up, not following the player, and the mouse pans it.
    int32_t automap_panning;
    int32_t paused;
    // A level, intermission or finale runs from the player's own input (no
    // demo plays and the title loop is not showing).
    int32_t playing;
};

// A spectator keeps the mouse unless a menu is up; otherwise a menu frees it,
// a panning automap keeps it, a pause frees it, and it is kept while playing.
int32_t D_MouseGrabWantedFor(const MouseGrabFacts *facts);
