// The first game's demos: recording every player's tic commands behind a
// header that says how to start the same game, playing them back, timing
// them, continuing a recording from a playback, and ending them.
#pragma once
#include <cstdint>
#include <cstdio>
#include "karn/play/play_services.h"  // what play reads of the demo

struct TicCommand;

extern uint8_t *demo_cursor;
extern uint8_t *demo_end;

extern int32_t long_tics;   // records carry a 16-bit turn
extern int32_t short_tics;  // the builder turns in whole steps of 256
extern int32_t demo_total_tics;
extern int32_t demo_record_counter;
// The map on which the current recording began.
extern int32_t record_start_map;

// Names of the demo being recorded (with ".lmp") and of its base; empty when none.
extern char demo_record_name[300];
extern char demo_base_name[300];

void G_StartDemoRecording(const char *name);
void G_WriteDemoHeader();
// The per-tic write of one player's command: stored, then read back.
void G_RecordDemoTicCommand(TicCommand *command);
void G_ReadDemoTicCommand(TicCommand *command);
void G_GrowDemoBuffer();
void G_RequestPlayDemo(const char *lump_name);
void G_StartTimeDemo(const char *lump_name);
void G_StartDemoPlayback();
bool G_FinishDemo();
// The new game asked for while recording: the current demo is written and
// the next numbered one starts with the new game's skill, episode and map.
void G_NextDemoRecording();
int32_t G_VanillaVersionCode();
const char *G_DemoVersionName(int32_t version);
int32_t G_WriteLumpDirectoryEntry(const char *name, int32_t size, int32_t offset, uint8_t *stream);
