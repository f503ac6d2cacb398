// The level-script interpreter: loading the script lump with every offset
// checked, starting, suspending and ending scripts, the deferred-start store,
// the thinker that runs a script's commands and the wake-ups of waiting
// scripts. The lump is outside input: nothing is read before its place is
// known to lie inside it.
#include "sarvo/play/scripts.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/system.h"
#include "core/zone.h"
#include "sarvo/play/flow_services.h"
#include "sarvo/play/map_object.h"
#include "sarvo/play/script_commands.h"
#include "sarvo/play/world.h"
#include "w_wad/lump_directory.h"

// One entry per script in the order of the lump's header; a running AcsScript refers to its entry
// by info_index. The state is kept here and not in the AcsScript, so a script can be looked up,
// started or waited for while no thinker exists for it.
AcsScriptInfo *ACSInfo = nullptr;
int32_t ACScriptCount = 0;
int32_t ACStringCount = 0;
const char **ACStrings = nullptr;
int32_t MapVars[ACS_MAP_VARS];
// ACS_LoadBehavior clears MapVars for a new set of scripts but leaves these alone, so their values
// carry over from map to map.
int32_t WorldVars[ACS_WORLD_VARS];
// Starts wanted on other maps. An entry with map 0 ends the list and one with map -1 is free for
// reuse; the extra element leaves room for the end mark when all MAX_ACS_STORE entries are taken.
AcsStoreEntry ACSStore[MAX_ACS_STORE + 1];
// The script created by the latest P_StartACS, or null if that call resumed, stored or refused
// one.
AcsScript *acs_last_started = nullptr;

// The script whose command is running, set by P_ScriptThinker. The stack routines and many
// commands go through it, so they may be called only from within a command.
AcsScript *acs_script = nullptr;
// Working position of the reader, used for the header at load and for the running script later.
// P_ScriptThinker copies it in from the script and back out again after the run.
int32_t acs_code_position = 0;
const uint8_t *acs_lump = nullptr;
int32_t acs_lump_length = 0;
uint8_t acs_special_args[5];
char acs_print_buffer[ACS_PRINT_BUFFER_SIZE];

// What is being interpreted, for the assertion's message: the lump being
// parsed, or a script's command. Only a failure formats it, so that running
// a command costs no formatting.
static int32_t location_lump = -1;      // -1 while a script runs
static int32_t location_script = 0;
static uint32_t location_position = 0;
static int32_t location_opcode = 0;
static bool location_after_opcode = false;

// Needs the location variables to be current. Before the opcode is read the position shown is the
// opcode's own; afterwards it is that of the word behind it, and the opcode is added.
static void FormatLocation(char *location, size_t size)
{
    if (location_lump >= 0)
        snprintf(location, size, "header parsing of lump #%d", location_lump);
    else if (!location_after_opcode)
        snprintf(location, size, "script %d @0x%x", location_script, location_position);
    else
        snprintf(location, size, "script %d @0x%x, cmd=%d", location_script, location_position, location_opcode);
}

// The callers have no path for a failed check and go straight on to use the value, so they depend
// on I_Error not returning.
void ACS_Assert(bool condition, const char *format, ...)
{
    if (condition)
        return;
    char location[64];
    FormatLocation(location, sizeof(location));
    char message[128];
    va_list args;
    va_start(args, format);
    vsnprintf(message, sizeof(message), format, args);
    va_end(args);
    I_Error("ACS assertion failure: in %s: %s", location, message);
}

// ----------------------------------------------------------------------
// Code readers and the stack: each check tested in place, the assertion
// called only to fail, as they run for every command
// ----------------------------------------------------------------------

int32_t ACS_ReadCodeWord()
{
    // Counted in 64 bits: a position near the top of the range must not
    // wrap round to pass the check.
    const uint64_t position = uint32_t(acs_code_position);
    // The word's last byte is at position + 3 and must lie inside the lump: with a length of 100,
    // position 96 passes and 97 fails. A negative position turns into a huge unsigned one and
    // fails as well.
    if (position + 3 >= uint64_t(uint32_t(acs_lump_length))) [[unlikely]]
        ACS_Assert(false, "unexpectedly reached end of ACS lump");
    int32_t word;
    // Copied bytewise because a jump may lead to an offset that is not a multiple of 4, where
    // reading through an int32_t pointer would be undefined.
    memcpy(&word, acs_lump + position, 4);
    acs_code_position += 4;
    return word;
}

