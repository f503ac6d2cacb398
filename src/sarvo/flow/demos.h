// Demo recording and playback as the game ticker and the level start use
// them.
#pragma once
#include <cstdint>

struct TicCommand;

// Ends a recording (writing the file, which ends the program) or a
// playback; true when a playback ended.
bool G_FinishDemo();
void G_StartDemoPlayback();
// Records from the game loaded at start-up, as it was saved.
void G_RecordLoadedGame(const char *name);
void G_ReadDemoTicCommand(TicCommand *command);
// Writes the command to the recording and reads it back from there.
void G_WriteDemoTicCommand(TicCommand *command);
// Tics of the demo played or recorded so far.
extern int32_t demo_tics;
// The recorded tics of the demo being played.
extern int32_t demo_length_tics;
// The playback counts as a network game.
extern int32_t netdemo;
// Records carry the whole 16-bit turn (else its high byte).
extern int32_t longtics;
// A timed playback is running.
extern int32_t timingdemo;
// The file being recorded ("name.lmp" or "name-NNNNN.lmp"); empty when none.
extern char demoname[300];
// The next number tried for a taken name, for the whole run.
extern int32_t demo_name_counter;
