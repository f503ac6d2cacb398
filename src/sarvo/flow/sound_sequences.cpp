// The sound-sequence compiler and interpreter. Every stored program ends
// with its end word and every command's operands are written with it, so
// the position never leaves its program; each update runs at most one word
// of each sequence, so no program can hold the game up.
#include "sarvo/flow/sound_sequences.h"

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <strings.h>

#include "core/system.h"
#include "core/zone.h"
#include "engine/play/random.h"
#include "sarvo/flow/game_flow_services.h"
#include "sarvo/flow/script_lexer.h"
#include "sarvo/flow/sound_layer.h"

// Turns the SNDSEQ text into arrays of 32-bit words and steps them for every origin with a running
// sequence. The compiler gathers one program in work, copies it to the zone at its end command and
// hangs it in SequenceData, while the table row of that name keeps the slot. A start looks the
// program up through the row and links a new node that points into the shared words; the update
// walks the nodes, and a stop unlinks and frees them. SN_InitSequenceScript has to run before the
// first start, which finds no program otherwise.
SequenceTranslation SequenceTranslate[kSequenceRows] = {
    {"Platform", 0, 0},      {"Platform", 0, 0},     {"PlatformMetal", 0, 0}, {"Platform", 0, 0},
    {"Silence", 0, 0},       {"Lava", 0, 0},         {"Water", 0, 0},         {"Ice", 0, 0},
    {"Earth", 0, 0},         {"PlatformMetal2", 0, 0}, {"DoorNormal", 0, 0},  {"DoorHeavy", 0, 0},
    {"DoorMetal", 0, 0},     {"DoorCreak", 0, 0},    {"Silence", 0, 0},       {"Lava", 0, 0},
    {"Water", 0, 0},         {"Ice", 0, 0},          {"Earth", 0, 0},         {"DoorMetal2", 0, 0},
    {"Wind", 0, 0},
};
// A null entry is what OpenSequence takes for a free slot, so programs fill the array from slot 0
// upwards.
int32_t *SequenceData[SS_MAX_SCRIPTS];
SeqNode *SequenceListHead = nullptr;
int32_t ActiveSequences = 0;

/* ---------------------------------------------------------------------------
 * Compiling SNDSEQ
 * ------------------------------------------------------------------------- */

static constexpr int kBufferWords = kSequenceBufferBytes / 4;

// The program being compiled: its words so far and the row it belongs to
// (-1 while nothing is open).
static int32_t work[kBufferWords];
static int32_t work_count = 0;
static int open_row = -1;
static int open_slot = 0;

// Elements in braces are evaluated from left to right, so callers can read operands from the
// script inside the list and still get them in script order.
static void Emit(std::initializer_list<int32_t> words)
{
    // The whole command is checked before its first word is written. The buffer holds 256 words: a
    // two-word command still fits at 254 and is refused at 255.
    if (work_count + int(words.size()) > kBufferWords)
        I_Error("VerifySequencePtr:  tempPtr >= %d\n", kSequenceBufferBytes);
    for (int32_t word : words)
        work[work_count++] = word;
}

static int32_t GetSoundOffset(const char *name)
{
    for (int32_t i = 0; i < NUMSFX; ++i)
        if (strcasecmp(S_sfx[i].tag_name, name) == 0)
            return i;
    SC_ScriptError("GetSoundOffset:  Unknown sound name\n");
}

static int32_t MustGetSound()
{
    SC_MustGetString();
    return GetSoundOffset(sc_String);
}

static int32_t MustGetNumber()
{
    SC_MustGetNumber();
    return sc_Number;
}

// Takes the first free slot and binds it to the row of that name. A name that is in no row leaves
// open_row at -1, and the caller then skips the commands that follow.
static void OpenSequence(const char *name)
{
    // A row still open here means that the program before it had no end command.
    if (open_row >= 0)
        SC_ScriptError("SN_InitSequenceScript:  Nested Script Error");
    memset(work, 0, sizeof(work));
    work_count = 0;
    open_slot = -1;
    for (int i = 0; i < SS_MAX_SCRIPTS && open_slot < 0; ++i)
        if (SequenceData[i] == nullptr)
            open_slot = i;
    if (open_slot < 0)
        I_Error("Number of SS Scripts >= SS_MAX_SCRIPTS");
    for (int i = 0; i < kSequenceRows; ++i)
    {
        // The search stops at the first match, so of several rows with one name only the first is
        // bound; the later Platform rows keep the slot they already hold.
        if (strcasecmp(SequenceTranslate[i].name, name) == 0)
        {
            SequenceTranslate[i].slot = open_slot;
            open_row = i;
            return;
        }
    }
}

