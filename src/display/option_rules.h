// Rules every game's options pages share: stepping a setting (wrap, clamp,
// toggle, float), the frame-rate limit step, the darkening of the frame
// behind a menu, exclusive full screen, the shimmer block, and the few
// settings routines the games carry unchanged.
#pragma once
#include <cstdint>

// Candidate value of a step: choice 0 down, -1 unchanged, any other up.
int32_t V_StepCandidate(int32_t value, int32_t choice);
int32_t V_StepWrap(int32_t value, int32_t choice, int32_t low, int32_t high);
int32_t V_StepClamp(int32_t value, int32_t choice, int32_t low, int32_t high);
// Any nonzero value counts as on, so a stored -1 turns off.
int32_t V_Toggle(int32_t value);
// Steps by the given amount, clamps and rounds to three decimals (halves
// away from zero).
float V_StepFloat(float value, int32_t choice, float low, float high, float step);
// The frame-rate limit after a step: 0 is no limit, else 35..500.
int32_t V_StepFrameLimit(int32_t limit, int32_t choice, int32_t step);

// Darkens the whole frame buffer by the shading level 1..12 (0 or out of
// range: nothing): multiplied per channel in true colour, brought back
// into the palette otherwise.
void V_ShadeFrame(int32_t level);
// The factor out of 256 a level keeps; 256 for levels outside 1..12.
uint32_t V_ShadeFactor(int32_t level);

// The rendering mode's deferred apply, the same in every game: colour maps,
// light tables, the view size, then only the fake-contrast offsets of the
// segs. Each program's renderer and play code provide the four steps.
void R_InitColormaps();
void R_InitLightTables();
void R_ApplyViewSize();
void P_SegLengths(int32_t contrast_only);
void M_RebuildRenderingMode();

// The rewind, screenshot and folder rows every game's pages carry. Each
// program's play code provides G_FreeKeyFrames: the rewind position
// counters reset and, when free_list is set and no rewind is running, every
// stored key frame freed.
void G_FreeKeyFrames(int32_t free_list);
// Flips rewind_enable; switching it off frees the key frames.
void M_ItemEnableRewind(int32_t choice);
// Only the exact text "png" counts as PNG; any other text is JPEG.
int32_t V_ScreenshotFormatIsPng();
// "png" becomes "jpg", any other text "png".
void M_ItemScreenshotFormat(int32_t choice);
// Flips organize_screenshots and chooses the screenshot folder again, with
// the sub-folder of the archive the maps load from while it is on.
void M_ItemOrganizeScreenshots(int32_t choice);
// Flips organize_savefiles and builds the save folder again as the start-up
// does (each program's D_MakeSaveFolder).
void D_MakeSaveFolder();
void M_ItemOrganizeSaveFiles(int32_t choice);

// Settings routines every game's pages carry unchanged (their choice is
// ignored): each flips its setting and applies it at once through the step
// the program provides below.
void M_ItemFakeContrast(int32_t choice);        // vis_fake_contrast, then P_SegLengths(1)
void M_ItemAutomaticStrafe50(int32_t choice);   // compat_auto_sr50, then the side-move pair
void M_ItemWidgetsFont(int32_t choice);         // widget_font, then the widget text writers
// Chooses the tic command's side-move pair from compat_auto_sr50 and the
// demo and network state.
void G_SelectSideMoveSpeeds();
// Points the widget text writers at the program's small menu font (0) or
// its widget digit font (1).
void M_SelectWidgetFont(int32_t font);

// Binding captures: the flag that the next key, mouse button or gamepad
// button is taken for a row, and that row's action number.
extern int32_t binding_key_capture, binding_key_row;
extern int32_t binding_mouse_capture, binding_mouse_row;
extern int32_t binding_pad_capture, binding_pad_row;
// Starts the capture for an action: keyboard 100-110, 200-213, 300-313,
// 400-412, 500-512, 600-610; mouse 1000-1009; gamepad 2000-2009, only while
// the gamepad is on and a controller is open. Other numbers start nothing.
void M_BindActionRoutine(int32_t action);

// Flips vid_fullscreen_exclusive and, in full screen, changes the window
// to the new mode.
void I_ApplyExclusiveFullscreen();
// The exclusive full-screen row's deferred apply: I_ApplyExclusiveFullscreen.
void M_ApplyExclusiveFullscreen();
// After a change of the frame size: the window's pending events handled,
// the mouse motion they hold dropped, the pointer position read afresh
// and the relative motion reset.
void I_ReadPointerAfresh();
// Flips vid_smooth_scaling, then rebuilds the light tables and the view.
void M_ItemPixelScaling(int32_t choice);
// SDL_RenderSetVSync with vid_vsync (when a renderer exists).
void I_ApplyVsync();

// The two post-effect-active flags the frame display sets each frame it
// draws; either one blocks the shimmering HOM effect.
extern int32_t post_glow_effects_active;
extern int32_t post_blur_effects_active;
void V_UpdatePostEffectFlags();
int32_t V_ShimmerBlocked();
// Flips post_homshimmer, only while V_ShimmerBlocked is clear.
void M_ItemShimmeringHomEffect(int32_t choice);
