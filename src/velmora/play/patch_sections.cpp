// The second game's patch-file sections. Patches were written against one of
// three releases of the old program, so the numbers they give (text and
// action offsets, state and thing numbers) are translated from the release
// "-vqever" selects. A value that a table would later be indexed with (a
// state, sprite, sound or ammunition kind) is checked here and refused with a
// warning, so no patched row ever points outside its table.
// Unlike the first game's sections: every number is translated from the
// release, texts are replaced by offset, and the fields are this game's.
#include "velmora/play/patch_sections.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "core/arguments.h"
#include "patch/patch_strings.h"
#include "velmora/play/sound_table.h"
#include "velmora/play/weapons.h"

// Turns the sections of a patch file into changes to the game's state, thing, weapon, ammunition,
// sound and text tables. Each section record supplies a start function, which checks the header's
// number and returns the table row as a tag, and a line function, which writes one field of that
// row. The release index kept here is shared by the number translation and the offset lookups, so
// it has to be settled before a section is read. Numbers are translated first and range-checked
// afterwards, because the limits are those of this program's tables.
int32_t patch_release = 0;

// ----------------------------------------------------------------------
// Releases and number translation
// ----------------------------------------------------------------------

// The state whose next state release 1.0 did not have: a burnt player's
// last frame.
constexpr int32_t kBurntPlayerLastFrame = 617;

// Compares the argument with each release name exactly. An unknown name is reported together with
// the valid ones, but loading goes on with patch_release unchanged, which means release 0 unless
// something set it earlier.
void DEH_InitVersion()
{
    const int p = M_CheckParmArgs("-vqever", 1);
    if (p > 0)
    {
        const char *wanted = argument_vector.values[p + 1];
        bool found = false;
        for (int i = 0; i < NUM_PATCH_RELEASES; ++i)
        {
            if (strcmp(wanted, patch_release_names[i]) == 0)
            {
                patch_release = i;
                found = true;
            }
        }
        if (!found)
        {
            fprintf(stderr, "Unknown Velmora version: %s\n", wanted);
            fprintf(stderr, "Valid versions:\n");
            for (const char *name : patch_release_names)
                fprintf(stderr, "\t%s\n", name);
        }
    }
    // This also applies when the option is absent, since release 0 is the default.
    if (patch_release == 0)
        states[kBurntPlayerLastFrame].next_state = 0;
}

// For release 1.0, 617 stays 617 and 618 becomes 620; for the later ones, 494 stays 494 and 495
// becomes 498. A number close to the 32-bit maximum wraps to a negative one, so callers must check
// the range of the result, not of the input.
int32_t DEH_TranslateStateNumber(int32_t number)
{
    // The later releases have three rows more from 495 on, release 1.0 two
    // from 618 on; the additions wrap like the 32-bit numbers they are.
    if (patch_release != 0)
        return number > 494 ? int32_t(uint32_t(number) + 3u) : number;
    return number > 617 ? int32_t(uint32_t(number) + 2u) : number;
}

// In release 1.0 number 88 gives row 87. In the later ones 87 gives row 86 and 88 gives row 88, so
// no number reaches row 87. Zero gives -1, which DEH_ThingStart refuses.
int32_t DEH_TranslateThingNumber(int32_t number)
{
    // Patches count from 1; the later releases lack a number for row 87.
    if (patch_release != 0 && number >= 88)
        return number;
    return int32_t(uint32_t(number) - 1u);
}

// Only prints advice: the selected release stays as it is, and the caller still reports the failed
// lookup itself.
static void ReleaseNote(int32_t release)
{
    fprintf(stderr,
            "\nThis patch may be for version %s. You are currently running in\n"
            "Velmora %s mode. For %s mode, add this to your command line:\n\n"
            "\t-vqever %s\n\n",
            patch_release_names[release], patch_release_names[patch_release], patch_release_names[release],
            patch_release_names[release]);
}

// The first negative entry ends the list, so even an empty list needs one, and a negative offset
// from a patch can never match.
static bool InList(const int32_t *list, int32_t offset)
{
    for (; *list >= 0; ++list)
        if (*list == offset)
            return true;
    return false;
}

// ----------------------------------------------------------------------
// Shared steps
// ----------------------------------------------------------------------

