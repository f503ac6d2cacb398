// The third game's demo trace: its players and every thinker of its world
// after each play tic of a demo, written by the trace the games share.
#pragma once

// Writes the tic just played, while a demo plays or records; nothing else.
void G_TraceDemoTic();
// "-tracedemo FILE" opens the trace.
void D_DemoTraceOptions();
