// The patch-file sections that change the world tables: Thing, Frame,
// Pointer, Sound, Ammo and Weapon. A value that would index a table later
// (a state, sprite, sound, thing type or ammunition type) is checked here
// and refused with a warning, so no patched row ever points outside.
// Unlike the second game's sections: numbers are this program's own rows
// (no release to translate from), and the fields are this game's records'.
#include <cstdio>
#include <cstring>

#include "karn/flow/patch_sections.h"
#include "core/system.h"
#include "karn/play/info.h"
#include "karn/play/map_object.h"
#include "karn/play/sound_table.h"
#include "karn/play/weapons.h"
#include "karn/play/player.h"

// Applies patch sections that address one numbered row of a game table. A start handler reads the
// row number from the header and returns a pointer to that row as the tag, or null if the number
// is refused; the line handler then stores each assignment through the tag. Frame, Thing, Sound
// and Weapon use mapping tables from patch names to fields, while Pointer and Ammo write their
// values directly. The init handlers have to run before any patch line, because they fill in
// default rows and record the unpatched actions here. The hash handlers feed the resulting tables
// to the patch checksum.
StateAction initial_actions[NUMSTATES];

// ----------------------------------------------------------------------
// Frame
// ----------------------------------------------------------------------

static MobjState frame_model;
// frame_model only lends its addresses: a field's distance from the start of the model locates it
// in the row that the tag points to. "Codep frame" has no location because actions are set through
// the Pointer section. The null row ends the list.
static const DehMapping frame_mapping = {
    &frame_model,
    {
        {"Sprite number", &frame_model.sprite, 4, 0},
        {"Sprite subnumber", &frame_model.frame, 4, 0},
        {"Duration", &frame_model.tics, 4, 0},
        {"Next frame", &frame_model.next_state, 4, 0},
        {"Unknown 1", &frame_model.misc1, 4, 0},
        {"Unknown 2", &frame_model.misc2, 4, 0},
        {"Codep frame", nullptr, 4, 0},
        {nullptr, nullptr, 0, 0},
    },
};
// Lists just the fields used as table indexes, with their lowest and highest values. The names
// have to match those in frame_mapping.
static const DehFieldRange frame_checks[] = {
    {"Sprite number", 0, NUMSPRITES - 1, 0}, {"Next frame", 0, NUMSTATES - 1, 0}, {nullptr, 0, 0, 0}};

static DehSectionTag DEH_FrameStart(DehContext *context, char *line)
{
    int number;
    if (!DEH_SectionRow(context, line, "Frame %i", "frame", 0, NUMSTATES, &number))
        return nullptr;
    // Only a warning: 965 passes quietly, 966 warns, and both rows can be patched.
    if (number > 965)
        DEH_Warning(context, "Attempt to modify frame %i: this will cause problems in Vanilla dehacked.", number);
    return &states[number];
}

static void DEH_FrameParseLine(DehContext *context, char *line, DehSectionTag tag)
{
    DehAssignment a;
    if (DEH_ReadAssignment(context, line, tag, &a))
        DEH_SetCheckedField(context, &frame_mapping, frame_checks, tag, a.key, a.value);
}

// The action is not a mapped field, so it enters the checksum through DEH_PointerHash instead.
// Adding a row to frame_mapping changes the checksum.
static void DEH_FrameHash(Sha1Context *sha1)
{
    DEH_HashTable(sha1, &frame_mapping, states);
}

DehSection deh_section_frame = {"Frame", nullptr, DEH_FrameStart, DEH_FrameParseLine, nullptr, DEH_FrameHash};

// ----------------------------------------------------------------------
// Thing
// ----------------------------------------------------------------------