static bool NamesAFrame(const char *key)
{
    // The match ignores case and accepts the word anywhere in the name, so "Initial frame" and
    // "Unknown frame" both count as state fields.
    return strcasestr(key, "frame") != nullptr;
}

// ----------------------------------------------------------------------
// Text
// ----------------------------------------------------------------------

// (The first game's Text start, by lengths, keeps the common name.)
static DehSectionTag DEH_TextStartByOffset(DehContext *context, char *line)
{
    // Every path returns null: the replacement is finished here, and there is no table row for
    // later lines to fill.
    int offset = 0;
    int length = 0;
    if (sscanf(line, "Text %i %i", &offset, &length) != 2)
    {
        DEH_Warning(context, "Parse error on section start");
        return nullptr;
    }
    // The length comes from the patch: it must fit what the patch still
    // holds (a line-break pair reads as one character, so this bounds the
    // read).
    const uint64_t left = DEH_BytesLeft(context);
    if (length < 0 || uint64_t(length) > left)
    {
        DEH_Warning(context, "Invalid text length %i: the patch holds %llu more bytes", length,
                    (unsigned long long)left);
        return nullptr;
    }
    // The text is read even when its offset is refused further down, so that its body is not left
    // behind to be taken for patch lines. From here on each way out has to free it exactly once.
    char *text = DEH_ReadText(context, length);

    // Testing this list first gives a known but unsupported text a plain warning instead of the
    // unknown-offset error at the end.
    if (InList(patch_unsupported_texts[patch_release], offset))
    {
        DEH_Warning(context, "Unsupported string replacement: %i", offset);
        DEH_FreeText(text);
        return nullptr;
    }
    for (int32_t row = 0; row < patch_text_row_count; ++row)
    {
        if (patch_text_rows[row].offset[patch_release] == offset)
        {
            // With patch_include_notext set, the offset is still recognised and the section
            // accepted, but the text is not replaced.
            if (!patch_include_notext)
                DEH_AddStringReplacement(patch_text_rows[row].text, text);
            DEH_FreeText(text);
            return nullptr;
        }
    }
    // The selected release has already been ruled out, so a match here means the patch fits
    // another one. An offset found in several rows or releases prints a note for each.
    for (int32_t row = 0; row < patch_text_row_count; ++row)
        for (int32_t release = 0; release < NUM_PATCH_RELEASES; ++release)
            if (patch_text_rows[row].offset[release] == offset)
                ReleaseNote(release);
    for (int32_t release = 0; release < NUM_PATCH_RELEASES; ++release)
        if (InList(patch_unsupported_texts[release], offset))
            ReleaseNote(release);
    DEH_Error(context, "Unknown string offset: %i", offset);
    DEH_FreeText(text);
    return nullptr;
}

static void DEH_TextParseLine(DehContext *, char *, DehSectionTag)
{
    // The text was read with the header; what follows until the next empty
    // line is not part of the section.
}

DehSection velmora_section_text = {"Text", nullptr, DEH_TextStartByOffset, DEH_TextParseLine, nullptr, nullptr};

// ----------------------------------------------------------------------
// Frame
// ----------------------------------------------------------------------

static MobjState frame_model;
// The model only lends its addresses: a field's place in a real row is its address here minus the
// model's, as SetSoundName works out by hand. Each entry gives the field's name, address, size in
// bytes and whether it is text; the null name ends the list.
static const DehMapping frame_mapping = {
    &frame_model,
    {
        {"Sprite number", &frame_model.sprite, 4, 0},
        {"Sprite subnumber", &frame_model.frame, 4, 0},
        {"Duration", &frame_model.tics, 4, 0},
        {"Next frame", &frame_model.next_state, 4, 0},
        {"Unknown 1", &frame_model.misc1, 4, 0},
        {"Unknown 2", &frame_model.misc2, 4, 0},
        {nullptr, nullptr, 0, 0},
    },
};
// Only the fields that index a table are limited. "Next frame" arrives here already translated, so
// the limit applies to this program's rows and not to the patch's numbers.
static const DehFieldRange frame_checks[] = {
    {"Sprite number", 0, NUMSPRITES - 1, 0}, {"Next frame", 0, NUMSTATES - 1, 0}, {nullptr, 0, 0, 0}};

// The action functions in the order of the offset table.
static const StateAction action_functions[NUM_STATE_ACTIONS] = {
#define VELMORA_ACTION_ADDRESS(name) A_##name,
    VELMORA_STATE_ACTIONS(VELMORA_ACTION_ADDRESS)
#undef VELMORA_ACTION_ADDRESS
};

