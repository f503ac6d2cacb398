// Animated wall textures and flats: the list built from ANIMATED or the
// built-in table, the per-tic step that sets the renderer's translation
// tables, and the swirling-liquid distortion tables with their phase.
#pragma once
#include <cstdint>

#include "core/fixed_math.h"
#include "engine/play/flat_warps.h"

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

// The swirl phase, which steps the flow offsets of flat_warps.h.
extern uint8_t swirl_phase;

void P_InitPicAnims();
// The two per-tic steps of the special updates.
void P_AnimatePictures(int32_t level_time);
void P_StepSwirlPhase();
