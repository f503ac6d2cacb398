// The world tic: players, thinkers, specials and the level time, once per
// game tic of a level.
#pragma once

void P_RunTic();