static int32_t ReadIndex(const char *what, int32_t limit)
{
    const int32_t index = ACS_ReadCodeWord();
    if (index < 0) [[unlikely]]
        ACS_Assert(false, "negative %s variable: %d < 0", what, index);
    if (index >= limit) [[unlikely]]
        ACS_Assert(false, "invalid %s variable: %d >= %d", what, index, limit);
    return index;
}

int32_t ACS_ReadScriptVarIndex()
{
    return ReadIndex("script", ACS_SCRIPT_VARS);
}

int32_t ACS_ReadMapVarIndex()
{
    return ReadIndex("map", ACS_MAP_VARS);
}

int32_t ACS_ReadWorldVarIndex()
{
    return ReadIndex("world", ACS_WORLD_VARS);
}

// Accepts 0 up to length - 1. An offset in the last three bytes passes, but reading a code word
// there still fails in ACS_ReadCodeWord.
static void CheckLumpOffset(int32_t offset)
{
    if (offset < 0) [[unlikely]]
        ACS_Assert(false, "negative lump offset %d", offset);
    if (offset >= acs_lump_length) [[unlikely]]
        ACS_Assert(false, "invalid lump offset: %d >= %d", offset, acs_lump_length);
}

int32_t ACS_ReadJumpOffset()
{
    const int32_t offset = ACS_ReadCodeWord();
    CheckLumpOffset(offset);
    return offset;
}

// The text lies in the lump itself and is not a copy. The loader has already checked that it ends
// with a zero inside the lump, so it can be used as a C string.
const char *ACS_String(int32_t index)
{
    if (index < 0) [[unlikely]]
        ACS_Assert(false, "negative string index: %d < 0", index);
    if (index >= ACStringCount) [[unlikely]]
        ACS_Assert(false, "invalid string index: %d >= %d", index, ACStringCount);
    return ACStrings[index];
}

// The stack belongs to the script, not to the interpreter, so values pushed before a delay or wait
// are still there afterwards.
void ACS_Push(int32_t value)
{
    if (acs_script->stack_depth >= ACS_STACK_DEPTH) [[unlikely]]
        ACS_Assert(false, "maximum stack depth exceeded: %d >= %d", acs_script->stack_depth, ACS_STACK_DEPTH);
    acs_script->stack[acs_script->stack_depth++] = value;
}

int32_t ACS_Pop()
{
    if (acs_script->stack_depth <= 0) [[unlikely]]
        ACS_Assert(false, "pop of empty stack");
    return acs_script->stack[--acs_script->stack_depth];
}

void ACS_Drop()
{
    if (acs_script->stack_depth <= 0) [[unlikely]]
        ACS_Assert(false, "drop on empty stack");
    --acs_script->stack_depth;
}

int32_t ACS_Top()
{
    if (acs_script->stack_depth <= 0) [[unlikely]]
        ACS_Assert(false, "read from top of empty stack");
    return acs_script->stack[acs_script->stack_depth - 1];
}

// Prints and returns 2 but changes no state; the caller has to pass the 2 on for the script to
// end. The position shown lies behind the operands already read.
int32_t ACS_StopWithWarning(const char *why)
{
    fprintf(stderr, "Warning: ACS script %d stopped at 0x%x: %s\n", acs_script->number, unsigned(acs_code_position),
            why);
    return 2;
}

// ----------------------------------------------------------------------
// Loading
// ----------------------------------------------------------------------

static AcsScript *NewScript(int32_t info_index)
{
    auto *script = static_cast<AcsScript *>(Z_Malloc(sizeof(AcsScript), PU_LEVSPEC, nullptr));
    // Zeroing gives an empty stack, no delay, variables at 0 and no activator or line, so just the
    // fields that differ are set below.
    memset(script, 0, sizeof(*script));
    script->number = ACSInfo[info_index].number;
    script->info_index = info_index;
    script->code_position = ACSInfo[info_index].code_offset;
    // P_ScriptThinker casts the Thinker pointer back to AcsScript, so thinker must stay the first
    // member.
    script->thinker.function = P_ScriptThinker;
    P_AddThinker(&script->thinker);
    return script;
}

// The bytes of a table of count entries read from the lump; a count that
// fits the lump may still be too many for one zone block.
static int32_t TableBytes(int32_t count, size_t entry)
{
    // Multiplied in 64 bits, so the product cannot wrap for a count that is not negative, which
    // callers check first. Staying below INT32_MAX leaves room for the one byte the string table
    // adds.
    const uint64_t bytes = uint64_t(count) * entry;
    ACS_Assert(bytes < uint64_t(INT32_MAX), "table of %d entries too large", count);
    return int32_t(bytes);
}

