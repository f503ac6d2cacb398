// The third game's platforms: the table of active platforms that the level
// start empties.
#pragma once

// Empties the 7680 active platforms.
void P_ClearActivePlats();
