// What the second game's frame display lays over the level view and the
// other screens: the crosshair, the player's message and the centred
// secret notice, and the -testcontrols mouse speed box.
#pragma once
#include <cstdint>

struct PatchHeader;

// The built-in 7 x 7 crosshair picture 1..7 (null for any other number).
const PatchHeader *D_CrosshairPicture(int32_t number);
// The crosshair of xhair_draw over the view, in the colour xhair_color
// asks for.
void D_DrawCrosshair();
// The displayed player's message at the top and its centred secret notice,
// fading out by msg_fade.
void D_DrawPlayerMessages();
// The frames-per-second count and the local time at the top right, in the
// widget font, below the demo timer when it shows.
void D_DrawCounters();
// The demo timer shows: a demo plays and demo_timer is 1 or 3, or one is
// recorded and it is 2 or 3.
bool D_DemoTimerShown();
// The opacity of a message with `tics` left, by msg_fade.
int32_t D_MessageOpacity(int32_t tics);
// With -testcontrols and the mouse on: the mouse speed box at the top
// right, in screen pixels.
void D_DrawControlTestBox();
// The largest mouse speed the box has shown.
extern int32_t mouse_box_max;
