// The player's view of one frame: the viewer brought to the frame's fraction
// of the tic, the pitch and fixed colour map, the frame sequence that walks
// and draws the level, the weapon sprites and the small picture a saved game
// keeps of the view.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "karn/play/play_services.h"

struct Player;

// The view of this frame.
extern Player *view_player;
// view_x, view_y, view_z, view_pitch and fixed_colormap are declared in
// play_services.h: play measures angles from the origin and moves the rest.
extern uint32_t view_angle;
extern fixed_t view_sin;
extern fixed_t view_cos;
extern int32_t extra_light;
// The view of the previous frame (the camera glides from it).
extern fixed_t prev_x, prev_y, prev_z;
extern uint32_t prev_angle;
extern int32_t prev_pitch;
// A side screen's turn ("-left", "-right"); 0 normally.
extern uint32_t view_angle_offset;
// The elapsed part of the tic (16.16) that this frame interpolates by.
extern fixed_t frame_fraction;

struct RenderCounters
{
    int32_t sprites;
    int32_t segs;
    int32_t planes;
    int32_t openings;
};
extern RenderCounters render_counters;

constexpr int32_t kSavePreviewWidth = 72;
constexpr int32_t kSavePreviewHeight = 45;
extern uint8_t save_preview[kSavePreviewWidth * kSavePreviewHeight];
// Set by the save menu and the network save request: the next view is
// captured into save_preview, which is then valid for the saved game.
extern int32_t save_preview_wanted;
extern int32_t save_preview_valid;

// The world moved in the last game tic and frames are uncapped: the gate of
// everything drawn between two tics.
bool R_InterpolationGate();
void R_RenderView();
// The capture of the view window into save_preview (run by R_RenderView
// when a save wants it).
void R_CaptureSavePreview();
