// Stand-in for the parts of Sarvo's play simulation not built yet: nothing to set up
// before a level exists. Delete when they land.
#include "sarvo/play/play_services.h"

void P_InitFTAnims() {}
