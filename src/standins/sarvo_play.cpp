// Stand-in for Sarvo's play simulation until it is built: nothing to set up
// before a level exists. Delete when the play simulation lands.
#include "sarvo/play/play_services.h"

void P_InitFTAnims() {}