static DehSectionTag DEH_FrameStart(DehContext *context, char *line)
{
    int number;
    if (!DEH_SectionNumber(context, line, "Frame %i", &number))
        return nullptr;
    const int32_t row = DEH_TranslateStateNumber(number);
    // The test is on the translated row. Under a later release 1202 becomes 1205 and is accepted,
    // while 1203 becomes 1206 and is refused; under release 1.0 the last accepted number is 1203.
    // The warning shows the row, not the number in the patch.
    if (row < 0 || row > 1205)
    {
        DEH_Warning(context, "Invalid frame number: %i", row);
        return nullptr;
    }
    return &states[row];
}

static void SetActionPointer(DehContext *context, MobjState *state, int32_t offset)
{
    // Zero must be handled before the search. The offset table uses 0 for an action that a release
    // lacks, so searching for it could install such an action instead of clearing the pointer.
    if (offset == 0)
    {
        state->action = nullptr;
        return;
    }
    // The row found in the offset table is used directly as an index into action_functions, so
    // both must keep the order of VELMORA_STATE_ACTIONS. A new action needs its place in both.
    for (int row = 0; row < NUM_STATE_ACTIONS; ++row)
    {
        if (patch_action_offsets[row][patch_release] == offset)
        {
            state->action = action_functions[row];
            return;
        }
    }
    // Reached only when the selected release has no such offset; the state then keeps the action
    // it had.
    for (int row = 0; row < NUM_STATE_ACTIONS; ++row)
        for (int32_t release = 0; release < NUM_PATCH_RELEASES; ++release)
            if (patch_action_offsets[row][release] == offset)
                ReleaseNote(release);
    DEH_Error(context, "Unknown action pointer: %i", offset);
}

static void DEH_FrameParseLine(DehContext *context, char *line, DehSectionTag tag)
{
    DehAssignment a;
    if (!DEH_ReadAssignment(context, line, tag, &a))
        return;
    auto *state = static_cast<MobjState *>(tag);
    // The action is not in frame_mapping because the patch gives an offset in the old program,
    // which has to be looked up to find a function.
    if (strcasecmp(a.key, "Action pointer") == 0)
    {
        SetActionPointer(context, state, a.value);
        return;
    }
    // The new value has to be translated before it is checked and stored: under a later release,
    // "Next frame = 500" stores 503.
    if (strcasecmp(a.key, "Next frame") == 0)
        a.value = DEH_TranslateStateNumber(a.value);
    DEH_SetCheckedField(context, &frame_mapping, frame_checks, state, a.key, a.value);
}

static void DEH_FrameHash(Sha1Context *sha1)
{
    DEH_HashTable(sha1, &frame_mapping, states);
}

// The release is chosen through this section's init function, although Text and Thing depend on it
// as well. Removing this section from the list would leave them on the default release.
DehSection velmora_section_frame = {"Frame", DEH_InitVersion, DEH_FrameStart, DEH_FrameParseLine, nullptr,
                                    DEH_FrameHash};

// ----------------------------------------------------------------------
// Thing
// ----------------------------------------------------------------------

