// The patch-file sections that change the game's settings and texts:
// Cheat, Misc, [STRINGS], [PARS], [CODEPTR] and INCLUDE; and the tables
// only patch files reach.
#include <cstdio>
#include <cstring>
#include <string>

#include "core/file_helpers.h"
#include "karn/flow/cheats.h"
#include "karn/flow/patch_sections.h"
#include "karn/play/misc_values.h"
#include "patch/patch_strings.h"

// Applies the patch sections whose lines each name their own target, so the start handlers here
// return a null tag and the line handlers ignore it. Except for par lines, a line is split at its
// assignment, the key is looked up without regard to case, and the result goes into global state:
// cheat sequences, misc_values, string replacements or the states' actions. Par lines are scanned
// directly into the two override tables. INCLUDE does its whole job in the start handler by
// loading another file, guarded by a flag so that includes never nest. A line that cannot be
// parsed gives a warning and changes nothing.
int32_t episode_par_overrides[EPISODE_PAR_SLOTS];
int32_t commercial_par_overrides[32];
// Raised by DEH_IncludeStart just around the nested load, and tested there to refuse an include
// within an include.
int32_t patch_include_in_progress = 0;

// The macro builds each row from one action name: the text without its A_ prefix, and the A_
// function itself. NUM_CODE_POINTERS has to equal the real number of rows, since a larger size
// would leave rows with a null mnemonic for DEH_CodePtrParseLine to compare.
const CodePointer code_pointers[NUM_CODE_POINTERS] = {
#define KARN_CODE_POINTER(m) {#m, A_##m},
    KARN_STATE_ACTIONS(KARN_CODE_POINTER)
#undef KARN_CODE_POINTER
    {"NULL", nullptr},
};

const ExtendedString extended_strings[] = {
#include "karn/flow/extended_strings.inc"
};
const int32_t extended_string_count = int32_t(sizeof(extended_strings) / sizeof(extended_strings[0]));

// Shared by Cheat and Misc, whose headers carry no row number to read.
static DehSectionTag DEH_NullStart(DehContext *, char *)
{
    return nullptr;
}

// ----------------------------------------------------------------------
// Cheat
// ----------------------------------------------------------------------

struct CheatName
{
    const char *name;
    int32_t index;       // into cheat_sequences
    int32_t length;      // declared length of the old patch format
    int32_t parameters;  // characters typed after the sequence
};

// The six power cheats are addressed as offsets from cheat_power_first, so these rows depend on
// their order in cheat_sequences: "Berserk" is cheat_power_first + 1.
static const CheatName cheat_names[] = {
    {"Change music", cheat_music, 5, 2},
    {"Chainsaw", cheat_chainsaw, 10, 0},
    {"God mode", cheat_god, 5, 0},
    {"Ammo & Keys", cheat_ammo, 5, 0},
    {"Ammo", cheat_ammo_no_keys, 4, 0},
    {"No Clipping 1", cheat_noclip, 10, 0},
    {"No Clipping 2", cheat_noclip_alt, 6, 0},
    {"Invincibility", cheat_power_first + 0, 9, 0},
    {"Berserk", cheat_power_first + 1, 9, 0},
    {"Invisibility", cheat_power_first + 2, 9, 0},
    {"Radiation Suit", cheat_power_first + 3, 9, 0},
    {"Auto-map", cheat_power_first + 4, 9, 0},
    {"Lite-Amp Goggles", cheat_power_first + 5, 9, 0},
    {"BEHOLD menu", cheat_power_hint, 8, 0},
    {"Level Warp", cheat_warp, 6, 2},
    {"Player Position", cheat_position, 7, 0},
    {"Map cheat", cheat_reveal, 4, 0},
};