static MobjInfo thing_model;
// The patch names are fixed wording and often differ from the field names: "Width" sets radius,
// "Alert sound" sets see_sound and "Respawn frame" sets raise_state.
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
        {"Death frame", &thing_model.death_state, 4, 0},
        {"Exploding frame", &thing_model.extreme_death_state, 4, 0},
        {"Death sound", &thing_model.death_sound, 4, 0},
        {"Speed", &thing_model.speed, 4, 0},
        {"Width", &thing_model.radius, 4, 0},
        {"Height", &thing_model.height, 4, 0},
        {"Mass", &thing_model.mass, 4, 0},
        {"Missile damage", &thing_model.damage, 4, 0},
        {"Action sound", &thing_model.active_sound, 4, 0},
        {"Bits", &thing_model.flags, 4, 0},
        {"Respawn frame", &thing_model.raise_state, 4, 0},
        {"Gib health", &thing_model.gib_health, 4, 0},
        {"Dropped item", &thing_model.dropped_item, 4, 0},
        {"Melee threshold", &thing_model.melee_threshold, 4, 0},
        {"Max target range", &thing_model.max_target_range, 4, 0},
        {"Min missile chance", &thing_model.min_missile_chance, 4, 0},
        {"Missile chance multiplier", &thing_model.missile_chance_multiplier, 4, 0},
        {nullptr, nullptr, 0, 0},
    },
};
// Ranges apply to the value as it will be stored. For "Dropped item" that is after
// DEH_ThingParseLine has subtracted 1, so -1 is allowed and means no drop.
static const DehFieldRange thing_checks[] = {
    {"Initial frame", 0, NUMSTATES - 1, 0},
    {"First moving frame", 0, NUMSTATES - 1, 0},
    {"Injury frame", 0, NUMSTATES - 1, 0},
    {"Close attack frame", 0, NUMSTATES - 1, 0},
    {"Far attack frame", 0, NUMSTATES - 1, 0},
    {"Death frame", 0, NUMSTATES - 1, 0},
    {"Exploding frame", 0, NUMSTATES - 1, 0},
    {"Respawn frame", 0, NUMSTATES - 1, 0},
    {"Alert sound", 0, NUMSFX - 1, 0},
    {"Attack sound", 0, NUMSFX - 1, 0},
    {"Pain sound", 0, NUMSFX - 1, 0},
    {"Death sound", 0, NUMSFX - 1, 0},
    {"Action sound", 0, NUMSFX - 1, 0},
    {"Dropped item", -1, NUMMOBJTYPES - 1, -1},
    {nullptr, 0, 0, 0},
};

// Gives the five fields set here their defaults on every row. They are mapped fields too, so this
// has to come before patching, which may replace them, and before hashing, which reads them.
static void DEH_ThingInit()
{
    for (int row = 0; row < NUMMOBJTYPES; ++row)
    {
        MobjInfo &info = mobjinfo[row];
        // Two types drop a clip, two drop their weapon, and -1 marks the rest as dropping nothing.
        info.dropped_item = row == MT_ZOMBIE || row == MT_SS_GUARD ? MT_CLIP
                            : row == MT_SHOTGUY                    ? MT_SHOTGUN_WEAPON
                            : row == MT_CHAINGUY                   ? MT_CHAINGUN_WEAPON
                                                                   : -1;
        info.melee_threshold = row == MT_REVENANT ? 196 : 0;
        info.max_target_range = row == MT_VILE ? 896 : 0;
        info.min_missile_chance = row == MT_CYBERDEMON ? 160 : 200;
        // The four listed types get 0x8000, half of the usual 0x10000.
        info.missile_chance_multiplier =
            row == MT_REVENANT || row == MT_SKULL || row == MT_SPIDER || row == MT_CYBERDEMON ? 0x8000 : 0x10000;
    }
}

static DehSectionTag DEH_ThingStart(DehContext *context, char *line)
{
    // Patches number things from 1.
    int row;
    // The 1 is the number of the first thing, and row is then used directly as the index into
    // mobjinfo.
    if (!DEH_SectionRow(context, line, "Thing %i", "thing", 1, NUMMOBJTYPES, &row))
        return nullptr;
    return &mobjinfo[row];
}

