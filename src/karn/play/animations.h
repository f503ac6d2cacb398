// Animated wall textures and flats: the list built from ANIMATED or the
// built-in table, the per-tic step that sets the renderer's translation
// tables, and the swirling-liquid distortion tables with their phase.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"

struct Animation
{
    int32_t is_texture;
    int32_t pic;  // last picture
    int32_t base_pic;
    int32_t num_pics;
    int32_t speed;  // tics per picture; above 65535 a swirling flat
};
extern Animation *anims;
extern int32_t anim_count;

// Four tables of 256 frames × 64 × 64 source positions (ys × 64 + xs); null
// until a swirling animation is first built. Flat translation -1 to -4
// selects one; the planes draw a swirling flat through the frame of the
// level time AND 255.
extern int32_t *flat_distortion[4];
// The swirl phase and the two flow offsets the planes add to a swirling
// flat's x and y (kinds 2 to 4 a quarter of them).
extern uint8_t swirl_phase;
extern fixed_t swirl_sine_offset;
extern fixed_t swirl_cosine_offset;

void P_InitPicAnims();
// The two per-tic steps of the special updates.
void P_AnimatePictures(int32_t level_time);
void P_StepSwirlPhase();