// Overwrites the sequence in place, one character at a time, then ends it and restarts its
// matching.
static void DEH_CheatParseLine(DehContext *context, char *line, DehSectionTag)
{
    char *key;
    char *value;
    if (!DEH_SplitAssignment(line, &key, &value))
    {
        DEH_Warning(context, "Failed to parse assignment");
        return;
    }
    const CheatName *cheat = nullptr;
    // Whole names are compared, so "Ammo" does not catch "Ammo & Keys".
    for (const CheatName &c : cheat_names)
        if (strcasecmp(c.name, key) == 0)
            cheat = &c;
    if (cheat == nullptr)
    {
        DEH_Warning(context, "Unknown cheat '%s'", key);
        return;
    }

    ST_PrepareCheats();
    CheatSequence &sequence = cheat_sequences[cheat->index];
    int32_t count = 0;
    // The bytes are read as unsigned because a signed 0xff would be -1 and never equal the end
    // mark. Text after a 0xff is ignored.
    for (const unsigned char *p = reinterpret_cast<const unsigned char *>(value); *p != 0 && *p != 0xff; ++p)
    {
        // Checked before the store, so the first characters are kept and the rest dropped: "God
        // mode" has length 5, and a sixth character ends the loop with five stored.
        if (!patch_long_cheats_allowed && count >= cheat->length)
        {
            DEH_Warning(context, "Cheat sequence longer than supported by Vanilla dehacked");
            break;
        }
        // Just the stores depend on this switch; the length checks and their messages run either
        // way.
        if (patch_cheats_enabled)
            sequence.sequence[count] = static_cast<char>(*p);
        ++count;
        // The sequence and its parameter characters share the room.
        if (count >= CHEAT_SEQUENCE_ROOM - cheat->parameters)
        {
            DEH_Error(context, "Cheat sequence too long!");
            return;
        }
    }
    if (patch_cheats_enabled)
    {
        // count is still below the limit tested in the loop. An empty value leaves it at 0 and
        // stores an empty sequence.
        sequence.sequence[count] = '\0';
        // Progress counted against the old text would be meaningless for the new one.
        sequence.chars_read = 0;
        sequence.parameter_chars_read = 0;
    }
}

DehSection deh_section_cheat = {"Cheat", nullptr, DEH_NullStart, DEH_CheatParseLine, nullptr, nullptr};

// ----------------------------------------------------------------------
// Misc
// ----------------------------------------------------------------------

struct MiscVariable
{
    const char *name;
    int32_t *value;
};

// Rows serve both parsing and the checksum, so changing their order or number changes the
// checksum. "Monsters Infight" has no row because it takes two codes, not a plain number.
static const MiscVariable misc_variables[] = {
    {"Initial Health", &misc_values.initial_health},
    {"Initial Bullets", &misc_values.initial_bullets},
    {"Max Health", &misc_values.max_health},
    {"Max Armor", &misc_values.max_armor},
    {"Green Armor Class", &misc_values.green_armor_class},
    {"Blue Armor Class", &misc_values.blue_armor_class},
    {"Max Soulsphere", &misc_values.max_soulsphere},
    {"Soulsphere Health", &misc_values.soulsphere_health},
    {"Megasphere Health", &misc_values.megasphere_health},
    {"God Mode Health", &misc_values.god_mode_health},
    {"QZFA Armor", &misc_values.qzfa_armor},
    {"QZFA Armor Class", &misc_values.qzfa_armor_class},
    {"QZKFA Armor", &misc_values.qzkfa_armor},
    {"QZKFA Armor Class", &misc_values.qzkfa_armor_class},
    {"BFG Cells/Shot", &misc_values.bfg_cells_per_shot},
};

static void DEH_MiscParseLine(DehContext *context, char *line, DehSectionTag)
{
    char *key;
    char *value_text;
    if (!DEH_SplitAssignment(line, &key, &value_text))
    {
        DEH_Warning(context, "Failed to parse assignment");
        return;
    }
    const int32_t value = DEH_ParseNumber(value_text);
    if (strcasecmp(key, "Monsters Infight") == 0)
    {
        // 202 stores 0 and 221 stores 1; another number warns and leaves the setting as it was.
        if (value == 202)
            misc_values.monsters_infight = 0;
        else if (value == 221)
            misc_values.monsters_infight = 1;
        else
            DEH_Warning(context, "Invalid value for 'Monsters Infight': %i", value);
        // Without this return the key would go on to the table search and be reported as unknown.
        return;
    }
    for (const MiscVariable &v : misc_variables)
    {
        if (strcasecmp(v.name, key) == 0)
        {
            *v.value = value;
            return;
        }
    }
    DEH_Warning(context, "Unknown Misc variable '%s'", key);
}