static bool IsFlagSeparator(char c)
{
    return c == ',' || c == '+' || c == '|' || c == ' ' || c == '\t' || c == '\f' || c == '\r';
}

// Combines the values of all names found in text. With "A + B" the first word is cut at the space,
// looked up and restored; the run of separators is skipped, and B is added to the result. A word
// that matches no name adds nothing.
static uint32_t ParseFlagNames(char *text)
{
    uint32_t flags = 0;
    char *p = text;
    while (*p != '\0')
    {
        while (*p != '\0' && IsFlagSeparator(*p))
            ++p;
        char *word = p;
        while (*p != '\0' && !IsFlagSeparator(*p))
            ++p;
        // The word is ended in place for the comparison, and the character is put back so that the
        // scan can go on and the text stays whole. At the end of the text the saved character is
        // the terminator itself, which stops the loop.
        const char saved = *p;
        *p = '\0';
        // Separators at the end of the text leave an empty word, which the first test skips.
        for (const MobjFlagName &f : mobj_flag_names)
            if (word[0] != '\0' && strcasecmp(f.name, word) == 0)
                flags |= f.value;
        *p = saved;
    }
    return flags;
}

static void DEH_ThingParseLine(DehContext *context, char *line, DehSectionTag tag)
{
    DehAssignment a;
    if (!DEH_ReadAssignment(context, line, tag, &a))
        return;
    // A leading number wins: names are read only when the value reads as 0.
    if (a.value == 0 && strcasecmp(a.key, "bits") == 0)
        a.value = static_cast<int32_t>(ParseFlagNames(a.text));
    // Patches count things from 1, so 0 becomes -1 for no drop and 1 becomes row 0. This has to
    // happen before the range check. The subtraction is unsigned because the lowest int32_t value
    // would overflow in signed arithmetic.
    if (strcasecmp(a.key, "dropped item") == 0)
        a.value = int32_t(uint32_t(a.value) - 1u);
    DEH_SetCheckedField(context, &thing_mapping, thing_checks, tag, a.key, a.value);
}

// Covers the mapped fields, including those that DEH_ThingInit fills.
static void DEH_ThingHash(Sha1Context *sha1)
{
    DEH_HashTable(sha1, &thing_mapping, mobjinfo);
}

DehSection deh_section_thing = {"Thing", DEH_ThingInit, DEH_ThingStart, DEH_ThingParseLine, nullptr, DEH_ThingHash};

// ----------------------------------------------------------------------
// Pointer
// ----------------------------------------------------------------------

// The rows past the built-in table (and the Pointer section's range) show
// nothing and stay where they are.
static void DEH_PointerInit()
{
    for (int s = 0; s < NUMSTATES; ++s)
    {
        // Such a row gets a duration of -1, no action and itself as the next state. It is filled
        // before the copy below is taken.
        if (s >= NUM_BUILTIN_STATES)
            states[s] = {SPR_TNT1, 0, -1, nullptr, s, 0, 0};
        // Only states 0 to 1088 keep their action in the copy. A "Codep frame" that names a later
        // state therefore clears the action.
        initial_actions[s] = s <= 1088 ? states[s].action : nullptr;
    }
}

static DehSectionTag DEH_PointerStart(DehContext *context, char *line)
{
    int number;
    // The pointer's own number and the word in the brackets are read and discarded. "Pointer 12
    // (Frame 345)" selects states[345].
    if (!DEH_SectionRow(context, line, "Pointer %*i (%*s %i)", "frame", 0, NUMSTATES, &number))
        return nullptr;
    return &states[number];
}

