// What the games' demo traces have in common: the trace file, the play
// random draws made during each tic, the tic line that heads each tic's
// record, the "-tracedemo" and "-comparetraces" options and the comparison
// that names the first tic and field where two traces part. Each game
// gives its own record of the world after a tic.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

// What a game tells the trace.
struct TicTraceGame
{
    // The game's watcher of play random draws and the play index.
    void (**random_watcher)(const char *caller, int32_t index, int value);
    const int32_t *random_index;
    // The tic line's numbers: tics of the demo so far and the level time.
    const int32_t *tic_count;
    const int32_t *level_time;
    // True while a demo plays or records: only then are tics traced.
    bool (*DemoRunning)();
    // The game's lines for the world after the tic: the players present,
    // then every thinker in order.
    void (*WriteWorld)(FILE *out);
};

// Starts writing the game's trace to the file; a second call changes
// nothing. Refuses a path that is not a regular file (a FIFO could block
// for ever).
void G_OpenTicTrace(const TicTraceGame *game, const char *path);
// Flushes and closes; no more draws are watched.
void G_CloseTicTrace();
bool G_TicTraceOpen();
// Writes the tic just played, while a demo plays or records; nothing else.
void G_TraceTic();
// "-tracedemo FILE": opens the game's trace, closed again at exit (on
// fatal errors too, so that the tics before the error are kept).
void D_TicTraceOption(const TicTraceGame *game);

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
// "-comparetraces A B" compares two traces, prints the result and ends the
// program (0 same, 1 different).
void D_CompareTracesOption();
