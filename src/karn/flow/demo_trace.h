// The first game's demo trace: a text record of the world after every play
// tic of a demo (the players, every thinker, every play random draw and who
// drew it); the file, the options and the comparison are the games' shared
// trace.
#pragma once
#include "engine/flow/tic_trace.h"

// Starts writing the trace to the file; a second call changes nothing.
// Refuses a path that is not a regular file (a FIFO could block for ever).
void G_OpenDemoTrace(const char *path);
// Flushes and closes; no more draws are watched.
void G_CloseDemoTrace();
bool G_DemoTraceOpen();
// Writes the tic just played, while a demo plays or records; nothing else.
void G_TraceDemoTic();

// "-tracedemo FILE" opens the trace; "-comparetraces A B" (the shared
// D_CompareTracesOption) compares two traces.
void D_DemoTraceOptions();
