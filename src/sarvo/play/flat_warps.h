// The third game's warped liquid flats: the tables of its three warp kinds.
#pragma once

// Builds the swirl, ripple and wave tables (kinds 1, 3 and 4) the first
// time; later calls allocate nothing.
void P_InitFlatWarps();
