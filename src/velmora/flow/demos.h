// The second game's demos: recording every present player's tic commands
// behind a header that says how to start the same game, playing them back,
// timing them, and ending them (the recording's file with its trailing lump
// directory).
#pragma once
#include <cstdint>

#include "velmora/play/play_services.h"  // demo_recording, demo_playback, net_demo, demo_buffer, timing_demo, precache
#include "velmora/play/player.h"

// The demo's next byte to read or write and the end of its buffer: at least
// 16 bytes stay free before every record a recording writes; no read goes
// past the end of a played lump.
extern uint8_t *demo_cursor;
extern uint8_t *demo_end;

// Records carry the whole 16-bit turn (else its high byte).
extern int32_t long_tics;
// "-playdemo": one demo, then the program quits.
extern int32_t single_demo;
// The first name a recording was given: a new game records anew under it.
extern const char *first_demo_name;
// The file being recorded ("name.lmp" or "name-NNNNN.lmp"); empty when none.
extern char demo_name[300];
// The next number tried for a taken name, for the whole run.
extern int32_t demo_name_counter;
// The lump name of the demo asked for or playing.
extern char playback_demo_name[9];
// The recorded tics of the demo being played, and those played so far
// (counted by the ticker).
extern int32_t demo_tics_total;
extern int32_t demo_tics_played;

// Starts a new game and records it into a new file.
void G_StartDemoRecording(int32_t skill, int32_t episode, int32_t map, const char *name);
// Records the game just loaded into a new file, from where the save left it;
// the header names the loaded skill, episode and map.
void G_RecordLoadedGame(const char *name);
// Asks the ticker to play the demo lump `name` at the start of its next tic.
void G_RequestPlayDemo(const char *name);
// The ticker's play-demo action; also a restart of the playing demo.
void G_StartDemoPlayback();
// Starts a timed playback at once.
void G_StartTimeDemo(const char *name);
// One command from the demo; at the end marker (or the end of the data) the
// demo is finished and the command left as it was.
void G_ReadDemoTicCommand(TicCommand *command);
// The per-tic write of one player's command: stored, then read back, so the
// game runs exactly what a replay will run.
void G_RecordDemoTicCommand(TicCommand *command);
// Ends a timed demo (the program ends with its report), a playback or a
// recording; 1 only when a playback ended.
int32_t G_FinishDemo();
// Forgets the recorded file's name.
void G_FreeDemoName();
// Doubles the recording buffer, keeping the write position.
void G_GrowDemoBuffer();