static void DEH_PointerParseLine(DehContext *context, char *line, DehSectionTag tag)
{
    DehAssignment a;
    if (!DEH_ReadAssignment(context, line, tag, &a))
        return;
    if (strcasecmp(a.key, "Codep frame") != 0)
    {
        DEH_Warning(context, "Unknown variable name '%s'", a.key);
        return;
    }
    // This section does not go through DEH_SetCheckedField, so the index is checked here before it
    // is used on initial_actions.
    if (a.value < 0 || a.value >= NUMSTATES)
    {
        DEH_Warning(context, "Invalid state '%i'", a.value);
        return;
    }
    // Copying from the unpatched actions makes the order of lines irrelevant. A patch can swap
    // frames 10 and 20: after 10 has taken 20's action, 20 still gets the one that 10 started
    // with.
    static_cast<MobjState *>(tag)->action = initial_actions[a.value];
}

// Function addresses are not the same in every build, so each action is hashed as the number of
// the first state that had it before patching.
static void DEH_PointerHash(Sha1Context *sha1)
{
    for (const MobjState &state : states)
    {
        // Stays -1 when no state started with this action, which can happen after [CODEPTR] sets
        // one from its table.
        int32_t found = -1;
        for (int32_t i = 0; i < NUMSTATES; ++i)
        {
            if (initial_actions[i] == state.action)
            {
                found = i;
                // Stopping at the first match gives states that share an action the same number.
                break;
            }
        }
        SHA1_UpdateInt32(sha1, uint32_t(found));
    }
}

DehSection deh_section_pointer = {"Pointer",          DEH_PointerInit, DEH_PointerStart,
                                  DEH_PointerParseLine, nullptr,       DEH_PointerHash};

// ----------------------------------------------------------------------
// Sound
// ----------------------------------------------------------------------

static SfxInfo sound_model;
// The third number is the size of the field in bytes, 8 for link and 4 for the others. Names with
// a null location are known to the format but have no field in this table.
static const DehMapping sound_mapping = {
    &sound_model,
    {
        {"Offset", nullptr, 4, 0},
        {"Zero/One", nullptr, 4, 0},
        {"Value", &sound_model.priority, 4, 0},
        {"Zero 1", &sound_model.link, 8, 0},
        {"Zero 2", &sound_model.pitch, 4, 0},
        {"Zero 3", &sound_model.volume, 4, 0},
        {"Zero 4", nullptr, 4, 0},
        {"Neg. One 1", &sound_model.usefulness, 4, 0},
        {"Neg. One 2", &sound_model.lumpnum, 4, 0},
        {nullptr, nullptr, 0, 0},
    },
};

static DehSectionTag DEH_SoundStart(DehContext *context, char *line)
{
    int number;
    if (!DEH_SectionRow(context, line, "Sound %i", "sound", 0, NUMSFX, &number))
        return nullptr;
    // Sounds from 107 on give the warning but are still returned for patching.
    if (number > 106)
        DEH_Warning(context, "Attempt to modify SFX %i.  This will cause problems in Vanilla dehacked.", number);
    return &sound_table[number];
}

// Stores straight through the mapping, as there is no range table for sounds.
static void DEH_SoundParseLine(DehContext *context, char *line, DehSectionTag tag)
{
    DehAssignment a;
    if (DEH_ReadAssignment(context, line, tag, &a))
        DEH_ApplyFieldMapping(context, &sound_mapping, tag, a.key, a.value);
}

DehSection deh_section_sound = {"Sound", nullptr, DEH_SoundStart, DEH_SoundParseLine, nullptr, nullptr};

// ----------------------------------------------------------------------
// Ammo
// ----------------------------------------------------------------------

static DehSectionTag DEH_AmmoStart(DehContext *context, char *line)
{
    int number;
    if (!DEH_SectionRow(context, line, "Ammo %i", "ammo", 0, NUMAMMO, &number))
        return nullptr;
    // The tag points into clip_ammo, though the section also changes max_ammo_builtin;
    // DEH_AmmoParseLine works the index back out of it.
    return &clip_ammo[number];
}

