// The third game's floor and ceiling movers: the table of active ceilings
// that the level start empties.
#pragma once

// Empties the 30 active ceilings.
void P_ClearActiveCeilings();