static void CloseSequence()
{
    // The copy has just the words used, since work is cleared and filled again by the next
    // sequence.
    auto *program = static_cast<int32_t *>(Z_Malloc(work_count * 4, PU_STATIC, nullptr));
    memcpy(program, work, size_t(work_count) * 4);
    SequenceData[open_slot] = program;
    open_row = -1;
}

// One command of the open sequence; the current token names it.
static void CompileCommand()
{
    if (SC_Compare("play"))
    {
        Emit({SS_CMD_PLAY, MustGetSound()});
    }
    else if (SC_Compare("playuntildone"))
    {
        // One script command becomes two program commands: the start of the sound, then a word
        // that holds the position until it has ended.
        Emit({SS_CMD_PLAY, MustGetSound(), SS_CMD_WAITUNTILDONE});
    }
    else if (SC_Compare("playtime"))
    {
        // The sound stands before the time in the script, so it is read first. With sound 12 and
        // time 35 the words are 1, 12, 5, 35.
        const int32_t sound = MustGetSound();
        Emit({SS_CMD_PLAY, sound, SS_CMD_DELAY, MustGetNumber()});
    }
    else if (SC_Compare("playrepeat"))
    {
        Emit({SS_CMD_PLAYREPEAT, MustGetSound()});
    }
    else if (SC_Compare("delay"))
    {
        Emit({SS_CMD_DELAY, MustGetNumber()});
    }
    else if (SC_Compare("delayrand"))
    {
        const int32_t low = MustGetNumber();
        Emit({SS_CMD_DELAYRAND, low, MustGetNumber()});
    }
    else if (SC_Compare("volume"))
    {
        Emit({SS_CMD_VOLUME, MustGetNumber()});
    }
    else if (SC_Compare("stopsound"))
    {
        const int32_t sound = MustGetSound();
        Emit({SS_CMD_STOPSOUND});
        // The closing sound goes into the table row and not into the program; SN_StartSequence
        // copies it from there into each node.
        SequenceTranslate[open_row].stop_sound = sound;
    }
    else if (SC_Compare("end"))
    {
        Emit({SS_CMD_END});
        CloseSequence();
    }
    else
    {
        SC_ScriptError("SN_InitSequenceScript:  Unknown commmand.\n");
    }
}

void SN_InitSequenceScript()
{
    ActiveSequences = 0;
    for (int32_t *&program : SequenceData)
        program = nullptr;
    open_row = -1;
    SC_OpenLump("SNDSEQ");
    while (SC_GetString())
    {
        if (sc_String[0] == ':')
        {
            OpenSequence(sc_String + 1);
            continue;
        }
        // Skips, token by token, whatever stands outside an open sequence, including the body and
        // end of one whose name is unknown.
        if (open_row < 0)
            continue;
        CompileCommand();
    }
    // A sequence left open at the end has no program.
    open_row = -1;
    SC_Close();
}

/* ---------------------------------------------------------------------------
 * Running sequences
 * ------------------------------------------------------------------------- */

// Scripts name their sequences: the first row whose name matches exactly,
// case included; an unknown name starts nothing.
void SN_StartSequenceName(MapObject *origin, const char *name)
{
    for (int32_t i = 0; i < kSequenceRows; ++i)
    {
        if (strcmp(SequenceTranslate[i].name, name) == 0)
        {
            SN_StartSequence(origin, i);
            return;
        }
    }
}

void SN_StartSequence(MapObject *origin, int32_t sequence)
{
    // Stopping first keeps an origin to one sequence at most. It comes before the range check, so
    // a number out of range still ends what was running.
    SN_StopSequence(origin);
    if (sequence < 0 || sequence >= kSequenceRows)
        return;
    const int32_t *program = SequenceData[SequenceTranslate[sequence].slot];
    if (program == nullptr)
        return;
    auto *node = static_cast<SeqNode *>(Z_Malloc(sizeof(SeqNode), PU_STATIC, nullptr));
    node->sequence_ptr = program;
    node->sequence = sequence;
    node->origin = origin;
    node->current_sound_id = 0;
    node->delay_tics = 0;
    node->volume = 127;
    // The node has its own copy, so that SN_StopAllSequences can clear it without touching the
    // table.
    node->stop_sound = SequenceTranslate[sequence].stop_sound;
    node->prev = nullptr;
    // New nodes go to the head, which is where SN_RestoreSequence looks for the one it has just
    // started.
    node->next = SequenceListHead;
    if (SequenceListHead != nullptr)
        SequenceListHead->prev = node;
    SequenceListHead = node;
    ++ActiveSequences;
}