static MobjInfo thing_model;
// ParseTableLine recognises state fields by the word "frame" in their names. A state field added
// without that word would be stored untranslated, and it would also need its own row in
// thing_checks.
static const DehMapping thing_mapping = {
    &thing_model,
    {
        {"ID #", &thing_model.editor_number, 4, 0},
        {"Initial frame", &thing_model.spawn_state, 4, 0},
        {"Hit points", &thing_model.spawn_health, 4, 0},
        {"First moving frame", &thing_model.see_state, 4, 0},
        {"Alert sound", &thing_model.see_sound, 4, 0},
        {"Reaction time", &thing_model.reaction_time, 4, 0},
        {"Attack sound", &thing_model.attack_sound, 4, 0},
        {"Injury frame", &thing_model.pain_state, 4, 0},
        {"Pain chance", &thing_model.pain_chance, 4, 0},
        {"Pain sound", &thing_model.pain_sound, 4, 0},
        {"Close attack frame", &thing_model.melee_state, 4, 0},
        {"Far attack frame", &thing_model.missile_state, 4, 0},
        {"Burning frame", &thing_model.crash_state, 4, 0},
        {"Death frame", &thing_model.death_state, 4, 0},
        {"Exploding frame", &thing_model.extreme_death_state, 4, 0},
        {"Death sound", &thing_model.death_sound, 4, 0},
        {"Speed", &thing_model.speed, 4, 0},
        {"Width", &thing_model.radius, 4, 0},
        {"Height", &thing_model.height, 4, 0},
        {"Mass", &thing_model.mass, 4, 0},
        {"Missile damage", &thing_model.damage, 4, 0},
        {"Action sound", &thing_model.active_sound, 4, 0},
        {"Bits 1", &thing_model.flags, 4, 0},
        {"Bits 2", &thing_model.flags2, 4, 0},
        {nullptr, nullptr, 0, 0},
    },
};
// Zero is allowed in each of these fields and carries a meaning: the monster code reads a zero
// close attack state, far attack state or sound as having none.
static const DehFieldRange thing_checks[] = {
    {"Initial frame", 0, NUMSTATES - 1, 0},
    {"First moving frame", 0, NUMSTATES - 1, 0},
    {"Injury frame", 0, NUMSTATES - 1, 0},
    {"Close attack frame", 0, NUMSTATES - 1, 0},
    {"Far attack frame", 0, NUMSTATES - 1, 0},
    {"Burning frame", 0, NUMSTATES - 1, 0},
    {"Death frame", 0, NUMSTATES - 1, 0},
    {"Exploding frame", 0, NUMSTATES - 1, 0},
    {"Alert sound", 0, NUMSFX - 1, 0},
    {"Attack sound", 0, NUMSFX - 1, 0},
    {"Pain sound", 0, NUMSFX - 1, 0},
    {"Death sound", 0, NUMSFX - 1, 0},
    {"Action sound", 0, NUMSFX - 1, 0},
    {nullptr, 0, 0, 0},
};

static DehSectionTag DEH_ThingStart(DehContext *context, char *line)
{
    int number;
    if (!DEH_SectionNumber(context, line, "Thing %i", &number))
        return nullptr;
    const int32_t row = DEH_TranslateThingNumber(number);
    // Row 158 is the last one a patch may change. Release 1.0 reaches it as Thing 159, the later
    // ones as Thing 158, so there Thing 159 is refused. Thing 0 becomes -1 and is refused in both.
    if (row < 0 || row > 158)
    {
        DEH_Warning(context, "Invalid thing number: %i", number);
        return nullptr;
    }
    return &mobjinfo[row];
}

// The line operation of the Thing and Weapon sections: every field whose
// name says "frame" is a state number of the selected release.
static void ParseTableLine(DehContext *context, char *line, DehSectionTag tag, const DehMapping *mapping,
                           const DehFieldRange *checks)
{
    DehAssignment a;
    if (!DEH_ReadAssignment(context, line, tag, &a))
        return;
    // Translation comes before the range check, since the limits describe this program's table.
    // Under a later release, "Death frame = 600" is checked and stored as 603; a field such as
    // "Hit points" passes through unchanged.
    if (NamesAFrame(a.key))
        a.value = DEH_TranslateStateNumber(a.value);
    DEH_SetCheckedField(context, mapping, checks, tag, a.key, a.value);
}

static void DEH_ThingParseLine(DehContext *context, char *line, DehSectionTag tag)
{
    ParseTableLine(context, line, tag, &thing_mapping, thing_checks);
}

static void DEH_ThingHash(Sha1Context *sha1)
{
    DEH_HashTable(sha1, &thing_mapping, mobjinfo);
}

DehSection velmora_section_thing = {"Thing", nullptr, DEH_ThingStart, DEH_ThingParseLine, nullptr, DEH_ThingHash};

// ----------------------------------------------------------------------
// Weapon
// ----------------------------------------------------------------------

