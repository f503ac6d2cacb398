// Pictures and flats a screen shows but the game data may lack (an edition
// without the episode's pages, an add-on that removed them): skipped, with
// one warning a name rather than one a frame.
#pragma once
#include <cstdint>

struct PatchHeader;

// The lump of that name, or -1 after the warning.
int32_t D_ShownLump(const char *name);
// The picture of that name, cached, or null (missing, or not a picture).
PatchHeader *D_ShownPicture(const char *name);
