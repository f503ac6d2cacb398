// Stand-ins for what the settings pages call in the automap and the status
// bar before those are built: the automap's level set-up and opening, its
// colour scheme, and the status bar's palette choice. They do nothing; the
// scheme is only remembered.
#include <cstdint>

#include "sarvo/flow/status_bar.h"
#include "sarvo/render/automap.h"

int32_t automap_color_scheme = 1;

void AM_SetupLevel(int32_t) {}
void AM_Activate() {}
void SB_PaletteFlash(int32_t) {}
void SB_UpdatePalette(int32_t) {}
