// The third game's view of one frame: what the frame display hands the
// renderer (the eye, the look pitch, the light), set up as the view render
// asks before the shared walk, planes and masked pass draw the level.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

struct ViewInput
{
    fixed_t x, y, z;
    uint32_t angle;
    int32_t pitch;           // -110 .. 90, positive looks up
    int32_t extra_light;     // the player's extra light plus the level brightness setting
    int32_t fixed_colormap;  // 0 none, else a row of the 32-row colour-map scale
    fixed_t frame_fraction;  // the elapsed part of the tic (16.16)
    bool world_moved;        // frames are uncapped and the last game tic moved the world
};

// Sets the view variables, the horizon row and slope row of the pitch and
// the fixed light row from `view`, then draws the level's view.
void R_RenderPlayerView(const ViewInput &view);
// The eye the level frame draws from: the spectator's free camera while
// spectating, else the displayed player's body at its view height, or,
// while no body stands in the level, the first player start on its floor.
ViewInput R_LevelFrameView();

// The earthquake's offsets to the eye: new ones on each level time the view
// is drawn at while intensity q shakes it (drawn from the sound random
// index), kept for the other frames of that tic.
struct ViewShake
{
    fixed_t x, y;
    int32_t time;  // the level time the offsets were made at; 0 none
};
extern ViewShake quake_shake;
// Moves the eye of `view` by the display player's earthquake (nothing while
// paused or frozen); the offsets are whole units of at most 2q either way,
// scaled down by a11y_quake_intensity below 20.
void R_ShakeView(ViewInput &view, int32_t q, int32_t time);

struct Player;
// The player's two weapon sprites over the view just drawn.
void R_DrawPlayerSprites(const Player &player);
// Units (16.16) a class's ready weapon sinks in a view of the whole screen
// height; 0 for a class or weapon beyond the table.
fixed_t R_WeaponFullScreenDrop(int32_t player_class, int32_t weapon);
