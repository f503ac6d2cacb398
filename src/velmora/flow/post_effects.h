// The second game's picture effects at the four points of its frame: the
// effect code itself is the first game's (engine/render/post_effects.h); what
// is this game's own is where the frame calls it and the records it asks.
#pragma once

// After the menu and overlays of every frame: the screen effects (overbright
// glow, RGB drift, VHS distortion); while any effect is on, the status bar
// is drawn whole on the next frame, since the effects rewrite its pixels.
void D_PostScreenEffects();
