// The drawing of the third game's moving parts between tics.
#pragma once

// With frames uncapped, once a frame before the walk: each polyobject goes
// on with the rest of its tic's move by the share of the tic since the last
// frame, and the scrolling walls show their offsets the fractional tic on.
void R_CatchUpMovers();
