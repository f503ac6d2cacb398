// The second game's demo trace: its players and every thinker of its world
// after each play tic of a demo, written by the trace the games share.
#pragma once
#include "engine/flow/tic_trace.h"

// Starts writing the trace to the file; a second call changes nothing.
void G_OpenDemoTrace(const char *path);
void G_CloseDemoTrace();
// Writes the tic just played, while a demo plays or records; nothing else.
void G_TraceDemoTic();
// "-tracedemo FILE" opens the trace.
void D_DemoTraceOptions();
