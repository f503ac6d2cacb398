// The third game's sound sequences: small programs compiled at start-up
// from the SNDSEQ script that play, repeat and pause sounds on an origin
// while a door, platform or polyobject moves, with a closing sound when the
// mover stops. The sound layer steps every active one once per update.
#pragma once
#include <cstdint>

#include "sarvo/play/flow_services.h"  // the starts and stops play calls

struct MapObject;

constexpr int kSequenceRows = 21;
constexpr int SS_MAX_SCRIPTS = 64;
// The compile buffer of one program, in bytes.
constexpr int kSequenceBufferBytes = 1024;

// The program words.
enum SequenceOpcode : int32_t
{
    SS_CMD_PLAY = 1,
    SS_CMD_WAITUNTILDONE = 2,
    SS_CMD_PLAYREPEAT = 4,
    SS_CMD_DELAY = 5,
    SS_CMD_DELAYRAND = 6,
    SS_CMD_VOLUME = 7,
    SS_CMD_STOPSOUND = 8,
    SS_CMD_END = 9,
};

struct SequenceTranslation
{
    const char *name;
    int32_t slot;        // the program slot, 0 until SNDSEQ binds the row
    int32_t stop_sound;  // 0 none
};
extern SequenceTranslation SequenceTranslate[kSequenceRows];
// Each slot's program (ended by SS_CMD_END), or null.
extern int32_t *SequenceData[SS_MAX_SCRIPTS];

struct SeqNode
{
    const int32_t *sequence_ptr;
    int32_t sequence;
    MapObject *origin;
    int32_t current_sound_id;
    int32_t delay_tics;
    int32_t volume;
    int32_t stop_sound;
    SeqNode *prev;
    SeqNode *next;
};
// The newest first.
extern SeqNode *SequenceListHead;
extern int32_t ActiveSequences;

void SN_InitSequenceScript();
void SN_UpdateActiveSequences();

