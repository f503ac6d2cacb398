// The world's tic of the third game.
#pragma once

// Runs one play-simulation tic.
void P_RunTic();
// The next lightning flash comes at once.
void P_ForceLightning();
