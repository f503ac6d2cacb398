// Fuzzes the third game's sound-sequence compiler on any SNDSEQ text: every
// stored program is a run of whole commands whose sounds are rows of the
// sound table and which ends with its end word inside the compile buffer's
// size, every row names a stored program slot and a closing sound of the
// table, and a refusal is a script error, a bad number, a full buffer or
// too many programs.
#include <cstring>

#include "core/zone.h"
#include "sarvo/flow/script_lexer.h"
#include "sarvo/flow/sound_sequences.h"
#include "sarvo/play/sound_table.h"
#include "sarvo_scripts.h"

static int32_t sndseq_lump = -1;

static bool Known(const char *m)
{
    return strncmp(m, "Script error, \"SNDSEQ\" line ", 28) == 0 ||
           strncmp(m, "SC_GetNumber: Bad numeric constant \"", 36) == 0 ||
           strncmp(m, "VerifySequencePtr:  tempPtr >= ", 31) == 0 ||
           strcmp(m, "Number of SS Scripts >= SS_MAX_SCRIPTS") == 0;
}

static bool IsSound(int32_t sound)
{
    return sound >= 0 && sound < NUMSFX;
}

// True when the program is whole commands up to its end word.
static bool WellFormed(const int32_t *program)
{
    constexpr int kWords = kSequenceBufferBytes / 4;
    int i = 0;
    while (i < kWords)
    {
        switch (program[i])
        {
        case SS_CMD_PLAY:
        case SS_CMD_PLAYREPEAT:
            if (i + 1 >= kWords || !IsSound(program[i + 1]))
                return false;
            i += 2;
            break;
        case SS_CMD_DELAY:
        case SS_CMD_VOLUME: i += 2; break;
        case SS_CMD_DELAYRAND: i += 3; break;
        case SS_CMD_WAITUNTILDONE:
        case SS_CMD_STOPSOUND: i += 1; break;
        case SS_CMD_END: return true;
        default: return false;
        }
    }
    return false;
}

static void ForgetPrograms()
{
    for (int32_t *&program : SequenceData)
    {
        if (program != nullptr)
            Z_Free(program);
        program = nullptr;
    }
    for (SequenceTranslation &row : SequenceTranslate)
        row.slot = row.stop_sound = 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (sndseq_lump < 0)
        sndseq_lump = sarvo_fuzz::SetUp("SNDSEQ");
    sarvo_fuzz::TakeInput(sndseq_lump, data, size);
    ForgetPrograms();
    try
    {
        SN_InitSequenceScript();
    }
    catch (const sarvo_fuzz::Refusal &refusal)
    {
        if (!Known(refusal.what()))
            abort();
        SC_Close();
        return 0;
    }
    for (const int32_t *program : SequenceData)
        if (program != nullptr && !WellFormed(program))
            abort();
    for (const SequenceTranslation &row : SequenceTranslate)
        if (row.slot < 0 || row.slot >= SS_MAX_SCRIPTS || !IsSound(row.stop_sound))
            abort();
    return 0;
}