static WeaponInfo weapon_model;
// "Unknown frame" sets flash_state and is translated like the other states because its name
// contains the word; "Ammo type" is not.
static const DehMapping weapon_mapping = {
    &weapon_model,
    {
        {"Ammo type", &weapon_model.ammo, 4, 0},
        {"Deselect frame", &weapon_model.raise_state, 4, 0},
        {"Select frame", &weapon_model.lower_state, 4, 0},
        {"Bobbing frame", &weapon_model.ready_state, 4, 0},
        {"Shooting frame", &weapon_model.attack_state, 4, 0},
        {"Firing frame", &weapon_model.held_attack_state, 4, 0},
        {"Unknown frame", &weapon_model.flash_state, 4, 0},
        {nullptr, nullptr, 0, 0},
    },
};
// The ammunition kind is checked just as the patch gives it, while the state fields have been
// translated by the time they get here.
static const DehFieldRange weapon_checks[] = {
    {"Ammo type", 0, NUMAMMO - 1, am_noammo},
    {"Deselect frame", 0, NUMSTATES - 1, 0},
    {"Select frame", 0, NUMSTATES - 1, 0},
    {"Bobbing frame", 0, NUMSTATES - 1, 0},
    {"Shooting frame", 0, NUMSTATES - 1, 0},
    {"Firing frame", 0, NUMSTATES - 1, 0},
    {"Unknown frame", 0, NUMSTATES - 1, 0},
    {nullptr, 0, 0, 0},
};

static DehSectionTag DEH_WeaponStart(DehContext *context, char *line)
{
    int number;
    if (!DEH_SectionRow(context, line, "Weapon %i", "weapon", 0, 2 * NUMWEAPONS, &number))
        return nullptr;
    // One run of patch numbers covers both halves of the table: the first NUMWEAPONS numbers fall
    // in weapon_info[0], the rest in weapon_info[1]. Number NUMWEAPONS + 2, for example, selects
    // weapon_info[1][2].
    return &weapon_info[number / NUMWEAPONS][number % NUMWEAPONS];
}

static void DEH_WeaponParseLine(DehContext *context, char *line, DehSectionTag tag)
{
    ParseTableLine(context, line, tag, &weapon_mapping, weapon_checks);
}

static void DEH_WeaponHash(Sha1Context *sha1)
{
    // Both entries of a weapon are hashed before the next weapon follows. The digest depends on
    // this order, so changing the loop would change it even for identical tables.
    for (int weapon = 0; weapon < NUMWEAPONS; ++weapon)
    {
        DEH_HashMapping(sha1, &weapon_mapping, &weapon_info[0][weapon]);
        DEH_HashMapping(sha1, &weapon_mapping, &weapon_info[1][weapon]);
    }
}

DehSection velmora_section_weapon = {"Weapon", nullptr, DEH_WeaponStart, DEH_WeaponParseLine, nullptr,
                                     DEH_WeaponHash};

// ----------------------------------------------------------------------
// Ammo
// ----------------------------------------------------------------------

static DehSectionTag DEH_AmmoStart(DehContext *context, char *line)
{
    int number;
    if (!DEH_SectionRow(context, line, "Ammo %i", "ammo", 0, NUMAMMO, &number))
        return nullptr;
    // The tag is a pointer to a single number, not to a row with fields; DEH_AmmoParseLine works
    // out the ammunition kind from its position in the array.
    return &max_ammo_builtin[number];
}

static void DEH_AmmoParseLine(DehContext *context, char *line, DehSectionTag tag)
{
    DehAssignment a;
    if (!DEH_ReadAssignment(context, line, tag, &a))
        return;
    // The two fields of this section live in separate arrays, so no mapping fits and the index is
    // needed. A tag pointing at element 2 gives kind 2, and "Per ammo" then goes to
    // weapon_pickup_ammo[3].
    const int32_t kind = int32_t(static_cast<int32_t *>(tag) - max_ammo_builtin);
    // Weapon kind + 1 is the weapon that uses ammunition kind `kind`.
    if (strcasecmp(a.key, "Per ammo") == 0)
        weapon_pickup_ammo[kind + 1] = a.value;
    else if (strcasecmp(a.key, "Max ammo") == 0)
        max_ammo_builtin[kind] = a.value;
    else
        DEH_Warning(context, "Field named '%s' not found", a.key);
}

static void DEH_AmmoHash(Sha1Context *sha1)
{
    // All limits go in first, then all pickup amounts, including element 0, which no Ammo section
    // can reach since kinds are stored from 1 on. The digest depends on this order as well.
    for (int32_t value : max_ammo_builtin)
        SHA1_UpdateInt32(sha1, uint32_t(value));
    for (int32_t value : weapon_pickup_ammo)
        SHA1_UpdateInt32(sha1, uint32_t(value));
}

DehSection velmora_section_ammo = {"Ammo", nullptr, DEH_AmmoStart, DEH_AmmoParseLine, nullptr, DEH_AmmoHash};