void SN_StopSequence(MapObject *origin)
{
    for (SeqNode *node = SequenceListHead; node != nullptr;)
    {
        // Read before the node is freed below.
        SeqNode *next = node->next;
        if (node->origin == origin)
        {
            // The running sound is stopped before the closing sound starts on the same origin; the
            // other order would cut off the closing sound.
            S_StopObjectSound(origin);
            if (node->stop_sound != 0)
                S_StartSoundAtVolume(origin, node->stop_sound, node->volume);
            if (node->prev != nullptr)
                node->prev->next = node->next;
            else
                SequenceListHead = node->next;
            if (node->next != nullptr)
                node->next->prev = node->prev;
            Z_Free(node);
            --ActiveSequences;
        }
        node = next;
    }
}

void SN_StopAllSequences()
{
    // An origin has at most one sequence, so clearing every closing sound
    // first is the same as clearing each before its stop.
    for (SeqNode *node = SequenceListHead; node != nullptr; node = node->next)
        node->stop_sound = 0;
    // Each call frees at least the head node, so the loop comes to an end.
    while (SequenceListHead != nullptr)
        SN_StopSequence(SequenceListHead->origin);
}

// A delay from low to below high: low + a table byte modulo their distance.
static int32_t RandomDelay(int32_t low, int32_t high)
{
    // Drawn before the limits are compared, so every call uses up one random number, even when the
    // delay is fixed.
    const int value = S_NextRandom();
    if (high == low)
        return low;
    // With low 10, high 20 and a value of 137 the delay is 10 + 137 % 10 = 17. Equal limits have
    // returned already, so the span is not zero.
    const int64_t span = high > low ? int64_t(high) - low : int64_t(low) - high;
    const int64_t delay = int64_t(low) + value % span;
    return delay > INT32_MAX ? INT32_MAX : int32_t(delay);
}

// Runs the word at the node's position once.
static void Step(SeqNode *node)
{
    const int32_t *at = node->sequence_ptr;
    const int32_t playing = S_SoundIsPlaying(node->origin, node->current_sound_id);
    switch (at[0])
    {
    case SS_CMD_PLAY:
        if (!playing)
        {
            node->current_sound_id = at[1];
            S_StartSoundAtVolume(node->origin, at[1], node->volume);
        }
        // The position moves on even if the current sound is still playing; the play is then left
        // out and not put off.
        node->sequence_ptr += 2;
        break;
    case SS_CMD_WAITUNTILDONE:
        if (!playing)
        {
            node->sequence_ptr += 1;
            node->current_sound_id = 0;
        }
        break;
    // The position stays here, so the sound starts again each time it has ended, until the
    // sequence is stopped.
    case SS_CMD_PLAYREPEAT:
        if (!playing)
        {
            node->current_sound_id = at[1];
            S_StartSoundAtVolume(node->origin, at[1], node->volume);
        }
        break;
    case SS_CMD_DELAY:
        // The count starts with the next update: a delay of 3 is counted down by three updates,
        // and the fourth runs the following word.
        node->delay_tics = at[1];
        node->sequence_ptr += 2;
        node->current_sound_id = 0;
        break;
    case SS_CMD_DELAYRAND:
        node->delay_tics = RandomDelay(at[1], at[2]);
        node->sequence_ptr += 3;
        node->current_sound_id = 0;
        break;
    case SS_CMD_VOLUME:
    {
        // Turns percent into the 0 to 127 scale, so 50 gives 6350 / 100 = 63. The product is 64
        // bits wide because a script may hold any number.
        const int64_t volume = int64_t(at[1]) * 127 / 100;
        node->volume = volume > INT32_MAX ? INT32_MAX : volume < INT32_MIN ? INT32_MIN : int32_t(volume);
        node->sequence_ptr += 2;
        break;
    }
    // Holds the sequence here, still active, until SN_StopSequence ends it and plays the closing
    // sound.
    case SS_CMD_STOPSOUND:
        break;
    case SS_CMD_END:
        // This frees the node, so nothing may use it afterwards.
        SN_StopSequence(node->origin);
        break;
    default:
        break;
    }
}

void SN_UpdateActiveSequences()
{
    // While the game is paused neither the delays nor the positions move.
    if (ActiveSequences == 0 || paused)
        return;
    for (SeqNode *node = SequenceListHead; node != nullptr;)
    {
        SeqNode *next = node->next;
        // The end frees every node of its origin; the one after must not
        // be one of them.
        if (node->delay_tics <= 0 && node->sequence_ptr[0] == SS_CMD_END)
            while (next != nullptr && next->origin == node->origin)
                next = next->next;
        // An update either counts the delay down or runs a word, not both.
        if (node->delay_tics > 0)
            --node->delay_tics;
        else
            Step(node);
        node = next;
    }
}
