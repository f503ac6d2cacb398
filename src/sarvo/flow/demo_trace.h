// The third game's demo trace: its players and every thinker of its world
// after each play tic of a demo, written by the trace the games share.
#pragma once
#include <cstdio>

// Writes the tic just played, while a demo plays or records; nothing else.
void G_TraceDemoTic();
// The lines of the world the trace writes after each tic: the players
// present, every thinker in order, the sectors and the polyobjects.
void G_WriteDemoTraceWorld(FILE *out);
// "-tracedemo FILE" opens the trace.
void D_DemoTraceOptions();
