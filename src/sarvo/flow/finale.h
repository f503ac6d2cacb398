// The third game's finale (three pictures with typed-out texts, fades, and
// the last picture with the player's class) and the title pages.
#pragma once
#include <cstdint>

// The finale's stage (0-5), tics into it and the fade (0-255).
extern int32_t finale_stage;
extern int32_t finale_count;
extern int32_t finale_fade;

// The text lump of the finale (0-2) in the shared text buffer.
const char *F_LoadFinaleText(int32_t index);
