// Fuzzes the first game's texture set-up (see texture_build_fuzz.h).
static const char *const kTextureFuzzProgram = "merid-karn";
static const char *const kTextureFuzzMissingPatch = "WIPCNT";
constexpr bool kTextureFuzzSkyNames = false;
#include "texture_build_fuzz.h"