void ACS_LoadBehavior(int32_t lump)
{
    // The previous level's table went with its zone blocks.
    ACSInfo = nullptr;
    ACScriptCount = 0;
    ACStrings = nullptr;
    ACStringCount = 0;
    acs_lump = nullptr;
    acs_lump_length = 0;
    // A map without a script lump ends up with empty tables, so looking up a script finds none.
    if (lump < 0)
        return;
    acs_lump = static_cast<const uint8_t *>(W_CacheLumpNum(lump, PU_LEVEL));
    acs_lump_length = W_LumpLength(lump);
    location_lump = lump;

    // The word at offset 4 holds the place of the header, which starts with the script count; the
    // second read follows that offset and is checked like any other.
    acs_code_position = 4;
    acs_code_position = ACS_ReadCodeWord();
    const int32_t count = ACS_ReadCodeWord();
    if (count == 0)
        return;
    ACS_Assert(count > 0, "negative script count %d", count);
    // Every entry must lie in the lump before the table is sized by it.
    ACS_Assert(uint64_t(uint32_t(acs_code_position)) + uint64_t(count) * 12 <= uint64_t(uint32_t(acs_lump_length)),
               "unexpectedly reached end of ACS lump");
    ACSInfo = static_cast<AcsScriptInfo *>(Z_Malloc(TableBytes(count, sizeof(AcsScriptInfo)), PU_LEVEL, nullptr));
    memset(ACSInfo, 0, count * sizeof(AcsScriptInfo));
    ACScriptCount = count;
    for (int32_t i = 0; i < count; ++i)
    {
        AcsScriptInfo *info = &ACSInfo[i];
        info->number = ACS_ReadCodeWord();
        info->code_offset = ACS_ReadCodeWord();
        // Checked once here, so that starting and restarting a script can use code_offset without
        // testing it again.
        CheckLumpOffset(info->code_offset);
        info->arg_count = ACS_ReadCodeWord();
        if (info->arg_count > ACS_MAX_ARGS)
        {
            fprintf(stderr,
                    "Warning: ACS script #%i has %i arguments, more than the maximum of %i. Enforcing limit.\n"
                    "If you are seeing this message, please report the name of the WAD where you saw it.\n",
                    i, info->arg_count, ACS_MAX_ARGS);
            info->arg_count = ACS_MAX_ARGS;
        }
        // A negative count presets nothing.
        if (info->arg_count < 0)
            info->arg_count = 0;
        // A number of ACS_OPEN_BASE or more marks a script that starts with the level. The base is
        // taken off before NewScript copies the number, so waiting for the script or stopping it
        // works by its plain number. The delay lets 35 thinker calls pass before its first
        // command.
        if (info->number >= ACS_OPEN_BASE)
        {
            info->number -= ACS_OPEN_BASE;
            AcsScript *script = NewScript(i);
            script->delay_count = 35;
            info->state = ASTE_RUNNING;
        }
        else
        {
            info->state = ASTE_INACTIVE;
        }
    }

    const int32_t strings = ACS_ReadCodeWord();
    ACS_Assert(strings >= 0, "negative string count %d", strings);
    ACS_Assert(uint64_t(uint32_t(acs_code_position)) + uint64_t(strings) * 4 <= uint64_t(uint32_t(acs_lump_length)),
               "unexpectedly reached end of ACS lump");
    // The extra byte keeps the request above 0 when the lump has no strings.
    ACStrings = static_cast<const char **>(Z_Malloc(TableBytes(strings, sizeof(char *)) + 1, PU_LEVEL, nullptr));
    for (int32_t i = 0; i < strings; ++i)
    {
        const int32_t offset = ACS_ReadCodeWord();
        CheckLumpOffset(offset);
        // Searches from the string's start to the end of the lump; without a zero there, printing
        // the string would read past the lump.
        ACS_Assert(memchr(acs_lump + offset, 0, size_t(acs_lump_length - offset)) != nullptr,
                   "string %d missing terminating NUL", i);
        ACStrings[i] = reinterpret_cast<const char *>(acs_lump + offset);
    }
    // Set after the table is filled, so ACS_String accepts no index while entries are still unset.
    ACStringCount = strings;
    memset(MapVars, 0, sizeof(MapVars));
}

