// Stand-in for the HUD widgets the intermission's tally calls: the centred
// number draws nothing until the widgets land.
#include "sarvo/flow/info_widgets.h"

void HU_DrawCenteredNumber(int32_t, int32_t, int32_t, int32_t) {}
