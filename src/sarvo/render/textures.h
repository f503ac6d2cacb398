// The renderer's texture look-up, which the level information and the
// start-up's switch list name textures through.
#pragma once
#include <cstdint>

// The number of the wall texture `name`: 0 for "-"; 0 with a warning for a
// name no texture has.
int32_t R_TextureNumForName(const char *name);
// 0 for "-", -1 for a name no texture has.
int32_t R_CheckTextureNumForName(const char *name);
