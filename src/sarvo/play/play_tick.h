// The third game's world tic.
#pragma once
#include <cstdint>

// The play tics run, counted on while the world is frozen.
extern int32_t world_tic;

// One tic of the world: the players in the game, then the thinkers.
void P_RunTic();
