// The second game's view of one frame: the view set up from what the player
// (or a test) hands in, and the frame sequence that walks and draws the
// level. The view values the shared renderer reads are declared in
// karn/render/view_frame.h and karn/play/play_services.h and defined here.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

// Where the view is drawn from, already brought to the frame's fraction of
// the tic. The player's think will fill it from its map object (x, y, angle),
// its view height (z), its look (pitch) and its extra light and fixed colour
// map; the game flow adds the level time and the frame fraction.
struct ViewInput
{
    fixed_t x, y, z;
    uint32_t angle;
    int32_t pitch;           // -110 .. 90, positive looks up
    int32_t extra_light;     // the player's extra light plus the level brightness setting
    int32_t fixed_colormap;  // 0 = none, else a colour-map row of the 32-row scale
    int32_t level_time;      // tics of the level, for scrolling floors
    fixed_t frame_fraction;  // the elapsed part of the tic (16.16)
    bool world_moved;        // frames are uncapped and the last game tic moved the world
};

// The scroll-offset term of the frame fraction for floors (kept from the
// last frame that computed it).
extern fixed_t plane_scroll_fraction;
extern int32_t view_level_time;

// Sets the view from `view`: position, angle and its sine and cosine, the
// pitch with the horizon row and the plane slopes of that pitch, the extra
// light and fixed colour map.
void R_SetupFrame(const ViewInput &view);
// R_SetupFrame, then the walk and the drawing of walls, planes and sky.
void R_RenderPlayerView(const ViewInput &view);
