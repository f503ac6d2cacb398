// Rules every game's options pages share: stepping a setting (wrap, clamp,
// toggle, float), the frame-rate limit step, the darkening of the frame
// behind a menu, exclusive full screen and the shimmer block.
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

// Flips vid_fullscreen_exclusive and, in full screen, changes the window
// to the new mode.
void I_ApplyExclusiveFullscreen();
// SDL_RenderSetVSync with vid_vsync (when a renderer exists).
void I_ApplyVsync();

// The two post-effect-active flags the frame display sets each frame it
// draws; either one blocks the shimmering HOM effect.
extern int32_t post_glow_effects_active;
extern int32_t post_blur_effects_active;
void V_UpdatePostEffectFlags();
int32_t V_ShimmerBlocked();
