// The level-script interpreter of the third game: the compiled scripts of a
// level's BEHAVIOR lump, each started script a thinker that runs its byte
// code a tic at a time, waits for movers, polyobjects and other scripts, the
// map and world variables, and the store of starts meant for other maps.
#pragma once
#include <cstdint>

#include "engine/play/level_data.h"
#include "engine/play/thinker.h"

struct MapObject;

constexpr int32_t ACS_STACK_DEPTH = 32;
constexpr int32_t ACS_SCRIPT_VARS = 10;
constexpr int32_t ACS_MAP_VARS = 32;
constexpr int32_t ACS_WORLD_VARS = 64;
constexpr int32_t ACS_MAX_ARGS = 3;
constexpr int32_t ACS_OPCODE_COUNT = 102;
// Stored numbers from this one on mark open scripts.
constexpr int32_t ACS_OPEN_BASE = 1000;
constexpr int32_t MAX_ACS_STORE = 20;
constexpr int32_t ACS_PRINT_BUFFER_SIZE = 256;

// The states of a level's script.
enum AcsState : int32_t
{
    ASTE_INACTIVE = 0,
    ASTE_RUNNING = 1,
    ASTE_SUSPENDED = 2,
    ASTE_WAITINGFORTAG = 3,
    ASTE_WAITINGFORPOLY = 4,
    ASTE_WAITINGFORSCRIPT = 5,
    ASTE_TERMINATING = 6,
};

// One script of the level's directory.
struct AcsScriptInfo
{
    int32_t number;  // open scripts already less 1000
    int32_t code_offset;
    int32_t arg_count;  // at most 3
    int32_t state;
    int32_t wait_value;  // the tag, polyobject or script waited for
};

// A started script: a level special in the thinker list.
struct AcsScript
{
    Thinker thinker;  // P_ScriptThinker
    MapObject *activator;
    Line *line;
    int32_t side;
    int32_t number;
    int32_t info_index;
    int32_t delay_count;
    int32_t stack[ACS_STACK_DEPTH];
    int32_t stack_depth;
    int32_t vars[ACS_SCRIPT_VARS];
    int32_t code_position;  // byte offset in the lump of the next word
};

// A start deferred to another map: map 0 ends the list, -1 is a slot free
// for reuse.
struct AcsStoreEntry
{
    int32_t map;
    int32_t script;
    uint8_t args[4];  // the first three are used
};

// The level's scripts (level lifetime).
extern AcsScriptInfo *ACSInfo;
extern int32_t ACScriptCount;
extern int32_t ACStringCount;
extern const char **ACStrings;
extern int32_t MapVars[ACS_MAP_VARS];
// The game's (cleared by the game flow at a new game or demo).
extern int32_t WorldVars[ACS_WORLD_VARS];
extern AcsStoreEntry ACSStore[MAX_ACS_STORE + 1];

// Commands a script may run in one thinker call before it is taken for
// stuck: a script that never waits is stopped rather than hanging the game.
constexpr int32_t ACS_MAX_COMMANDS_PER_RUN = 100000;

// Reads the level's script lump (a negative number: a level without
// scripts), starts its open scripts and clears the map variables.
void ACS_LoadBehavior(int32_t lump);
// Starts the script now (map 0 or the current one) or stores it for that
// map. False when it is unknown, already running or waiting, or stored.
bool P_StartACS(int32_t number, int32_t map, const uint8_t *args, MapObject *activator, Line *line, int32_t side);
bool AddToACSStore(int32_t map, int32_t number, const uint8_t *args);
// The stored starts of the map just entered, each after a 35-tic delay.
void ACS_StartStoredScripts();
void P_ScriptThinker(Thinker *thinker);
bool ACS_SuspendScript(int32_t number);
bool ACS_TerminateScript(int32_t number);
// Wakes the scripts waiting for the tag once no sector with it still moves.
void P_TagFinished(int32_t tag);
void ACS_PolyobjFinished(int32_t po);
// The table index of the script; fatal when the level lacks it.
int32_t ACS_FindRequiredScript(int32_t number);
// The script started by the last P_StartACS, valid right after it returns.
extern AcsScript *acs_last_started;

// The interpreter's check: fatal with the place being interpreted when the
// condition is false.
void ACS_Assert(bool condition, const char *format, ...) __attribute__((format(printf, 2, 3)));

// What the commands work on while a script runs.
extern AcsScript *acs_script;
extern int32_t acs_code_position;
extern const uint8_t *acs_lump;
extern int32_t acs_lump_length;
extern uint8_t acs_special_args[5];
extern char acs_print_buffer[ACS_PRINT_BUFFER_SIZE];

// The code readers, each checked against the lump and the ranges.
int32_t ACS_ReadCodeWord();
int32_t ACS_ReadScriptVarIndex();
int32_t ACS_ReadMapVarIndex();
int32_t ACS_ReadWorldVarIndex();
int32_t ACS_ReadJumpOffset();
// A string of the level's table by a checked index.
const char *ACS_String(int32_t index);
void ACS_Push(int32_t value);
int32_t ACS_Pop();
void ACS_Drop();
int32_t ACS_Top();
// Stops the running script with a warning on standard error (a command the
// data gave no defined result for); the command then returns 2.
int32_t ACS_StopWithWarning(const char *why);
