// The demo trace: a text record of the world after every play tic of a demo
// (the players, every thinker, every play random draw and who drew it), and
// the comparison that names the first tic and field where two traces part.
#pragma once
#include <cstdint>
#include <string>

// Starts writing the trace to the file; a second call changes nothing.
// Refuses a path that is not a regular file (a FIFO could block for ever).
void G_OpenDemoTrace(const char *path);
// Flushes and closes; no more draws are watched.
void G_CloseDemoTrace();
bool G_DemoTraceOpen();
// Writes the tic just played, while a demo plays or records; nothing else.
void G_TraceDemoTic();

// The result of comparing two traces: same, or where they first differ.
struct TraceDifference
{
    bool differ;
    int32_t tic;         // the tic of the first differing line (0: before the first)
    int32_t line;        // its line number, counted from 1
    std::string record;  // "mobj 3", "player 0", "random 2", ...
    std::string field;   // "x", "state", "caller", ... or empty when a trace ends
    std::string first, second;  // the two values (or lines) that differ
};

TraceDifference G_CompareTraceTexts(const std::string &first, const std::string &second);
// The same for two files; a file that cannot be read is a fatal error.
TraceDifference G_CompareTraceFiles(const char *first, const char *second);
// One line for the player: "traces are the same" or where they part.
std::string G_DescribeTraceDifference(const TraceDifference &difference);

// "-tracedemo FILE" opens the trace; "-comparetraces A B" compares two
// traces, prints the result and ends the program (0 same, 1 different).
void D_DemoTraceOptions();
void D_CompareTracesOption();