static void DEH_MiscHash(Sha1Context *sha1)
{
    for (const MiscVariable &v : misc_variables)
        SHA1_UpdateInt32(sha1, uint32_t(*v.value));
}

DehSection deh_section_misc = {"Misc", nullptr, DEH_NullStart, DEH_MiscParseLine, nullptr, DEH_MiscHash};

// ----------------------------------------------------------------------
// [STRINGS]
// ----------------------------------------------------------------------

static DehSectionTag DEH_StringsStart(DehContext *context, char *line)
{
    char word[10] = {};
    // "[STRINGS]" is exactly the nine characters that are read, so text after it does not matter.
    // A mismatch only warns.
    if (sscanf(line, "%9s", word) != 1 || strcmp(word, "[STRINGS]") != 0)
        DEH_Warning(context, "Parse error on section start");
    return nullptr;
}

// The mnemonic only finds the row; the replacement is registered under the row's built-in text. A
// mnemonic that matches no row is passed over silently.
static void DEH_StringsParseLine(DehContext *context, char *line, DehSectionTag)
{
    char *key;
    char *value;
    if (!DEH_SplitAssignment(line, &key, &value))
    {
        DEH_Warning(context, "Failed to parse assignment");
        return;
    }
    for (int32_t i = 0; i < extended_string_count; ++i)
        if (strcasecmp(extended_strings[i].mnemonic, key) == 0)
            DEH_AddStringReplacement(extended_strings[i].text, value);
}

DehSection deh_section_strings = {"[STRINGS]", nullptr, DEH_StringsStart, DEH_StringsParseLine, nullptr, nullptr};

// ----------------------------------------------------------------------
// [PARS]
// ----------------------------------------------------------------------

static DehSectionTag DEH_ParsStart(DehContext *context, char *line)
{
    if (strncmp(line, "[PARS]", 6) != 0)
        DEH_Warning(context, "Parse error on section start");
    return nullptr;
}

static void DEH_ParsParseLine(DehContext *context, char *line, DehSectionTag)
{
    int episode = 0;
    int map = 0;
    int seconds = 0;
    // The longer form has to be tried first: "par 1 3 90" would also satisfy the two-number form,
    // as map 1 with 3 seconds. For "par 5 90" this scan returns 2, and the next one reads map and
    // seconds afresh.
    if (sscanf(line, "par %32d %32d %32d", &episode, &map, &seconds) == 3)
    {
        // The limits keep the index within the 70 slots, from 11 for E1M1 to 69 for E6M9. They
        // also stop a map 10 from spilling into the next episode's ten.
        if (episode >= 1 && episode <= 6 && map >= 1 && map <= 9)
            episode_par_overrides[episode * 10 + map] = seconds;
        else
            DEH_Warning(context, "Invalid episode or map: E%dM%d", episode, map);
        return;
    }
    if (sscanf(line, "par %32d %32d", &map, &seconds) == 2)
    {
        // MAP01 goes to slot 0 and MAP32 to slot 31.
        if (map >= 1 && map <= 32)
            commercial_par_overrides[map - 1] = seconds;
        else
            DEH_Warning(context, "Invalid map: MAP%02d", map);
        return;
    }
    DEH_Warning(context, "Failed to parse assignment");
}

DehSection deh_section_pars = {"[PARS]", nullptr, DEH_ParsStart, DEH_ParsParseLine, nullptr, nullptr};

// ----------------------------------------------------------------------
// [CODEPTR]
// ----------------------------------------------------------------------

