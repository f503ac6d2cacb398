// The third game's play tic: the players, the deathmatch time limit, every
// thinker, the switch timers and the surface animations, once per game tic.
#pragma once

void P_RunTic();