static void DEH_AmmoParseLine(DehContext *context, char *line, DehSectionTag tag)
{
    DehAssignment a;
    if (!DEH_ReadAssignment(context, line, tag, &a))
        return;
    // The distance from the start of clip_ammo is the ammunition type: a tag of &clip_ammo[2]
    // gives 2, which then also selects max_ammo_builtin[2].
    const int32_t type = static_cast<int32_t>(static_cast<int32_t *>(tag) - clip_ammo);
    if (strcasecmp(a.key, "Per ammo") == 0)
        clip_ammo[type] = a.value;
    else if (strcasecmp(a.key, "Max ammo") == 0)
        max_ammo_builtin[type] = a.value;
    else
        DEH_Warning(context, "Field named '%s' not found", a.key);
}

static void DEH_AmmoHash(Sha1Context *sha1)
{
    // The two values of a type go in together, clip first; the checksum depends on this order.
    for (int type = 0; type < NUMAMMO; ++type)
    {
        SHA1_UpdateInt32(sha1, uint32_t(clip_ammo[type]));
        SHA1_UpdateInt32(sha1, uint32_t(max_ammo_builtin[type]));
    }
}

DehSection deh_section_ammo = {"Ammo", nullptr, DEH_AmmoStart, DEH_AmmoParseLine, nullptr, DEH_AmmoHash};

// ----------------------------------------------------------------------
// Weapon
// ----------------------------------------------------------------------

static WeaponInfo weapon_model;
// The patch names cross over the field names: "Deselect frame" sets raise_state and "Select frame"
// sets lower_state. Keep the pairs as they are, or existing patches would exchange the two states.
static const DehMapping weapon_mapping = {
    &weapon_model,
    {
        {"Ammo type", &weapon_model.ammo, 4, 0},
        {"Deselect frame", &weapon_model.raise_state, 4, 0},
        {"Select frame", &weapon_model.lower_state, 4, 0},
        {"Bobbing frame", &weapon_model.ready_state, 4, 0},
        {"Shooting frame", &weapon_model.attack_state, 4, 0},
        {"Firing frame", &weapon_model.flash_state, 4, 0},
        {nullptr, nullptr, 0, 0},
    },
};
// AM_NOAMMO is given apart from the range of real ammunition types. The other rows have a 0 there,
// which their range already holds.
static const DehFieldRange weapon_checks[] = {
    {"Ammo type", 0, NUMAMMO - 1, AM_NOAMMO},
    {"Deselect frame", 0, NUMSTATES - 1, 0},
    {"Select frame", 0, NUMSTATES - 1, 0},
    {"Bobbing frame", 0, NUMSTATES - 1, 0},
    {"Shooting frame", 0, NUMSTATES - 1, 0},
    {"Firing frame", 0, NUMSTATES - 1, 0},
    {nullptr, 0, 0, 0},
};

// Weapons are numbered from 0, so the number in the header is the index into weapon_info.
static DehSectionTag DEH_WeaponStart(DehContext *context, char *line)
{
    int number;
    if (!DEH_SectionRow(context, line, "Weapon %i", "weapon", 0, NUMWEAPONS, &number))
        return nullptr;
    return &weapon_info[number];
}

static void DEH_WeaponParseLine(DehContext *context, char *line, DehSectionTag tag)
{
    DehAssignment a;
    if (DEH_ReadAssignment(context, line, tag, &a))
        DEH_SetCheckedField(context, &weapon_mapping, weapon_checks, tag, a.key, a.value);
}

// Takes in the six mapped fields of the weapon rows, so a change to weapon_mapping also changes
// the checksum.
static void DEH_WeaponHash(Sha1Context *sha1)
{
    DEH_HashTable(sha1, &weapon_mapping, weapon_info);
}

DehSection deh_section_weapon = {"Weapon", nullptr, DEH_WeaponStart, DEH_WeaponParseLine, nullptr, DEH_WeaponHash};