static DehSectionTag DEH_CodePtrStart(DehContext *context, char *line)
{
    char word[10] = {};
    if (sscanf(line, "%9s", word) != 1 || strcmp(word, "[CODEPTR]") != 0)
        DEH_Warning(context, "Parse error on section start");
    return nullptr;
}

// Reads lines such as "Frame 12 = NULL", which clears the action of states[12]. Other mnemonics
// are written without the A_ prefix.
static void DEH_CodePtrParseLine(DehContext *context, char *line, DehSectionTag)
{
    char *key;
    char *value;
    if (!DEH_SplitAssignment(line, &key, &value))
    {
        DEH_Warning(context, "Failed to parse assignment: %s", line);
        return;
    }
    char word[6] = {};
    int frame = 0;
    // Five characters are just enough for "FRAME", so "Frame12" without a space reads the same as
    // "Frame 12".
    if (sscanf(key, "%5s %32d", word, &frame) != 2 || strcasecmp(word, "FRAME") != 0)
    {
        DEH_Warning(context, "Failed to parse assignment: %s", key);
        return;
    }
    if (frame < 0 || frame >= NUMSTATES)
    {
        DEH_Warning(context, "Invalid frame number: %i", frame);
        return;
    }
    for (const CodePointer &pointer : code_pointers)
    {
        if (strcasecmp(pointer.mnemonic, value) == 0)
        {
            states[frame].action = pointer.action;
            return;
        }
    }
    // Reached only when no row matched; the state keeps its action.
    DEH_Warning(context, "Invalid mnemonic '%s'", value);
}

// There is no hash handler here, but DEH_PointerHash walks the actions of all states and so covers
// those set by this section.
DehSection deh_section_codeptr = {"[CODEPTR]", nullptr, DEH_CodePtrStart, DEH_CodePtrParseLine, nullptr, nullptr};

// ----------------------------------------------------------------------
// INCLUDE
// ----------------------------------------------------------------------

static DehSectionTag DEH_IncludeStart(DehContext *context, char *line)
{
    if (context->source_kind != DEH_INPUT_FILE)
    {
        DEH_Warning(context, "DEHACKED lumps may not include files");
        return nullptr;
    }
    // Both flags are single values that are cleared after a load, so a nested include would clear
    // them while the outer file was still being read.
    if (patch_include_in_progress)
    {
        DEH_Warning(context, "Included files may not include other files");
        return nullptr;
    }
    char name[33] = {};
    // NOTEXT is tried first, or the plain form would take that word as the file name. The name
    // ends at a space or after 32 characters.
    if (sscanf(line, "INCLUDE NOTEXT %32s", name) == 1)
    {
        patch_include_notext = 1;
    }
    else if (sscanf(line, "INCLUDE %32s", name) != 1)
    {
        DEH_Warning(context, "Parse error on section start");
        return nullptr;
    }

    std::string path = name;
    if (!M_FileExists(name))
    {
        // Beside the including file.
        const std::string including = context->name != nullptr ? context->name : "";
        // The name as written is tried first. Otherwise "mods/a.deh" including "b.deh" gives
        // "mods/b.deh", and an including name without a slash gives "./b.deh".
        const size_t slash = including.rfind('/');
        path = (slash == std::string::npos ? std::string(".") : including.substr(0, slash)) + "/" + name;
    }
    patch_include_in_progress = 1;
    const int loaded = DEH_LoadFile(path.c_str());
    // Cleared before the result is looked at, so a failed load does not block later includes or
    // leave the text switch on.
    patch_include_in_progress = 0;
    patch_include_notext = 0;
    if (!loaded)
        DEH_Warning(context, "Could not include \"%s\"", name);
    return nullptr;
}

// Drops lines that follow an INCLUDE header, as the section has no assignments of its own.
static void DEH_IgnoreLine(DehContext *, char *, DehSectionTag)
{
}

DehSection deh_section_include = {"INCLUDE", nullptr, DEH_IncludeStart, DEH_IgnoreLine, nullptr, nullptr};
