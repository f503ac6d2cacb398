// The first game's patch-file sections in the order that header matching and
// the patch checksum follow, and the first lines it accepts as signatures.
#include "karn/flow/patch_sections.h"

static DehSection *karn_sections[] = {
    &deh_section_ammo,    &deh_section_cheat,   &deh_section_frame,   &deh_section_misc,
    &deh_section_pointer, &deh_section_sound,   &deh_section_text,    &deh_section_thing,
    &deh_section_weapon,  &deh_section_strings, &deh_section_pars,    &deh_section_codeptr,
    &deh_section_include, nullptr,
};

static const char *const karn_signatures[] = {
    "Patch File for DeHackEd v2.3",
    "Patch File for DeHackEd v3.0",
    nullptr,
};

DehSection **deh_section_types = karn_sections;
const char *const *deh_signatures = karn_signatures;
