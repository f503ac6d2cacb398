// The active sound sequences as saved games and key frames keep them: a
// program position is written as a word count from the program's start
// and read back only where a command of that program begins, so that a
// damaged file can never point a sequence into an operand or past its end.
#include <cstdint>

#include "sarvo/flow/sound_sequences.h"

int32_t SN_ActiveSequenceRecords(SequenceRecord *out, int32_t room)
{
    int32_t count = 0;
    for (const SeqNode *node = SequenceListHead; node != nullptr; node = node->next, ++count)
    {
        if (out == nullptr || count >= room)
            continue;
        const int32_t *program = SequenceData[SequenceTranslate[node->sequence].slot];
        out[count] = {node->origin,      node->sequence, node->delay_tics, node->volume,
                      int32_t(node->sequence_ptr - program), node->current_sound_id};
    }
    return count;
}

// The words each command takes, its opcode included; 0 for a word that
// is no command.
static int32_t CommandWords(int32_t opcode)
{
    switch (opcode)
    {
    case SS_CMD_WAITUNTILDONE:
    case SS_CMD_STOPSOUND:
    case SS_CMD_END: return 1;
    case SS_CMD_PLAY:
    case SS_CMD_PLAYREPEAT:
    case SS_CMD_DELAY:
    case SS_CMD_VOLUME: return 2;
    case SS_CMD_DELAYRAND: return 3;
    default: return 0;
    }
}

bool SN_SequencePositionValid(int32_t sequence, int32_t position)
{
    if (sequence < 0 || sequence >= kSequenceRows || position < 0)
        return false;
    const int32_t *program = SequenceData[SequenceTranslate[sequence].slot];
    if (program == nullptr)
        return false;
    // Every stored program is whole commands ended by the end word.
    for (int32_t at = 0;;)
    {
        if (at == position)
            return true;
        if (program[at] == SS_CMD_END)
            return false;
        const int32_t words = CommandWords(program[at]);
        if (words == 0)
            return false;
        at += words;
    }
}

void SN_RestoreSequence(const SequenceRecord &record)
{
    if (!SN_SequencePositionValid(record.sequence, record.position))
        return;
    SN_StartSequence(record.origin, record.sequence);
    SeqNode *node = SequenceListHead;
    if (node == nullptr || node->origin != record.origin)
        return;
    node->sequence_ptr += record.position;
    node->delay_tics = record.delay;
    node->volume = record.volume;
    node->current_sound_id = record.current_sound;
}