// ----------------------------------------------------------------------
// Starting, storing, suspending, ending
// ----------------------------------------------------------------------

static int32_t FindScript(int32_t number)
{
    // Returns the first match, so a later script with the same number cannot be reached by it.
    for (int32_t i = 0; i < ACScriptCount; ++i)
        if (ACSInfo[i].number == number)
            return i;
    return -1;
}

bool P_StartACS(int32_t number, int32_t map, const uint8_t *args, MapObject *activator, Line *line, int32_t side)
{
    // Cleared before the first return, so ACS_StartStoredScripts cannot mistake an earlier script
    // for the one it has just asked for.
    acs_last_started = nullptr;
    // Map 0 stands for the current map. A start for another map is stored, and the result then
    // says whether it was stored, not whether a script runs.
    if (map != 0 && map != gamemap)
        return AddToACSStore(map, number, args);
    const int32_t index = FindScript(number);
    if (index < 0)
    {
        // The bracket where an underscore would be is the message as it has
        // always read.
        char text[80];
        snprintf(text, sizeof(text), "P[STARTACS ERROR: UNKNOWN SCRIPT %d", number);
        P_SetUltimateMessage(&players[consoleplayer], text, 140, false);
        return false;
    }
    AcsScriptInfo *info = &ACSInfo[index];
    // Resuming only changes the state: the script goes on from its saved position with its old
    // variables, and the new arguments, activator and line are ignored.
    if (info->state == ASTE_SUSPENDED)
    {
        info->state = ASTE_RUNNING;
        return true;
    }
    // A script that is running, waiting or about to end is not started again, so a script has at
    // most one thinker at a time.
    if (info->state != ASTE_INACTIVE)
        return false;
    AcsScript *script = NewScript(index);
    script->activator = activator;
    script->line = line;
    script->side = side;
    // Arguments become the first script variables; the rest stay 0 from NewScript. The loader has
    // limited arg_count to 0..ACS_MAX_ARGS.
    for (int32_t i = 0; i < info->arg_count; ++i)
        script->vars[i] = args[i];
    info->state = ASTE_RUNNING;
    acs_last_started = script;
    return true;
}

bool AddToACSStore(int32_t map, int32_t number, const uint8_t *args)
{
    int32_t index = -1;
    int32_t i = 0;
    for (; ACSStore[i].map != 0; ++i)
    {
        if (ACSStore[i].script == number && ACSStore[i].map == map)
            return false;
        // The first free entry is remembered but the walk goes on, since the same start may be
        // stored further along.
        if (index == -1 && ACSStore[i].map == -1)
            index = i;
    }
    if (index == -1)
    {
        if (i == MAX_ACS_STORE)
            I_Error("AddToACSStore: MAX_ACS_STORE (%d) exceeded.", MAX_ACS_STORE);
        index = i;
        // Appending overwrites the end mark, so a new one is set behind it. With index at most
        // MAX_ACS_STORE - 1, this reaches no further than the extra element.
        ACSStore[index + 1].map = 0;
    }
    ACSStore[index].map = map;
    ACSStore[index].script = number;
    memcpy(ACSStore[index].args, args, 3);
    return true;
}

void ACS_StartStoredScripts()
{
    // The list ends at map 0, and never past its room (a saved game fills it).
    for (AcsStoreEntry *entry = ACSStore; entry < ACSStore + MAX_ACS_STORE && entry->map != 0; ++entry)
    {
        if (entry->map != gamemap)
            continue;
        // Map 0 makes this a start on the current map. No activator or line is passed, since those
        // of the storing map are not kept in the entry.
        P_StartACS(entry->script, 0, entry->args, nullptr, nullptr, 0);
        if (acs_last_started != nullptr)
            acs_last_started->delay_count = 35;
        // Freed with -1, even if the start failed; a 0 would end the list here and hide the
        // entries behind it.
        entry->map = -1;
    }
}

bool ACS_SuspendScript(int32_t number)
{
    const int32_t index = FindScript(number);
    if (index < 0)
        return false;
    const int32_t state = ACSInfo[index].state;
    if (state == ASTE_INACTIVE || state == ASTE_SUSPENDED || state == ASTE_TERMINATING)
        return false;
    // A waiting script loses its wait this way: when resumed it runs on at once, without the
    // awaited event.
    ACSInfo[index].state = ASTE_SUSPENDED;
    return true;
}

