// The first game's patch-file sections beyond Text, and the tables only they
// fill: the code-pointer table, the states' initial actions, the par-time
// overrides and the extended-strings table.
#pragma once
#include <cstdint>

#include "karn/play/info.h"
#include "patch/patch_loader.h"

extern DehSection deh_section_ammo;
extern DehSection deh_section_cheat;
extern DehSection deh_section_frame;
extern DehSection deh_section_misc;
extern DehSection deh_section_pointer;
extern DehSection deh_section_sound;
extern DehSection deh_section_thing;
extern DehSection deh_section_weapon;
extern DehSection deh_section_strings;
extern DehSection deh_section_pars;
extern DehSection deh_section_codeptr;
extern DehSection deh_section_include;

// {mnemonic, action}: the 87 actions in their order, then "NULL".
struct CodePointer
{
    const char *mnemonic;
    StateAction action;
};
constexpr int NUM_CODE_POINTERS = 88;
extern const CodePointer code_pointers[NUM_CODE_POINTERS];

// Each state's action before any patch, taken when the patch system starts.
extern StateAction initial_actions[NUMSTATES];

// Par times in seconds that replace the built-in ones; 0 keeps the built-in.
// Episodes by episode x 10 + map (episodes 1-6, maps 1-9); the second
// edition's 32 maps from 0.
constexpr int EPISODE_PAR_SLOTS = 70;
extern int32_t episode_par_overrides[EPISODE_PAR_SLOTS];
extern int32_t commercial_par_overrides[32];

// Texts a "[STRINGS]" line may replace by mnemonic.
struct ExtendedString
{
    const char *mnemonic;
    const char *text;
};
extern const ExtendedString extended_strings[];
extern const int32_t extended_string_count;

// Set while an included file loads.
extern int32_t patch_include_in_progress;