// ----------------------------------------------------------------------
// Sound
// ----------------------------------------------------------------------

static SfxInfo sound_model;
// Entries with a null address are names that patches may contain but that have no field here.
// Keeping them listed gives the warning "unsupported" rather than "not found".
static const DehMapping sound_mapping = {
    &sound_model,
    {
        {"Name", &sound_model.name, int32_t(sizeof(sound_model.name)), 1},
        {"Special", nullptr, 4, 0},
        {"Value", &sound_model.priority, 4, 0},
        {"Unknown 1", &sound_model.usefulness, 4, 0},
        {"Unknown 2", nullptr, 4, 0},
        {"Unknown 3", nullptr, 4, 0},
        {"One/Two", &sound_model.lumpnum, 4, 0},
        {nullptr, nullptr, 0, 0},
    },
};

static DehSectionTag DEH_SoundStart(DehContext *context, char *line)
{
    int number;
    if (!DEH_SectionRow(context, line, "Sound %i", "sound", 0, NUMSFX, &number))
        return nullptr;
    // This is only a warning: the row is still returned and its fields can be changed.
    if (number > 106)
        DEH_Warning(context, "Attempt to modify SFX %i.  This will cause problems in Vanilla dehacked.", number);
    return &sound_table[number];
}

static void SetSoundName(DehContext *context, SfxInfo *sound, const char *key, const char *value)
{
    const DehMappingEntry *entry = nullptr;
    // The search stops at the null name, so the list must keep that end mark after its last real
    // entry.
    for (const DehMappingEntry &e : sound_mapping.entries)
    {
        if (e.name == nullptr)
            break;
        if (strcasecmp(e.name, key) == 0)
        {
            entry = &e;
            break;
        }
    }
    if (entry == nullptr)
    {
        DEH_Warning(context, "Field named '%s' not found", key);
        return;
    }
    if (entry->location == nullptr)
    {
        DEH_Warning(context, "Field '%s' is unsupported", key);
        return;
    }
    // The one caller passes only "Name", which is a text entry; this stops a later caller from
    // copying characters over a numeric field.
    if (!entry->is_text)
    {
        DEH_Error(context, "Tried to set '%s' as string (BUG)", key);
        return;
    }
    // The entry's address lies inside the model, so its distance from the model's start is applied
    // to the row being changed.
    const ptrdiff_t at =
        static_cast<const char *>(entry->location) - reinterpret_cast<const char *>(sound_mapping.base);
    char *field = reinterpret_cast<char *>(sound) + at;
    // One byte is kept back for the end mark, which strncpy does not write when the value is too
    // long. In a field of 9 bytes, a name of 12 characters would keep its first 8. A shorter name
    // is padded with zeros, so nothing of the old one remains.
    strncpy(field, value, size_t(entry->size) - 1);
    field[entry->size - 1] = '\0';
}

static void DEH_SoundParseLine(DehContext *context, char *line, DehSectionTag tag)
{
    DehAssignment a;
    if (!DEH_ReadAssignment(context, line, tag, &a))
        return;
    auto *sound = static_cast<SfxInfo *>(tag);
    // The name needs the assignment's text; the other fields take the number read from it.
    if (strcasecmp(a.key, "Name") == 0)
        SetSoundName(context, sound, a.key, a.text);
    else
        DEH_ApplyFieldMapping(context, &sound_mapping, sound, a.key, a.value);
}

// The hash slot is empty here, as it is for Text, so neither section adds anything to the digest.
DehSection velmora_section_sound = {"Sound", nullptr, DEH_SoundStart, DEH_SoundParseLine, nullptr, nullptr};

// ----------------------------------------------------------------------
// The section list
// ----------------------------------------------------------------------

static DehSection *velmora_sections[] = {
    &velmora_section_text, &velmora_section_frame, &velmora_section_thing, &velmora_section_weapon,
    &velmora_section_ammo, &velmora_section_sound, nullptr,
};

static const char *const velmora_signatures[] = {
    "Patch File for DeHackEd v2.3",
    "Patch File for DeHackEd v3.0",
    nullptr,
};

// These two pointers are how the common patch reader gets this game's lists. Both lists end with
// null, so a new section or signature has to go before that entry.
DehSection **deh_section_types = velmora_sections;
const char *const *deh_signatures = velmora_signatures;
