// Fuzzes the second game's texture set-up (see texture_build_fuzz.h): its
// textures may be named SKY1 .. SKY6, which take the height of their first
// patch read from the fuzzed patch bytes, and a missing patch becomes
// FONTB05.
static const char *const kTextureFuzzProgram = "merid-velmora";
static const char *const kTextureFuzzMissingPatch = "FONTB05";
constexpr bool kTextureFuzzSkyNames = true;
#include "texture_build_fuzz.h"
