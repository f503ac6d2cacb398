// The first and second games' picture effects on the 32-bit frame: the shimmering holes
// prepared before the view, supersampled smoothing after the masked pass,
// the view effects after the weapon and the screen effects after the menus.
#pragma once
#include <cstdint>

#include "display/option_rules.h"

// Whether any view effect (bloom, film grain, motion blur, depth of field,
// vignette) or screen effect (overbright glow, RGB drift, VHS distortion)
// was on when last computed. They are the display layer's own two flags, so
// the options pages' shimmer block reads the same values.
inline int32_t &view_effects_on = post_blur_effects_active;
inline int32_t &screen_effects_on = post_glow_effects_active;

// Fills the view window (clipped to the screen) with the picture of three
// tics ago, storing the current one once per tic.
void R_HomShimmer(int32_t x, int32_t y, int32_t width, int32_t height);
// Before the view is drawn: with any view or screen effect on, the view
// window is cleared (and the status bar asked to redraw, since the effects
// reach under it); otherwise the shimmer of post_homshimmer.
void R_PreRenderEffects();
// Block averaging of the screen above the status bar.
void R_PostSupersample();
// Bloom, film grain, motion blur, depth of field, vignette, in this order.
void R_PostViewEffects();
// Overbright glow, RGB drift, VHS distortion, in this order.
void R_PostScreenEffects();
// The displayed player sees the world through a fixed colour map (light
// amplification, invulnerability), which the glow leaves alone. Each game's
// flow defines it from its own player records.
bool G_DisplayedPlayerHasFixedColormap();

// Frees every buffer and returns all effect state to its start (tests).
void R_ResetPostEffects();