bool ACS_TerminateScript(int32_t number)
{
    const int32_t index = FindScript(number);
    if (index < 0)
        return false;
    const int32_t state = ACSInfo[index].state;
    if (state == ASTE_INACTIVE || state == ASTE_TERMINATING)
        return false;
    // Only marks the script; its own thinker ends it on its next call. Until then P_StartACS
    // refuses the same number.
    ACSInfo[index].state = ASTE_TERMINATING;
    return true;
}

int32_t ACS_FindRequiredScript(int32_t number)
{
    const int32_t index = FindScript(number);
    if (index < 0)
        I_Error("Required ACS script %d not initialized", number);
    return index;
}

// ----------------------------------------------------------------------
// Wake-ups
// ----------------------------------------------------------------------

static void WakeWaiting(int32_t state, int32_t value)
{
    // State and value must both match, because a wait for tag 5 and a wait for polyobject 5 differ
    // only in the state.
    for (int32_t i = 0; i < ACScriptCount; ++i)
        if (ACSInfo[i].state == state && ACSInfo[i].wait_value == value)
            ACSInfo[i].state = ASTE_RUNNING;
}

static void ScriptFinished(int32_t number)
{
    WakeWaiting(ASTE_WAITINGFORSCRIPT, number);
}

void P_TagFinished(int32_t tag)
{
    // A sector with this tag that still has special_data is still at work, so the wake-up waits
    // for the last one: with three sectors the first two calls return here. The caller must
    // therefore clear its own sector's special_data before calling.
    for (int32_t i = 0; i < numsectors; ++i)
        if (sectors[i].tag == tag && sectors[i].special_data != nullptr)
            return;
    WakeWaiting(ASTE_WAITINGFORTAG, tag);
}

void ACS_PolyobjFinished(int32_t po)
{
    for (int32_t i = 0; i < po_count; ++i)
        if (polyobjs[i].tag == po && polyobjs[i].special_data != nullptr)
            return;
    WakeWaiting(ASTE_WAITINGFORPOLY, po);
}

// ----------------------------------------------------------------------
// The thinker
// ----------------------------------------------------------------------

static void EndScript(AcsScript *script)
{
    // The script is made inactive first, so it can be started anew from now on. Removing the
    // thinker comes last because the script's number is still needed to wake those waiting for it.
    ACSInfo[script->info_index].state = ASTE_INACTIVE;
    ScriptFinished(script->number);
    P_RemoveThinker(&script->thinker);
}

void P_ScriptThinker(Thinker *thinker)
{
    auto *script = reinterpret_cast<AcsScript *>(thinker);
    const int32_t state = ACSInfo[script->info_index].state;
    // Tested before the delay, so a terminated script ends on this call however long it still had
    // to wait.
    if (state == ASTE_TERMINATING)
    {
        EndScript(script);
        return;
    }
    // Suspended and waiting scripts stop here, before the countdown, so a delay stands still while
    // its script is suspended.
    if (state != ASTE_RUNNING)
        return;
    if (script->delay_count > 0)
    {
        --script->delay_count;
        return;
    }
    acs_script = script;
    acs_code_position = script->code_position;
    location_lump = -1;
    location_script = script->number;
    int32_t result = 0;
    int32_t commands = 0;
    do
    {
        // A script looping without a delay or wait would otherwise hold up the game for good; past
        // the limit it is ended with a warning.
        if (++commands > ACS_MAX_COMMANDS_PER_RUN)
        {
            char why[48];
            snprintf(why, sizeof(why), "%d commands without a wait", ACS_MAX_COMMANDS_PER_RUN);
            result = ACS_StopWithWarning(why);
            break;
        }
        location_position = uint32_t(acs_code_position);
        location_after_opcode = false;
        const int32_t opcode = ACS_ReadCodeWord();
        location_position = uint32_t(acs_code_position);
        location_opcode = opcode;
        location_after_opcode = true;
        // Both checks must come before the table is indexed, as the opcode is taken straight from
        // the lump.
        ACS_Assert(opcode >= 0, "negative ACS instruction %d", opcode);
        ACS_Assert(opcode < ACS_OPCODE_COUNT,
                   "invalid ACS instruction %d (maybe this WAD is designed for an advanced source port and is not "
                   "vanilla compatible)",
                   opcode);
        result = ACS_Commands[opcode]();
    } while (result == 0);
    // Saved for the next call, which goes on behind the command that returned 1. It has to happen
    // before EndScript, which gives the script up.
    script->code_position = acs_code_position;
    if (result == 2)
        EndScript(script);
}
